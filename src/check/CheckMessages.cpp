/*
 * Turns a raw finding of the check, a rule with its few numbers, into a sentence written straight
 * into a message's buffer. The table's sentences are cut once into runs of text and numbered
 * places, in French or in the interface's language, and kept with the attribute names in a
 * MessageWords. For each finding, describeFinding picks a sentence by its position in the table
 * and hands the finding's numbers to a Writer, which copies the runs and fills the places. Texts
 * are copied in fixed blocks that run past their ends, so the stored strings carry spare bytes
 * behind them.
 */
#include "check/CheckMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "common/Translate.h"
#include "psdl/PsdlAttributes.h"

namespace quarlex {

namespace {

std::string_view formName(bool midnight) { return midnight ? "Midnight" : "Midtown"; }

// The sentences, in the order of their ids; a sentence whose count decides its form has its
// singular and its plural (the same in French for "vertex"), marked numerus for the translation.
// clang-format off
struct Source { const char* one; const char* many; bool numerus; };
// The one text stands as both singular and plural, so sentence() can pick either form without
// asking whether the sentence is counted.
#define S(text) {text, text, false}
#define N(one, many) {one, many, true}
// A sentence's position is its id, and describeFinding and kVertexPlace name these positions as
// plain numbers. A sentence inserted in the middle would shift all those after it while the
// assertion below, which compares the count alone, could be satisfied by raising the count. That
// of the unlinked edge therefore stands last, as 40, after the text form's lines.
const Source kSources[] = {
    S(QT_TRANSLATE_NOOP("Check", "signature « %1 » : vérifié en forme %2, la case « Midnight PSDL » n'est pas cochée")),
    S(QT_TRANSLATE_NOOP("Check", "signature « %1 » : vérifié en forme %2, la case « Midnight PSDL » est cochée")),
    S(QT_TRANSLATE_NOOP("Check", "le fichier s'arrête à l'octet %1 : %2 attendu")),
    S(QT_TRANSLATE_NOOP("Check", "le fichier s'arrête à l'octet %1, avant la fin des règles d'objets : %2 attendu")),
    S(QT_TRANSLATE_NOOP("Check", "le fichier s'arrête à l'octet %1, avant la fin des chemins d'objets : %2 attendu")),
    N(QT_TRANSLATE_N_NOOP("Check", "point %1 : index de vertex %2, le fichier a %3 vertex"),
      QT_TRANSLATE_N_NOOP("Check", "point %1 : index de vertex %2, le fichier a %3 vertex")),
    N(QT_TRANSLATE_N_NOOP("Check", "point %1 : voisin %2, le fichier a %3 polygone"),
      QT_TRANSLATE_N_NOOP("Check", "point %1 : voisin %2, le fichier a %3 polygones")),
    N(QT_TRANSLATE_N_NOOP("Check", "périmètre de %1 vertex distinct, il en faut au moins 3"),
      QT_TRANSLATE_N_NOOP("Check", "périmètre de %1 vertex distincts, il en faut au moins 3")),
    S(QT_TRANSLATE_NOOP("Check", "point %1 : le voisin %2 n'a aucun bord vers le polygone %3")),
    S(QT_TRANSLATE_NOOP("Check", "pointe au point %1, %2 : les %3 et %4 repartent du même côté, par un bord sans voisin")),
    S(QT_TRANSLATE_NOOP("Check", "fente au point %1 : bord sans voisin du %2 au %3, le polygone est des deux côtés du bord")),
    S(QT_TRANSLATE_NOOP("Check", "mot %1 : attribut de type %2 (valeur %3), de taille inconnue : la suite du polygone n'est pas décodée")),
    S(QT_TRANSLATE_NOOP("Check", "mot %1 : attribut de type %2 (%3) sans le mot de son nombre")),
    N(QT_TRANSLATE_N_NOOP("Check", "mot %1 : attribut de type %2 (%3) de %4 mot, il n'en reste que %5"),
      QT_TRANSLATE_N_NOOP("Check", "mot %1 : attribut de type %2 (%3) de %4 mots, il n'en reste que %5")),
    N(QT_TRANSLATE_N_NOOP("Check", "%1 mot après l'attribut marqué dernier, à partir du mot %2 : le jeu ne les lit pas"),
      QT_TRANSLATE_N_NOOP("Check", "%1 mots après l'attribut marqué dernier, à partir du mot %2 : le jeu ne les lit pas")),
    S(QT_TRANSLATE_NOOP("Check", "aucun mot d'attribut, donc aucun attribut ne porte le bit de fin")),
    S(QT_TRANSLATE_NOOP("Check", "aucun attribut ne porte le bit de fin (le dernier, de type %1, est au mot %2)")),
    S(QT_TRANSLATE_NOOP("Check", "mot %1 : attribut de type %2 (%3) de sous-type %4 au lieu de %5")),
    N(QT_TRANSLATE_N_NOOP("Check", "mot %1 (attribut de type %2 au mot %3) : index de vertex %4, le fichier a %5 vertex"),
      QT_TRANSLATE_N_NOOP("Check", "mot %1 (attribut de type %2 au mot %3) : index de vertex %4, le fichier a %5 vertex")),
    N(QT_TRANSLATE_N_NOOP("Check", "mot %1 (attribut de type %2 au mot %3) : index de Vertex2 %4, le fichier a %5 Vertex2"),
      QT_TRANSLATE_N_NOOP("Check", "mot %1 (attribut de type %2 au mot %3) : index de Vertex2 %4, le fichier a %5 Vertex2")),
    N(QT_TRANSLATE_N_NOOP("Check", "mot %1 : passage piéton de %2 vertex au lieu de 4"),
      QT_TRANSLATE_N_NOOP("Check", "mot %1 : passage piéton de %2 vertex au lieu de 4")),
    N(QT_TRANSLATE_N_NOOP("Check", "mot %1 : texture d'index %2, le fichier a %3 nom de texture"),
      QT_TRANSLATE_N_NOOP("Check", "mot %1 : texture d'index %2, le fichier a %3 noms de texture")),
    S(QT_TRANSLATE_NOOP("Check", "mot %1 : texture d'index %2 (sous-type %3) dans un polygone d'un chemin d'objets : le placement des objets lit mal ce mot et le jeu quitte (« Invalid command »)")),
    S(QT_TRANSLATE_NOOP("Check", "%1 noms de texture : le jeu d'origine en accepte 511 au plus")),
    S(QT_TRANSLATE_NOOP("Check", "%1 vertex : les index du périmètre, sur 16 bits, n'en désignent que 65536")),
    N(QT_TRANSLATE_N_NOOP("Check", "%1 octet après les chemins d'objets, qui ne sont pas des signatures Quarlex"),
      QT_TRANSLATE_N_NOOP("Check", "%1 octets après les chemins d'objets, qui ne sont pas des signatures Quarlex")),
    S(QT_TRANSLATE_NOOP("Check", "chemin d'objets %1, entrée %2 : polygone %3, hors de 1 à %4")),
    N(QT_TRANSLATE_N_NOOP("Check", "%1 vertex hors des bornes enregistrées (de plus de 0,01)"),
      QT_TRANSLATE_N_NOOP("Check", "%1 vertex hors des bornes enregistrées (de plus de 0,01)")),
    S(QT_TRANSLATE_NOOP("Check", "vertex %1 (%2 ; %3 ; %4)")),
    S(QT_TRANSLATE_NOOP("Check", "vertex %1")),
    // The text form's lines.
    S(QT_TRANSLATE_NOOP("Check", "polygone %1, octet %2 : %3 (%4) : %5")),
    S(QT_TRANSLATE_NOOP("Check", "fichier, octet %1 : %2 (%3) : %4")),
    S(QT_TRANSLATE_NOOP("Check", "Vérification de « %1 »")),
    N(QT_TRANSLATE_N_NOOP("Check", "Vérifié en forme %1, signature « %2 », %3 polygone"),
      QT_TRANSLATE_N_NOOP("Check", "Vérifié en forme %1, signature « %2 », %3 polygones")),
    N(QT_TRANSLATE_N_NOOP("Check", "octets non lus, octet %1 : %2 octet de la forme Midnight dont la disposition n'est pas connue"),
      QT_TRANSLATE_N_NOOP("Check", "octets non lus, octet %1 : %2 octets de la forme Midnight dont la disposition n'est pas connue")),
    S(QT_TRANSLATE_NOOP("Check", "%1 : %2")),
    S(QT_TRANSLATE_NOOP("Check", "plantage")),
    S(QT_TRANSLATE_NOOP("Check", "hors ville")),
    S(QT_TRANSLATE_NOOP("Check", "erreur")),
    S(QT_TRANSLATE_NOOP("Check", "avertissement")),
    S(QT_TRANSLATE_NOOP("Check", "point %1 : bord sans voisin du %2 au %3, que le polygone %4 a aussi, à l'envers : une voiture sort de la ville par la jointure")),
};
#undef S
#undef N
// clang-format on
static_assert(std::size(kSources) == MessageWords::kSentenceCount);

// Cuts a sentence into runs, each a stretch of plain text and the place that follows it, counted
// from 0. "%1 : %2" gives {0, 0, 0}, {2, 3, 1} and the closing {7, 0, -1}: no text then place 0,
// three bytes then place 1, nothing then no place. Starts and lengths are in bytes of UTF-8.
MessageWords::Pattern compiled(std::string text) {
    MessageWords::Pattern p;
    p.text = std::move(text);
    uint32_t start = 0;
    for (size_t i = 0; i < p.text.size(); ++i) {
        // One digit is read, so "%10" would be place 0 followed by the text "0". A "%" without a
        // digit from 1 to 9 after it stays in the text.
        if (p.text[i] == '%' && i + 1 < p.text.size() && p.text[i + 1] >= '1' &&
            p.text[i + 1] <= '9') {
            p.runs.push_back({start, static_cast<uint32_t>(i - start),
                              static_cast<int8_t>(p.text[i + 1] - '1')});
            start = static_cast<uint32_t>(i + 2);
            ++i;
        }
    }
    // The text after the last place, possibly empty. Its -1 tells the writer that no value
    // follows; a sentence without places is this one run.
    p.runs.push_back({start, static_cast<uint32_t>(p.text.size() - start), -1});
    // The runs index this copy as well as text: the added zeros lie behind the sentence, so that a
    // block read from its last run stays inside the string.
    p.padded = p.text + std::string(Message::kSlack, '\0');
    return p;
}

// For the attribute names: attributeName() takes the spare bytes off the view again, but they
// remain readable behind it.
std::string padded(std::string text) { return text + std::string(Message::kSlack, '\0'); }

// Copies n bytes from s, which has Message::kSlack readable bytes past them, to d, which has
// room for them and kSlack more, in blocks: the texts of a message are short.
[[gnu::always_inline]] inline char* copyInBlocks(char* d, const char* s, size_t n) {
    // The last block may write past d + n. Those bytes do no harm: the returned pointer ends at n,
    // so the next piece overwrites them or they stay beyond the message's end. With blocks of 16,
    // a text of 20 bytes would copy 32 and return d + 20.
    for (size_t i = 0; i < n; i += Message::kSlack) std::memcpy(d + i, s + i, Message::kSlack);
    return d + n;
}

// A vertex named by a message: "vertex 88 (512,00 ; 0,00 ; -96,50)".
struct VertexArg {
    // Counted from 0; the text shows it plus 1, so "vertex 88" is index 87.
    int64_t index;
};

// Holds references to the message, the context and the words, so it must not outlive them;
// describeFinding makes one per finding.
class Writer {
  public:
    Writer(Message& m, const MessageContext& c, const MessageWords& w) : m_(m), c_(c), w_(w) {}

