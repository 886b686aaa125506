/*
 * Turns the JSON form of a city back into PSDL bytes. WholeText holds the JSON in memory, and
 * Handler takes RapidJSON's events, checks each value against the frame it stands in and encodes
 * it into a City. Where the text has room lines in tojson's layout, they are read on workers while
 * one outer parser reads the rest; a text that does not fit is read again in order, which also
 * yields the refusals. layOutCity checks the whole City before it lays out runs of bytes that
 * refer to it, so the City must outlive writing and reading them.
 */
#include "json/JsonToPsdl.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/Error.h"
#include "common/LineFormat.h"
#include "common/LittleEndian.h"
#include "common/Windows1252.h"
#include "json/RoomAttributes.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

// The whole text in one block, with a closing NUL for RapidJSON's reader of text in memory (its
// fastest but one; the text is held once, the city's bytes beside it). The block is mapped
// memory that doubles as it fills: the kernel moves its pages rather than copying them. Clearing
// the fresh pages is most of a read into new memory: threads of the block's own fault them in
// a little ahead of the reads (without large pages, whose compaction can stall a fault for a
// tenth of a second). Built for the address sanitizer, the block is the heap's, so that a read
// past the NUL is caught.
#if defined(__SANITIZE_ADDRESS__)
#define QUARLEX_TEXT_ON_HEAP 1
#else
#define QUARLEX_TEXT_ON_HEAP 0
#endif
class WholeText {
  public:
    // The loop keeps room for one full read and the closing NUL. With a 1 MiB buffer, seven full
    // reads leave 1 MiB of the first 8 MiB, one byte too few, so the block grows to 16 MiB before
    // the eighth read.
    WholeText(ByteSource& source, size_t bufferSize) {
        try {
            size_t size = 0;
            grow(std::max<size_t>(bufferSize + 1, size_t(8) << 20));
            startFaulting(0);
            for (;;) {
                // The faulters use data_ and capacity_ without the mutex, so they are joined
                // before grow() changes both and may move the block; new ones then carry on from
                // the place where the old ones had left off.
                if (capacity_ - size < bufferSize + 1) {
                    stopFaulting();
                    grow(2 * capacity_);
                    startFaulting(resumeAt_);
                }
                // The last byte of the block is held back for the NUL, so the write after the loop
                // needs no further growth.
                const size_t got =
                    source.readSome(data_ + size, std::min(bufferSize, capacity_ - size - 1));
                if (got == 0) break;
                size += got;
                {
                    // The faulters test filled_ inside their wait, so it changes under their
                    // mutex; otherwise a wake-up could slip in between their test and their sleep.
                    std::lock_guard lock(mutex_);
                    filled_ = size;
                }
                readMore_.notify_all();
            }
            stopFaulting();
            // The size counts the NUL: view() of the two-byte text {} has a length of 3. Callers
            // that want the end of the JSON itself subtract one.
            data_[size] = '\0';
            size_ = size + 1;
        } catch (...) {
            // A constructor that throws gets no destructor call, so the threads must be joined and
            // the block given back here. Destroying a thread that is still joinable would end the
            // program.
            release();
            throw;
        }
    }
    ~WholeText() { release(); }
    WholeText(const WholeText&) = delete;
    WholeText& operator=(const WholeText&) = delete;

    // The text and its closing NUL.
    std::string_view view() const { return {data_, size_}; }
    // Can be called again after the block is gone, as the destructor does after an early release:
    // the threads are already joined and data_ is null. Views taken from view() end with this
    // call.
    void release() {
        // The faulters must have stopped before the block is unmapped, since they advise the
        // kernel on its addresses.
        stopFaulting();
#if QUARLEX_TEXT_ON_HEAP
        std::free(data_);
#else
        if (data_) ::munmap(data_, capacity_);
#endif
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

  private:
    // Called only while no faulter runs. On failure data_ and capacity_ keep describing the old
    // block, which both realloc and mremap leave in place, so release() can still give it back.
    void grow(size_t capacity) {
#if QUARLEX_TEXT_ON_HEAP
        void* grown = std::realloc(data_, capacity);
        if (!grown) throw std::bad_alloc();
#else
        void* grown = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                            : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (grown == MAP_FAILED) throw std::bad_alloc();
#endif
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }

    // Faults in the pages from offset from, at most kAhead past the bytes read, on kFaulters
    // threads in turns of a step each; the kernel keeps what is in a page already faulted in,
    // so the threads never touch the text.
    void startFaulting(size_t from) {
#if !QUARLEX_TEXT_ON_HEAP && defined(MADV_POPULATE_WRITE)
        // Thread k takes the steps k, k + 3, k + 6 and so on, counted from the start offset:
        // thread 1 starting at 0 takes the megabytes at 1, 4 and 7 MiB. With 2 MiB read, steps
        // that begin at up to 18 MiB may go ahead.
        static constexpr size_t kStep = size_t(1) << 20, kAhead = size_t(16) << 20;
        stopping_ = false;
        for (size_t k = 0; k < kFaulters; ++k) {
            // Set before the thread starts, so that a faulter stopped before its first step makes
            // the next round begin at the same offset.
            faulted_[k] = from;
            faulters_[k] = std::thread([this, from, k] {
                for (size_t at = from + k * kStep; at < capacity_; at += kFaulters * kStep) {
                    {
                        std::unique_lock lock(mutex_);
                        // Either a stop or enough bytes read ends the wait. The stop is tested
                        // again afterwards because it may come while the step is already within
                        // reach.
                        readMore_.wait(lock, [&] { return stopping_ || at <= filled_ + kAhead; });
                        if (stopping_) return;
                    }
                    const size_t n = std::min(kStep, capacity_ - at);
                    // An older kernel has no such advice: the reads then fault the pages in.
                    if (::madvise(data_ + at, n, MADV_POPULATE_WRITE) != 0) return;
                    // Written by this thread alone and read only after it is joined, hence without
                    // the mutex.
                    faulted_[k] = at + n;
                }
            });
        }
#else
        (void)from;
#endif
    }
    void stopFaulting() {
        // The first faulter is started before the others, so when it is not joinable none is, and
        // a second call returns at once. The loop below still tests each one, because starting a
        // later thread may have failed.
        if (!faulters_[0].joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        readMore_.notify_all();
        for (std::thread& t : faulters_) {
            if (t.joinable()) t.join();
        }
        // The least progress is a cautious restart: with ends at 1, 2 and 3 MiB it gives 1 MiB.
        // Some pages are then advised twice, which leaves their content as it is, but none is
        // passed over.
        resumeAt_ = *std::min_element(std::begin(faulted_), std::end(faulted_));
    }

    char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    static constexpr size_t kFaulters = 3;
    std::thread faulters_[kFaulters];
    std::mutex mutex_;
    std::condition_variable readMore_;
    // Compared with a step's offset to hold the faulters back, so that a short text does not have
    // the whole block faulted in.
    size_t filled_ = 0;               // the bytes read, under mutex_
    bool stopping_ = false;           // under mutex_
    size_t faulted_[kFaulters] = {};  // each faulter's progress, read once it stopped
    size_t resumeAt_ = 0;             // where the faulters start again
};

// The line and column (from 1) of offset in text.
std::pair<int64_t, int64_t> placeOf(std::string_view text, size_t offset) {
    int64_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    return {line, static_cast<int64_t>(offset - lineStart) + 1};
}

// Covers the errors of syntax that RapidJSON finds itself. When the handler stopped the parse, its
// own message is used instead and this text is not asked for.
const char* syntaxText(rapidjson::ParseErrorCode code) {
    using namespace rapidjson;
    switch (code) {
        case kParseErrorDocumentEmpty:
            return "texte vide";
        case kParseErrorDocumentRootNotSingular:
            return "du texte suit la fin du JSON";
        case kParseErrorValueInvalid:
            return "valeur invalide";
        case kParseErrorObjectMissName:
            return "nom de champ attendu";
        case kParseErrorObjectMissColon:
            return "« : » attendu";
        case kParseErrorObjectMissCommaOrCurlyBracket:
            return "« , » ou « } » attendu";
        case kParseErrorArrayMissCommaOrSquareBracket:
            return "« , » ou « ] » attendu";
        case kParseErrorStringUnicodeEscapeInvalidHex:
            return "échappement \\u invalide";
        case kParseErrorStringUnicodeSurrogateInvalid:
            return "paire de substitution invalide";
        case kParseErrorStringEscapeInvalid:
            return "échappement invalide";
        case kParseErrorStringMissQuotationMark:
            return "guillemet fermant attendu";
        case kParseErrorStringInvalidEncoding:
            return "texte qui n'est pas de l'UTF-8";
        case kParseErrorNumberTooBig:
        case kParseErrorNumberMissFraction:
        case kParseErrorNumberMissExponent:
            return "nombre invalide";
        default:
            return "JSON invalide";
    }
}

// A text of the JSON shown in a message: on one line, bytes outside printable ASCII as \xHH,
// at most 40 of them.
std::string shown(std::string_view t) {
    // A backslash is escaped too, as \x5C, so that an escape in the message cannot be mistaken for
    // characters of the JSON. The two bytes of é come out as \xC3\xA9.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < t.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            s.push_back(static_cast<char>(c));
        } else {
            s += "\\x";
            s.push_back(kDigits[c >> 4]);
            s.push_back(kDigits[c & 15]);
        }
    }
    // The limit counts bytes of the input, so 40 escaped bytes make 160 characters before the
    // dots.
    return t.size() > 40 ? s + "..." : s;
}

// The fields of the form.
enum class Key : uint8_t {
    // The order matters twice. Each value is an index into kKeyNames, and also a bit of a 64-bit
    // mask, which leaves room for 64 values. endAttribute reports the lowest wrong bit first, so
    // the order also decides which fault a message names.
    format,
    version,
    form,
    magic,
    unparsed,
    headerWord2,
    vertexCount,
    vertices,
    vertex2Count,
    heights,
    storedTextureCount,
    textures,
    storedPolygonCount,
    polygonSectionWord,
    rooms,
    room0,
    bounds,
    propPaths,
    hex,
    perimeter,
    attributes,
    pointCount,
    attributeCount,
    undecodedWords,
    flags,
    propRule,
    type,
    idHigh,
    last,
    countWord,
    subtype,
    sections,
    top,
    textureScale,
    angle,
    bottom,
    uRepeat,
    vRepeat,
    dividerFlags,
    dividerValue,
    bits,
    texture,
    height,
    min,
    max,
    centre,
    radius,
    forward,
    backward,
    word,
    start,
    end,
    none
};

// In exactly the order of Key: a name out of place would be read as another field without an error
// at compile time.
constexpr const char* kKeyNames[] = {"format",
                                     "version",
                                     "form",
                                     "magic",
                                     "unparsed",
                                     "headerWord2",
                                     "vertexCount",
                                     "vertices",
                                     "vertex2Count",
                                     "heights",
                                     "storedTextureCount",
                                     "textures",
                                     "storedPolygonCount",
                                     "polygonSectionWord",
                                     "rooms",
                                     "room0",
                                     "bounds",
                                     "propPaths",
                                     "hex",
                                     "perimeter",
                                     "attributes",
                                     "pointCount",
                                     "attributeCount",
                                     "undecodedWords",
                                     "flags",
                                     "propRule",
                                     "type",
                                     "idHigh",
                                     "last",
                                     "countWord",
                                     "subtype",
                                     "sections",
                                     "top",
                                     "textureScale",
                                     "angle",
                                     "bottom",
                                     "uRepeat",
                                     "vRepeat",
                                     "dividerFlags",
                                     "dividerValue",
                                     "bits",
                                     "texture",
                                     "height",
                                     "min",
                                     "max",
                                     "centre",
                                     "radius",
                                     "forward",
                                     "backward",
                                     "word",
                                     "start",
                                     "end"};
constexpr size_t kKeyCount = sizeof kKeyNames / sizeof kKeyNames[0];
// This catches a field added to one list alone, but not two names in a different order.
static_assert(kKeyCount == static_cast<size_t>(Key::none));

// The fields by a hash of their length and end letters, so that a field name is compared with
// one name only (all of the names where two share a slot).
class KeyTable {
  public:
    // A slot holds the index of the one name that falls in it, or kClash once a second one does; a
    // third leaves it at kClash.
    KeyTable() {
        std::fill(std::begin(slots_), std::end(slots_), kEmpty);
        for (size_t i = 0; i < kKeyCount; ++i) {
            names_[i] = kKeyNames[i];
            int& slot = slots_[hash(names_[i])];
            slot = slot == kEmpty ? static_cast<int>(i) : kClash;
        }
    }
    // A match of the hash proves nothing for a name from the JSON, so the name is still compared
    // in full. An unknown name costs at most one comparison unless its slot is shared.
    Key find(std::string_view name) const {
        const int i = slots_[hash(name)];
        if (i == kEmpty) return Key::none;
        if (i != kClash) return name == names_[i] ? static_cast<Key>(i) : Key::none;
        for (size_t k = 0; k < kKeyCount; ++k) {
            if (name == names_[k]) return static_cast<Key>(k);
        }
        return Key::none;
    }

  private:
    static constexpr int kEmpty = -1, kClash = -2;
    // For top this is 3 * 31 + 116 * 7 + 112 = 1017, within the 1024 slots. The empty name is set
    // apart because it has no first or last letter to read.
    static size_t hash(std::string_view s) {
        if (s.empty()) return 0;
        return (s.size() * 31 + static_cast<unsigned char>(s[0]) * 7 +
                static_cast<unsigned char>(s.back())) &
               1023;
    }
    std::string_view names_[kKeyCount];
    int slots_[1024];
};

// The table is built on the first call; the language makes that initialisation happen once even
// when several workers' handlers arrive together.
Key keyOf(std::string_view name) {
    static const KeyTable table;
    return table.find(name);
}
// The masks of the fields seen, allowed, needed and taken are made of these bits, so they can be
// compared with plain bit operations.
uint64_t bit(Key k) { return uint64_t{1} << static_cast<unsigned>(k); }

