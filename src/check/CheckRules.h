// The rules of the check command: each one's code (the name used in every output), its severity
// and what it means for the game.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarlex {

// plantage: the game quits or crashes; horsVille: a car can leave the city; erreur: a wrong
// reference or count; avertissement: the only level that does not fail the check.
enum class Severity : uint8_t { plantage, horsVille, erreur, avertissement };
inline constexpr int kSeverityCount = 4;

enum class Rule : uint8_t {
    form,
    truncated,
    vertexRange,
    neighbourRange,
    fewVertices,
    neighbourBack,
    spike,
    slit,
    unknownType,
    bodyOverrun,
    afterLast,
    noLast,
    fixedSubtype,
    crosswalkSize,
    vertexRef,
    heightRef,
    textureRef,
    textureLimit,
    vertexLimit,
    trailerShort,
    trailerExtra,
    pathRoom,
    propTexture,
    bounds,
    unlinkedEdge,
};
inline constexpr int kRuleCount = 25;

struct RuleInfo {
    Rule rule;
    std::string_view code;
    Severity severity;
    std::string_view meaning;  // French, for the documentation and the help
};

// Every rule, in the order of the enumeration.
const std::array<RuleInfo, kRuleCount>& checkRules();
inline const RuleInfo& ruleInfo(Rule r) { return checkRules()[static_cast<size_t>(r)]; }

// "plantage", "hors ville", "erreur", "avertissement"
std::string_view severityName(Severity s);

}  // namespace quarlex
