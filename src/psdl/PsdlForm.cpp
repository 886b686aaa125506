/*
 * Turns a file's first word into an acceptance or a refusal in the interface's language. The check
 * classifies the word, rejects an unknown one with its bytes made printable, then compares a known
 * form with what the command reads. Nothing is kept between calls, and acceptance is simply a
 * return without a throw.
 */
#include "psdl/PsdlForm.h"

#include "common/Error.h"
#include "common/Translate.h"

namespace quarlex {

namespace {

std::string fileName(const std::string& path) {
#ifdef _WIN32
    // Windows paths may use either slash, and a drive colon can directly precede the name:
    // "C:city.psdl" gives "city.psdl".
    const size_t sep = path.find_last_of("\\/:");
#else
    const size_t sep = path.rfind('/');
#endif
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace

std::string shownMagic(uint32_t word) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first restores file order: 0x30445350 yields 50, 53, 44, 30, shown as
        // "PSD0". Unsigned keeps c >> 4 a valid index for bytes from 0x80 up.
        const unsigned char c = static_cast<unsigned char>(word >> (8 * i));
        // Escaping the backslash too means one in the result always begins an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            s.push_back(static_cast<char>(c));
        } else {
            s += "\\x";
            s.push_back(digits[c >> 4]);
            s.push_back(digits[c & 15]);
        }
    }
    return s;
}

std::string notPsdlMessage(uint32_t headerWord1, const std::string& path) {
    return fill(translate("Psdl",
                          "« %1 » n'est pas un fichier PSDL : il commence par « %2 », « PSD0 » ou "
                          "« PSD1 » attendu."),
                {fileName(path), shownMagic(headerWord1)});
}

void checkPsdlForm(uint32_t headerWord1, FormReading reading, const std::string& path) {
    const PsdlForm form = formOfMagic(headerWord1);
    // Must precede the switch, whose cases each test for just one wrong form and would let an
    // unknown one pass.
    if (form == PsdlForm::unknown) throw Error(notPsdlMessage(headerWord1, path));
    const auto refuse = [&](const char* sentence) {
        throw Error(fill(translate("Psdl", sentence), {fileName(path)}));
    };
    switch (reading) {
        case FormReading::midtownDrawing:
            if (form == PsdlForm::midnight)
                refuse(QT_TRANSLATE_NOOP(
                    "Psdl", "« %1 » est au format Midnight (PSD1) : cochez « Midnight PSDL »."));
            return;
        case FormReading::midnightDrawing:
            if (form == PsdlForm::midtown)
                refuse(QT_TRANSLATE_NOOP(
                    "Psdl", "« %1 » est au format Midtown (PSD0) : décochez « Midnight PSDL »."));
            return;
        case FormReading::update:
            if (form == PsdlForm::midnight)
                refuse(QT_TRANSLATE_NOOP("Psdl",
                                         "« %1 » est au format Midnight (PSD1) : convertissez-le "
                                         "d'abord avec « Vers Midtown »."));
            return;
        case FormReading::conversion:
            if (form == PsdlForm::midtown)
                refuse(QT_TRANSLATE_NOOP(
                    "Psdl", "« %1 » est déjà au format Midtown (PSD0) : rien à convertir."));
            return;
    }
}

}  // namespace quarlex
