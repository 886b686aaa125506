/*
 * Builds the texts of error messages: names made fit to display, errno values put into words, and
 * the full sentence for a failed file operation. plainUtf8 and shownName walk their bytes with the
 * same test, plainCharacterLength, so a text accepted by the first comes out of the second
 * unchanged. throwFileError joins the escaped path and the reason, then throws the Error.
 */
#include "common/Error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace quarlex {

namespace {

// The length of the UTF-8 sequence at the start of s that is a character other than a control
// character, or 0.
size_t plainCharacterLength(std::string_view s) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
    // range tests. s must not be empty, which both callers' loops ensure.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they are
    // left to the final else.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, code = b & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms write a character in more bytes than it needs: E0 80 80 would decode to 0.
    // Two-byte ones are already excluded by the first byte.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool c1Control = code >= 0x80 && code <= 0x9F;
    if (overlong || surrogate || c1Control || code > 0x10FFFF) return 0;
    return length;
}

}  // namespace

bool plainUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = plainCharacterLength(bytes.substr(at));
        if (n == 0) return false;
        at += n;
    }
    return true;
}

std::string shownName(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = plainCharacterLength(bytes.substr(at));
        if (n != 0) {
            shown.append(bytes.substr(at, n));
            at += n;
            continue;
        }
        // Only one byte is escaped before the test starts again at the next, so a valid character
        // after a broken sequence is still shown as it is. C2 85, a control character, gives
        // \xc2\x85.
        const unsigned char b = static_cast<unsigned char>(bytes[at++]);
        if (b == '\n') {
            shown += "\\n";
        } else if (b == '\r') {
            shown += "\\r";
        } else if (b == '\t') {
            shown += "\\t";
        } else {
            shown += "\\x";
            shown.push_back(digits[b >> 4]);
            shown.push_back(digits[b & 15]);
        }
    }
    return shown;
}

std::string systemReason(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM:
            return "accès refusé";
        case EISDIR:
            return "c'est un dossier";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case ENOSPC:
            return "disque plein";
        case EFBIG:
            return "fichier trop grand";
        case EDQUOT:
            return "quota disque dépassé";
        case EROFS:
            return "support en lecture seule";
        case ENAMETOOLONG:
            return "nom trop long";
        case EEXIST:
            return "le fichier existe déjà";
        case EIO:
            return "erreur d'entrée-sortie";
        case EMFILE:
        case ENFILE:
            return "trop de fichiers ouverts";
        case EXDEV:
            return "dossiers sur des supports différents";
        case ENOTEMPTY:
            return "dossier non vide";
        case EBUSY:
            return "ressource occupée";
        case ESPIPE:
            return "un tube ou un flux ne se relit pas";
        default:
            return std::strerror(errnoValue);
    }
}

// "é" takes two bytes in UTF-8, so it is tested as a prefix, not as a single char like the other
// vowels. The caller passes errno as a value, and must save it before any call that could change
// it.
void throwFileError(const std::string& action, const std::string& path, int errnoValue) {
    // "de" elides before a vowel: "Impossible d'écrire", "Impossible de lire".
    const bool vowel =
        !action.empty() &&
        (std::string("aeiouy").find(action[0]) != std::string::npos || action.rfind("é", 0) == 0);
    throw Error(std::string("Impossible ") + (vowel ? "d'" : "de ") + action + " « " +
                shownName(path) + " » : " + systemReason(errnoValue));
}

}  // namespace quarlex
