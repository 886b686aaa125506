/*
 * Builds the sentence that closes a check from its totals: the number of findings and the number
 * of severity plantage choose a template, then both numbers are filled in. The result has no line
 * end; CheckTextWriter::summary adds it and converts the encoding.
 */
#include "check/CheckSink.h"

#include <algorithm>
#include <climits>

#include "common/LineFormat.h"
#include "common/Translate.h"

namespace quarlex {

std::string checkSummaryText(const CheckTotals& totals, bool shown) {
    const int64_t n = totals.total(), crashes = totals.of(Severity::plantage);
    // The count picks the translation's plural form; French takes the singular for 1 (and 0).
    const auto sentence = [shown](const char* french, int64_t count) {
        // The cap at INT_MAX affects only the choice of plural form, since the printed numbers are
        // made from n and crashes themselves.
        return shown ? translate("Check", french, nullptr,
                                 static_cast<int>(std::min<int64_t>(count, INT_MAX)))
                     : std::string(french);
    };
    std::string s;
    if (n == 0) {
        s = shown ? translate("Check", "Vérification : aucun problème.")
                  : std::string("Vérification : aucun problème.");
    } else if (crashes == 0) {
        s = n == 1 ? sentence(QT_TRANSLATE_N_NOOP("Check", "Vérification : %1 problème."), n)
                   : sentence(QT_TRANSLATE_N_NOOP("Check", "Vérification : %1 problèmes."), n);
    } else if (crashes == n) {
        s = n == 1 ? sentence(QT_TRANSLATE_N_NOOP(
                                  "Check", "Vérification : %1 problème, qui fait quitter le jeu."),
                              n)
                   : sentence(
                         QT_TRANSLATE_N_NOOP(
                             "Check", "Vérification : %1 problèmes, qui font tous quitter le jeu."),
                         n);
    } else {
        // Here 0 < crashes < n, so n is at least 2 and its noun is plural; the crash count picks
        // the form instead. With n = 3 and crashes = 1 the text ends "3 problèmes, dont 1 qui fait
        // quitter le jeu."
        s = crashes == 1
                ? sentence(
                      QT_TRANSLATE_N_NOOP(
                          "Check", "Vérification : %1 problèmes, dont %2 qui fait quitter le jeu."),
                      crashes)
                : sentence(
                      QT_TRANSLATE_N_NOOP(
                          "Check", "Vérification : %1 problèmes, dont %2 qui font quitter le jeu."),
                      crashes);
    }
    return fill(s, {decimalText(n), decimalText(crashes)});
}

}  // namespace quarlex
