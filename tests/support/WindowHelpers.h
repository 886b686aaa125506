// What the window tests share: a control found by its object name, a menu item triggered by
// its name, the status text, the framing of a new map, a click on the map.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTest>

#include "app/Form1.h"

namespace quarlex::test {

inline QString u(const char* s) { return QString::fromUtf8(s); }

// The window's control of that object name (a test failure when there is none).
template <typename W>
W* child(const Form1& w, const char* name) {
    W* found = w.findChild<W*>(u(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline QString msgText(const Form1& w) { return child<QLabel>(w, "msg")->text(); }

// Runs the menu item of that object name, as a click on it does.
inline void trigger(Form1& w, const char* item) {
    QAction* a = w.findChild<QAction*>(u(item));
    ASSERT_NE(a, nullptr) << item;
    a->trigger();
}

// "Affichage › Cadrage d'origine": a new map shows as its command framed it, not fitted.
inline void chooseCommandFraming(Form1& w) {
    QAction* a = w.findChild<QAction*>(u("m2cadrage"));
    ASSERT_NE(a, nullptr);
    a->setChecked(true);
}

// A click on the map, and the wait until it picks: a click picks once no second click can make
// it a double click.
inline void clickMap(QWidget* area, QPoint at) {
    QTest::mouseClick(area, Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 60);
}

}  // namespace quarlex::test
