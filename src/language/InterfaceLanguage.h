// The language the interface speaks: the English translation is built into the programs and
// serves Qt's tr() and the texts of the modules without Qt alike.
#pragma once

#include "common/Language.h"

namespace quarlex {

// The environment's language (see languageOfEnvironment).
Language systemLanguage();

// Makes every text made from now on speak language; with a QCoreApplication, Qt tells its widgets
// (a LanguageChange event) so that a window can show its texts again.
void useLanguage(Language language);
Language currentLanguage();

}  // namespace quarlex
