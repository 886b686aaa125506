/*
 * Turns a PSDL file into JSON text in two reads. The first, probeLayout, finds where the file is
 * cut and whether its trailer is whole, because each room's line carries a flag and a rule that
 * are stored after the last room. JsonPass then reads the sections in file order, while a block
 * pipeline makes the room lines from raw records. Counts and bits that follow from the lists are
 * left out unless the file disagrees with them. Whatever cannot be represented is kept as hex from
 * resumeAt_ on, and a file with an unknown magic is kept as hex throughout.
 */
#include "json/PsdlToJson.h"

#include <optional>
#include <vector>

#include "common/BlockPipeline.h"
#include "common/Error.h"
#include "common/TextBuffer.h"
#include "json/JsonText.h"
#include "json/RoomAttributes.h"
#include "psdl/PsdlAttributes.h"
#include "psdl/PsdlForm.h"
#include "psdl/PsdlReader.h"
#include "psdl/PsdlTrailer.h"

namespace quarlex {

namespace {

// Midnight stands for the two byte runs alone, midtown for the same runs followed by bounds and
// prop paths. A trailer that breaks off anywhere counts as none, so its bytes go to hex as one
// piece.
enum class TrailerLayout { none, midnight, midtown };

// What the first read learns: where the sections stop following their counts, if they do, and
// which trailer is whole.
struct FileLayout {
    bool cut = false;
    int64_t cutRoom = 0;  // the room that the file ends in, 0 when it ends elsewhere
    // The rooms that the stored count promises, not those found before a cut. It stays 0 when the
    // polygon section head was not reached.
    int64_t rooms = 0;
    // Offset of the first trailer byte, where the room flags start. It is set only when all the
    // rooms were read.
    uint64_t roomsEnd = 0;
    TrailerLayout trailer = TrailerLayout::none;
    // Where the first read ended. The second read copies leftover bytes up to here and no further.
    uint64_t length = 0;
};

// A visitor that drops all it is given: walking the midtown trailer to its end is enough to learn
// that it is whole.
struct IgnoreTrailer {
    void bounds(const TrailerBounds&) {}
    void pathRoom(int64_t, int64_t, uint64_t, int16_t) {}
};

// Walks the file with the same reader as the real pass but keeps only positions. Truncation is a
// result here, not a failure. Any other exception leaves before JsonPass exists, so before
// anything has been written to the sink.
FileLayout probeLayout(ByteSource& source, bool midnight, size_t bufferSize) {
    FileLayout layout;
    PsdlReader r(source, midnight, bufferSize);
    const auto skip = [](const char*, int64_t, int64_t) {};
    // -1 means that the rooms were not reached, so a cut in an earlier section leaves cutRoom at
    // 0.
    int64_t roomsDone = -1;
    try {
        const PsdlHeader h = r.readHeader();
        r.readRecordBlocks(PsdlReader::RecordKind::vertex, 0, 1, entryCount(h.vertexCount), skip);
        r.readRecordBlocks(PsdlReader::RecordKind::vertex2Value, 0, 1,
                           entryCount(r.readVertex2Count()), skip);
        const int64_t textures = storedEntryCount(r.readStoredTextureCount());
        for (int64_t i = 1; i <= textures; ++i) r.readTextureName(i);
        layout.rooms = storedEntryCount(r.readPolygonSectionHead().storedPolygonCount);
        roomsDone = 0;
        int64_t next = 1;
        while (next <= layout.rooms) {
            // Takes all the rooms that lie whole in the read buffer in one step and moves next
            // past them. The -1 matches no room number, since the cut room is not known yet.
            if (!r.wholePolygons(&next, layout.rooms, -1).empty()) {
                roomsDone = next - 1;
                continue;
            }
            // No whole room was at hand, so this one is read in pieces, which lets the reader
            // refill its buffer between them.
            const PolygonHead head = r.readPolygonHead(next);
            r.readRecordBlocks(PsdlReader::RecordKind::point, next, 1, entryCount(head.pointCount),
                               skip);
            r.readRecordBlocks(PsdlReader::RecordKind::attributeWord, next, 1,
                               entryCount(head.attributeCount), skip);
            // Counted only once its last word is read, so a cut inside the room leaves roomsDone
            // at the room before it.
            roomsDone = next++;
        }
    } catch (const PsdlTruncated&) {
        layout.cut = true;
        // With four rooms done when the bytes run out, cutRoom is 5, whether room 5 is partly
        // there or missing altogether.
        if (roomsDone >= 0) layout.cutRoom = roomsDone + 1;
        layout.length = r.offset();
        return layout;
    }
    layout.roomsEnd = r.offset();
    // A separate try, because a broken trailer does not undo the rooms: they are still written in
    // full, only without flags and rules.
    try {
        if (midnight) {
            // Both ends are included, so each run has rooms + 1 bytes, entry 0 being for room 0.
            // With 3 rooms, flags take 4 bytes and the rules start 4 bytes after roomsEnd.
            r.skipTrailerBytes(PsdlField::roomFlags, 0, layout.rooms);
            r.skipTrailerBytes(PsdlField::propRule, 0, layout.rooms);
            layout.trailer = TrailerLayout::midnight;
        } else {
            IgnoreTrailer ignore;
            readMidtownTrailer(r, layout.rooms, ignore);
            layout.trailer = TrailerLayout::midtown;
        }
    } catch (const PsdlTruncated&) {
        layout.trailer = TrailerLayout::none;
    }
    // Moves to the end of the file in each case, so that length covers bytes after a whole trailer
    // as well as those of a broken one.
    r.skipTrailingBytes();
    layout.length = r.offset();
    return layout;
}

// The bytes of a run of the file read again in windows, for the room flags and prop rules that
// the file keeps after its last room.
class ByteWindow {
  public:
    ByteWindow(ByteSource& source, uint64_t start) : source_(source), start_(start) {}
    // A miss loads a new window that starts at the byte asked for, so rising indexes cost one read
    // per window, while a step back before the window reads again. The empty initial window makes
    // the first call load.
    uint8_t at(int64_t index) {
        const uint64_t offset = start_ + static_cast<uint64_t>(index);
        if (offset < base_ || offset >= base_ + size_) {
            base_ = offset;
            // A short read is fine, since size_ records what came and the wanted byte is the first
            // of it. Only zero bytes is a failure.
            size_ = source_.readAt(offset, bytes_, sizeof bytes_);
            if (size_ == 0) throw Error("Lecture de « " + source_.name() + " » impossible.");
        }
        return static_cast<uint8_t>(bytes_[offset - base_]);
    }