// Where a value is.
enum class At : uint8_t {
    root,
    vertices,
    vertex,
    heights,
    textures,
    textureHex,
    rooms,
    room,
    perimeter,
    point,
    attributes,
    attribute,
    refs,
    sections,
    section,
    room0,
    bounds,
    triple,
    propPaths,
    path,
    pathFloats,
    pathEnds,
    // Must stay the last value: allowed() takes the size of its table from it.
    pathRooms
};

// One open list or object. The keys and indices of the frames, from the root down, are also what
// the path in a refusal is made of, and seen is how doubled and missing fields are found.
struct Frame {
    At at;
    bool object;
    Key key = Key::none;  // objects: the field being read
    uint64_t seen = 0;    // objects: the fields read
    int64_t index = 0;    // lists: the elements read
};

// Carries no text: refuse() puts it in the handler's message before throwing. guard() catches it,
// so that it does not unwind through RapidJSON.
struct Refusal {};

// One attribute's fields, as they come.
struct AttributeFields {
    uint64_t seen = 0;
    // A type of -1 means that no type was read. The fields may come in any order, so nothing that
    // depends on the type is checked before the attribute closes.
    int type = -1;
    // Not cleared between attributes. A value left by an earlier one cannot reach the file,
    // because endAttribute refuses the attribute when a field whose word it took was not given.
    uint16_t word[10] = {};  // the single-word fields, by their order in kSingleKeys
    int64_t texture = 0;
    // A subtype of -1 stands for one not given, since 0 is a value that the JSON may state.
    int idHigh = 0, subtype = -1;
    // Three states: absent lets the place in the list decide, while true and false are the JSON's
    // own word on the last bit.
    std::optional<bool> last;
    bool countWord = false;
    std::vector<uint16_t> refs;         // vertices or bits
    // Two sections of 4 vertices make 8 entries here and the sizes 4, 4. The sizes are kept
    // because the length required depends on the type, which may come after the sections.
    std::vector<uint16_t> sectionRefs;  // sections, flattened
    std::vector<int64_t> sectionSizes;
};

// The position here is the field's index in AttributeFields::word, so reading and encoding agree
// through singleIndex. The order of the words in the file is set elsewhere, in endAttribute.
constexpr Key kSingleKeys[] = {Key::top,          Key::textureScale, Key::angle,
                               Key::bottom,       Key::uRepeat,      Key::vRepeat,
                               Key::dividerFlags, Key::dividerValue, Key::height};
int singleIndex(Key k) {
    for (int i = 0; i < 9; ++i) {
        if (kSingleKeys[i] == k) return i;
    }
    return -1;
}

// What the whole JSON says, gathered as it is read; written out once it is read whole.
struct City {
    // An optional or a has flag tells a field that is absent from one that is empty or zero, a
    // difference that layOutCity needs to recognise a cut file. Lists are held as the file's own
    // bytes, already encoded: 12 bytes a vertex and 4 a height.
    std::string format;
    std::optional<int64_t> version;
    std::string form;
    std::optional<std::string> magic, unparsed;
    std::optional<uint32_t> headerWord2, polygonSectionWord;
    std::optional<int32_t> vertexCount, vertex2Count, storedTextureCount, storedPolygonCount;
    bool hasVertices = false, hasHeights = false, hasTextures = false, hasRooms = false;
    std::string vertexBytes, heightBytes;
    std::vector<std::string> textureNames;
    std::string roomBytes;
    int64_t rooms = 0;
    std::string roomFlags, roomRules;
    int64_t roomsWithFlags = 0, roomsWithRules = 0;
    // Numbers counted from 1, so that 0 can mean that there is no such room. In a block read by a
    // worker they count from the block's first room until the blocks are joined.
    int64_t firstRoomWithoutFlags = 0, firstRoomWithFlags = 0;
    std::optional<std::array<uint8_t, 2>> room0;
    bool recomputeBounds = false;
    std::optional<std::array<float, 10>> bounds;
    bool hasPaths = false;
    std::string pathBytes;
    uint32_t paths = 0;
};

// The frames of the values being read: the form nests seven deep at most, and the handler
// refuses any nesting that the form has not before it opens a frame.
class FrameStack {
  public:
    // A fixed array spares an allocation per value. The limit guards the array itself; the form's
    // own rules stop the nesting sooner.
    void push_back(const Frame& f) {
        if (size_ == kDepth) throw Refusal{};
        frames_[size_++] = f;
    }
    void pop_back() { --size_; }
    Frame& back() { return frames_[size_ - 1]; }
    const Frame& back() const { return frames_[size_ - 1]; }
    const Frame& operator[](size_t i) const { return frames_[i]; }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }

  private:
    static constexpr size_t kDepth = 16;
    std::array<Frame, kDepth> frames_;
    size_t size_ = 0;
};

