// The "&JSON" menu: "Vers &JSON" writes NAME.json beside the chosen file; "&Depuis JSON" writes
// NAME.psdl, asking before it replaces one, and shows the check's summary.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/Form1.h"
#include "app/Question.h"
#include "support/CheckCity.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::msgText;
using test::trigger;
using test::u;

// Both menus are looked up by object name, so the order check doesn't depend on the language; the
// titles compared afterwards are the French ones.
TEST(JsonWindow, TheMenuComesAfterMidnightWithItsTwoItems) {
    Form1 w;
    const QList<QAction*> menus = w.menuBar()->actions();
    qsizetype midnight = -1, json = -1;
    for (qsizetype i = 0; i < menus.size(); ++i) {
        if (menus[i]->objectName() == u("m1midnight")) midnight = i;
        if (menus[i]->objectName() == u("m1json")) json = i;
    }
    // An index of -1 means the menu was not found. Without this stop, a missing m1midnight would
    // make the next line accept m1json at index 0.
    ASSERT_GE(midnight, 0);
    EXPECT_EQ(json, midnight + 1);
    EXPECT_EQ(menus[json]->text(), u("&JSON"));
    EXPECT_EQ(w.findChild<QAction*>(u("m2versjson"))->text(), u("Vers &JSON"));
    EXPECT_EQ(w.findChild<QAction*>(u("m2depuisjson"))->text(), u("&Depuis JSON"));
}

TEST(JsonWindow, ToJsonAndBackAskingBeforeTheCityIsReplaced) {
    test::TempDir dir;
    const std::string city = test::CheckCity().bytes();
    test::writeFile(dir.file("ville.psdl"), city);
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
    trigger(w, "m2versjson");
    EXPECT_EQ(msgText(w), QString::fromStdString("Fichier " + dir.file("ville.json") + " généré."));
    ASSERT_TRUE(test::fileExists(dir.file("ville.json")));

    // The JSON file is now the input. The city is then overwritten with "older", so a refusal
    // (still "older") and a replacement (the city's bytes again) can't be mistaken for each other.
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.json"))));
    test::writeFile(dir.file("ville.psdl"), "older");
    // The answer is set before the trigger because the question comes up while the command runs.
    answerNextQuestionForTesting(false);
    trigger(w, "m2depuisjson");
    EXPECT_EQ(askedQuestionForTesting(), u("« ville.psdl » existe déjà. Le remplacer ?"));
    EXPECT_EQ(msgText(w), u("« ville.psdl » n'a pas été remplacé."));
    EXPECT_EQ(test::readFile(dir.file("ville.psdl")), "older");

    answerNextQuestionForTesting(true);
    trigger(w, "m2depuisjson");
    EXPECT_EQ(msgText(w), QString::fromStdString("Fichier " + dir.file("ville.psdl") +
                                                 " généré. Vérification : aucun problème."));
    // The way through JSON and back has to give the same bytes, not just an equivalent city.
    EXPECT_EQ(test::readFile(dir.file("ville.psdl")), city);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The check's summary was shown, yet no ville-verif.txt or temporary file may stay in the
    // folder.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json", "ville.psdl"}));
}

TEST(JsonWindow, ARefusedJsonLeavesNoFileAndTheNormalCursor) {
    test::TempDir dir;
    test::writeFile(dir.file("ville.json"), "{\"format\": \"quarlex-psdl\",\n\"version\": 1,");
    Form1 w;
    ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.json"))));
    trigger(w, "m2depuisjson");
    EXPECT_EQ(msgText(w),
              QString::fromStdString("JSON invalide (« " + dir.file("ville.json") +
                                     " ») : ligne 2, colonne 14 : nom de champ attendu"));
    // A null override cursor means the busy cursor was taken back on the failing path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"ville.json"}));
}

}  // namespace
}  // namespace quarlex