  private:
    ByteSource& source_;
    uint64_t start_;
    uint64_t base_ = 0;
    size_t size_ = 0;
    // Held inside the object: the two windows of a JsonPass add 128 KiB to it.
    char bytes_[65536];
};

// Writes each byte given it as two hex digits.
class HexSink final : public ByteSink {
  public:
    explicit HexSink(BufferedWriter& out) : out_(out) {}
    // Adds neither quotes nor separators, so successive calls join into one run of digits. The
    // caller writes the quotes around it.
    void write(const char* data, size_t n) override {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        while (n > 0) {
            // Works in parts so that one reservation never exceeds 8192 bytes, however much is
            // passed in.
            const size_t part = std::min<size_t>(n, 4096);
            char* p = out_.reserve(2 * part);
            for (size_t k = 0; k < part; ++k) {
                const auto b = static_cast<unsigned char>(data[k]);
                *p++ = kDigits[b >> 4];
                *p++ = kDigits[b & 15];
            }
            out_.commitReserved(p);
            data += part;
            n -= part;
        }
    }

  private:
    BufferedWriter& out_;
};

// Room for a field's key and text and a number at the end: the number formatter may store up to
// line::kNumberMax bytes whatever the number.
constexpr size_t kRoom = 64 + line::kNumberMax;

// The JSON lines of rooms, made from their records' bytes: on worker threads for a large city.
class RoomLines {
  public:
    // Appends to out the line of the room whose record (stored counts, points, words) starts at
    // b, with its flag byte and prop rule when flagAndRule is given; returns the record's end.
    const char* room(TextBuffer& out, const char* b, const uint8_t* flagAndRule) {
        // The helpers below write through this pointer and share the scratch vectors, so one
        // RoomLines must not serve two threads at once.
        out_ = &out;
        // Kept as stored, sign included. entryCount gives the number of entries really present,
        // and line() compares the two.
        const int32_t pointCount = static_cast<int32_t>(le::load32(b));
        const int32_t wordCount = static_cast<int32_t>(le::load32(b + 4));
        b += 8;
        points_.resize(static_cast<size_t>(entryCount(pointCount)));
        // A point takes 4 bytes and a word 2, so 4 points and 10 words make a record of 8 + 16 +
        // 20 = 44 bytes. The record must be complete, as nothing here checks for its end.
        for (auto& pt : points_) pt = {le::load16(b), le::load16(b + 2)}, b += 4;
        words_.resize(static_cast<size_t>(entryCount(wordCount)));
        for (auto& w : words_) w = le::load16(b), b += 2;
        line(pointCount, wordCount, flagAndRule);
        return b;
    }

  private:
    void write(std::string_view s) { out_->advance(line::text(out_->need(s.size()), s)); }