// The top frame decides what an event means: scalars go to value(), openings to openedAt(),
// closings to closeObject() and closeArray(). Parts that can be judged only as a whole gather in
// members and are encoded into city when they close, so a room that fails halfway adds nothing to
// it. After an event returns false, the parse has to stop.
class Handler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
  public:
    // The name is kept by reference, so the caller's string must live as long as the handler.
    explicit Handler(const std::string& name) : name_(name) {}

    // Where the root's "rooms" list opened (the offset after its "["), read from *cursor - base
    // when a cursor is given.
    void watchCursor(const char* const* cursor, const char* base) {
        // The cursor is the address of the stream's own read pointer, followed when the list
        // opens. It must be taken away, by passing null, before that stream goes.
        cursor_ = cursor;
        base_ = base;
    }
    // SIZE_MAX when no rooms list opened while a cursor was watched, which matches no place in a
    // text.
    size_t roomsListAt() const { return roomsListAt_; }
    // Reads rooms alone, as elements first, first + 1... of the root's "rooms" list.
    void startInRooms(int64_t first) {
        // Lays down the two frames that would be open at that point of the whole text, so that a
        // line's object opens as a room under the same checks. The index serves only the paths in
        // messages.
        stack_.clear();
        stack_.push_back({At::root, true, Key::rooms});
        stack_.push_back({At::rooms, false, Key::none, 0, first});
    }

    City city;
    std::string message;

    // Events.
    bool Null() { return scalar(Kind::null, {}); }
    // scalar() passes on a kind and a text, so the value itself travels in a member, read by
    // attributeValue within the same event.
    bool Bool(bool b) {
        boolValue_ = b;
        return scalar(Kind::boolean, {});
    }
    // With numbers parsed as strings, RapidJSON gives their text. Integers and floats are then
    // converted straight from the digits, without a double in between that could round them.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        return scalar(Kind::number, {s, n});
    }
    bool String(const char* s, rapidjson::SizeType n, bool) { return scalar(Kind::string, {s, n}); }
    bool StartObject() {
        return guard([&] { open(true); });
    }
    // This method hides the enum of the same name inside the class, hence quarlex::Key where the
    // type is meant. Key::none still works, since a name before :: is looked up without regard to
    // functions.
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        return guard([&] {
            Frame& f = stack_.back();
            const quarlex::Key k = keyOf({s, n});
            // Stored before the checks, so that a refusal's path ends with the field at fault. An
            // unknown name leaves Key::none there, which the path leaves out.
            f.key = k;
            if (k == Key::none) {
                refuse("champ inconnu « " + shown({s, n}) + " »");
            }
            if (!(allowed(f.at) & bit(k)))
                refuse(std::string("champ « ") + kKeyNames[static_cast<size_t>(k)] +
                       " » sans objet ici");
            // RapidJSON itself accepts a repeated name. Without this test a second list of
            // vertices would be appended to the first.
            if (f.seen & bit(k)) refuse("champ en double");
            f.seen |= bit(k);
        });
    }
    bool EndObject(rapidjson::SizeType) {
        return guard([&] { closeObject(); });
    }
    bool StartArray() {
        return guard([&] { open(false); });
    }
    bool EndArray(rapidjson::SizeType) {
        return guard([&] { closeArray(); });
    }

    // The path of the value being read: "rooms[811] (polygone 812) .attributes[2].texture".
    std::string path() const {
        std::string p = pathParts();
        while (!p.empty() && p.back() == ' ') p.pop_back();
        return p;
    }
    // The index of the innermost list is shown only while one of its elements is being read. A
    // sixth vertex that closes with two numbers is thus reported as vertices[5], not
    // vertices[5][2].
    std::string pathParts() const {
        std::string p;
        for (size_t i = 0; i < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            if (f.object) {
                if (f.key == Key::none) continue;
                if (!p.empty()) p += '.';
                p += kKeyNames[static_cast<size_t>(f.key)];
            } else if (i + 1 < stack_.size() || pendingIndex_) {
                const int64_t index = f.index;
                p += '[' + decimalText(index) + ']';
                // The trailing space separates this note from a field that follows; path() strips
                // it when nothing does.
                if (f.at == At::rooms) p += " (polygone " + decimalText(index + 1) + ") ";
            }
        }
        return p;
    }

  private:
    enum class Kind { null, boolean, number, string, list, object };

    // Lets the methods below refuse by throwing, from any depth, while RapidJSON sees just a false
    // that ends the parse. Other exceptions, such as a failed allocation, pass through.
    template <class Fn>
    bool guard(Fn&& fn) {
        try {
            fn();
            return true;
        } catch (const Refusal&) {
            return false;
        }
    }
    [[noreturn]] void refuse(const std::string& what) {
        // The path is taken from the frames as they stand, so a method that finds a fault late
        // sets the key or index it wants named before it calls this.
        const std::string where = path();
        message = "« " + name_ + " » : " + (where.empty() ? "" : where + " : ") + what;
        throw Refusal{};
    }
    [[noreturn]] void expected(const char* what) { refuse(std::string(what) + " attendu"); }

    bool scalar(Kind kind, std::string_view text) {
        return guard([&] {
            // Held while the value is judged, so that a refusal names the element. The index moves
            // on only afterwards, so that it is the element's own number during the check.
            pendingIndex_ = true;
            value(kind, text);
            pendingIndex_ = false;
            if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
        });
    }

    // Numbers.
    int64_t integer(Kind kind, std::string_view t, int64_t lo, int64_t hi, const char* fits) {
        if (kind != Kind::number) expected("nombre entier");
        // The reader has checked the number's syntax: anything but digits after the sign is a
        // fraction or an exponent.
        const size_t first = t[0] == '-' ? 1 : 0;
        // 18 digits stay below 10 to the 18th, which a signed 64-bit integer holds, so the loop
        // needs no test for overflow.
        if (t.size() - first <= 18) {
            int64_t v = 0;
            for (size_t i = first; i < t.size(); ++i) {
                const unsigned d = static_cast<unsigned char>(t[i]) - unsigned{'0'};
                // The subtraction is unsigned: a point, whose code lies below that of 0, wraps
                // round to a huge value and fails the same test as a letter.
                if (d > 9) expected("nombre entier");
                v = v * 10 + d;
            }
            if (first) v = -v;
            if (v < lo || v > hi) refuse(shown(t) + " ne tient pas dans " + fits);
            return v;
        }
        // Longer texts are searched for a point or an exponent first, so that they too are refused
        // as not whole rather than as out of range.
        for (const char c : t) {
            if (c == '.' || c == 'e' || c == 'E') expected("nombre entier");
        }
        int64_t v = 0;
        // from_chars reports a value beyond 64 bits instead of wrapping it, so a number of 30
        // digits ends in the same refusal as one that is merely outside lo and hi.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < lo || v > hi)
            refuse(shown(t) + " ne tient pas dans " + fits);
        return v;
    }
    uint16_t word16(Kind kind, std::string_view t) {
        return static_cast<uint16_t>(integer(kind, t, 0, 65535, "un mot de 16 bits"));
    }
    uint8_t byte8(Kind kind, std::string_view t) {
        return static_cast<uint8_t>(integer(kind, t, 0, 255, "un octet"));
    }
    uint32_t word32(Kind kind, std::string_view t) {
        return static_cast<uint32_t>(integer(kind, t, 0, 4294967295, "un mot de 32 bits"));
    }
    // Negative counts pass: the file stores them as signed words, and a kept count may be negative
    // for an empty list.
    int32_t count32(Kind kind, std::string_view t) {
        return static_cast<int32_t>(
            integer(kind, t, INT32_MIN, INT32_MAX, "un entier signé de 32 bits"));
    }
    // Reads back both forms that tojson writes for a float. The string form takes exactly 8
    // digits, so that every bit of a NaN survives: "7FC00000" becomes the float with those bits.
    float floatValue(Kind kind, std::string_view t) {
        if (kind == Kind::string) {
            uint32_t bits = 0;
            const auto r = std::from_chars(t.data(), t.data() + t.size(), bits, 16);
            if (t.size() != 8 || r.ptr != t.data() + t.size() || r.ec != std::errc())
                expected("nombre ou 8 chiffres hexadécimaux des bits du float");
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        if (kind != Kind::number) expected("nombre");
        // Converted directly to the nearest float; going through a double could round twice. A
        // number such as 1e50 is refused instead of becoming an infinity.
        float f = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), f);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size())
            refuse(shown(t) + " ne tient pas dans un float de 32 bits");
        return f;
    }
    std::string hexBytes(Kind kind, std::string_view t) {
        if (kind != Kind::string) expected("texte de chiffres hexadécimaux");
        if (t.size() % 2) expected("nombre pair de chiffres hexadécimaux");
        // Two digits make a byte, the high one first: 0AFF gives the bytes 10 and 255. An empty
        // text gives no bytes and is accepted.
        std::string bytes(t.size() / 2, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int hi = hexDigit(t[2 * i]), lo = hexDigit(t[2 * i + 1]);
            if (hi < 0 || lo < 0) expected("texte de chiffres hexadécimaux");
            bytes[i] = static_cast<char>(hi << 4 | lo);
        }
        return bytes;
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    // The reader leaves UTF-8 unchecked (most strings are field names and hex): a name is
    // checked here, where every character must also be one of Windows-1252's.
    std::string windows1252(std::string_view utf8) {
        // Decodes one character per turn and puts out one byte for it. For the euro sign the bytes
        // E2 82 AC give 2, then 0x82, then 0x20AC, which Windows-1252 has as a single byte.
        std::string out;
        out.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            char32_t cp = b;
            size_t len = 1;
            if (b >= 0xF0) {
                cp = b & 0x07, len = 4;
            } else if (b >= 0xE0) {
                cp = b & 0x0F, len = 3;
            } else if (b >= 0xC0) {
                cp = b & 0x1F, len = 2;
            } else if (b >= 0x80) {
                // A continuation byte cannot begin a character; the length 0 marks it invalid.
                len = 0;
            }
            // The length is tested against the text before the loop below reads the bytes that
            // follow.
            bool valid = len != 0 && b < 0xF8 && i + len <= utf8.size();
            for (size_t k = 1; valid && k < len; ++k) {
                const auto c = static_cast<unsigned char>(utf8[i + k]);
                valid = (c & 0xC0) == 0x80;
                cp = cp << 6 | (c & 0x3F);
            }
            // The smallest code point for each length, to refuse encodings longer than needed: C1
            // BF would decode to 0x7F, which takes one byte, so two bytes are not accepted for it.
            static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (!valid || cp < kSmallest[len]) refuse("texte qui n'est pas de l'UTF-8");
            const int byte = windows1252Byte(cp);
            if (byte < 0) {
                char code[16];
                char* e = line::hex(code, cp, 4);
                refuse("le caractère U+" + std::string(code, e) +
                       " n'est pas dans Windows-1252 (un nom en octets s'écrit {\"hex\": ...})");
            }
            out.push_back(static_cast<char>(byte));
            i += len;
        }
        return out;
    }

    // A value where the top frame says.
    void value(Kind kind, std::string_view t) {
        // Also called by openedAt with the kind list or object and an empty text, to refuse an
        // opening where a scalar belongs. The branches therefore judge the kind before they look
        // at the text.
        if (stack_.empty()) expected("objet");
        Frame& f = stack_.back();
        switch (f.at) {
            case At::root:
                return rootValue(f.key, kind, t);
            case At::vertex:
                // The index is tested before the write, as vertex_ has three places. Too few
                // numbers show only when the list closes.
                if (f.index >= 3) expected("[x, z, y] : trois nombres");
                vertex_[f.index] = floatValue(kind, t);
                return;
            case At::heights:
                le::append32(city.heightBytes, le::floatBits(floatValue(kind, t)));
                return;
            case At::textures:
                if (kind != Kind::string) expected("nom de texture (texte) ou {\"hex\": ...}");
                city.textureNames.push_back(windows1252(t));
                return;
            case At::textureHex:
                textureHex_ = hexBytes(kind, t);
                return;
            case At::room:
                return roomValue(f.key, kind, t);
            case At::point:
                if (f.index >= 2) expected("[vertex, voisin] : deux nombres");
                // Two 16-bit words a point, so 4 bytes; endRoom divides by that to count the
                // points.
                le::append16(points_, word16(kind, t));
                return;
            case At::attribute:
                return attributeValue(f.key, kind, t);
            case At::refs:
                attribute_.refs.push_back(word16(kind, t));
                return;
            case At::section:
                attribute_.sectionRefs.push_back(word16(kind, t));
                return;
            case At::room0:
                room0_[f.key == Key::flags ? 0 : 1] = byte8(kind, t);
                return;
            case At::bounds:
                // The radius is the one bound given as a scalar, and it goes to the last of the
                // ten places, after the nine coordinates.
                if (f.key != Key::radius) expected("liste de trois nombres");
                bounds_[9] = floatValue(kind, t);
                return;
            case At::triple:
                if (f.index >= 3) expected("trois nombres");
                bounds_[tripleBase_ + f.index] = floatValue(kind, t);
                return;
            case At::path:
                return pathValue(f.key, kind, t);
            case At::pathFloats:
                // The file counts the lanes of a side in one byte. Refusing the 256th here lets
                // endPath write the size without a test.
                if (f.index >= 255) refuse("plus de 255 voies");
                lanes_[laneSide_].push_back(floatValue(kind, t));
                return;
            case At::pathEnds:
                if (f.index >= 4) expected("quatre vertex");
                ends_[endSide_ * 4 + f.index] = word16(kind, t);
                return;
            case At::pathRooms:
                if (f.index >= 255) refuse("plus de 255 polygones");
                // Checked as a signed number, then stored by its bit pattern: -1 becomes the word
                // 0xFFFF.
                le::append16(pathRooms_,
                             static_cast<uint16_t>(static_cast<int16_t>(
                                 integer(kind, t, -32768, 32767, "un entier signé de 16 bits"))));
                return;
            default:
                wrongKind(f, kind);
        }
    }
    // Reached for a scalar in a list whose elements are lists or objects; the message says what an
    // element looks like.
    [[noreturn]] void wrongKind(const Frame& f, Kind) {
        switch (f.at) {
            case At::vertices:
                expected("[x, z, y]");
            case At::rooms:
                expected("objet de polygone");
            case At::perimeter:
                expected("[vertex, voisin]");
            case At::attributes:
                expected("objet d'attribut");
            case At::sections:
                expected("liste de vertex");
            case At::propPaths:
                expected("objet de chemin d'objets");
            default:
                expected("valeur d'un autre genre");
        }
    }

    // The last branch is for fields that hold a list or an object. Openings come here too when the
    // field takes neither, and then fail the test of their kind.
    void rootValue(quarlex::Key k, Kind kind, std::string_view t) {
        switch (k) {
            case Key::format:
                if (kind != Kind::string || t != "quarlex-psdl") expected("« quarlex-psdl »");
                city.format.assign(t);
                return;
            case Key::version:
                city.version = integer(kind, t, 1, 1, "les versions connues (1)");
                return;
            case Key::form:
                if (kind != Kind::string || (t != "midtown" && t != "midnight" && t != "other"))
                    expected("« midtown », « midnight » ou « other »");
                city.form.assign(t);
                return;
            case Key::magic:
                city.magic = hexBytes(kind, t);
                // Fewer than 4 bytes are accepted because a file may end inside its first word;
                // layOutCity then insists that nothing follows them.
                if (city.magic->size() > 4) expected("au plus 4 octets");
                return;
            case Key::unparsed:
                city.unparsed = hexBytes(kind, t);
                return;
            case Key::headerWord2:
                city.headerWord2 = word32(kind, t);
                return;
            case Key::polygonSectionWord:
                city.polygonSectionWord = word32(kind, t);
                return;
            case Key::vertexCount:
                city.vertexCount = count32(kind, t);
                return;
            case Key::vertex2Count:
                city.vertex2Count = count32(kind, t);
                return;
            case Key::storedTextureCount:
                city.storedTextureCount = count32(kind, t);
                return;
            case Key::storedPolygonCount:
                city.storedPolygonCount = count32(kind, t);
                return;
            case Key::bounds:
                if (kind != Kind::string || t != "recompute")
                    expected("objet {min, max, centre, radius} ou « recompute »");
                city.recomputeBounds = true;
                return;
            default:
                expected(k == Key::room0 ? "objet" : "liste");
        }
    }

    void roomValue(quarlex::Key k, Kind kind, std::string_view t) {
        switch (k) {
            case Key::pointCount:
                pointCount_ = count32(kind, t);
                return;
            case Key::attributeCount:
                attributeCount_ = count32(kind, t);
                return;
            case Key::undecodedWords: {
                // Four digits a word, the most significant first: 12AB0003 gives 0x12AB and
                // 0x0003. Each group must be used up whole, so a stray character in it is refused.
                if (kind != Kind::string || t.size() % 4)
                    expected("texte de mots de 4 chiffres hexadécimaux");
                undecoded_.clear();
                for (size_t i = 0; i < t.size(); i += 4) {
                    uint16_t w = 0;
                    const auto r = std::from_chars(t.data() + i, t.data() + i + 4, w, 16);
                    if (r.ptr != t.data() + i + 4 || r.ec != std::errc())
                        expected("texte de mots de 4 chiffres hexadécimaux");
                    undecoded_.push_back(w);
                }
                return;
            }
            case Key::flags:
                roomFlag_ = byte8(kind, t);
                return;
            case Key::propRule:
                roomRule_ = byte8(kind, t);
                return;
            default:
                expected("liste");
        }
    }

    void attributeValue(quarlex::Key k, Kind kind, std::string_view t) {
        AttributeFields& a = attribute_;
        switch (k) {
            case Key::type:
                if (kind != Kind::string) expected("nom de type");
                // A negative result means that the name is none of the types. The others are the
                // type numbers that endAttribute switches on and writes into the id word.
                a.type = attributeTypeOfJsonName(t);
                if (a.type < 0) {
                    refuse("type inconnu « " + shown(t) +
                           " » (road, sidewalk, walkway, sliver, crosswalk, roadFan, triangleFan, "
                           "facadeBound, dividedRoad, tunnel, texture, facade, roof)");
                }
                return;
            case Key::idHigh:
                a.idHigh = byte8(kind, t);
                return;
            case Key::subtype:
                // The subtype has three bits in the id word, hence the limit of 7.
                a.subtype = static_cast<int>(integer(kind, t, 0, 7, "un sous-type (0 à 7)"));
                return;
            case Key::last:
            case Key::countWord:
                if (kind != Kind::boolean) expected("true ou false");
                if (k == Key::last)
                    a.last = boolValue_;
                else
                    a.countWord = boolValue_;
                return;
            case Key::texture:
                // Taken at full width here, because the range allowed depends on the subtype,
                // which may come later; endAttribute checks it.
                a.texture = integer(kind, t, INT64_MIN, INT64_MAX, "un entier");
                return;
            default: {
                const int i = singleIndex(k);
                if (i < 0) expected("liste");
                a.word[i] = word16(kind, t);
            }
        }
    }

    void pathValue(quarlex::Key k, Kind kind, std::string_view t) {
        switch (k) {
            case Key::flags:
                pathFlags_ = word32(kind, t);
                return;
            case Key::word:
                pathWord_ = word16(kind, t);
                return;
            default:
                expected("liste");
        }
    }

    // A list or an object opens.
    void open(bool object) {
        // The frame is pushed only after openedAt accepts, so the index named by a refusal is that
        // of the element being opened. The index itself moves on when the element closes.
        pendingIndex_ = true;
        const At at = openedAt(object);
        pendingIndex_ = false;
        stack_.push_back({at, object});
    }
    // Gives the place that the new list or object takes in the form, and empties the members that
    // its content will fill. Whatever has no place is refused, so the stack cannot grow beyond the
    // form.
    At openedAt(bool object) {
        if (stack_.empty()) {
            if (!object) expected("objet");
            return At::root;
        }
        const Frame& f = stack_.back();
        const auto need = [&](bool wantObject, At at) {
            if (object != wantObject) refuse(wantObject ? "objet attendu" : "liste attendue");
            return at;
        };
        switch (f.at) {
            case At::root:
                switch (f.key) {
                    case Key::vertices:
                        // Set on opening, so that an empty list counts as present.
                        city.hasVertices = true;
                        return need(false, At::vertices);
                    case Key::heights:
                        city.hasHeights = true;
                        return need(false, At::heights);
                    case Key::textures:
                        city.hasTextures = true;
                        return need(false, At::textures);
                    case Key::rooms:
                        city.hasRooms = true;
                        // RapidJSON takes the bracket before it reports the array, so the cursor
                        // stands just after it.
                        if (cursor_) roomsListAt_ = static_cast<size_t>(*cursor_ - base_);
                        return need(false, At::rooms);
                    case Key::propPaths:
                        city.hasPaths = true;
                        return need(false, At::propPaths);
                    case Key::room0:
                        return need(true, At::room0);
                    case Key::bounds:
                        if (!object) expected("objet {min, max, centre, radius} ou « recompute »");
                        return At::bounds;
                    default:
                        // A list or object for a field that takes a scalar: the scalar's own check
                        // refuses it, so that the message is the same as for other wrong kinds.
                        rootValue(f.key, object ? Kind::object : Kind::list, {});
                }
                break;
            case At::vertices:
                return need(false, At::vertex);
            case At::textures:
                // Emptied so that an object without its hex field is told from one that gives no
                // bytes.
                textureHex_.reset();
                return need(true, At::textureHex);
            case At::rooms:
                startRoom();
                return need(true, At::room);
            case At::room:
                if (f.key == Key::perimeter) return need(false, At::perimeter);
                if (f.key == Key::attributes) return need(false, At::attributes);
                roomValue(f.key, object ? Kind::object : Kind::list, {});
                break;
            case At::perimeter:
                return need(false, At::point);
            case At::attributes:
                // The containers are cleared rather than replaced, which keeps their memory for
                // the next attribute.
                attribute_.seen = 0;
                attribute_.type = -1;
                attribute_.idHigh = 0;
                attribute_.subtype = -1;
                attribute_.last.reset();
                attribute_.countWord = false;
                attribute_.refs.clear();
                attribute_.sectionRefs.clear();
                attribute_.sectionSizes.clear();
                return need(true, At::attribute);
            case At::attribute:
                if (f.key == Key::vertices || f.key == Key::bits) return need(false, At::refs);
                if (f.key == Key::sections) return need(false, At::sections);
                attributeValue(f.key, object ? Kind::object : Kind::list, {});
                break;
            case At::sections:
                return need(false, At::section);
            case At::bounds:
                if (f.key == Key::radius) expected("nombre");
                // The offsets of min, max and centre in the ten floats, the order in which
                // layOutCity writes them.
                tripleBase_ = f.key == Key::min ? 0 : f.key == Key::max ? 3 : 6;
                return need(false, At::triple);
            case At::propPaths:
                // The flags, the word and the ends are not cleared: endPath demands all of these
                // fields, so values from an earlier path are overwritten before they can be used.
                lanes_[0].clear();
                lanes_[1].clear();
                pathRooms_.clear();
                return need(true, At::path);
            case At::path:
                if (f.key == Key::forward || f.key == Key::backward) {
                    laneSide_ = f.key == Key::forward ? 0 : 1;
                    return need(false, At::pathFloats);
                }
                if (f.key == Key::start || f.key == Key::end) {
                    endSide_ = f.key == Key::start ? 0 : 1;
                    return need(false, At::pathEnds);
                }
                if (f.key == Key::rooms) return need(false, At::pathRooms);
                pathValue(f.key, object ? Kind::object : Kind::list, {});
                break;
            default:
                break;
        }
        // Reached when the place takes no list or object. value() refuses it with the message that
        // fits; the line after stands in case it should return.
        value(object ? Kind::object : Kind::list, {});
        expected("valeur");
    }

    // The fields an object of each kind takes, worked out once.
    static uint64_t allowed(At at) {
        // One mask for each place, so that checking a field in Key() is a single test of a bit.
        // The table is shared by the handlers of all threads and not changed after it is built.
        static const auto kMasks = [] {
            std::array<uint64_t, static_cast<size_t>(At::pathRooms) + 1> masks{};
            for (size_t i = 0; i < masks.size(); ++i) masks[i] = fieldsOf(static_cast<At>(i));
            return masks;
        }();
        return kMasks[static_cast<size_t>(at)];
    }
    // A new field has to be added here as well as to Key and kKeyNames, or it is refused as out of
    // place. Lists have no fields and get 0.
    static uint64_t fieldsOf(At at) {
        switch (at) {
            case At::root: {
                uint64_t all = 0;
                for (quarlex::Key k :
                     {Key::format, Key::version, Key::form, Key::magic, Key::unparsed,
                      Key::headerWord2, Key::vertexCount, Key::vertices, Key::vertex2Count,
                      Key::heights, Key::storedTextureCount, Key::textures, Key::storedPolygonCount,
                      Key::polygonSectionWord, Key::rooms, Key::room0, Key::bounds, Key::propPaths})
                    all |= bit(k);
                return all;
            }
            case At::textureHex:
                return bit(Key::hex);
            case At::room:
                return bit(Key::perimeter) | bit(Key::attributes) | bit(Key::pointCount) |
                       bit(Key::attributeCount) | bit(Key::undecodedWords) | bit(Key::flags) |
                       bit(Key::propRule);
            case At::attribute: {
                uint64_t all = bit(Key::type) | bit(Key::idHigh) | bit(Key::last) |
                               bit(Key::countWord) | bit(Key::subtype) | bit(Key::sections) |
                               bit(Key::vertices) | bit(Key::bits) | bit(Key::texture);
                for (quarlex::Key k : kSingleKeys) all |= bit(k);
                return all;
            }
            case At::room0:
                return bit(Key::flags) | bit(Key::propRule);
            case At::bounds:
                return bit(Key::min) | bit(Key::max) | bit(Key::centre) | bit(Key::radius);
            case At::path:
                return bit(Key::flags) | bit(Key::forward) | bit(Key::backward) | bit(Key::word) |
                       bit(Key::start) | bit(Key::end) | bit(Key::rooms);
            default:
                return 0;
        }
    }

    void closeObject() {
        Frame& f = stack_.back();
        // With the key cleared, a refusal from here on names the object as a whole and not the
        // field that happened to come last. setKey() puts a field back where one is to blame.
        f.key = Key::none;
        const At at = f.at;
        const uint64_t seen = f.seen;
        switch (at) {
            case At::textureHex:
                if (!textureHex_) missing(Key::hex);
                city.textureNames.push_back(*textureHex_);
                break;
            case At::room:
                // The ends of rooms, attributes and paths are worked out before the pop, while the
                // frame is still there for the path of a refusal.
                endRoom(seen);
                break;
            case At::attribute:
                endAttribute();
                break;
            case At::room0:
                if (!(seen & bit(Key::flags))) missing(Key::flags);
                if (!(seen & bit(Key::propRule))) missing(Key::propRule);
                city.room0 = room0_;
                break;
            case At::bounds:
                for (quarlex::Key k : {Key::min, Key::max, Key::centre, Key::radius}) {
                    if (!(seen & bit(k))) missing(k);
                }
                city.bounds = bounds_;
                break;
            case At::path:
                endPath(seen);
                break;
            default:
                break;
        }
        pop();
    }
    [[noreturn]] void missing(quarlex::Key k) {
        refuse(std::string("champ « ") + kKeyNames[static_cast<size_t>(k)] + " » absent");
    }

    void closeArray() {
        Frame& f = stack_.back();
        switch (f.at) {
            case At::vertex:
                // value() has refused a fourth number already, so this catches the short ones. The
                // bytes go out only now, which keeps vertexBytes a multiple of 12.
                if (f.index != 3) expected("[x, z, y] : trois nombres");
                for (float v : vertex_) le::append32(city.vertexBytes, le::floatBits(v));
                break;
            case At::point:
                if (f.index != 2) expected("[vertex, voisin] : deux nombres");
                break;
            case At::section:
                // The index is by now the number of vertices read, since each of them has moved it
                // on.
                attribute_.sectionSizes.push_back(f.index);
                break;
            case At::attributes:
                endAttributes();
                break;
            case At::triple:
                if (f.index != 3) expected("trois nombres");
                break;
            case At::pathEnds:
                if (f.index != 4) expected("quatre vertex");
                break;
            default:
                break;
        }
        pop();
    }
    // An element that was a list or an object is counted in its parent here; scalars are counted
    // in scalar().
    void pop() {
        stack_.pop_back();
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
    }

    // Rooms.
    void startRoom() {
        // Run as each room opens, also when RapidJSON reads a line again that the tokenizer gave
        // up: whatever that first try left in these members is dropped.
        points_.clear();
        words_.clear();
        undecoded_.clear();
        idWords_.clear();
        pointCount_.reset();
        attributeCount_.reset();
        roomFlag_.reset();
        roomRule_.reset();
    }
    void endRoom(uint64_t seen) {
        if (!(seen & bit(Key::perimeter))) missing(Key::perimeter);
        if (!(seen & bit(Key::attributes))) missing(Key::attributes);
        const int64_t points = static_cast<int64_t>(points_.size() / 4);
        // Taken before the undecoded words are appended: it is where the decoder must stop if the
        // two parts are to stay apart.
        const size_t decodedWords = words_.size();
        words_.insert(words_.end(), undecoded_.begin(), undecoded_.end());
        const int64_t words = static_cast<int64_t>(words_.size());
        keptCount(Key::pointCount, pointCount_, points, "points");
        keptCount(Key::attributeCount, attributeCount_, words, "mots d'attribut");
        // The words must read back as the attributes given, the undecoded ones after them.
        splitRoomAttributes(words_.data(), words_.size(), split_);
        // Words that look like one more attribute, or a list whose final attribute lacks its last
        // bit, would move this border. Reading the file again would then give other JSON than
        // this.
        if (split_.attributes.size() != idWords_.size() || split_.undecodedFrom != decodedWords) {
            setKey(Key::undecodedWords);
            refuse(
                "ces mots se liraient comme des attributs (ou les attributs donnés n'en finiraient "
                "pas) : les attributs décodables vont dans « attributes »");
        }
        std::string& out = city.roomBytes;
        // The two counts come first, as kept when the JSON gives them. keptCount has made sure
        // that a kept count differs from the derived one only for an empty list.
        le::append32(out,
                     static_cast<uint32_t>(pointCount_.value_or(static_cast<int32_t>(points))));
        le::append32(out,
                     static_cast<uint32_t>(attributeCount_.value_or(static_cast<int32_t>(words))));
        out += points_;
        for (uint16_t w : words_) le::append16(out, w);
        ++city.rooms;
        if (roomFlag_) {
            city.roomFlags.push_back(static_cast<char>(*roomFlag_));
            ++city.roomsWithFlags;
        }
        if (roomRule_) {
            city.roomRules.push_back(static_cast<char>(*roomRule_));
            ++city.roomsWithRules;
        }
        // A room with just one of the two fields is noted both here and below, so it is refused
        // whether the city has room0 or not.
        if ((!roomFlag_ || !roomRule_) && city.firstRoomWithoutFlags == 0)
            city.firstRoomWithoutFlags = city.rooms;
        if ((roomFlag_ || roomRule_) && city.firstRoomWithFlags == 0)
            city.firstRoomWithFlags = city.rooms;
    }
    void setKey(quarlex::Key k) { stack_.back().key = k; }
    // A kept count stands only for an empty list (a count of 0 or less reads no entries).
    void keptCount(quarlex::Key k, const std::optional<int32_t>& kept, int64_t n,
                   const char* what) {
        // Equal counts pass, and so does -3 for a list without entries. 5 kept for 4 points is
        // refused, since a reader would take what follows for the fifth point.
        if (!kept || *kept == n || (n == 0 && *kept <= 0)) return;
        setKey(k);
        refuse(decimalText(*kept) + " gardé pour " + decimalText(n) + " " + what +
               " : un nombre gardé ne vaut que pour une liste vide (0 ou moins)");
    }

    // Attributes: encoded as each closes; the last bit is set once the list is whole.
    void endAttribute() {
        // Collects the body of the attribute and, on the way, the fields that its type needs. The
        // fields seen are then compared with these, and the id word, the count word if there is
        // one and the body go to words_ in that order.
        AttributeFields& a = attribute_;
        if (a.type < 0) missing(Key::type);
        const auto t = static_cast<uint8_t>(a.type);
        // The body, and the count that the subtype or the count word gives.
        body_.clear();
        // The count the file states, in the type's own unit: sections, vertices, or vertices less
        // one or two.
        int64_t n = 0;
        uint64_t needed = bit(Key::type),
                 taken = bit(Key::type) | bit(Key::idHigh) | bit(Key::last);
        // The calls below set the order of the words in the body, which is the file's and not that
        // of the JSON. A field not given adds an old word here, but the check of the needed fields
        // refuses the attribute before it is used.
        const auto single = [&](quarlex::Key k) {
            needed |= bit(k);
            body_.push_back(a.word[singleIndex(k)]);
        };
        const auto refs = [&](quarlex::Key k) {
            needed |= bit(k);
            body_.insert(body_.end(), a.refs.begin(), a.refs.end());
        };
        const auto sections = [&](int size) {
            needed |= bit(Key::sections);
            // The sizes can be judged only now that the type is known. The message counts the
            // sections from 0, as paths do.
            for (size_t g = 0; g < a.sectionSizes.size(); ++g) {
                if (a.sectionSizes[g] != size) {
                    setKey(Key::sections);
                    refuse("section " + decimalText(int64_t(g)) + " : " + decimalText(size) +
                           " vertex attendus, " + decimalText(a.sectionSizes[g]) + " donnés");
                }
            }
            body_.insert(body_.end(), a.sectionRefs.begin(), a.sectionRefs.end());
            n = static_cast<int64_t>(a.sectionSizes.size());
        };
        switch (t) {
            case 0:
                sections(4);
                break;
            case 1:
            case 2:
                sections(2);
                break;
            case 3:
                single(Key::top), single(Key::textureScale), refs(Key::vertices);
                break;
            case 4:
                refs(Key::vertices);
                n = static_cast<int64_t>(a.refs.size());
                break;
            case 5:
            case 6:
                refs(Key::vertices);
                // Two vertices less than are listed: 5 vertices are stored with the count 3. Fewer
                // than 2 would make the count negative, so they are refused.
                n = static_cast<int64_t>(a.refs.size()) - 2;
                if (n < 0) {
                    setKey(Key::vertices);
                    refuse("au moins 2 vertex attendus");
                }
                break;
            case 7:
                single(Key::angle), single(Key::top), refs(Key::vertices);
                break;
            case 8:
                single(Key::dividerFlags), single(Key::dividerValue), sections(6);
                break;
            case 9:
                refs(Key::bits);
                n = static_cast<int64_t>(a.refs.size());
                break;
            case 10:
                // The word is pushed further down, since its value depends on the subtype.
                needed |= bit(Key::texture);
                break;
            case 11:
                single(Key::bottom), single(Key::top), single(Key::uRepeat), single(Key::vRepeat);
                refs(Key::vertices);
                break;
            case 12:
                single(Key::height), refs(Key::vertices);
                // Here the count is one less than the vertices: 4 of them give 3.
                n = static_cast<int64_t>(a.refs.size()) - 1;
                if (n < 0) {
                    setKey(Key::vertices);
                    refuse("au moins 1 vertex attendu");
                }
                break;
        }
        const bool counted = countedAttributeType(t);
        if (counted) taken |= bit(Key::countWord);
        // These types store no count, so their subtype is free to be kept from the JSON. For the
        // counted ones it carries the count, and a subtype given beside it would be refused.
        if (t == 3 || t == 7 || t == 11 || t == 10) taken |= bit(Key::subtype);
        const uint64_t seen = stack_.back().seen;
        // The first field missing or out of place, in the order of the fields.
        const uint64_t wrong = (needed & ~seen) | (seen & ~(needed | taken));
        if (wrong) {
            // The lowest bit set is the field that comes first in Key. When type 3 lacks both
            // vertices (7) and top (32), vertices is the one reported.
            const auto k = static_cast<quarlex::Key>(__builtin_ctzll(wrong));
            if (needed & bit(k)) missing(k);
            setKey(k);
            refuse(std::string("sans objet pour le type « ") + attributeJsonName(t) + " »");
        }
        // These types have no count in the file, so the reader takes a fixed two vertices and any
        // other number would shift the words after them.
        if ((t == 3 || t == 7 || t == 11) && a.refs.size() != 2) {
            setKey(Key::vertices);
            refuse("2 vertex attendus");
        }
        int subtype = 0;
        bool countWord = false;
        if (counted) {
            if (n > 65535) {
                setKey(t == 0 || t == 1 || t == 2 || t == 8 ? Key::sections
                       : t == 9                             ? Key::bits
                                                            : Key::vertices);
                refuse(decimalText(n) +
                       " éléments : le compte ne tient pas dans un mot de 16 bits");
            }
            // The subtype has three bits and its 0 announces a count word. 5 elements give subtype
            // 5 and no count word; 8 give subtype 0 and the word 8; none give subtype 0 and the
            // word 0. A short list keeps its count word when the JSON says that it had one.
            countWord = a.countWord || n == 0 || n > 7;
            subtype = countWord ? 0 : static_cast<int>(n);
        } else if (t == 10) {
            subtype = a.subtype < 0 ? 0 : a.subtype;
            // The subtype stands for multiples of 256 on top of the stored word: texture 300 with
            // subtype 1 is stored as 44, and without a subtype as 300.
            const int64_t data = a.texture - 256 * int64_t{subtype};
            if (data < 0 || data > 65535) {
                setKey(Key::texture);
                if (subtype == 0)
                    refuse(decimalText(a.texture) + " ne tient pas dans un mot de 16 bits");
                refuse(decimalText(a.texture) + " ne tient pas avec le sous-type " +
                       decimalText(subtype) + " gardé (de " + decimalText(256 * subtype) + " à " +
                       decimalText(65535 + 256 * subtype) + ")");
            }
            body_.push_back(static_cast<uint16_t>(data));
        } else {
            subtype = a.subtype < 0 ? fixedAttributeSubtype(t) : a.subtype;
        }
        // The place is noted because the last bit can be set only when the list closes and it is
        // known which attribute is final.
        idWords_.push_back({words_.size(), a.last});
        // From the top: 8 bits of idHigh, 1 left clear for the last bit, 4 of type and 3 of
        // subtype. Type 4 with subtype 3 and idHigh 0 gives 0x23, and 0xA3 once the last bit is
        // set.
        words_.push_back(static_cast<uint16_t>(a.idHigh << 8 | t << 3 | subtype));
        if (countWord) words_.push_back(static_cast<uint16_t>(n));
        words_.insert(words_.end(), body_.begin(), body_.end());
    }
    void endAttributes() {
        // Only the final attribute gets the bit by default. A kept false on it leaves the bit
        // clear; endRoom then finds out whether the words still split as given.
        for (size_t i = 0; i < idWords_.size(); ++i) {
            const bool final = i + 1 == idWords_.size();
            const auto [at, kept] = idWords_[i];
            if (kept == true && !final) {
                // Decoding stops at the last bit: the attributes after it would be lost.
                stack_.back().index = static_cast<int64_t>(i);
                // The list has been read to its end by now, so its index is set back to this
                // attribute and marked as being read, for the path to name it.
                pendingIndex_ = true;
                refuse("« last » : true seulement sur le dernier attribut");
            }
            if (kept.value_or(final)) words_[at] |= 0x80;
        }
    }

    void endPath(uint64_t seen) {
        // The stated fields are all required: each one has its place in the bytes, and one left
        // out would let the values of the path before slip in.
        for (quarlex::Key k : {Key::flags, Key::forward, Key::backward, Key::word, Key::start,
                               Key::end, Key::rooms}) {
            if (!(seen & bit(k))) missing(k);
        }
        std::string& out = city.pathBytes;
        le::append32(out, pathFlags_);
        // The two counts stand before both lists, and each fits its byte because value() stops at
        // 255.
        out.push_back(static_cast<char>(lanes_[0].size()));
        out.push_back(static_cast<char>(lanes_[1].size()));
        for (int side = 0; side < 2; ++side) {
            for (float f : lanes_[side]) le::append32(out, le::floatBits(f));
        }
        le::append16(out, pathWord_);
        for (uint16_t v : ends_) le::append16(out, v);
        // Two bytes a room, so half the length is the count; it was held to 255 as the rooms were
        // read.
        out.push_back(static_cast<char>(pathRooms_.size() / 2));
        out += pathRooms_;
        // The file counts the paths in 32 bits. The counter comes back to 0 exactly when one path
        // too many is added.
        if (++city.paths == 0) refuse("trop de chemins d'objets");
    }

    const std::string& name_;
    const char* const* cursor_ = nullptr;
    const char* base_ = nullptr;
    size_t roomsListAt_ = SIZE_MAX;
    FrameStack stack_;
    // True while an element of the innermost list is being judged; pathParts() shows that list's
    // index only then.
    bool pendingIndex_ = false;
    bool boolValue_ = false;
    float vertex_[3] = {};
    std::optional<std::string> textureHex_;
    std::string points_;
    std::vector<uint16_t> words_, undecoded_, body_;
    // For each attribute of the room, the place of its id word in words_ and what the JSON says of
    // the last bit.
    std::vector<std::pair<size_t, std::optional<bool>>> idWords_;
    std::optional<int32_t> pointCount_, attributeCount_;
    std::optional<uint8_t> roomFlag_, roomRule_;
    RoomAttributes split_;
    AttributeFields attribute_;
    std::array<uint8_t, 2> room0_{};
    // Min at 0 to 2, max at 3 to 5, centre at 6 to 8 and the radius at 9.
    std::array<float, 10> bounds_{};
    int tripleBase_ = 0;
    uint32_t pathFlags_ = 0;
    uint16_t pathWord_ = 0;
    std::vector<float> lanes_[2];
    int laneSide_ = 0, endSide_ = 0;
    // The four vertices of start, then the four of end, in the order the file has them.
    std::array<uint16_t, 8> ends_{};
    std::string pathRooms_;
};

