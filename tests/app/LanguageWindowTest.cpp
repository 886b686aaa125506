#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenuBar>
#include <cstdlib>

#include "app/Form1.h"
#include "app/LanguageMenu.h"
#include "language/InterfaceLanguage.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::trigger;
using test::u;

// The window's language comes back to French after each test.
class LanguageWindow : public ::testing::Test {
  protected:
    void TearDown() override {
        useLanguage(Language::french);
        setenv("LANG", "C.UTF-8", 1);
    }
};

// The window learns of the new language from a posted event, which the event loop delivers.
void switchTo(Form1& w, const char* item) {
    trigger(w, item);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString menuTitle(const Form1& w, const char* name) {
    for (const QAction* a : w.menuBar()->actions()) {
        if (a->objectName() == u(name)) return a->text();
    }
    return QString();
}

TEST_F(LanguageWindow, SystemLocaleChoosesTheWindowsLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "&Language"}, {"fr_FR.UTF-8", "&Langue"}, {"C", "&Langue"}};
    for (const auto& [lang, title] : cases) {
        setenv("LANG", lang, 1);
        useLanguage(systemLanguage());
        Form1 w;
        EXPECT_EQ(menuTitle(w, "m1langue"), u(title)) << lang;
    }
}

TEST_F(LanguageWindow, TheMenuSwitchesAtOnceAndIsRemembered) {
    Form1 w;
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Langue"));
    switchTo(w, "m2english");
    EXPECT_EQ(currentLanguage(), Language::english);
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Language"));
    EXPECT_TRUE(w.findChild<QAction*>(u("m2english"))->isChecked());
    EXPECT_EQ(rememberedLanguage(), Language::english);
    switchTo(w, "m2francais");
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Langue"));
    EXPECT_TRUE(w.findChild<QAction*>(u("m2francais"))->isChecked());
    EXPECT_EQ(rememberedLanguage(), Language::french);
}

}  // namespace
}  // namespace quarlex