    void line(int32_t pointCount, int32_t wordCount, const uint8_t* flagAndRule) {
        // A point needs at most 16 bytes: "[65535, 65535]" is 14, and the separator 2. kRoom
        // covers the fixed text and what the number formatter may store beyond its digits.
        char* p = out_->need(kRoom + 16 * points_.size());
        p = line::text(p, "{\"perimeter\": [");
        for (size_t i = 0; i < points_.size(); ++i) {
            if (i) p = line::text(p, ", ");
            *p++ = '[';
            p = line::unsignedDecimal(p, points_[i].first);
            p = line::text(p, ", ");
            p = line::unsignedDecimal(p, points_[i].second);
            *p++ = ']';
        }
        p = line::text(p, "], \"attributes\": [");
        out_->advance(p);
        // Fills split_ with the attributes as positions in words_, plus the index from which words
        // could not be decoded. The vectors are reused from room to room.
        splitRoomAttributes(words_.data(), words_.size(), split_);
        for (size_t i = 0; i < split_.attributes.size(); ++i) {
            if (i) write(", ");
            // Tells the attribute whether it is the last decoded one, which is what its "last" bit
            // is expected to say.
            attribute(split_.attributes[i], i + 1 == split_.attributes.size());
        }
        out_->put(']');
        // Written only when the length of the list does not give the stored count, so an ordinary
        // room carries no count.
        if (pointCount != static_cast<int64_t>(points_.size())) field("pointCount", pointCount);
        if (wordCount != static_cast<int64_t>(words_.size())) field("attributeCount", wordCount);
        // The words that made no attribute are kept as four hex digits each, without separators,
        // so none is lost.
        if (split_.undecodedFrom < words_.size()) {
            write(", \"undecodedWords\": ");
            out_->put('"');
            for (size_t i = split_.undecodedFrom; i < words_.size(); ++i) {
                char* q = out_->need(4);
                out_->advance(line::hex(q, words_[i], 4));
            }
            out_->put('"');
        }
        // Null when the trailer is not whole. The flag and rule bytes then appear in the
        // "unparsed" hex instead.
        if (flagAndRule) {
            field("flags", flagAndRule[0]);
            field("propRule", flagAndRule[1]);
        }
        out_->put('}');
    }
    // The key must be short: of the 64 bytes beside the number, punctuation takes 6, which leaves
    // 58.
    void field(const char* key, int64_t v) {
        char* p = out_->need(kRoom);
        p = line::text(p, ", \"");
        p = line::text(p, key);
        p = line::text(p, "\": ");
        out_->advance(line::decimal(p, v));
    }
    void refs(const char* key, size_t from, int64_t n) {
        // Seven bytes a reference: five digits at most and the separator. With n at 0 the result
        // is an empty list.
        char* p = out_->need(kRoom + 7 * static_cast<size_t>(n));
        p = line::text(p, ", \"");
        p = line::text(p, key);
        p = line::text(p, "\": [");
        for (int64_t i = 0; i < n; ++i) {
            if (i) p = line::text(p, ", ");
            p = line::unsignedDecimal(p, words_[from + static_cast<size_t>(i)]);
        }
        *p++ = ']';
        out_->advance(p);
    }
    // n groups of size references.
    void groups(size_t from, int64_t n, int size) {
        // Each group needs 7 bytes a number and 4 for its brackets and separator. The loop moves
        // from through the words, so the groups must lie one after another.
        char* p = out_->need(kRoom + (7 * static_cast<size_t>(size) + 4) * static_cast<size_t>(n));
        p = line::text(p, ", \"sections\": [");
        for (int64_t g = 0; g < n; ++g) {
            if (g) p = line::text(p, ", ");
            *p++ = '[';
            for (int k = 0; k < size; ++k) {
                if (k) p = line::text(p, ", ");
                p = line::unsignedDecimal(p, words_[from++]);
            }
            *p++ = ']';
        }
        *p++ = ']';
        out_->advance(p);
    }

