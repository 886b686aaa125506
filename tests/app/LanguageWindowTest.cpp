/*
 * Runs the real window in French and in English and compares its menus, captions, status text,
 * findings list and check report with the expected words. The language belongs to the whole
 * process, not to one window: a test either sets it with useLanguage before it builds a Form1, or
 * triggers a language item in an open window through switchTo. In the second case the texts change
 * only once the posted event has been delivered. The fixture puts French back afterwards, and the
 * tests that set no language count on that.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTableView>
#include <cstdlib>

#include "app/Form1.h"
#include "app/LanguageMenu.h"
#include "language/InterfaceLanguage.h"
#include "support/CheckCity.h"
#include "support/PsdlBuilder.h"
#include "support/TempDir.h"
#include "support/WindowHelpers.h"

namespace quarlex {
namespace {

using test::child;
using test::msgText;
using test::trigger;
using test::u;

// The window's language comes back to French after each test.
class LanguageWindow : public ::testing::Test {
  protected:
    // The language and LANG both outlive a test, so a leftover English would break other window
    // tests of this executable that expect French texts. LANG gets a fixed value here, not the one
    // it had before.
    void TearDown() override {
        useLanguage(Language::french);
        setenv("LANG", "C.UTF-8", 1);
    }
};

// The window learns of the new language from a posted event, which the event loop delivers.
void switchTo(Form1& w, const char* item) {
    // Triggering the item only queues the event. No event loop runs in a test, so without the next
    // call the checks would still read the old texts. The null receiver means every object's
    // queue, and the event type leaves other posted events waiting.
    trigger(w, item);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Gives a null string when no menu has this name, so a comparison with a title then fails.
QString menuTitle(const Form1& w, const char* name) {
    for (const QAction* a : w.menuBar()->actions()) {
        if (a->objectName() == u(name)) return a->text();
    }
    return QString();
}

TEST_F(LanguageWindow, SystemLocaleChoosesTheWindowsLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "&Language"}, {"fr_FR.UTF-8", "&Langue"}, {"C", "&Langue"}};
    // The language is set before the window is built, so this covers the titles a new window
    // starts with, not a switch. The plain "C" locale names no language and has to give French.
    for (const auto& [lang, title] : cases) {
        setenv("LANG", lang, 1);
        useLanguage(systemLanguage());
        Form1 w;
        EXPECT_EQ(menuTitle(w, "m1langue"), u(title)) << lang;
    }
}

TEST_F(LanguageWindow, TheMenuSwitchesAtOnceAndIsRemembered) {
    Form1 w;
    // No language is chosen first: the test relies on French being in force.
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Langue"));
    switchTo(w, "m2english");
    EXPECT_EQ(currentLanguage(), Language::english);
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Language"));
    EXPECT_TRUE(w.findChild<QAction*>(u("m2english"))->isChecked());
    // The remembered choice is checked apart from the current one, since a switch could change the
    // window and still not be stored for the next start.
    EXPECT_EQ(rememberedLanguage(), Language::english);
    switchTo(w, "m2francais");
    EXPECT_EQ(menuTitle(w, "m1langue"), u("&Langue"));
    EXPECT_TRUE(w.findChild<QAction*>(u("m2francais"))->isChecked());
    EXPECT_EQ(rememberedLanguage(), Language::french);
}

// What the window shows of a control: a menu's title, an action's, a frame's, a label's or a
// button's text.
QString shownText(const Form1& w, const char* name) {
    // Objects of none of these four kinds are passed over, and the first that fits gives the text.
    // Check boxes and push buttons both count as QAbstractButton. An unknown name records a
    // failure and gives a null string, so the test goes on to the other controls.
    for (QObject* o : w.findChildren<QObject*>(u(name))) {
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    }
    ADD_FAILURE() << "no control " << name;
    return QString();
}

// The name is the control's object name, the same in both languages; the two captions include the
// "&" that marks the access key.
struct Caption {
    const char* name;
    const char* french;
    const char* english;
};

// A few of each kind: menus, their items, frames, check boxes, labels, the button.
const Caption kCaptions[] = {
    {"m1fichier", "&Fichier", "&File"},
    {"m1hexdec", "&HexDec", "He&x"},
    {"m2exe", "E&xe --> Hexa-Ascii", "&Hex dump"},
    {"m2executer", "&Exécuter", "&Update"},
    {"m2dessiner", "&Dessiner", "&Draw"},
    {"m2vrml", "Sortie en &VRML", "Export &VRML"},
    {"m2verifier", "Vé&rifier", "&Check"},
    {"m2versmidtown", "&Vers Midtown", "&To Midtown"},
    {"m2depuisjson", "&Depuis JSON", "&From JSON"},
    {"m1langue", "&Langue", "&Language"},
    {"frame9", "Dessiner", "Draw"},
    {"tstart", "Départ (0,0)", "Origin (0,0)"},
    {"Frame7", "Hauteur Constante", "Constant Height"},
    {"Label7", "* du sol", "* Ground"},
    {"Label14", "Polygone", "Polygon"},
    {"voirpol", "Voir Polygone(s)", "Show Polygon(s)"},
};

// EXPECT rather than ASSERT, so one run lists every wrong caption; the last argument tells in the
// message which locale or switch it was.
void expectCaptions(const Form1& w, Language language, const char* why) {
    for (const Caption& c : kCaptions) {
        EXPECT_EQ(shownText(w, c.name), u(language == Language::english ? c.english : c.french))
            << c.name << " " << why;
    }
}

TEST_F(LanguageWindow, TheLocaleChoosesTheCaptionsMenusAndStatusTexts) {
    const std::pair<const char*, Language> cases[] = {{"en_US.UTF-8", Language::english},
                                                      {"fr_FR.UTF-8", Language::french},
                                                      {"C", Language::french}};
    for (const auto& [lang, language] : cases) {
        setenv("LANG", lang, 1);
        useLanguage(systemLanguage());
        Form1 w;
        expectCaptions(w, language, lang);
        // Without a file the command stops at a status message, which makes it a simple way to get
        // a translated text.
        trigger(w, "m2exe");  // no file chosen yet
        EXPECT_EQ(msgText(w),
                  u(language == Language::english ? "You must choose a file to start from."
                                                  : "Vous devez choisir un fichier de départ."))
            << lang;
    }
}

// The command runs once only, before the first switch. The message already on show therefore has
// to be translated again by the switch itself, in both directions.
TEST_F(LanguageWindow, SwitchingChangesEveryTextAtOnce) {
    Form1 w;
    trigger(w, "m2exe");
    switchTo(w, "m2english");
    expectCaptions(w, Language::english, "after the switch");
    EXPECT_EQ(msgText(w), u("You must choose a file to start from."));
    switchTo(w, "m2francais");
    expectCaptions(w, Language::french, "after the switch back");
    EXPECT_EQ(msgText(w), u("Vous devez choisir un fichier de départ."));
}

// Alt and a letter reach one item only, in the menu bar and in each menu.
TEST_F(LanguageWindow, EnglishAccessKeysAreUniqueInEachMenu) {
    useLanguage(Language::english);
    Form1 w;
    // The key is the character after the first "&", in lower case because Alt ignores case: "He&x"
    // gives x and "&File" gives f. Texts with no "&", such as separators, or with one at the very
    // end have no key and are skipped. Each call starts a new set, so two menus may use the same
    // letter.
    const auto expectUnique = [](const QList<QAction*>& actions, const QString& where) {
        QSet<QChar> keys;
        for (const QAction* a : actions) {
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            if (at < 0 || at + 1 >= a->text().size()) continue;
            const QChar key = a->text().at(at + 1).toLower();
            EXPECT_FALSE(keys.contains(key))
                << where.toStdString() << ": " << a->text().toStdString();
            keys.insert(key);
        }
    };
    expectUnique(w.menuBar()->actions(), u("menu bar"));
    for (const QAction* m : w.menuBar()->actions()) {
        if (m->menu()) expectUnique(m->menu()->actions(), m->text());
    }
}

// The check in English: the summary and the findings list in English, the report in French.
TEST_F(LanguageWindow, TheCheckSpeaksEnglishInTheWindowAndFrenchInTheReport) {
    test::TempDir dir;
    test::CheckCity city;
    // Indexes count from 0 here but from 1 in the messages: points[1] of rooms[0] is reported as
    // point 2 of room 1. With the two findings on room 2's texture, that makes the 3 problems
    // expected below.
    city.rooms[0].points[1].first = 11;                                // room 1: vertex-range
    city.rooms[1].attributeWords[0] = test::textureAttribute(255)[0];  // texture-ref, prop-texture
    city.rooms[1].attributeWords[1] = test::textureAttribute(255)[1];
    test::writeFile(dir.file("ville.psdl"), city.bytes());
    std::string report[2];
    for (const Language language : {Language::french, Language::english}) {
        useLanguage(language);
        Form1 w;
        ASSERT_TRUE(w.chooseFile(QString::fromStdString(dir.file("ville.psdl"))));
        trigger(w, "m2verifier");
        const bool english = language == Language::english;
        EXPECT_EQ(msgText(w),
                  u(english ? "Check: 3 problems, 1 of which quits the game."
                            : "Vérification : 3 problèmes, dont 1 qui fait quitter le jeu."));
        // The bool serves as index: 0 for French, 1 for English. Both rounds write the same report
        // file, so it must be read before the next round replaces it.
        report[english] = test::readFile(dir.file("ville-verif.txt"));
        const auto* table = child<QTableView>(w, "listeConstats");
        ASSERT_NE(table, nullptr);
        const QAbstractItemModel* model = table->model();
        // Stops here on an empty list, as the lines below read row 0.
        ASSERT_GT(model->rowCount(), 0);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), u(english ? "Level" : "Niveau"));
        const QString level = model->index(0, 0).data().toString();
        const QString message = model->index(0, 4).data().toString();
        // The first row is room 1's error, although room 2 has the finding that quits the game:
        // the list doesn't open with the worst level.
        EXPECT_EQ(level, u(english ? "error" : "erreur"));
        EXPECT_TRUE(message.startsWith(
            u(english ? "point 2: vertex index 11" : "point 2 : index de vertex 11")))
            << message.toStdString();
    }
    // Equal texts show that the window's language does not reach the report.
    EXPECT_EQ(report[0], report[1]);
}

}  // namespace
}  // namespace quarlex
