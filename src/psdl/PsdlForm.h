// The form of a PSDL file, as its first four bytes say: "PSD0" for the Midtown form, "PSD1" for
// the Midnight form; and the check, right after the header is read, that a command reads the
// form the file is in.
#pragma once

#include <cstdint>
#include <string>

namespace quarlex {

enum class PsdlForm { midtown, midnight, unknown };

inline constexpr uint32_t kMidtownMagic = 0x30445350;   // "PSD0" read as a little-endian word
inline constexpr uint32_t kMidnightMagic = 0x31445350;  // "PSD1"

inline PsdlForm formOfMagic(uint32_t headerWord1) {
    if (headerWord1 == kMidtownMagic) return PsdlForm::midtown;
    if (headerWord1 == kMidnightMagic) return PsdlForm::midnight;
    return PsdlForm::unknown;
}

// What a PSDL command reads, for the advice its refusal gives: the drawing and VRML commands
// read the form chosen with "Midnight PSDL", "&Exécuter" only the Midtown form, "&Vers Midtown"
// only the Midnight form.
enum class FormReading { midtownDrawing, midnightDrawing, update, conversion };

inline FormReading drawingReading(bool midnightForm) {
    return midnightForm ? FormReading::midnightDrawing : FormReading::midtownDrawing;
}

// Throws Error, naming the file without its folder, when headerWord1 is no PSDL magic or the
// magic of the other form than the one the command reads.
void checkPsdlForm(uint32_t headerWord1, FormReading reading, const std::string& path);

// The four bytes of the first word in file order, readable in a UTF-8 message: "PSD0", "root",
// "\x00\x01AB".
std::string shownMagic(uint32_t headerWord1);

// "« passwd » n'est pas un fichier PSDL : il commence par « root », ..." for a first word that
// is no PSDL magic; bytes outside printable ASCII (and the backslash) are shown as \xHH.
std::string notPsdlMessage(uint32_t headerWord1, const std::string& path);

}  // namespace quarlex