// For faults that show only once the JSON is read whole, when there is no frame left to make a
// path from. It throws straight away, as no parser stands in between.
[[noreturn]] void refuseCity(const std::string& name, const std::string& what) {
    throw Error("« " + name + " » : " + what);
}

// Takes the number counted from 1: room 812 is shown as rooms[811], like the handler's own paths.
std::string roomPath(int64_t room) {
    return "rooms[" + decimalText(room - 1) + "] (polygone " + decimalText(room) + ")";
}

struct IgnoreTrailer {
    void bounds(const TrailerBounds&) {}
    void pathRoom(int64_t, int64_t, uint64_t, int16_t) {}
};

// Whether bytes, put after the last room, would read as a whole trailer.
bool readsAsTrailer(const std::string& bytes, bool midnight, int64_t rooms) {
    // In this form the trailer is one flag byte and one rule byte for room0 and for each room, so
    // 3 rooms need 8 bytes. Bytes beyond that do not matter, as they would be read as what follows
    // the trailer.
    if (midnight) return bytes.size() >= 2 * static_cast<uint64_t>(rooms + 1);
    MemoryByteSource source(bytes);
    PsdlReader reader(source, false, 4096);
    IgnoreTrailer ignore;
    // Tried with the real trailer reader, so that this answer and a later reading of the file
    // agree. Only a trailer that runs out of bytes counts as a no; other exceptions pass on.
    try {
        readMidtownTrailer(reader, rooms, ignore);
    } catch (const PsdlTruncated&) {
        return false;
    }
    return true;
}

