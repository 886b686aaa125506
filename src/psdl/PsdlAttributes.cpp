#include "psdl/PsdlAttributes.h"

namespace quarlex {

const char* attributeTypeName(uint8_t type) {
    static const char* const kNames[13] = {"route avec trottoirs",
                                           "bande de trottoir",
                                           "voie sans trottoirs",
                                           "biseau",
                                           "passage piéton",
                                           "éventail de route",
                                           "éventail de triangles",
                                           "limite de façade",
                                           "route divisée",
                                           "tunnel ou rambarde",
                                           "référence de texture",
                                           "façade",
                                           "toit"};
    return type < 13 ? kNames[type] : "inconnu";
}

}  // namespace quarlex
