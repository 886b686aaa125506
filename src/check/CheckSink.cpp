#include "check/CheckSink.h"

#include "common/LineFormat.h"

namespace quarlex {

std::string checkSummaryText(const CheckTotals& totals) {
    const int64_t n = totals.total(), crashes = totals.of(Severity::plantage);
    if (n == 0) return "Vérification : aucun problème.";
    std::string s = "Vérification : " + decimalText(n) + (n == 1 ? " problème" : " problèmes");
    if (crashes == n) {
        s += n == 1 ? ", qui fait quitter le jeu" : ", qui font tous quitter le jeu";
    } else if (crashes > 0) {
        s += ", dont " + decimalText(crashes) +
             (crashes == 1 ? " qui fait quitter le jeu" : " qui font quitter le jeu");
    }
    return s + ".";
}

}  // namespace quarlex
