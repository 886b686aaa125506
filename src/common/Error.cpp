#include "common/Error.h"

#include <cerrno>
#include <cstring>

namespace quarlex {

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

void throwFileError(const std::string& action, const std::string& path, int errnoValue) {
    // "de" elides before a vowel: "Impossible d'écrire", "Impossible de lire".
    const bool vowel =
        !action.empty() &&
        (std::string("aeiouy").find(action[0]) != std::string::npos || action.rfind("é", 0) == 0);
    throw Error(std::string("Impossible ") + (vowel ? "d'" : "de ") + action + " « " + path +
                " » : " + systemReason(errnoValue));
}

}  // namespace quarlex
