/*
 * Holds the fixed table that gives each rule of the check its printed code, its severity and its
 * French meaning, and turns a severity into its French name. ruleInfo() in the header finds a
 * rule's row by using the enumerator's value as an index, so the table and the Rule enumeration
 * have to stay in step. The table is constant once built, so threads that format findings can read
 * it together without a lock. A finding carries a severity of its own, and the text form prints
 * that one, not the table's.
 */
#include "check/CheckRules.h"

namespace quarlex {

// The rows stand in the order of enum Rule: Rule::slit has the value 7, so ruleInfo(Rule::slit)
// reads kRules[7]. Two swapped rows would still compile and give each rule the other's code and
// severity. A new rule needs an enumerator, a row at the same position and a higher kRuleCount; if
// the row is forgotten, the last entry is zero-filled, with an empty code and severity plantage,
// whose value is 0.
const std::array<RuleInfo, kRuleCount>& checkRules() {
    using S = Severity;
    // clang-format off
    static const std::array<RuleInfo, kRuleCount> kRules = {{
        {Rule::form, "form", S::avertissement, "la signature est celle de l'autre forme que celle choisie : le fichier est vérifié dans la forme de sa signature"},
        {Rule::truncated, "truncated", S::erreur, "le fichier s'arrête avant la fin des polygones (ce qui précède est vérifié)"},
        {Rule::vertexRange, "vertex-range", S::erreur, "un index de vertex du périmètre hors des vertex du fichier"},
        {Rule::neighbourRange, "neighbour-range", S::erreur, "un voisin au-delà du nombre de polygones"},
        {Rule::fewVertices, "few-vertices", S::erreur, "un périmètre de moins de 3 vertex distincts"},
        {Rule::neighbourBack, "neighbour-back", S::avertissement, "un voisin B du polygone A sans bord qui revienne vers A"},
        {Rule::spike, "spike", S::horsVille, "une pointe : deux bords qui repartent du même côté, dont un sans voisin"},
        {Rule::slit, "slit", S::horsVille, "une fente : un bord sans voisin avec le polygone des deux côtés"},
        {Rule::unknownType, "unknown-type", S::erreur, "un attribut de type 13 à 15, de taille inconnue (la suite du polygone n'est pas décodée)"},
        {Rule::bodyOverrun, "body-overrun", S::erreur, "un attribut qui dépasse le nombre de mots d'attribut"},
        {Rule::afterLast, "after-last", S::avertissement, "des mots après l'attribut marqué dernier, que le jeu ne lit pas"},
        {Rule::noLast, "no-last", S::avertissement, "aucun attribut ne porte le bit de fin"},
        {Rule::fixedSubtype, "fixed-subtype", S::erreur, "un attribut de type 3 ou 7 de sous-type autre que 4, ou de type 11 autre que 6"},
        {Rule::crosswalkSize, "crosswalk-size", S::erreur, "un passage piéton (type 4) qui n'a pas 4 vertex"},
        {Rule::vertexRef, "vertex-ref", S::erreur, "un attribut désigne un vertex hors des vertex du fichier"},
        {Rule::heightRef, "height-ref", S::erreur, "un attribut désigne une hauteur hors des Vertex2 du fichier"},
        {Rule::textureRef, "texture-ref", S::erreur, "une référence de texture au-delà des noms de texture"},
        {Rule::textureLimit, "texture-limit", S::plantage, "plus de 511 noms de texture : le jeu d'origine quitte"},
        {Rule::vertexLimit, "vertex-limit", S::erreur, "plus de 65536 vertex : les index du périmètre n'ont que 16 bits"},
        {Rule::trailerShort, "trailer-short", S::erreur, "le fichier s'arrête avant la fin des chemins d'objets"},
        {Rule::trailerExtra, "trailer-extra", S::avertissement, "des octets après les chemins d'objets, autres que les signatures Quarlex"},
        {Rule::pathRoom, "path-room", S::erreur, "un chemin d'objets désigne un polygone hors de 1 au nombre de polygones"},
        {Rule::propTexture, "prop-texture", S::plantage, "une référence de texture de sous-type non nul dans un polygone d'un chemin d'objets : le jeu quitte (« Invalid command »)"},
        {Rule::bounds, "bounds", S::avertissement, "des vertex hors des bornes enregistrées de plus de 0,01"},
        {Rule::unlinkedEdge, "unlinked-edge", S::horsVille, "un bord sans voisin qu'un autre polygone a aussi, à l'envers : une voiture sort de la ville par la jointure"},
    }};
    // clang-format on
    return kRules;
}

std::string_view severityName(Severity s) {
    // With no default case, a compiler that warns about unhandled enumerators points here when a
    // severity is added.
    switch (s) {
        case Severity::plantage:
            return "plantage";
        case Severity::horsVille:
            return "hors ville";
        case Severity::erreur:
            return "erreur";
        case Severity::avertissement:
            return "avertissement";
    }
    // Reached only by a value outside the four enumerators, such as a cast integer.
    return "erreur";
}

}  // namespace quarlex