    // Writes one attribute from the positions that the split found. Bits of the id word that
    // follow from the type, the list length or the place in the room are left out, and those that
    // do not are written as extra keys.
    void attribute(const RoomAttribute& a, bool final) {
        const uint16_t id = words_[a.first];
        const AttributeId d = decodeAttributeId(id);
        write("{\"type\": \"");
        write(attributeJsonName(d.type));
        out_->put('"');
        // The decoded parts do not show the high byte of the id word, so it is kept whenever it is
        // not zero.
        if (id >> 8) field("idHigh", id >> 8);
        // Written only when the bit contradicts the position: true on an attribute that others
        // follow, false on the final one.
        if (d.last != final) write(d.last ? ", \"last\": true" : ", \"last\": false");
        // The number of sections comes from a word of its own after the id, or else from the
        // subtype.
        const int64_t n = a.countWord ? words_[a.first + 1] : d.subtype;
        // Counts 1 to 7 could be stored either way, so the choice must be recorded. A count word
        // of 3 gets the mark, while 0 or 12 does not need it.
        if (a.countWord && n >= 1 && n <= 7) write(", \"countWord\": true");
        const size_t b = a.body;
        // The body layout depends on the type: section lists use n, reference lists the body's
        // length, and the others a fixed number of words. A type without a case gets only the keys
        // above.
        switch (d.type) {
            case 0:
                groups(b, n, 4);
                break;
            case 1:
            case 2:
                groups(b, n, 2);
                break;
            case 3:
                keptSubtype(d);
                field("top", words_[b]);
                field("textureScale", words_[b + 1]);
                refs("vertices", b + 2, 2);
                break;
            case 4:
            case 5:
            case 6:
                refs("vertices", b, a.length);
                break;
            case 7:
                keptSubtype(d);
                field("angle", words_[b]);
                field("top", words_[b + 1]);
                refs("vertices", b + 2, 2);
                break;
            case 8:
                field("dividerFlags", words_[b]);
                field("dividerValue", words_[b + 1]);
                // The sections start after the two divider words, six references in each.
                groups(b + 2, n, 6);
                break;
            case 9:
                refs("bits", b, a.length);
                break;
            case 10:
                // The texture number alone is ambiguous: 517 is word 5 with subtype 2, but also
                // word 517 with subtype 0. A subtype other than 0 is therefore written beside it.
                if (d.subtype) field("subtype", d.subtype);
                field("texture", int64_t{words_[b]} + 256 * int64_t{d.subtype});
                break;
            case 11:
                keptSubtype(d);
                field("bottom", words_[b]);
                field("top", words_[b + 1]);
                field("uRepeat", words_[b + 2]);
                field("vRepeat", words_[b + 3]);
                refs("vertices", b + 4, 2);
                break;
            case 12:
                field("height", words_[b]);
                // The body's first word is the height, so one fewer than its length are vertices.
                refs("vertices", b + 1, a.length - 1);
                break;
        }
        out_->put('}');
    }
    // For types whose subtype is fixed, only a file that departs from the fixed value gets the
    // key.
    void keptSubtype(AttributeId d) {
        if (d.subtype != fixedAttributeSubtype(d.type)) field("subtype", d.subtype);
    }

    TextBuffer* out_ = nullptr;
    std::vector<std::pair<uint16_t, uint16_t>> points_;
    std::vector<uint16_t> words_;
    RoomAttributes split_;
};

// Rooms handed to the workers: their records' bytes, their flags and prop rules (two bytes a
// room, when the trailer is whole), and the text made of them.
struct RoomBlock {
    // Raw records laid end to end. They have no index, so a worker finds each room by walking from
    // the end of the one before.
    std::string records, flags;
    int64_t rooms = 0;
    // Decides the separator before the block's first line, so a worker can make the text without
    // knowing about other blocks.
    bool first = false;  // holds the list's first room
    TextBuffer text;
};

// Rooms of a block: enough to keep the workers busy, few enough to keep the memory flat.
constexpr int64_t kRoomsPerBlock = 2048;

class JsonPass {
  public:
    // The layout must come from the same file and outlive this object, which keeps only a
    // reference to it.
    JsonPass(ByteSource& source, ByteSink& sink, size_t bufferSize, bool midnight,
             const FileLayout& layout, PassThreads threads)
        : source_(source),
          reader_(source, midnight, bufferSize),
          out_(sink, bufferSize, BufferedWriter::Placement::inStepWithFileOffsets),
          midnight_(midnight),
          layout_(layout),
          threads_(threads) {}

    // sections() has to come first: it moves the reader to the trailer and opens the two windows
    // that trailer() reads. What lies between resumeAt_ and the end of the file is then written as
    // hex, and the key is absent when nothing is left.
    void run() {
        text("{\n\"format\": \"quarlex-psdl\",\n\"version\": 1,\n\"form\": ");
        text(midnight_ ? "\"midnight\"" : "\"midtown\"");
        if (sections() && layout_.trailer != TrailerLayout::none) trailer();
        if (resumeAt_ < layout_.length) {
            text(",\n\"unparsed\": ");
            out_.put('"');
            HexSink hex(out_);
            // If the reader stands exactly at the first unwritten byte, it can stream on. After a
            // failed read it may have gone past that byte, so the bytes are fetched again by
            // offset.
            if (reader_.offset() == resumeAt_) {
                reader_.copyTrailingBytes(hex);
            } else {
                copyAgain(resumeAt_, hex);
            }
            out_.put('"');
        }
        text("\n}\n");
        out_.flush();
    }

