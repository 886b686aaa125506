// What the window tests share: a control found by its object name, a menu item triggered by
// its name, the status text.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QString>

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

}  // namespace quarlex::test
