// The language of a program without Qt (quarlex-cli): the system's, or the one asked for, served
// by the embedded translation.
#pragma once

#include "common/Language.h"

namespace quarlex {

// The environment's language (see languageOfEnvironment).
Language commandLineSystemLanguage();

// Makes every text made from now on with translate() speak language.
void useCommandLineLanguage(Language language);

}  // namespace quarlex