  private:
    void text(std::string_view s) { out_.write(s); }
    void number(const char* key, int64_t v) {
        char* p = out_.reserve(64);
        p = line::text(p, ",\n\"");
        p = line::text(p, key);
        p = line::text(p, "\": ");
        out_.commitReserved(line::decimal(p, v));
    }
    // The bytes from offset to the end of the file, read again (the part the reader gave up on).
    void copyAgain(uint64_t offset, ByteSink& sink) {
        std::vector<char> buf(size_t(1) << 16);
        while (offset < layout_.length) {
            const size_t got = source_.readAt(offset, buf.data(), buf.size());
            // The first read saw these bytes: a file that lost them meanwhile is not written half.
            if (got == 0)
                throw Error("« " + source_.name() + " » a raccourci pendant la lecture : octet " +
                            decimalText(static_cast<int64_t>(offset)) + " attendu.");
            // Stops at the length seen by the first read, even if the file has grown since.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(got, layout_.length - offset));
            sink.write(buf.data(), n);
            offset += n;
        }
    }
    // listed_ is shared by all lists, so one must be closed before the next is opened.
    void openList(const char* key) {
        text(",\n\"");
        text(key);
        text("\": [");
        listed_ = 0;
    }
    // Starts the next line of a list.
    void item() { text(listed_++ == 0 ? "\n" : ",\n"); }
    // An empty list closes on the same line, as "[]".
    void closeList() { text(listed_ == 0 ? "]" : "\n]"); }

    // The sections up to the trailer; false when the file ends among them (resumeAt_ is then
    // where the bytes kept as hex start).
    bool sections() {
        // The first 4 bytes are already expressed by "form", so a header that breaks off leaves
        // its hex starting after them.
        resumeAt_ = 4;
        PsdlHeader h;
        try {
            h = reader_.readHeader();
        } catch (const PsdlTruncated&) {
            return false;
        }
        number("headerWord2", h.headerWord2);
        // The header's 12 bytes are now accounted for: the second word has been written, and the
        // vertex count is given by the list or by its own key.
        resumeAt_ = 12;
        if (!records(PsdlReader::RecordKind::vertex, "vertices", "vertexCount", h.vertexCount))
            return false;
        int32_t count;
        if (!countWord([&] { count = reader_.readVertex2Count(); })) return false;
        if (!records(PsdlReader::RecordKind::vertex2Value, "heights", "vertex2Count", count))
            return false;
        if (!countWord([&] { count = reader_.readStoredTextureCount(); })) return false;
        if (!textures(count)) return false;
        PolygonSectionHead head;
        if (!countWord([&] { head = reader_.readPolygonSectionHead(); })) return false;
        number("polygonSectionWord", head.polygonSectionWord);
        return rooms(head.storedPolygonCount);
    }
    template <class Read>
    bool countWord(Read&& read) {
        // Set before the read so that a count that breaks off goes to hex from its first byte, and
        // set again after it to mark the count as consumed.
        resumeAt_ = reader_.offset();
        try {
            read();
        } catch (const PsdlTruncated&) {
            return false;
        }
        resumeAt_ = reader_.offset();
        return true;
    }

    // Vertices or heights: one per line.
    bool records(PsdlReader::RecordKind kind, const char* key, const char* countKey,
                 int32_t count) {
        openList(key);
        const size_t size = PsdlReader::recordSize(kind);
        const bool vertices = kind == PsdlReader::RecordKind::vertex;
        int64_t done = 0;
        bool whole = true;
        try {
            // Records arrive in runs of whole ones, and done counts those written, so it stays
            // right if a later run is cut.
            reader_.readRecordBlocks(kind, 0, 1, entryCount(count),
                                     [&](const char* b, int64_t, int64_t n) {
                                         for (int64_t i = 0; i < n; ++i, b += size) {
                                             char* p = out_.reserve(4 * json::kFloatMax);
                                             p = line::text(p, listed_++ == 0 ? "\n" : ",\n");
                                             p = vertices ? json::floatArray3(p, b)
                                                          : json::floatText(p, le::loadFloat(b));
                                             out_.commitReserved(p);
                                         }
                                         done += n;
                                     });
        } catch (const PsdlTruncated&) {
            whole = false;
        }
        closeList();
        // Also true after a cut, so the JSON still tells how many records the file claimed.
        if (count != done) number(countKey, count);
        // Relies on resumeAt_ being at the start of the section. It advances by whole records
        // only: with 40 vertices of 12 bytes read, it goes from 12 to 492, and the bytes of a
        // partial 41st are kept as hex.
        resumeAt_ += static_cast<uint64_t>(done) * size;
        return whole;
    }