// Min, max, centre and radius of the vertices: the radius reaches the farthest vertex.
std::array<float, 10> boundsOf(const std::string& vertexBytes) {
    std::array<float, 10> b{};
    const size_t n = vertexBytes.size() / 12;
    if (n == 0) return b;
    // Starts from the first vertex and not from 0, which would draw a city far from the origin out
    // to it. No vertices leave ten zeros.
    for (int k = 0; k < 3; ++k) b[k] = b[3 + k] = le::loadFloat(vertexBytes.data() + 4 * k);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float v = le::loadFloat(vertexBytes.data() + 12 * i + 4 * k);
            b[k] = std::min(b[k], v);
            b[3 + k] = std::max(b[3 + k], v);
        }
    }
    // The middle of the box, not the mean of the vertices. The box from 0, 0, 0 to 2, 4, 4 has its
    // centre at 1, 2, 2, and its corners lie at sqrt(1 + 4 + 4) = 3.
    for (int k = 0; k < 3; ++k) b[6 + k] = (b[k] + b[3 + k]) / 2;
    double farthest = 0;
    for (size_t i = 0; i < n; ++i) {
        double d = 0;
        for (int k = 0; k < 3; ++k) {
            // Measured in double from the centre as rounded to float, since that rounded centre is
            // what the file will hold.
            const double v = le::loadFloat(vertexBytes.data() + 12 * i + 4 * k) - double{b[6 + k]};
            d += v * v;
        }
        // Squares are compared, so one root at the end is enough.
        farthest = std::max(farthest, d);
    }
    b[9] = static_cast<float>(std::sqrt(farthest));
    return b;
}

// The bytes of the file being laid out, in file order: the short runs (counts, names) copied
// into a block of its own, the long lists referred to where the city holds them.
class PsdlLayout {
  public:
    void put(char c) { own_.push_back(c); }
    void put32(uint32_t v) {
        char b[4];
        le::store32(b, v);
        own_.append(b, 4);
    }
    // From 4096 bytes on, only a reference is kept: the bytes must stay where they are and
    // unchanged until the runs have been used. Shorter ones are copied, so a literal or a
    // temporary of that size may be passed.
    void write(std::string_view bytes) {
        if (bytes.size() < kReferredFrom) {
            own_.append(bytes);
            return;
        }
        // What was copied so far comes before these bytes in the file, so its run has to be closed
        // first. A count of 4 bytes, a list of 12000 and another count make three runs, of 4,
        // 12000 and 4 bytes.
        closeOwnRun();
        runs_.push_back({false, 0, bytes.size(), bytes.data()});
    }
    // The runs, once the whole file is laid out; valid while the layout and the city live.
    std::vector<std::string_view> runs() {
        // Closes the last copied run as well. The views are made only here, because own_ may have
        // moved with every byte added; anything put in later makes them invalid.
        closeOwnRun();
        std::vector<std::string_view> views;
        views.reserve(runs_.size());
        for (const Run& r : runs_)
            views.emplace_back(r.own ? own_.data() + r.from : r.data, r.size);
        return views;
    }

  private:
    static constexpr size_t kReferredFrom = 4096;
    // A run of own_ is kept as an offset: own_ moves as it grows.
    struct Run {
        // A run of own_ uses from and leaves data null; a referred one uses data alone.
        bool own;
        size_t from;
        size_t size;
        const char* data;
    };
    void closeOwnRun() {
        // Empty runs are not recorded, so two long lists in a row stay next to each other.
        if (own_.size() == closed_) return;
        runs_.push_back({true, closed_, own_.size() - closed_, nullptr});
        closed_ = own_.size();
    }

    std::string own_;
    size_t closed_ = 0;
    std::vector<Run> runs_;
};

// Thrown to the reader of a file made ahead whose bytes turned out otherwise.
struct MadeAheadAbandoned {};

// The file's bytes made while the JSON is still being read, for a reader that starts on them
// before the city is laid out: the head (up to the first room) once the text before the rooms is
// read, each block of rooms as the workers hand it out, and the rest once the city is laid out,
// when what was made is compared with the file. A read waits until its bytes are made; a reader
// of bytes that turned out otherwise is thrown MadeAheadAbandoned.
class FileMadeAhead final : public ByteSource {
  public:
    explicit FileMadeAhead(std::string name) : name_(std::move(name)) {}

    void addHead(std::string head, PsdlForm form) {
        std::lock_guard lock(mutex_);
        // Only the first head counts, since readers may already have taken bytes at the offsets it
        // fixed.
        if (headGiven_) return;
        headGiven_ = true;
        form_ = form;
        // The workers may hand out rooms before the head is there. They wait in held_ without
        // offsets, and the head goes in front of them before the offsets are given out. Adding at
        // either end of a deque leaves its strings in place, so the views stay good.
        held_.push_front(std::move(head));
        for (const std::string& bytes : held_) add(bytes);
        more_.notify_all();
    }
    void addRooms(const std::string& bytes) {
        if (bytes.empty()) return;
        std::lock_guard lock(mutex_);
        // After finish() or abandon() the content is settled, and more bytes would land behind the
        // end of the file.
        if (done_) return;
        // The block's string is reused or freed by its owner, hence a copy of its bytes.
        held_.push_back(bytes);
        if (!headGiven_) return;
        add(held_.back());
        more_.notify_all();
    }
    // Waits for the head; false when the file is given up before it.
    bool waitForHead(PsdlForm& form) {
        std::unique_lock lock(mutex_);
        // done_ has to end the wait too: the text may be refused before its rooms are reached, and
        // then no head is given.
        more_.wait(lock, [&] { return headGiven_ || done_; });
        form = form_;
        return headGiven_ && !abandoned_;
    }
    // The file as laid out: true, and its rest made, when what was made is its beginning.
    bool finish(std::span<const std::string_view> file) {
        // To be called when the city is laid out, with runs that stay alive until the reader is
        // done, since the rest of the file is not copied. A false return leaves the object
        // abandoned, and a read that waits then throws.
        std::lock_guard lock(mutex_);
        done_ = true;
        abandoned_ = !headGiven_ || !beginsFile(file);
        if (!abandoned_) {
            uint64_t at = 0;
            for (const std::string_view run : file) {
                const uint64_t end = at + run.size();
                // Leaves out what was made already. With 100 bytes made and runs of 60 and 80, the
                // first run adds nothing and the second gives its last 40 bytes.
                if (end > size_) add(run.substr(static_cast<size_t>(std::max(at, size_) - at)));
                at = end;
            }
        }
        more_.notify_all();
        return !abandoned_;
    }
    void abandon() {
        // Wakes a reader that waits for the head or for bytes, so that its thread can be joined.
        std::lock_guard lock(mutex_);
        done_ = abandoned_ = true;
        more_.notify_all();
    }