    // An attribute's name, from the words' padded names.
    struct AttributeName {
        // A type of its own rather than a bare string_view: it is the promise that kSlack readable
        // bytes follow the text, and it selects the block copy. An ordinary string_view goes
        // through line::text, which is given the exact length.
        std::string_view text;
    };

    // The sentence with each place filled by its value, everything written straight into the
    // message's buffer: a number written just before and copied in blocks would be read back
    // before its stores are done.
    template <typename... A>
    void put(const MessageWords::Pattern& p, const A&... values) {
        const char* text = p.padded.data();
        if constexpr (sizeof...(A) == 0) {
            char* d = m_.need(p.text.size());
            for (const MessageWords::Pattern::Run& run : p.runs)
                d = copyInBlocks(d, text + run.start, run.length);
            m_.advance(d);
        } else {
            const Value views[] = {view(values)...};
            // An upper bound taken before writing: the sentence's size still counts its "%1"
            // marks, and each value adds the most it can take.
            size_t total = p.text.size();
            for (const Value& v : views) total += v.room();
            char* d = m_.need(total);
            for (const MessageWords::Pattern::Run& run : p.runs) {
                d = copyInBlocks(d, text + run.start, run.length);
                // Values are looked up by place and not by the order of the runs, so a translation
                // may put %2 before %1. A place with no value given is left blank, and the closing
                // run's -1 stops here.
                if (run.place >= 0 && static_cast<size_t>(run.place) < sizeof...(A)) {
                    const Value& v = views[run.place];
                    switch (v.kind) {
                        case Value::signedNumber:
                            d = line::decimal(d, v.number);
                            break;
                        case Value::unsignedNumber:
                            // The number was stored as signed; casting it back restores an
                            // unsigned value of 2^63 or more, which would otherwise print as
                            // negative.
                            d = line::unsignedDecimal(d, static_cast<uint64_t>(v.number));
                            break;
                        case Value::paddedText:
                            d = copyInBlocks(d, v.text.data(), v.text.size());
                            break;
                        case Value::plainText:
                            d = line::text(d, v.text);
                            break;
                        case Value::vertex:
                            // vertexInto writes through the message itself, so what is written so
                            // far must be handed in first, and d taken afresh afterwards: the old
                            // pointer would no longer be at the end of the text. Asking for the
                            // whole total again is more than the rest of the sentence needs.
                            m_.advance(d);
                            vertexInto(m_, v.number);
                            d = m_.need(total);
                            break;
                    }
                }
            }
            m_.advance(d);
        }
    }
    template <typename... A>
    void put(int id, const A&... values) {
        put(w_.sentence(id), values...);
    }
    // The sentence id for count, French taking the singular below 2.
    template <typename... A>
    void putCounted(int id, int64_t count, const A&... values) {
        // -1, 0 and 1 count as singular in French. The count goes along too, because the English
        // rule decides from it: 0 is singular in French and plural in English.
        put(w_.sentence(id, count, !(count > -2 && count < 2)), values...);
    }
    AttributeName attribute(int64_t type) const {
        return {w_.attributeName(static_cast<uint8_t>(type))};
    }