    bool textures(int32_t storedCount) {
        openList("textures");
        int64_t done = 0;
        bool whole = true;
        try {
            for (int64_t i = 1; i <= storedEntryCount(storedCount); ++i) {
                const std::string& name = reader_.readTextureName(i);
                item();
                // A name becomes a plain string only when all its bytes are Windows-1252
                // characters. Otherwise its bytes are written as hex in an object, so that they
                // survive unchanged.
                if (json::allWindows1252(name)) {
                    json::windows1252String(out_, name);
                } else {
                    text("{\"hex\": ");
                    json::hexString(out_, name);
                    out_.put('}');
                }
                ++done;
                // Moved after each complete name, so a name that is cut off stays in the hex from
                // its first byte.
                resumeAt_ = reader_.offset();
            }
        } catch (const PsdlTruncated&) {
            whole = false;
        }
        closeList();
        // The stored count is normally one more than the names: 3 names go with 4, and an empty
        // list with 1. Any other value is written out.
        if (storedCount != done + 1) number("storedTextureCount", storedCount);
        return whole;
    }

    bool rooms(int32_t storedCount) {
        openList("rooms");
        const bool flags = layout_.trailer != TrailerLayout::none;
        if (flags) {
            // The two runs are read through separate windows because each room needs a byte from
            // both. A single window would reload at nearly every step when the runs are long.
            flags_.emplace(source_, layout_.roomsEnd);
            rules_.emplace(source_, layout_.roomsEnd + static_cast<uint64_t>(layout_.rooms) + 1);
        }
        BlockPipeline<RoomBlock, RoomLines>::Shape shape;
        shape.threads = threads_;
        shape.input = &source_;  // the progress follows the rooms' lines written
        // The first function makes the scratch object, the second makes a block's text on a
        // worker, and the third writes it. Only the third touches out_, and the texts must reach
        // it in the order submitted, because their separators are already in place.
        BlockPipeline<RoomBlock, RoomLines> blocks(
            shape, [] { return std::make_unique<RoomLines>(); },
            [flags](RoomBlock& block, RoomLines& lines) {
                block.text.clear();
                const char* b = block.records.data();
                const auto* flagBytes = reinterpret_cast<const uint8_t*>(block.flags.data());
                for (int64_t i = 0; i < block.rooms; ++i) {
                    // Every line but the list's first starts with a comma, so the texts of the
                    // blocks can simply be joined.
                    const char* separator = i == 0 && block.first ? "\n" : ",\n";
                    block.text.advance(line::text(block.text.need(2), separator));
                    b = lines.room(block.text, b, flags ? flagBytes + 2 * i : nullptr);
                }
            },
            [this](RoomBlock& block, size_t) { out_.write(block.text.view()); });
        int64_t p = 1;
        const int64_t last = storedEntryCount(storedCount);
        RoomBlock* block = nullptr;
        // Submits a block that has rooms and lets go of the pointer, since the block then belongs
        // to the pipeline.
        const auto handOn = [&] {
            if (block && block->rooms) blocks.submit(block->records.size());
            block = nullptr;
        };
        // Stops before the room that the file ends in, so the reader is left at that room's first
        // byte. A cutRoom of 0 never matches, as p starts at 1.
        while (p <= last && p != layout_.cutRoom) {
            if (!block) {
                block = &blocks.next();
                block->records.clear();
                block->flags.clear();
                block->rooms = 0;
                block->first = p == 1;
            }
            int64_t next = p;
            // Limits the run to what the block still holds: with 2000 rooms in it and p at 2001,
            // upTo is 2048, which adds 48 rooms.
            const int64_t upTo = std::min(last, p + kRoomsPerBlock - 1 - block->rooms);
            const std::string_view whole = reader_.wholePolygons(&next, upTo, layout_.cutRoom);
            if (!whole.empty()) {
                // Copied at once, because the view lies in the reader's own buffer and the next
                // read may replace it.
                block->records.append(whole);
            } else {
                recordFromReader(p, block->records);
                next = p + 1;
            }
            for (; p < next; ++p) {
                if (flags) {
                    // Indexed by the room number itself, entry 0 being room 0, which trailer()
                    // writes.
                    block->flags.push_back(static_cast<char>(flags_->at(p)));
                    block->flags.push_back(static_cast<char>(rules_->at(p)));
                }
                ++block->rooms;
            }
            if (block->rooms >= kRoomsPerBlock) handOn();
        }
        handOn();
        // All the room text must be written before this thread uses out_ again, or the closing
        // bracket could come before the last rooms.
        blocks.finish();
        resumeAt_ = reader_.offset();
        // The room lines did not pass through item(), so the count is set here for closeList to
        // choose between "[]" and a bracket on a new line.
        listed_ = p - 1;
        closeList();
        const int64_t done = p - 1;
        if (storedCount != done + 1) number("storedPolygonCount", storedCount);
        // False when the loop stopped at the cut room, which keeps run() from looking for a
        // trailer.
        return p > last;
    }