    // Like a regular file's reads: all of n unless the file ends first.
    size_t readSome(char* buf, size_t n) override {
        const size_t got = readAt(pos_, buf, n);
        pos_ += got;
        return got;
    }
    // Holds the mutex through the copy, because add() may move the vectors of runs while it
    // appends.
    size_t readAt(uint64_t offset, char* buf, size_t n) override {
        std::unique_lock lock(mutex_);
        // Waits for the whole of n and not for a first part. Once done_ is set the size is final,
        // and a read near the end may then return less.
        more_.wait(lock, [&] { return done_ || (headGiven_ && size_ >= offset + n); });
        if (abandoned_) throw MadeAheadAbandoned{};
        if (offset >= size_) return 0;
        const size_t count = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
        // A read may span several runs: from is the place in the first one and becomes 0 in those
        // after it.
        for (size_t done = 0, k = runIndex(offset); done < count; ++k) {
            const size_t from = static_cast<size_t>(offset + done - starts_[k]);
            const size_t take = std::min(count - done, runs_[k].size() - from);
            std::memcpy(buf + done, runs_[k].data() + from, take);
            done += take;
        }
        return count;
    }
    const std::string& name() const override { return name_; }
    bool rewind() override {
        pos_ = 0;
        return true;
    }

  private:
    // Called with the mutex held. Empty runs are left out so that the starts rise strictly and an
    // offset belongs to exactly one run.
    void add(std::string_view run) {
        if (run.empty()) return;
        runs_.push_back(run);
        starts_.push_back(size_);
        size_ += run.size();
    }
    // Compares what was made with the first size_ bytes of the file, though the two are cut into
    // runs at different places. A file shorter than what was made fails at the end.
    bool beginsFile(std::span<const std::string_view> file) const {
        uint64_t at = 0;
        for (const std::string_view run : file) {
            if (at >= size_) break;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(run.size(), size_ - at));
            for (size_t done = 0, k = runIndex(at); done < n; ++k) {
                const size_t from = static_cast<size_t>(at + done - starts_[k]);
                const size_t take = std::min(n - done, runs_[k].size() - from);
                if (std::memcmp(runs_[k].data() + from, run.data() + done, take) != 0) return false;
                done += take;
            }
            at += n;
        }
        return at == size_;
    }
    // The offset must lie below size_. With runs starting at 0, 100 and 250, both 100 and 249 give
    // run 1: upper_bound finds the first start beyond the offset, and the run before it holds it.
    size_t runIndex(uint64_t offset) const {
        return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                                   starts_.begin()) -
               1;
    }

    std::string name_;
    std::mutex mutex_;
    std::condition_variable more_;
    bool headGiven_ = false, done_ = false, abandoned_ = false;
    PsdlForm form_ = PsdlForm::unknown;
    std::deque<std::string> held_;        // the bytes made, in order (a deque does not move them)
    std::vector<std::string_view> runs_;  // in file order, then the rest of the file laid out
    std::vector<uint64_t> starts_;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;  // of the one reader that reads in order
};

// The bytes of the parts present before the rooms' own, the section head of rooms (the count of
// rooms, derived or kept) when they are present.
void layOutHead(const City& c, bool midnight, int present, int64_t rooms, PsdlLayout& out) {
    // The argument present counts the leading parts that exist: 1 for the vertices, 2 with the
    // heights, 3 with the textures, 4 with the rooms. The caller has checked that headerWord2 and
    // polygonSectionWord are there when their part is.
    const int64_t vertices = static_cast<int64_t>(c.vertexBytes.size() / 12);
    const int64_t heights = static_cast<int64_t>(c.heightBytes.size() / 4);
    const int64_t textures = static_cast<int64_t>(c.textureNames.size());
    out.write(midnight ? "PSD1" : "PSD0");
    if (present >= 1) {
        out.put32(*c.headerWord2);
        out.put32(static_cast<uint32_t>(c.vertexCount.value_or(static_cast<int32_t>(vertices))));
        out.write(c.vertexBytes);
    }
    if (present >= 2) {
        out.put32(static_cast<uint32_t>(c.vertex2Count.value_or(static_cast<int32_t>(heights))));
        out.write(c.heightBytes);
    }
    if (present >= 3) {
        // The stored count is one more than the names: 3 names are written as 4. The rooms below
        // are counted in the same way.
        out.put32(static_cast<uint32_t>(
            c.storedTextureCount.value_or(static_cast<int32_t>(textures + 1))));
        for (const std::string& t : c.textureNames) {
            // The length byte holds one less in the Midnight form, so that 256 bytes fit as 255.
            // layOutCity has already held the names to the lengths that this byte can state.
            out.put(static_cast<char>(t.size() - (midnight ? 1 : 0)));
            out.write(t);
        }
    }
    if (present >= 4) {
        out.put32(
            static_cast<uint32_t>(c.storedPolygonCount.value_or(static_cast<int32_t>(rooms + 1))));
        out.put32(*c.polygonSectionWord);
    }
}

// The checks all come before the first byte of a PSDL form is put out, so a refused city leaves
// the layout empty. Their order matters as well: later ones rely on parts that earlier ones found
// to be present.
PsdlForm layOutCity(const City& c, const std::string& name, PsdlLayout& out) {
    if (c.format.empty()) refuseCity(name, "champ « format » absent (« quarlex-psdl » attendu)");
    if (!c.version) refuseCity(name, "champ « version » absent");
    if (c.form.empty()) refuseCity(name, "champ « form » absent");
    static const std::string kNone;
    const std::string& unparsed = c.unparsed ? *c.unparsed : kNone;
    // A file that is not PSDL is just its first bytes and what follows them, so fields of the PSDL
    // form have nowhere to go and are refused.
    if (c.form == "other") {
        const char* psdlOnly[] = {"headerWord2", "vertices", "heights", "textures", "rooms"};
        const bool present[] = {c.headerWord2.has_value(), c.hasVertices, c.hasHeights,
                                c.hasTextures, c.hasRooms || c.room0 || c.hasPaths};
        for (int i = 0; i < 5; ++i) {
            if (present[i])
                refuseCity(name, std::string(psdlOnly[i]) + " : sans objet pour form « other »");
        }
        if (!c.magic) refuseCity(name, "champ « magic » absent");
        const std::string& m = *c.magic;
        // Such a file would be read as PSDL the next time, and its JSON would then take another
        // form.
        if (m.size() == 4 && formOfMagic(le::load32(m.data())) != PsdlForm::unknown)
            refuseCity(name,
                       "magic : marque d'un fichier PSDL, form « midtown » ou « midnight » "
                       "attendu");
        if (m.size() < 4 && !unparsed.empty())
            refuseCity(name, "magic : 4 octets attendus quand des octets les suivent");
        out.write(m);
        out.write(unparsed);
        return PsdlForm::unknown;
    }
    if (c.magic) refuseCity(name, "magic : seulement pour form « other »");
    const bool midnight = c.form == "midnight";

    // The parts present, in file order: a cut file stops at the first one absent.
    struct Part {
        const char* name;
        bool present;
        bool cut;          // its kept count announces more than it holds
        const char* kept;  // its kept count's field, present without it
        bool keptGiven;
    };
    const int64_t vertices = static_cast<int64_t>(c.vertexBytes.size() / 12);
    const int64_t heights = static_cast<int64_t>(c.heightBytes.size() / 4);
    const int64_t textures = static_cast<int64_t>(c.textureNames.size());
    // A kept count above the list is how a file cut inside that list shows.
    const auto over = [](const std::optional<int32_t>& kept, int64_t derived) {
        return kept && *kept > derived;
    };
    // A kept count below the list is a fault, except for an empty list. With no vertices, -1
    // passes; with no textures, whose derived count is 1, a stored 0 passes.
    const auto under = [](const std::optional<int32_t>& kept, int64_t derived, int64_t empty) {
        return kept && *kept < derived && !(derived == empty && *kept <= empty);
    };
    if (c.headerWord2.has_value() != c.hasVertices)
        refuseCity(name, "« headerWord2 » et « vertices » vont ensemble");
    if (c.polygonSectionWord.has_value() != c.hasRooms)
        refuseCity(name, "« polygonSectionWord » et « rooms » vont ensemble");
    // In file order, with a part's place plus one being the value of present that includes it. The
    // counts of textures and rooms are compared with the list plus one, as they are stored.
    const Part parts[] = {{"vertices", c.hasVertices, over(c.vertexCount, vertices), "vertexCount",
                           c.vertexCount.has_value()},
                          {"heights", c.hasHeights, over(c.vertex2Count, heights), "vertex2Count",
                           c.vertex2Count.has_value()},
                          {"textures", c.hasTextures, over(c.storedTextureCount, textures + 1),
                           "storedTextureCount", c.storedTextureCount.has_value()},
                          {"rooms", c.hasRooms, over(c.storedPolygonCount, c.rooms + 1),
                           "storedPolygonCount", c.storedPolygonCount.has_value()},
                          {"room0", c.room0.has_value(), false, "", false}};
    if (under(c.vertexCount, vertices, 0) || under(c.vertex2Count, heights, 0) ||
        under(c.storedTextureCount, textures + 1, 1) ||
        under(c.storedPolygonCount, c.rooms + 1, 1)) {
        refuseCity(name,
                   "un nombre gardé (vertexCount, vertex2Count, storedTextureCount, "
                   "storedPolygonCount) plus petit que sa liste : il ne vaut que pour une "
                   "liste vide, ou plus grand pour un fichier coupé");
    }
    int present = 0;
    while (present < 5 && parts[present].present) ++present;
    // What comes after the first absent part cannot be placed in the file, since nothing would
    // mark the gap. parts[present] is the part missing, and present is below 5 whenever this loop
    // runs.
    for (int i = present; i < 5; ++i) {
        if (parts[i].present) {
            refuseCity(name, std::string(parts[i].name) + " : présent alors que « " +
                                 parts[present].name +
                                 " » manque (un fichier coupé s'arrête au premier champ absent)");
        }
        if (parts[i].keptGiven)
            refuseCity(name, std::string(parts[i].kept) + " : sans « " + parts[i].name + " »");
    }
    // Only the last part present may announce more than it holds; in an earlier one the reader
    // would take the bytes of the next part as its missing entries.
    for (int i = 0; i + 1 < present; ++i) {
        if (parts[i].cut)
            refuseCity(name, std::string(parts[i].kept) +
                                 " : plus grand que sa liste, seulement "
                                 "pour la dernière partie d'un fichier coupé");
    }
    if (!c.room0 && (c.bounds || c.recomputeBounds || c.hasPaths))
        refuseCity(name, "bounds et propPaths vont avec « room0 »");
    if (midnight && (c.bounds || c.recomputeBounds || c.hasPaths))
        refuseCity(name, "bounds et propPaths : sans objet pour form « midnight »");
    if (c.room0 && !midnight && !(c.bounds || c.recomputeBounds))
        refuseCity(name, "champ « bounds » absent");
    if (c.room0 && !midnight && !c.hasPaths) refuseCity(name, "champ « propPaths » absent");
    if (c.room0 && c.firstRoomWithoutFlags)
        refuseCity(name, roomPath(c.firstRoomWithoutFlags) +
                             " : « flags » et « propRule » attendus (la ville a « room0 »)");
    if (!c.room0 && c.firstRoomWithFlags)
        refuseCity(name, roomPath(c.firstRoomWithFlags) +
                             " : « flags » et « propRule » sans "
                             "« room0 »");
    for (int64_t i = 0; i < textures; ++i) {
        const size_t n = c.textureNames[static_cast<size_t>(i)].size();
        // In the Midnight form the length byte cannot say 0, so an empty name is refused there,
        // while 256 bytes are accepted. The other form takes 0 to 255.
        if (midnight ? n < 1 || n > 256 : n > 255) {
            refuseCity(name, "textures[" + decimalText(i) + "] : " + decimalText(int64_t(n)) +
                                 (midnight ? " octets : de 1 à 256 en forme Midnight (l'octet "
                                             "de longueur compte un de moins)"
                                           : " octets : 255 au plus"));
        }
    }

    // The bytes kept after a cut must not read as the part that was cut.
    const Part* last = present > 0 ? &parts[present - 1] : nullptr;
    // The cases below ask whether the kept bytes suffice for what a reader would look for next:
    // one more entry if the last part was cut, otherwise the start of the next part. If so, the
    // JSON should have held them as fields.
    const bool lastCut = last && last->cut;
    bool readsOn = false;
    switch (present) {
        case 0:
            // The 8 bytes of headerWord2 and the count of vertices.
            readsOn = unparsed.size() >= 8;
            break;
        case 1:
            // 12 bytes make one more vertex; 4 make the count of heights.
            readsOn = unparsed.size() >= (lastCut ? 12u : 4u);
            break;
        case 2:
            // 4 bytes are enough in both cases, as one more height or as the count of textures.
            readsOn = unparsed.size() >= 4;
            break;
        case 3:
            if (lastCut) {
                // One more name: a length byte and as many bytes as it states, plus one in the
                // Midnight form. In the other form, a first byte of 3 needs 4 bytes in all.
                readsOn =
                    !unparsed.empty() &&
                    1 + static_cast<uint8_t>(unparsed[0]) + (midnight ? 1u : 0u) <= unparsed.size();
            } else {
                readsOn = unparsed.size() >= 8;
            }
            break;
        case 4:
            if (lastCut) {
                if (unparsed.size() >= 8) {
                    // One more room: two counts, then 4 bytes a point and 2 a word. Counts of 4
                    // and 3 ask for 8 + 16 + 6 = 30 bytes. The sum is made in 64 bits, so large
                    // counts do not wrap.
                    const uint64_t size =
                        8 +
                        4 * static_cast<uint64_t>(
                                entryCount(static_cast<int32_t>(le::load32(unparsed.data())))) +
                        2 * static_cast<uint64_t>(
                                entryCount(static_cast<int32_t>(le::load32(unparsed.data() + 4))));
                    readsOn = size <= unparsed.size();
                }
            } else {
                readsOn = readsAsTrailer(unparsed, midnight, c.rooms);
            }
            break;
        default:
            break;
    }
    if (readsOn)
        refuseCity(name,
                   "unparsed : ces octets se liraient comme la suite du fichier : donnez-les "
                   "dans leurs champs");

    layOutHead(c, midnight, present, c.rooms, out);
    if (present >= 4) out.write(c.roomBytes);
    if (present == 5) {
        // All the flags come before all the rules, and room0 leads both lists. That is why the
        // rooms' flags and rules are gathered apart from their bytes.
        out.put(static_cast<char>((*c.room0)[0]));
        out.write(c.roomFlags);
        out.put(static_cast<char>((*c.room0)[1]));
        out.write(c.roomRules);
        if (!midnight) {
            const std::array<float, 10> b = c.recomputeBounds ? boundsOf(c.vertexBytes) : *c.bounds;
            for (float f : b) out.put32(le::floatBits(f));
            out.put32(c.paths);
            out.write(c.pathBytes);
        }
    }
    out.write(unparsed);
    return midnight ? PsdlForm::midnight : PsdlForm::midtown;
}

