// The "Langue" / "Language" menu: the interface language, chosen at once and remembered.
#pragma once

#include <QMenu>
#include <optional>

#include "common/Language.h"

class QMenuBar;

namespace quarlex {

// The language the settings remember, if the user ever chose one.
std::optional<Language> rememberedLanguage();

// The language a window starts in: the remembered one, else the system's.
Language startLanguage();

class LanguageMenu : public QMenu {
    Q_OBJECT
  public:
    explicit LanguageMenu(QWidget* parent = nullptr);

    // Uses language from now on, remembers it and ticks its item.
    void choose(Language language);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void retranslate();
    void tick();

    QAction* french_;
    QAction* english_;
};

}  // namespace quarlex