    void field(const char* key, int64_t v) {
        char* p = out_.reserve(kRoom);
        p = line::text(p, ", \"");
        p = line::text(p, key);
        p = line::text(p, "\": ");
        out_.commitReserved(line::decimal(p, v));
    }

    // A room that lies across two fills of the read buffer, read field by field and put back
    // into the bytes of its record.
    void recordFromReader(int64_t number, std::string& records) {
        // Rebuilds the exact layout that RoomLines::room expects: both counts as stored, then the
        // points, then the words. Casting to unsigned keeps the bits of negative values.
        const PolygonHead head = reader_.readPolygonHead(number);
        le::append32(records, static_cast<uint32_t>(head.pointCount));
        le::append32(records, static_cast<uint32_t>(head.attributeCount));
        reader_.readPoints(number, entryCount(head.pointCount), [&](int64_t, PolygonPoint pt) {
            le::append16(records, static_cast<uint16_t>(pt.vertexIndex));
            le::append16(records, static_cast<uint16_t>(pt.linkedPolygon));
        });
        reader_.readAttributeWords(number, 1, entryCount(head.attributeCount),
                                   [&](int64_t, int16_t w) { le::append16(records, uint16_t(w)); });
    }

    void floats(const float* v, int n) {
        // Two bytes a number for the separator and 4 for the brackets. With n at 0, v is not read,
        // so the data of an empty vector will do.
        char* p = out_.reserve(4 + n * (json::kFloatMax + 2));
        *p++ = '[';
        for (int i = 0; i < n; ++i) {
            if (i) p = line::text(p, ", ");
            p = json::floatText(p, v[i]);
        }
        *p++ = ']';
        out_.commitReserved(p);
    }

    // Called only with a whole trailer, so flags_ and rules_ are set. Room 0 has entries in both
    // runs but no line in the room list, hence its own object.
    void trailer() {
        const int64_t rooms = layout_.rooms;
        text(",\n\"room0\": {\"flags\": ");
        char* p = out_.reserve(64);
        p = line::unsignedDecimal(p, flags_->at(0));
        p = line::text(p, ", \"propRule\": ");
        p = line::unsignedDecimal(p, rules_->at(0));
        *p++ = '}';
        out_.commitReserved(p);
        // The windows read the flags and rules by offset, so the reader has not moved from the end
        // of the rooms. It must pass both runs before the midtown parts can be read.
        reader_.skipTrailerBytes(PsdlField::roomFlags, 0, rooms);
        reader_.skipTrailerBytes(PsdlField::propRule, 0, rooms);
        resumeAt_ = reader_.offset();
        if (layout_.trailer == TrailerLayout::midtown) midtownTrailer();
    }

    // Reads strictly in file order. Nothing here catches truncation: the first read walked this
    // trailer to its end, so a file that has shrunk since ends the pass with the exception.
    void midtownTrailer() {
        float v[10];
        // The values lie in the order they are written: 0 to 2 the minimum, 3 to 5 the maximum, 6
        // to 8 the centre and 9 the radius.
        for (int i = 0; i < 10; ++i) v[i] = reader_.readTrailerFloat(PsdlField::bounds, i + 1);
        text(",\n\"bounds\": {\"min\": ");
        floats(v, 3);
        text(", \"max\": ");
        floats(v + 3, 3);
        text(", \"centre\": ");
        floats(v + 6, 3);
        text(", \"radius\": ");
        char* p = out_.reserve(json::kFloatMax);
        out_.commitReserved(json::floatText(p, v[9]));
        text("}");
        openList("propPaths");
        const uint32_t paths = reader_.readTrailer32(PsdlField::propPathCount);
        std::vector<float> lanes;
        // A 64-bit counter, since the stored count may be as high as 4294967295 and a 32-bit one
        // could not pass it.
        for (int64_t path = 1; path <= int64_t{paths}; ++path) {
            item();
            text("{\"flags\": ");
            char* q = out_.reserve(kRoom);
            out_.commitReserved(
                line::unsignedDecimal(q, reader_.readTrailer32(PsdlField::propPathFlags, path)));
            // Both counts come before the lane values, so they are read together and the values
            // split afterwards: with 2 forward and 1 backward, lanes 0 and 1 are forward and lane
            // 2 is backward.
            const int forward = reader_.readTrailerByte(PsdlField::laneCount, path, 1);
            const int backward = reader_.readTrailerByte(PsdlField::laneCount, path, 2);
            lanes.resize(static_cast<size_t>(forward + backward));
            for (int i = 0; i < forward + backward; ++i)
                lanes[size_t(i)] = reader_.readTrailerFloat(PsdlField::laneValue, path, i + 1);
            text(", \"forward\": ");
            floats(lanes.data(), forward);
            text(", \"backward\": ");
            floats(lanes.data() + forward, backward);
            field("word", reader_.readTrailer16(PsdlField::propPathWord, path));
            // Start vertices take places 0 to 3 and end vertices 4 to 7, which is why the loop
            // below reads at 4 * half + i.
            uint16_t ends[8];
            for (int i = 0; i < 4; ++i)
                ends[i] = reader_.readTrailer16(PsdlField::startVertex, path, i + 1);
            for (int i = 0; i < 4; ++i)
                ends[4 + i] = reader_.readTrailer16(PsdlField::endVertex, path, i + 1);
            const int m = reader_.readTrailerByte(PsdlField::pathRoomCount, path);
            // The 56 bytes are for eight numbers of up to five digits, each with its separator.
            // The two kRoom parts hold the keys and the formatter's spare bytes.
            char* p = out_.reserve(2 * kRoom + 56);
            for (int half = 0; half < 2; ++half) {
                p = line::text(p, half == 0 ? ", \"start\": [" : "], \"end\": [");
                for (int i = 0; i < 4; ++i) {
                    if (i) p = line::text(p, ", ");
                    p = line::unsignedDecimal(p, ends[4 * half + i]);
                }
            }
            p = line::text(p, "], \"rooms\": [");
            out_.commitReserved(p);
            for (int i = 1; i <= m; ++i) {
                // Path rooms are signed, so a stored 65535 is written as -1.
                const auto room =
                    static_cast<int16_t>(reader_.readTrailer16(PsdlField::pathRoom, path, i));
                char* r = out_.reserve(kRoom);
                if (i > 1) r = line::text(r, ", ");
                out_.commitReserved(line::decimal(r, room));
            }
            text("]}");
        }
        closeList();
        resumeAt_ = reader_.offset();
    }