// Where the run of room lines ends, once the workers have found it: the outer reading waits for
// it at the run's first line. A run that does not read alone ends nowhere (stop).
class RunEnd {
  public:
    // Null says that the rooms do not read alone. It is a real answer, hence the separate
    // isKnown_: without a call to this, a reader at the run would wait for ever.
    void found(const char* end) {
        {
            std::lock_guard lock(mutex_);
            end_ = end;
            isKnown_ = true;
        }
        known_.notify_all();
    }
    // Called by the reader of the text when it reaches the run, before it waits.
    std::function<void()> reached;
    // The end, or stop when there is none.
    const char* wait(const char* stop) {
        // Runs before the mutex is taken, so a slow callback does not hold up found().
        if (reached) reached();
        std::unique_lock lock(mutex_);
        known_.wait(lock, [&] { return isKnown_; });
        // The stop is the text's closing NUL, which ends the outer parse early with an error; the
        // text is about to be read again anyway.
        return end_ ? end_ : stop;
    }

  private:
    std::mutex mutex_;
    std::condition_variable known_;
    bool isKnown_ = false;
    const char* end_ = nullptr;
};

// The text of a JSON form held in memory, read by RapidJSON, optionally without a run of it (the
// lines of the rooms, read apart), whose end may be found while the text is read.
class TextStream {
  public:
    using Ch = char;
    // Null for skipFrom gives a plain stream: the read pointer never equals it, so nothing is
    // skipped.
    TextStream(const char* begin, const char* skipFrom, const char* skipTo)
        : begin_(begin), p_(begin), skipFrom_(skipFrom), skipTo_(skipTo) {}
    // Skips from skipFrom to the end that runEnd gives, or to stop (the text's closing NUL).
    TextStream(const char* begin, const char* skipFrom, RunEnd& runEnd, const char* stop)
        : begin_(begin), p_(begin), skipFrom_(skipFrom), runEnd_(&runEnd), stop_(stop) {}
    Ch Peek() const { return *p_; }
    Ch Take() {
        const Ch c = *p_++;
        // The jump is made on taking the character before the run, so Peek() never shows a
        // character of it. The run begins after the newline that follows the bracket and ends
        // before the newline in front of the closing one, so the parser sees an empty list.
        if (p_ == skipFrom_) p_ = runEnd_ ? runEnd_->wait(stop_) : skipTo_;
        return c;
    }
    // Counted in the whole text, the skipped run included, so offsets hold for the text itself.
    size_t Tell() const { return static_cast<size_t>(p_ - begin_); }
    // RapidJSON's stream concept asks for these writing members; they serve parsing in place,
    // which is not used here.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }
    const char* const* cursor() const { return &p_; }

  private:
    const char* begin_;
    const char* p_;
    const char* skipFrom_;
    const char* skipTo_ = nullptr;
    RunEnd* runEnd_ = nullptr;
    const char* stop_ = nullptr;
};

// The recursive parser: the handler refuses any nesting that the form has not, so it never goes
// deeper than the form does.
constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag;

// The room lines as tojson writes them: after a line "\"rooms\": [" at the start of a line, one
// room a line, each "{...}" followed by "," but the last, up to a line "]". The workers find the
// lines and the end; first is null when the text has no such line.
struct RoomLineRun {
    const char* first = nullptr;  // the first room line
    const char* end = nullptr;    // the newline before "]", once read
};

RoomLineRun roomLinesOf(std::string_view text) {
    RoomLineRun run;
    static constexpr std::string_view kHead = "\n\"rooms\": [\n";
    // The first match is taken on trust: a nested object could hold such a line too.
    // readWithRoomLines later compares the place with that of the root's own list.
    const size_t at = text.find(kHead);
    // The index stays within the text, because the view ends in a NUL that comes after the newline
    // matched last. An empty list, or a first room on the same line as the bracket, gives no run.
    if (at != std::string_view::npos && text[at + kHead.size()] == '{')
        run.first = text.data() + at + kHead.size();
    return run;
}

// One room line read by a tokenizer of the text tojson writes (spaces between tokens, names of
// printable ASCII without escapes, numbers without an exponent and of at most 18 digits before
// the point), which hands the handler the events RapidJSON would, without copying each string
// and number first (a quarter of the rooms' reading). A line that strays from that text is read
// by RapidJSON: the tokenizer only strays before the room's object closes, and the handler
// starts each room and each of its parts afresh.
class RoomLineTokenizer {
  public:
    enum class Outcome { read, strays, refused };

    // Reads the object at p; on read, end is where it closed.
    Outcome read(const char* p, Handler& handler, const char*& end) {
        // A small state machine: expect says which tokens may come next, and object_ remembers
        // what is open at each depth. The closing NUL is no token in any state, so the loop cannot
        // run past the text.
        depth_ = 0;
        Expect expect = Expect::value;
        for (;;) {
            while (*p == ' ') ++p;
            const char c = *p;
            switch (expect) {
                case Expect::key:
                case Expect::keyOrClose:
                    // A closing brace is taken only straight after the opening one. After a comma
                    // a name must follow, so a comma before the brace strays, and RapidJSON then
                    // judges the line.
                    if (c == '}' && expect == Expect::keyOrClose) {
                        if (!close(p, handler, end)) return Outcome::refused;
                        if (depth_ == 0) return Outcome::read;
                        expect = Expect::commaOrClose;
                        continue;
                    }
                    {
                        std::string_view name;
                        if (c != '"' || !string(p, name)) return Outcome::strays;
                        if (!handler.Key(name.data(), size(name), false)) return Outcome::refused;
                    }
                    while (*p == ' ') ++p;
                    if (*p != ':') return Outcome::strays;
                    ++p;
                    expect = Expect::value;
                    continue;
                case Expect::value:
                case Expect::valueOrClose:
                    if (c == ']' && expect == Expect::valueOrClose) {
                        if (!close(p, handler, end)) return Outcome::refused;
                        if (depth_ == 0) return Outcome::read;
                        expect = Expect::commaOrClose;
                        continue;
                    }
                    if (c == '{' || c == '[') {
                        // More nesting than the array holds is left to RapidJSON and the handler,
                        // not cut short here.
                        if (depth_ == kDepth) return Outcome::strays;
                        object_[depth_++] = c == '{';
                        ++p;
                        if (!(c == '{' ? handler.StartObject() : handler.StartArray()))
                            return Outcome::refused;
                        expect = c == '{' ? Expect::keyOrClose : Expect::valueOrClose;
                        continue;
                    }
                    // A line has to begin with a list or an object; a bare scalar would never
                    // bring the depth back to 0.
                    if (depth_ == 0) return Outcome::strays;
                    if (const Outcome o = scalar(p, handler); o != Outcome::read) return o;
                    expect = Expect::commaOrClose;
                    continue;
                case Expect::commaOrClose:
                    if (c == ',') {
                        ++p;
                        // Only what is directly open matters: a comma in an object calls for a
                        // name, in a list for a value.
                        expect = object_[depth_ - 1] ? Expect::key : Expect::value;
                        continue;
                    }
                    if (c != (object_[depth_ - 1] ? '}' : ']')) return Outcome::strays;
                    if (!close(p, handler, end)) return Outcome::refused;
                    if (depth_ == 0) return Outcome::read;
                    continue;
            }
        }
    }

  private:
    enum class Expect { value, valueOrClose, key, keyOrClose, commaOrClose };
    static constexpr int kDepth = 16;

    static rapidjson::SizeType size(std::string_view s) {
        return static_cast<rapidjson::SizeType>(s.size());
    }
    // The depth falls before the event, so the caller can test it for 0 straight after. The
    // handler keeps its own counts, so the 0 passed for the number of members is not used.
    bool close(const char*& p, Handler& handler, const char*& end) {
        const bool object = object_[--depth_];
        ++p;
        end = p;
        return object ? handler.EndObject(0) : handler.EndArray(0);
    }
    // A string of printable ASCII without escapes, p on its opening quote.
    static bool string(const char*& p, std::string_view& s) {
        // Stops at bytes from 0x80 on, whether char is signed or not: as negative values they fail
        // the first test, as positive ones the second. The view points into the text, so nothing
        // is copied.
        const char* q = p + 1;
        while (*q >= 0x20 && *q < 0x7F && *q != '"' && *q != '\\') ++q;
        if (*q != '"') return false;
        s = {p + 1, static_cast<size_t>(q - p - 1)};
        p = q + 1;
        return true;
    }
    // A scalar value, handed to the handler unless the text strays.
    static Outcome scalar(const char*& p, Handler& handler) {
        const auto handed = [](bool ok) { return ok ? Outcome::read : Outcome::refused; };
        const char c = *p;
        if (c == '"') {
            std::string_view s;
            if (!string(p, s)) return Outcome::strays;
            return handed(handler.String(s.data(), size(s), false));
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const char* q = p;
            if (*q == '-') ++q;
            const char* digits = q;
            // JSON allows no digit after a leading zero. The zero is taken alone, and the digit
            // left over in 012 makes the test further down stray.
            if (*q == '0') {
                ++q;
            } else {
                while (*q >= '0' && *q <= '9') ++q;
            }
            // More digits than that, or none after a minus, are left to RapidJSON, which settles
            // whether the number is valid.
            if (q == digits || q - digits > 18) return Outcome::strays;
            if (*q == '.') {
                ++q;
                const char* fraction = q;
                while (*q >= '0' && *q <= '9') ++q;
                if (q == fraction) return Outcome::strays;
            }
            if (*q == 'e' || *q == 'E' || (*q >= '0' && *q <= '9')) return Outcome::strays;
            const char* number = p;
            p = q;
            return handed(
                handler.RawNumber(number, static_cast<rapidjson::SizeType>(q - number), false));
        }
        // strncmp stops at the text's NUL, so a word cut off by the end is not read beyond it.
        // Letters straight after a word make the next state stray.
        for (const std::string_view word :
             {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
            if (std::strncmp(p, word.data(), word.size()) == 0) {
                p += word.size();
                return handed(word[0] == 'n' ? handler.Null() : handler.Bool(word[0] == 't'));
            }
        }
        return Outcome::strays;
    }

    // True where an object is open and false for a list; meaningful below depth_ only.
    bool object_[kDepth] = {};
    int depth_ = 0;
};

// A block of room lines read on a worker: from a line's start to another's, or to the end of the
// text; their rooms' bytes, flags and rules, as a City's.
struct RoomLineBlock {
    const char* from = nullptr;
    const char* to = nullptr;
    const char* runEnd = nullptr;  // the newline before "]", where the run ends in the block
    City city;
    bool failed = false;
};

struct RoomLineReader {
    // Each worker has one of these, so the handler's buffers are kept from block to block and are
    // not shared.
    explicit RoomLineReader(const std::string& name) : handler(name) {}
    Handler handler;
    RoomLineTokenizer tokenizer;
    rapidjson::Reader reader;

