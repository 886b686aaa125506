/*
 * Keeps the chosen interface language and connects one English translator to two users:
 * translateToEnglish for texts made without Qt, and QCoreApplication for Qt's own. French is the
 * starting language and needs no translator.
 */
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>
#include <atomic>
#include <cstdlib>

#include "common/Translate.h"

namespace quarlex {

namespace {

std::atomic<Language> current{Language::french};

QTranslator& english() {
    // Allocated once at first use and never deleted, so it outlives the application object it may
    // be installed in.
    static QTranslator* translator = [] {
        auto* t = new QTranslator;
        // Built into the program (translations.qrc): nothing to install beside it.
        if (!t->load(QStringLiteral(":/translations/quarlex_en.qm")))
            qWarning("Quarlex: the English translation is missing from the program");
        return t;
    }();
    return *translator;
}

bool translateToEnglish(const char* context, const char* text, const char* disambiguation, int n,
                        std::string& shown) {
    const QString t = english().translate(context, text, disambiguation, n);
    // An empty string means no translation was found, and shown stays untouched.
    if (t.isEmpty()) return false;
    shown = t.toStdString();
    return true;
}

}  // namespace

Language systemLanguage() {
    return languageOfEnvironment([](const char* name) { return std::getenv(name); });
}

void useLanguage(Language language) {
    current.store(language);
    installTranslator(language == Language::english ? translateToEnglish : nullptr);
    // Without an application only the non-Qt texts change; Qt's need another call once one exists.
    if (!QCoreApplication::instance()) return;
    // Removed first, so that it is never installed twice.
    QCoreApplication::removeTranslator(&english());
    if (language == Language::english) QCoreApplication::installTranslator(&english());
}

Language currentLanguage() { return current.load(); }

}  // namespace quarlex
