// The interface texts of the modules that link no Qt: each French text is marked where it is made
// (translate, QT_TRANSLATE_NOOP, both read by lupdate) and shown in the interface language through
// the translator that a front end installs. Without one, the French text is shown as it stands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif
// A text whose translation has plural forms, picked by the count given to translate.
#ifndef QT_TRANSLATE_N_NOOP
#define QT_TRANSLATE_N_NOOP(context, text) text
#endif

namespace quarlex {

// Puts the text in the interface language into shown and returns true, or returns false to keep
// the French source; n is the count of a text with "%n" (plural forms), -1 otherwise.
using Translator = bool (*)(const char* context, const char* text, const char* disambiguation,
                            int n, std::string& shown);
void installTranslator(Translator translator);

// The interface form of a French text, "%n" replaced by n. A text whose count decides its French
// form is chosen by the caller (singular for 0 and 1) and marked with n, so that its translation
// picks its own plural form: translate("C", n <= 1 ? "%n problème" : "%n problèmes", nullptr, n).
std::string translate(const char* context, const char* text, const char* disambiguation = nullptr,
                      int n = -1);

// A whole sentence with its places %1 to %9 filled by the values, in one pass (a value that holds
// "%2" stays as it is): fill(translate("Cli", "Fichier %1 généré."), {name}). lupdate reads only
// translate's literal arguments, so the values go to fill.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace quarlex