    // The room whose line starts at p, by the tokenizer or else RapidJSON: where its object
    // closed, or null where it does not read.
    const char* room(const char* p) {
        // The handler is set back before each try. A line that strays has not reached the end of
        // its room, so nothing of it is in the city yet and RapidJSON can read it from its start
        // without doubling a room.
        handler.startInRooms(0);
        const char* closed = nullptr;
        const RoomLineTokenizer::Outcome outcome = tokenizer.read(p, handler, closed);
        if (outcome == RoomLineTokenizer::Outcome::read) return closed;
        if (outcome == RoomLineTokenizer::Outcome::refused) return nullptr;
        rapidjson::StringStream line(p);
        handler.startInRooms(0);
        // The flag lets RapidJSON stop after one value; otherwise the comma and the lines after
        // the room would be an error.
        if (reader.Parse<kParseFlags | rapidjson::kParseStopWhenDoneFlag>(line, handler).IsError())
            return nullptr;
        return p + line.Tell();
    }
    // The lines of block, up to its end or the run's.
    void read(RoomLineBlock& block) {
        // A block starts with an empty City, so its counts and room numbers are its own; the
        // joining of the blocks adds those that came before.
        handler.city = City{};
        block.failed = false;
        block.runEnd = nullptr;
        for (const char* p = block.from; p < block.to;) {
            const char* closed = *p == '{' ? room(p) : nullptr;
            // What follows the object decides: a comma and a newline lead to the next line, a
            // newline and a bracket end the run, anything else fails the block. closed[1] may lie
            // at block.to when the block was cut just before the bracket, which is still within
            // the text.
            if (closed && closed[0] == ',' && closed[1] == '\n') {
                p = closed + 2;
            } else if (closed && closed[0] == '\n' && closed[1] == ']') {
                block.runEnd = closed;
                break;
            } else {
                block.failed = true;
                break;
            }
        }
        block.city = std::move(handler.city);
    }
};

// The room lines' workers. Their writer only appends each block's bytes, so that more of them
// than a pass of a file starts read faster, up to about ten (measured on the bench city).
unsigned roomLineWorkers() {
    // One processor is left to the thread that hands out the blocks: 4 allowed give 3 workers, 16
    // give 10, and a single one gives none.
    constexpr unsigned kMostWorkers = 10;
    const unsigned allowed = processorsAllowed();
    return allowed < 2 ? 0 : std::min(allowed - 1, kMostWorkers);
}

// Reads the rooms of run on worker threads into rooms, and finds the run's end; false when a line
// does not read alone (the whole text is then read again in order, for the refusal of the first
// fault in it).

bool readRoomLines(RoomLineRun& run, const char* textEnd, const std::string& name, City& rooms,
                   PassThreads threads, FileMadeAhead* ahead) {
    constexpr size_t kBlockBytes = size_t(256) << 10;
    bool failed = false;
    // Atomic because the loop that hands out blocks tests it while a block's result may be taken
    // in on another thread. Relaxed order is enough: it only cuts the work short, and run.end is
    // read after finish().
    std::atomic<bool> ended{false};
    BlockPipeline<RoomLineBlock, RoomLineReader>::Shape shape;
    shape.threads = threads;
    // A large text: the workers start at the first block.
    shape.threshold = 0;
    shape.workers = roomLineWorkers();
    // Bounds the blocks held at once: 3 workers make 8.
    shape.inFlight = 2 * shape.workers + 2;
    BlockPipeline<RoomLineBlock, RoomLineReader> blocks(
        shape, [&name] { return std::make_unique<RoomLineReader>(name); },
        [](RoomLineBlock& block, RoomLineReader& r) { r.read(block); },
        [&](RoomLineBlock& block, size_t) {
            // The blocks after the run's end are not rooms.
            if (ended.load(std::memory_order_relaxed) || failed) return;
            if (block.failed) {
                failed = true;
                return;
            }
            const City& c = block.city;
            // A block's numbers count from its own first room, so the rooms already joined are
            // added: 3 in a block after 500 rooms becomes 503. This has to come before rooms.rooms
            // takes in the block.
            if (c.firstRoomWithoutFlags && !rooms.firstRoomWithoutFlags)
                rooms.firstRoomWithoutFlags = rooms.rooms + c.firstRoomWithoutFlags;
            if (c.firstRoomWithFlags && !rooms.firstRoomWithFlags)
                rooms.firstRoomWithFlags = rooms.rooms + c.firstRoomWithFlags;
            // The bytes, flags and rules simply follow one another, which is right only if the
            // blocks arrive here in the order they were submitted.
            rooms.roomBytes += c.roomBytes;
            if (ahead) ahead->addRooms(c.roomBytes);
            rooms.roomFlags += c.roomFlags;
            rooms.roomRules += c.roomRules;
            rooms.rooms += c.rooms;
            rooms.roomsWithFlags += c.roomsWithFlags;
            rooms.roomsWithRules += c.roomsWithRules;
            if (block.runEnd) {
                run.end = block.runEnd;
                ended.store(true, std::memory_order_relaxed);
            }
        });
    // Hands out blocks until a result shows the end of the run. Those already sent beyond it hold
    // other text and may well fail; the callback drops them.
    for (const char* from = run.first; from < textEnd && !ended.load(std::memory_order_relaxed);) {
        const char* to = textEnd;
        if (static_cast<size_t>(textEnd - from) > kBlockBytes) {
            // Cuts after the first newline at or beyond 256 KiB, so a block is made of whole
            // lines. Without such a newline the block takes the rest of the text.
            const char* nl = static_cast<const char*>(std::memchr(
                from + kBlockBytes, '\n', static_cast<size_t>(textEnd - from) - kBlockBytes));
            if (nl) to = nl + 1;
        }
        RoomLineBlock& block = blocks.next();
        block.from = from;
        block.to = to;
        blocks.submit(static_cast<uint64_t>(to - from));
        from = to;
    }
    blocks.finish();
    // A run without its closing bracket has no end for the outer parser to go on from, so it
    // counts as not read.
    return !failed && run.end;
}

// The whole text read in order by one parser: the reference reading, and the one that gives the
// refusal of the first fault.
City readInOrder(std::string_view text, const std::string& name) {
    TextStream stream(text.data(), nullptr, nullptr);
    Handler handler(name);
    rapidjson::Reader reader;
    const rapidjson::ParseResult ok = reader.Parse<kParseFlags>(stream, handler);
    const auto syntaxError = [&](size_t offset, const char* what) {
        const auto [line, column] = placeOf(text, offset);
        return Error("JSON invalide (« " + name + " ») : ligne " + decimalText(line) +
                     ", colonne " + decimalText(column) + " : " + what);
    };
    if (!ok) {
        // A refusal also ends the parse with an error in RapidJSON, so the handler's message is
        // looked at first; the error code would say no more than that the parse was stopped.
        if (!handler.message.empty()) throw Error(handler.message);
        throw syntaxError(ok.Offset(), syntaxText(ok.Code()));
    }
    // RapidJSON takes the first NUL as the end of the text. Stopping before the last byte of the
    // view means that a NUL stands inside the text, and what follows it was not read.
    if (stream.Tell() != text.size() - 1)
        throw syntaxError(stream.Tell(), "caractère NUL dans le texte");
    return std::move(handler.city);
}

// The head of the file made ahead, once the text before the rooms is read: the rooms counted as
// the lines of the run (each one room, when the run reads apart). Nothing when a field that the
// head needs is not read yet: the file is then made once laid out.
void makeHeadAhead(const City& c, const char* firstLine, const char* textEnd,
                   FileMadeAhead& ahead) {
    const bool midnight = c.form == "midnight";
    // Runs while the outer parser stands at the rooms, so only fields placed before them are
    // known. The ones tested here are those that layOutHead reads without a default.
    if ((!midnight && c.form != "midtown") || c.magic || !c.headerWord2 || !c.hasVertices ||
        !c.hasHeights || !c.hasTextures || !c.polygonSectionWord)
        return;
    int64_t rooms = 0;
    // Counts the lines up to one that starts with a bracket. If a line is not one room, or a kept
    // count comes after the rooms, the head turns out wrong, and finish() notices when it compares
    // the bytes.
    for (const char* p = firstLine; p < textEnd && *p != ']'; ++rooms) {
        const void* nl = std::memchr(p, '\n', static_cast<size_t>(textEnd - p));
        if (!nl) break;
        p = static_cast<const char*>(nl) + 1;
    }
    PsdlLayout layout;
    layOutHead(c, midnight, 4, rooms, layout);
    // Copied into one string, since the runs of the layout may point into the city, which is still
    // being filled and is moved later.
    std::string head;
    for (const std::string_view run : layout.runs()) head.append(run);
    ahead.addHead(std::move(head), midnight ? PsdlForm::midnight : PsdlForm::midtown);
}

// The text read with its room lines apart, on worker threads; nothing when it is not laid out
// as tojson writes it or has a fault (readInOrder then tells which).
std::optional<City> readWithRoomLines(std::string_view text, const std::string& name,
                                      PassThreads threads, FileMadeAhead* ahead) {
    RoomLineRun run = roomLinesOf(text);
    // The rooms read apart only where there are many: the reader in order is the reference.
    const char* const textEnd = text.data() + text.size() - 1;
    constexpr size_t kFewRoomBytes = size_t(256) << 10;
    // Small texts are not worth the threads, unless the caller asks for them in every case.
    if (!run.first ||
        (threads != PassThreads::spreadAlways && size_t(textEnd - run.first) < kFewRoomBytes))
        return std::nullopt;
    // The rest of the text is read beside the workers, up to the run, where it waits for them.
    RunEnd runEnd;
    Handler handler(name);
    // Set before the outer thread starts. It is called on that thread, the one that fills
    // handler.city, so the city needs no lock.
    if (ahead) runEnd.reached = [&] { makeHeadAhead(handler.city, run.first, textEnd, *ahead); };
    bool outerRead = false;
    std::exception_ptr outerFailure;
    std::thread outer([&] {
        try {
            TextStream stream(text.data(), run.first, runEnd, textEnd);
            handler.watchCursor(stream.cursor(), text.data());
            rapidjson::Reader reader;
            // Both are needed: no error, and an end at the closing NUL. A NUL within the text
            // would otherwise pass for the end.
            outerRead = !reader.Parse<kParseFlags>(stream, handler).IsError() &&
                        stream.Tell() == text.size() - 1;
            // The stream is about to go out of scope, and the handler must not keep a pointer into
            // it.
            handler.watchCursor(nullptr, text.data());
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over to the thread that joins.
            outerFailure = std::current_exception();
        }
    });
    City rooms;
    bool roomsRead = false;
    try {
        roomsRead = readRoomLines(run, textEnd, name, rooms, threads, ahead);
    } catch (...) {
        // The outer parser may be waiting for the run's end. It has to get an answer before the
        // join, or neither thread would go on.
        runEnd.found(nullptr);
        outer.join();
        throw;
    }
    runEnd.found(roomsRead ? run.end : nullptr);
    outer.join();
    // Tested before the outer result: the outer parser was then sent to the closing NUL, and its
    // error says nothing about the text.
    if (!roomsRead) return std::nullopt;
    if (outerFailure) std::rethrow_exception(outerFailure);
    if (!outerRead) return std::nullopt;
    // The run skipped must be the root's own list of rooms.
    if (handler.roomsListAt() != static_cast<size_t>(run.first - 1 - text.data()))
        return std::nullopt;
    City city = std::move(handler.city);
    // The outer parser should have seen an empty list, as the assignments below replace its rooms.
    if (city.rooms != 0) return std::nullopt;
    city.roomBytes = std::move(rooms.roomBytes);
    city.roomFlags = std::move(rooms.roomFlags);
    city.roomRules = std::move(rooms.roomRules);
    city.rooms = rooms.rooms;
    city.roomsWithFlags = rooms.roomsWithFlags;
    city.roomsWithRules = rooms.roomsWithRules;
    city.firstRoomWithoutFlags = rooms.firstRoomWithoutFlags;
    city.firstRoomWithFlags = rooms.firstRoomWithFlags;
    return city;
}

}  // namespace

// The same conversion with no reader beside it: an empty ReadAlongside turns off both ways of
// reading the bytes.
PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads, size_t bufferSize) {
    return writeJsonAsPsdl(json, sink, threads, ReadAlongside{}, bufferSize);
}

PsdlForm writeJsonAsPsdl(ByteSource& json, ByteSink& sink, PassThreads threads,
                         const ReadAlongside& readAlongside, size_t bufferSize) {
    WholeText whole(json, bufferSize);
    const std::string_view text = whole.view();
    // The reader starts on the file made ahead while the rooms are read on workers; it reads the
    // file laid out instead when those bytes turn out otherwise.
    std::optional<FileMadeAhead> ahead;
    std::thread readingAhead;
    std::exception_ptr readFailure;
    // On the calling thread alone there are no workers to make rooms ahead, and the reader then
    // runs after the write.
    if (readAlongside.read && threads != PassThreads::callingThread) {
        ahead.emplace(readAlongside.fileName);
        readingAhead = std::thread([&] {
            PsdlForm form = PsdlForm::unknown;
            // Without a head the thread ends having read nothing; finish() then fails as well, and
            // the file is read once laid out.
            if (!ahead->waitForHead(form)) return;
            try {
                readAlongside.read(*ahead, form);
            } catch (const MadeAheadAbandoned&) {
            } catch (...) {
                readFailure = std::current_exception();
            }
        });
    }
    // The join comes before readFailure is touched, since the thread writes it. A failure met on
    // bytes that are not the file's says nothing about the file and is dropped.
    const auto giveUpAhead = [&] {
        if (!ahead) return;
        ahead->abandon();
        readingAhead.join();
        readFailure = nullptr;
    };
    std::optional<City> city;
    PsdlLayout layout;
    PsdlForm form = PsdlForm::unknown;
    try {
        if (threads != PassThreads::callingThread)
            city = readWithRoomLines(text, json.name(), threads, ahead ? &*ahead : nullptr);
        // Reached without workers, and also when the text did not suit them or held a fault. It
        // starts from the beginning, so its refusal is of the first fault in the text.
        if (!city) city = readInOrder(text, json.name());
        form = layOutCity(*city, json.name(), layout);
    } catch (...) {
        // The reader's thread may be waiting for more bytes, so it is released and joined before
        // the exception destroys what it uses.
        giveUpAhead();
        throw;
    }
    // Views into city and layout, shared by the write and the reader; both of those live until the
    // last thread is joined.
    const std::vector<std::string_view> runs = layout.runs();
    // From a true return on, the reader already at work goes through to the end of the file, and
    // no second one is started.
    const bool readAhead = ahead && ahead->finish(runs);
    if (ahead && !readAhead) giveUpAhead();
    const auto write = [&] {
        BufferedWriter out(sink, bufferSize);
        for (const std::string_view run : runs) out.write(run);
        out.flush();
    };
    const auto readLaidOut = [&] {
        RunsByteSource file(runs, readAlongside.fileName);
        readAlongside.read(file, form);
    };
    if (threads == PassThreads::callingThread) {
        // The city holds its own bytes, so the text can go before the write, and the two are not
        // in memory together for longer than needed.
        whole.release();
        write();
        if (readAlongside.read) readLaidOut();
        return form;
    }
    // Giving the text's pages back takes about as long as writing the file, and the reader
    // beside the write reads the bytes from memory: all three at once.
    std::thread releasing([&whole] { whole.release(); });
    std::thread reading;
    // Only one of the two reading threads is alive from here on, so readFailure has a single
    // writer.
    if (readAlongside.read && !readAhead) {
        reading = std::thread([&] {
            try {
                readLaidOut();
            } catch (...) {
                readFailure = std::current_exception();
            }
        });
    }
    // Run on both ways out, since a thread still joinable at the end of the function would end the
    // program.
    const auto join = [&] {
        if (reading.joinable()) reading.join();
        if (readingAhead.joinable()) readingAhead.join();
        releasing.join();
    };
    try {
        write();
    } catch (...) {
        join();
        throw;
    }
    join();
    // Looked at only after the joins. The file is written whole by then, and an error of the write
    // itself has gone out first.
    if (readFailure) std::rethrow_exception(readFailure);
    return form;
}

}  // namespace quarlex
