/*
 * Takes the language from the environment and switches translate() to the embedded English; for
 * another language it installs a null translator instead.
 */
#include "translation/CommandLineLanguage.h"

#include <cstdlib>

#include "common/Translate.h"
#include "translation/EmbeddedTranslation.h"

namespace quarlex {

Language commandLineSystemLanguage() {
    return languageOfEnvironment([](const char* name) { return std::getenv(name); });
}

void useCommandLineLanguage(Language language) {
    installTranslator(language == Language::english ? translateFromEmbeddedEnglish : nullptr);
}

}  // namespace quarlex