  private:
    // A value of a message, put into words at its place.
    struct Value {
        enum Kind : uint8_t { signedNumber, unsignedNumber, paddedText, plainText, vertex };
        Kind kind;
        int64_t number = 0;  // a number, or a vertex's index
        std::string_view text = "";
        // The most it writes; a vertex's text is given its own room when it is written.
        size_t room() const {
            // A vertex counts for 0 because vertexInto asks the message for room piece by piece.
            return kind == paddedText || kind == plainText ? text.size()
                   : kind == vertex                        ? 0
                                                           : line::kNumberMax;
        }
    };
    // Restricted to integers, so that a string or a VertexArg falls to its own overload and a
    // floating value does not compile instead of being cut to an integer.
    template <typename N, typename = std::enable_if_t<std::is_integral_v<N>>>
    static Value view(N n) {
        return {std::is_signed_v<N> ? Value::signedNumber : Value::unsignedNumber,
                static_cast<int64_t>(n)};
    }
    static Value view(std::string_view s) { return {Value::plainText, 0, s}; }
    static Value view(const char* s) { return {Value::plainText, 0, s}; }
    static Value view(AttributeName a) { return {Value::paddedText, 0, a.text}; }
    static Value view(VertexArg v) { return {Value::vertex, v.index}; }
    // The number the drawing's report gives the vertex (from 1) and its three floats in file
    // order.
    void vertexInto(Message& t, int64_t index) const {
        // Without a vertex table, or with an index outside it, as in a finding about an index out
        // of range, the number is given alone, with no coordinates to read.
        const bool known =
            c_.vertices && index >= 0 && static_cast<uint64_t>(index) < c_.vertices->size();
        const MessageWords::Pattern& p = w_.sentence(known ? kVertexPlace : kVertexAlone);
        for (const MessageWords::Pattern::Run& run : p.runs) {
            // Room is asked for run by run since the number and the coordinates are written
            // between the runs through the message's own calls; no pointer is kept across them.
            t.advance(copyInBlocks(t.need(run.length), p.padded.data() + run.start, run.length));
            if (run.place == 0) t << index + 1;
            // Place 0 is the vertex's number, so places 1 to 3 are floats 0 to 2.
            if (known && run.place >= 1 && run.place <= 3) {
                const std::array<float, 3>& v = (*c_.vertices)[static_cast<size_t>(index)];
                t.coordinate(v[static_cast<size_t>(run.place - 1)], w_.decimalPoint());
            }
        }
    }

