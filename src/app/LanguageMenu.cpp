/*
 * Offers the interface language as two exclusive items and keeps the choice in the settings, from
 * which the start language is read before falling back to the system's. A choice switches the
 * language, stores its code, then moves the tick. A language change event renews the title and the
 * tick, so the menu also follows a change made elsewhere.
 */
#include "app/LanguageMenu.h"

#include <QActionGroup>
#include <QEvent>
#include <QSettings>

#include "language/InterfaceLanguage.h"

namespace quarlex {

namespace {

const QString kLanguageKey = QStringLiteral("interface/language");

// Kept with the rest of what the window remembers (the application's organisation and name).
QSettings settings() { return QSettings(); }

}  // namespace

std::optional<Language> rememberedLanguage() {
    return languageNamed(settings().value(kLanguageKey).toString().toStdString());
}

Language startLanguage() { return rememberedLanguage().value_or(systemLanguage()); }

LanguageMenu::LanguageMenu(QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("m1langue"));
    menuAction()->setObjectName(QStringLiteral("m1langue"));
    // Each language is named in its own words, in both interfaces.
    french_ = addAction(QString::fromUtf8("&Français"));
    french_->setObjectName(QStringLiteral("m2francais"));
    english_ = addAction(QStringLiteral("&English"));
    english_->setObjectName(QStringLiteral("m2english"));
    // The group is exclusive by default, so checking one item unchecks the other.
    auto* group = new QActionGroup(this);
    for (QAction* a : {french_, english_}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    // triggered comes from the user's action and not from setChecked, so tick() does not lead back
    // into choose().
    connect(french_, &QAction::triggered, this, [this] { choose(Language::french); });
    connect(english_, &QAction::triggered, this, [this] { choose(Language::english); });
    retranslate();
}

void LanguageMenu::choose(Language language) {
    // This comes before tick(), which reads the current language to pick the item.
    useLanguage(language);
    settings().setValue(kLanguageKey, QString::fromLatin1(languageCode(language)));
    tick();
}

void LanguageMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMenu::changeEvent(event);
}

void LanguageMenu::retranslate() {
    setTitle(tr("&Langue"));
    tick();
}

void LanguageMenu::tick() {
    (currentLanguage() == Language::english ? english_ : french_)->setChecked(true);
}

}  // namespace quarlex