    ByteSource& source_;
    PsdlReader reader_;
    BufferedWriter out_;
    bool midnight_;
    const FileLayout& layout_;
    // Offset of the first byte that the JSON does not yet express. Each step moves it only past
    // what it has written, so the hex neither repeats nor drops bytes.
    uint64_t resumeAt_ = 0;
    int64_t listed_ = 0;
    // Empty unless the trailer is whole, in which case rooms() fills both before they are used.
    std::optional<ByteWindow> flags_, rules_;
    PassThreads threads_;
};

// A file of no PSDL form: its first four bytes (fewer in a shorter file) and the rest, in hex.
void writeOtherFile(ByteSource& source, ByteSink& sink, size_t bufferSize) {
    BufferedReader in(source, bufferSize);
    BufferedWriter out(sink, bufferSize);
    char magic[4];
    size_t n = 0;
    // The reader may hand over fewer than 4 bytes at a time, so they are gathered. A shorter file
    // ends the loop early and gives a shorter magic, empty for an empty file.
    while (n < 4) {
        const std::string_view b = in.available();
        if (b.empty()) break;
        const size_t take = std::min(b.size(), 4 - n);
        std::memcpy(magic + n, b.data(), take);
        in.consume(take);
        n += take;
    }
    out.write(
        "{\n\"format\": \"quarlex-psdl\",\n\"version\": 1,\n\"form\": \"other\",\n\"magic\": ");
    json::hexString(out, std::string_view(magic, n));
    out.write(",\n\"unparsed\": \"");
    HexSink hex(out);
    in.copyToEnd(hex);
    out.write("\"\n}\n");
    out.flush();
}

}  // namespace

// quickRead serves the magic and the layout, source the text itself, so both must give the same
// bytes, with source at its start. All the layout is known before the first byte is written.
void writePsdlJson(ByteSource& quickRead, ByteSource& source, ByteSink& sink, PassThreads threads,
                   size_t bufferSize) {
    char magic[4];
    size_t n = 0;
    while (n < 4) {
        const size_t got = quickRead.readSome(magic + n, 4 - n);
        if (got == 0) break;
        n += got;
    }
    // A file of fewer than 4 bytes has no full magic and is treated as one of unknown form.
    const PsdlForm form = n == 4 ? formOfMagic(le::load32(magic)) : PsdlForm::unknown;
    if (!quickRead.rewind()) throw Error("Lecture de « " + quickRead.name() + " » impossible.");
    if (form == PsdlForm::unknown) {
        writeOtherFile(source, sink, bufferSize);
        return;
    }
    const bool midnight = form == PsdlForm::midnight;
    const FileLayout layout = probeLayout(quickRead, midnight, bufferSize);
    // Puts quickRead back at its start, which matters when the same object is also passed as
    // source.
    if (!quickRead.rewind()) throw Error("Lecture de « " + quickRead.name() + " » impossible.");
    JsonPass(source, sink, bufferSize, midnight, layout, threads).run();
}

}  // namespace quarlex
