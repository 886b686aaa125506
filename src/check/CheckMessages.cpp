#include "check/CheckMessages.h"

#include <cmath>
#include <cstdio>

#include "psdl/PsdlAttributes.h"

namespace quarlex {

namespace {

std::string_view formName(bool midnight) { return midnight ? "Midnight" : "Midtown"; }

void vertex(Message& m, const MessageContext& c, int64_t index) {
    vertexText(m, c.vertices, index);
}

}  // namespace

void vertexText(Message& m, const std::vector<std::array<float, 3>>* vertices, int64_t index) {
    m << "vertex " << index + 1;
    if (!vertices || index < 0 || static_cast<uint64_t>(index) >= vertices->size()) return;
    const std::array<float, 3>& v = (*vertices)[static_cast<size_t>(index)];
    m << " (";
    m.coordinate(v[0]) << " ; ";
    m.coordinate(v[1]) << " ; ";
    m.coordinate(v[2]) << ")";
}

Message& Message::coordinate(float value) {
    // A float times 100 is exact in a double, so rounding it to the nearest (ties to even) gives
    // the digits printf would, without its cost; only the huge and the not finite go to it.
    const double hundredths = std::fabs(static_cast<double>(value)) * 100;
    if (hundredths < 1e18) {
        const auto n = static_cast<int64_t>(std::nearbyint(hundredths));
        if (std::signbit(value)) s_.push_back('-');
        *this << n / 100;
        s_.push_back(',');
        s_.push_back(static_cast<char>('0' + n % 100 / 10));
        s_.push_back(static_cast<char>('0' + n % 10));
        return *this;
    }
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%.2f", static_cast<double>(value));
    for (int i = 0; i < n; ++i) {
        if (b[i] == '.') b[i] = ',';
    }
    s_.append(b, n > 0 ? static_cast<size_t>(n) : 0);
    return *this;
}

void describeFinding(const RawFinding& f, const MessageContext& c, Message& m) {
    const int64_t* v = f.v;
    switch (f.rule) {
        case Rule::form:
            m << "signature « " << c.formText << " » : vérifié en forme " << formName(c.midnight)
              << ", la case « Midnight PSDL » " << (c.midnight ? "n'est pas cochée" : "est cochée");
            return;
        case Rule::truncated:
            m << "le fichier s'arrête à l'octet " << f.offset << " : " << c.truncatedField
              << " attendu";
            return;
        case Rule::trailerShort:
            m << "le fichier s'arrête à l'octet " << f.offset << ", avant la fin "
              << (c.midnight ? "des règles d'objets" : "des chemins d'objets") << " : "
              << c.truncatedField << " attendu";
            return;
        case Rule::vertexRange:
            m << "point " << v[0] << " : index de vertex " << v[1] << ", le fichier a ";
            m.count(v[2], "vertex", "vertex");
            return;
        case Rule::neighbourRange:
            m << "point " << v[0] << " : voisin " << v[1] << ", le fichier a ";
            m.count(v[2], "polygone", "polygones");
            return;
        case Rule::fewVertices:
            m << "périmètre de " << v[0] << (v[0] > 1 ? " vertex distincts" : " vertex distinct")
              << ", il en faut au moins 3";
            return;
        case Rule::neighbourBack:
            m << "point " << v[0] << " : le voisin " << v[1] << " n'a aucun bord vers le polygone "
              << v[2];
            return;
        case Rule::spike:
            m << "pointe au point " << v[0] << ", ";
            vertex(m, c, v[1]);
            m << " : les ";
            vertex(m, c, v[2]);
            m << " et ";
            vertex(m, c, v[3]);
            m << " repartent du même côté, par un bord sans voisin";
            return;
        case Rule::slit:
            m << "fente au point " << v[0] << " : bord sans voisin du ";
            vertex(m, c, v[1]);
            m << " au ";
            vertex(m, c, v[2]);
            m << ", le polygone est des deux côtés du bord";
            return;
        case Rule::unknownType:
            m << "mot " << v[0] << " : attribut de type " << v[2] << " (valeur " << v[1]
              << "), de taille inconnue : la suite du polygone n'est pas décodée";
            return;
        case Rule::bodyOverrun:
            m << "mot " << v[0] << " : attribut de type " << v[1] << " ("
              << attributeTypeName(uint8_t(v[1])) << ")";
            if (v[2] < 0) {
                m << " sans le mot de son nombre";
            } else {
                m << " de ";
                m.count(v[2], "mot", "mots");
                m << ", il n'en reste que " << v[3];
            }
            return;
        case Rule::afterLast:
            m.count(v[1], "mot", "mots");
            m << " après l'attribut marqué dernier, à partir du mot " << v[0]
              << " : le jeu ne les lit pas";
            return;
        case Rule::noLast:
            if (v[1] < 0) {
                m << "aucun mot d'attribut, donc aucun attribut ne porte le bit de fin";
            } else {
                m << "aucun attribut ne porte le bit de fin (le dernier, de type " << v[1]
                  << ", est au mot " << v[0] << ")";
            }
            return;
        case Rule::fixedSubtype:
            m << "mot " << v[0] << " : attribut de type " << v[1] << " ("
              << attributeTypeName(uint8_t(v[1])) << ") de sous-type " << v[2] << " au lieu de "
              << v[3];
            return;
        case Rule::vertexRef:
        case Rule::heightRef: {
            const bool vertex = f.rule == Rule::vertexRef;
            m << "mot " << v[0] << " (attribut de type " << v[4] << " au mot " << v[3]
              << ") : index de " << (vertex ? "vertex " : "Vertex2 ") << v[1] << ", le fichier a ";
            m.count(v[2], vertex ? "vertex" : "Vertex2", vertex ? "vertex" : "Vertex2");
            return;
        }
        case Rule::crosswalkSize:
            m << "mot " << v[0] << " : passage piéton de ";
            m.count(v[1], "vertex", "vertex");
            m << " au lieu de 4";
            return;
        case Rule::textureRef:
            m << "mot " << v[0] << " : texture d'index " << v[1] << ", le fichier a ";
            m.count(v[2], "nom de texture", "noms de texture");
            return;
        case Rule::propTexture:
            m << "mot " << v[0] << " : texture d'index " << v[1] << " (sous-type " << v[2]
              << ") dans un polygone d'un chemin d'objets : le placement des objets lit mal ce mot "
                 "et le jeu quitte (« Invalid command »)";
            return;
        case Rule::textureLimit:
            m << v[0] << " noms de texture : le jeu d'origine en accepte 511 au plus";
            return;
        case Rule::vertexLimit:
            m << v[0] << " vertex : les index du périmètre, sur 16 bits, n'en désignent que 65536";
            return;
        case Rule::trailerExtra:
            m.count(v[0], "octet", "octets");
            m << " après les chemins d'objets, qui ne sont pas des signatures Quarlex";
            return;
        case Rule::pathRoom:
            m << "chemin d'objets " << v[0] << ", entrée " << v[1] << " : polygone " << v[2]
              << ", hors de 1 à " << v[3];
            return;
        case Rule::bounds:
            m.count(v[0], "vertex", "vertex");
            m << " hors des bornes enregistrées (de plus de 0,01)";
            return;
        case Rule::unlinkedEdge:
            m << "point " << v[0] << " : bord sans voisin du ";
            vertex(m, c, v[1]);
            m << " au ";
            vertex(m, c, v[2]);
            m << ", que le polygone " << v[3]
              << " a aussi, à l'envers : une voiture sort de la ville par la jointure";
            return;
    }
}

}  // namespace quarlex