    // Positions in kSources of "vertex %1 (%2 ; %3 ; %4)" and "vertex %1"; they must follow any
    // change in the table's order.
    static constexpr int kVertexPlace = 28, kVertexAlone = 29;
    Message& m_;
    const MessageContext& c_;
    const MessageWords& w_;
};

}  // namespace

// The French words, built from the table at the first call and shared afterwards. Their address
// also serves as a mark: describeFinding compares against it to know that it writes French, so a
// copy of them would not be recognised.
const MessageWords& MessageWords::french() {
    static const MessageWords words = [] {
        MessageWords w;
        for (int i = 0; i < kSentenceCount; ++i)
            w.sentences_[i] = {compiled(kSources[i].one), compiled(kSources[i].many)};
        for (int t = 0; t < 14; ++t) w.attributeNames_[t] = padded(attributeTypeName(uint8_t(t)));
        return w;
    }();
    return words;
}

// The words in the interface's language, or null when each sentence comes back unchanged from the
// translation, in which case the French ones serve. The texts are copied and cut here, so a later
// change of language needs new words.
std::unique_ptr<MessageWords> MessageWords::ofInterface() {
    std::unique_ptr<MessageWords> w(new MessageWords);
    bool same = true;
    // Notes along the way whether some sentence differs from its source. The attribute names are
    // not part of this test.
    const auto shown = [&](const char* source, int n) {
        std::string text = translate("Check", source, nullptr, n);
        same = same && text == source;
        return text;
    };
    for (int i = 0; i < kSentenceCount; ++i) {
        const Source& s = kSources[i];
        // The numbers 1 and 2 only ask the translation for its singular and its plural; -1 asks
        // for a sentence without a count. The real count chooses between the two stored forms
        // later, in sentence().
        w->sentences_[i] = {compiled(shown(s.one, s.numerus ? 1 : -1)),
                            compiled(shown(s.many, s.numerus ? 2 : -1))};
    }
    for (int t = 0; t < 14; ++t)
        w->attributeNames_[t] = padded(translate("Psdl", attributeTypeName(uint8_t(t))));
    if (same) return nullptr;
    // Reached when at least one sentence was translated: from here on the plural follows the
    // English rule, whatever that language is.
    w->english_ = true;
    // The separator is one byte: the first of the translation is kept.
    w->decimalPoint_ = translate("Check", ",", "decimal point").front();
    return w;
}

// Chooses the singular or plural form. In English only 1 is singular and frenchPlural is ignored;
// otherwise the caller's frenchPlural decides alone. The id is not checked against the table's
// size.
const MessageWords::Pattern& MessageWords::sentence(int id, int64_t count,
                                                    bool frenchPlural) const {
    const bool many = english_ ? count != 1 : frenchPlural;
    return sentences_[static_cast<size_t>(id)][many ? 1 : 0];
}

std::string_view MessageWords::attributeName(uint8_t type) const {
    // Entry 13 answers for type 13 and all those above, which keeps any byte within the 14 names.
    const std::string& name = attributeNames_[type < 13 ? type : 13];
    return std::string_view(name).substr(0, name.size() - Message::kSlack);
}

// Writes a coordinate with two decimals and the given separator. -96.5 becomes 9650 hundredths,
// then "-", "96", the separator, "5" and "0". 0.125 is 12.5 hundredths, a tie that goes to the
// even 12 and gives 0.12.
Message& Message::coordinate(float value, char point) {
    // A float times 100 is exact in a double, so rounding it to the nearest (ties to even) gives
    // the digits printf would, without its cost; only the huge and the not finite go to it.
    const double hundredths = std::fabs(static_cast<double>(value)) * 100;
    // Keeps the conversion to int64_t in range, its limit being about 9.2e18. A NaN fails the
    // comparison as well and so goes to snprintf with the infinities.
    if (hundredths < 1e18) {
        const auto n = static_cast<int64_t>(std::nearbyint(hundredths));
        // The 4 are the sign, the separator and the two decimals.
        char* p = need(line::kNumberMax + 4);
        // Taken from the value's sign bit and not from n, which is 0 for -0.001: the text is then
        // "-0.00", as printf writes it.
        if (std::signbit(value)) *p++ = '-';
        p = line::decimal(p, n / 100);
        p[0] = point;
        p[1] = static_cast<char>('0' + n % 100 / 10);
        p[2] = static_cast<char>('0' + n % 10);
        advance(p + 3);
        return *this;
    }
    // The largest float has 39 digits before the point; with a sign and two decimals it fits in 64
    // bytes.
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%.2f", static_cast<double>(value));
    for (int i = 0; i < n; ++i) {
        if (b[i] == '.') b[i] = point;
    }
    return *this << std::string_view(b, n > 0 ? static_cast<size_t>(n) : 0);
}

// The vertex's text with a fixed wording, independent of any MessageWords, and with the same
// fallback as Writer::vertexInto: no table or an index outside it leaves just the number.
void vertexText(Message& m, const std::vector<std::array<float, 3>>* vertices, int64_t index) {
    m << "vertex " << index + 1;
    if (!vertices || index < 0 || static_cast<uint64_t>(index) >= vertices->size()) return;
    const std::array<float, 3>& v = (*vertices)[static_cast<size_t>(index)];
    m << " (";
    m.coordinate(v[0]) << " ; ";
    m.coordinate(v[1]) << " ; ";
    m.coordinate(v[2]) << ")";
}

// Writes the sentence of one finding into m. What each v[i] means depends on the rule, and the
// order in which they are passed is that of the sentence's places, not of v. A rule without a case
// here would write nothing.
void describeFinding(const RawFinding& f, const MessageContext& c, Message& m,
                     const MessageWords& words) {
    const int64_t* v = f.v;
    Writer w(m, c, words);
    const bool french = &words == &MessageWords::french();
    // The name of the field where the file ends is the one text that comes from the context in two
    // versions; it must be in the same language as the sentence around it.
    const std::string_view truncatedField = french ? c.truncatedField : c.shownTruncatedField;
    switch (f.rule) {
        case Rule::form:
            w.put(c.midnight ? 0 : 1, c.formText, formName(c.midnight));
            return;
        case Rule::truncated:
            w.put(2, f.offset, truncatedField);
            return;
        case Rule::trailerShort:
            // The Midnight form ends in the prop rules, the sentence at 3, and the other in the
            // prop paths, at 4.
            w.put(c.midnight ? 3 : 4, f.offset, truncatedField);
            return;
        case Rule::vertexRange:
            // v[2], the file's vertex count, both chooses the form and fills %3. With v = {3, 70,
            // 60} the text says that point 3 has index 70 and that the file has 60 vertices.
            w.putCounted(5, v[2], v[0], v[1], v[2]);
            return;
        case Rule::neighbourRange:
            w.putCounted(6, v[2], v[0], v[1], v[2]);
            return;
        case Rule::fewVertices:
            // The French plural is given by hand here; for counts from 0 up it agrees with
            // putCounted: 0 and 1 singular, 2 plural.
            w.put(words.sentence(7, v[0], v[0] > 1), v[0]);
            return;
        case Rule::neighbourBack:
            w.put(8, v[0], v[1], v[2]);
            return;
        case Rule::spike:
            // v[0] is a point of the perimeter and stays a bare number; the others are vertex
            // indexes, wrapped so that they are written with their coordinates.
            w.put(9, v[0], VertexArg{v[1]}, VertexArg{v[2]}, VertexArg{v[3]});
            return;
        case Rule::slit:
            w.put(10, v[0], VertexArg{v[1]}, VertexArg{v[2]});
            return;
        case Rule::unknownType:
            // The sentence names the type before the value, while the finding holds the value in
            // v[1] and the type in v[2].
            w.put(11, v[0], v[2], v[1]);
            return;
        case Rule::bodyOverrun:
            // A negative size means that the attribute lacks the word giving its count, so there
            // is no size to state. Otherwise v[2] is the words it needs and v[3] those left.
            if (v[2] < 0) {
                w.put(12, v[0], v[1], w.attribute(v[1]));
            } else {
                w.putCounted(13, v[2], v[0], v[1], w.attribute(v[1]), v[2], v[3]);
            }
            return;
        case Rule::afterLast:
            // The number of words comes first in the sentence, and v[0], the word they start at,
            // second.
            w.putCounted(14, v[1], v[1], v[0]);
            return;
        case Rule::noLast:
            // A negative type stands for a polygon with no attribute words at all; otherwise the
            // last attribute's type and its word are named.
            if (v[1] < 0) {
                w.put(15);
            } else {
                w.put(16, v[1], v[0]);
            }
            return;
        case Rule::fixedSubtype:
            w.put(17, v[0], v[1], w.attribute(v[1]), v[2], v[3]);
            return;
        case Rule::vertexRef:
            // v[4] and v[3] are the attribute's type and its word, named before the faulty index
            // v[1] and the file's count v[2], which also decides the plural. The Vertex2 case
            // below uses the same layout.
            w.putCounted(18, v[2], v[0], v[4], v[3], v[1], v[2]);
            return;
        case Rule::heightRef:
            w.putCounted(19, v[2], v[0], v[4], v[3], v[1], v[2]);
            return;
        case Rule::crosswalkSize:
            w.putCounted(20, v[1], v[0], v[1]);
            return;
        case Rule::textureRef:
            w.putCounted(21, v[2], v[0], v[1], v[2]);
            return;
        case Rule::propTexture:
            w.put(22, v[0], v[1], v[2]);
            return;
        case Rule::textureLimit:
            w.put(23, v[0]);
            return;
        case Rule::vertexLimit:
            w.put(24, v[0]);
            return;
        case Rule::trailerExtra:
            w.putCounted(25, v[0], v[0]);
            return;
        case Rule::pathRoom:
            w.put(26, v[0], v[1], v[2], v[3]);
            return;
        case Rule::bounds:
            w.putCounted(27, v[0], v[0]);
            return;
        case Rule::unlinkedEdge:
            w.put(40, v[0], VertexArg{v[1]}, VertexArg{v[2]}, v[3]);
            return;
    }
}

}  // namespace quarlex
