/*
 * Maps an attribute type number to its French name for display.
 */
#include "psdl/PsdlAttributes.h"

#include "common/Translate.h"

namespace quarlex {

// French, as the report names them; the interface shows their translation.
const char* attributeTypeName(uint8_t type) {
    // The type is the index, so the order is fixed: 0 is "route avec trottoirs", 12 is "toit".
    // QT_TRANSLATE_NOOP only marks a literal for the translation tools and yields it unchanged;
    // the translation is looked up later under the same "Psdl" context.
    static const char* const kNames[13] = {QT_TRANSLATE_NOOP("Psdl", "route avec trottoirs"),
                                           QT_TRANSLATE_NOOP("Psdl", "bande de trottoir"),
                                           QT_TRANSLATE_NOOP("Psdl", "voie sans trottoirs"),
                                           QT_TRANSLATE_NOOP("Psdl", "biseau"),
                                           QT_TRANSLATE_NOOP("Psdl", "passage piéton"),
                                           QT_TRANSLATE_NOOP("Psdl", "éventail de route"),
                                           QT_TRANSLATE_NOOP("Psdl", "éventail de triangles"),
                                           QT_TRANSLATE_NOOP("Psdl", "limite de façade"),
                                           QT_TRANSLATE_NOOP("Psdl", "route divisée"),
                                           QT_TRANSLATE_NOOP("Psdl", "tunnel ou rambarde"),
                                           QT_TRANSLATE_NOOP("Psdl", "référence de texture"),
                                           QT_TRANSLATE_NOOP("Psdl", "façade"),
                                           QT_TRANSLATE_NOOP("Psdl", "toit")};
    // The id word has four bits for the type, so 13 to 15 can occur; they get "inconnu" instead of
    // reading past the table.
    return type < 13 ? kNames[type] : QT_TRANSLATE_NOOP("Psdl", "inconnu");
}

}  // namespace quarlex
