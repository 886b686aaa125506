// Writes the seed corpus of every fuzz target, a few small inputs each, from the tests' PSDL
// builder: quarlex_fuzz_seeds <folder> writes <folder>/<target>/<seed>.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/ByteIo.h"
#include "json/PsdlToJson.h"
#include "support/CheckCity.h"
#include "support/PsdlBuilder.h"

using quarlex::test::BuiltPolygon;
using quarlex::test::PsdlBuilder;

namespace {

// An empty file of the form: "PSD1" for the Midnight form, "PSD0" for the Midtown form.
PsdlBuilder formed(bool midnight) {
    return PsdlBuilder().header(midnight ? 0x31445350 : 0x30445350, 2);
}

// A small city: four vertices, two Vertex2 heights, two textures, two polygons whose attribute
// words hold the header word 80, a texture, a break and vertex references.
PsdlBuilder city(bool midnight) {
    PsdlBuilder b = formed(midnight);
    b.vertex(0, 0, 0).vertex(100, 2.5f, 0).vertex(100, 0, 100).vertex(-20.5f, 7, 100);
    b.vertex2(10).vertex2(12.5f);
    if (midnight) {
        b.midnightTexture("route", 'x').midnightTexture("", '\0');
    } else {
        b.texture("route").texture("mur");
    }
    b.polygon({{0, 1}, {1, 2}, {2, -1}}, {80, 1, 3, 1, 2, 0});
    b.polygon({{2, 0}, {3, 0}, {0, 0}, {-1, 0}}, {80, 2, 0, 1});
    return b;
}

std::vector<std::pair<std::string, std::string>> psdlFiles(bool midnight) {
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("ville", city(midnight).bytes());
    files.emplace_back("ville-fin", city(midnight).trailing("fin du fichier").bytes());
    files.emplace_back("vide", formed(midnight).bytes());
    {
        PsdlBuilder b = formed(midnight);
        b.vertex(1, 2, 3).storedTextureCount(0).storedPolygonCount(-5).trailing("reste");
        files.emplace_back("comptes-negatifs", b.bytes());
    }
    {
        PsdlBuilder b = formed(midnight);
        b.vertex(1, 2, 3).vertexCount(2000000000);
        files.emplace_back("compte-enorme", b.bytes());
    }
    {
        PsdlBuilder b = formed(midnight);
        b.vertex(5, 5, 5);
        BuiltPolygon p{{{0, 0}}, {80, 1}, 1000000, std::nullopt};
        b.polygon(p);
        files.emplace_back("points-manquants", b.bytes());
    }
    {
        PsdlBuilder b = formed(midnight);
        b.textureEntry(255, std::string(midnight ? 256 : 255, 'T'));
        files.emplace_back("texture-255", b.bytes());
    }
    std::string cut = city(midnight).bytes();
    files.emplace_back("coupe", cut.substr(0, cut.size() / 2));
    return files;
}

class Writer {
  public:
    explicit Writer(std::filesystem::path root) : root_(std::move(root)) {}
    void seed(const std::string& target, const std::string& name, const std::string& bytes) {
        write(target, name, bytes);
        // The file-system target takes the same inputs after the number of their command.
        static const std::map<std::string, int> commandNumbers = {
            {"fuzz_dessine", 0},      {"fuzz_genvrml", 1},  {"fuzz_modifie", 2},
            {"fuzz_vers_midtown", 3}, {"fuzz_hex_dump", 4}, {"fuzz_hex_text", 5}};
        if (const auto it = commandNumbers.find(target); it != commandNumbers.end()) {
            write("fuzz_commands", target.substr(5) + "-" + name,
                  std::string(1, char(it->second)) + bytes);
        }
    }
    int count() const { return count_; }

  private:
    void write(const std::string& target, const std::string& name, const std::string& bytes) {
        const std::filesystem::path dir = root_ / target;
        std::filesystem::create_directories(dir);
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        ++count_;
    }

    std::filesystem::path root_;
    int count_ = 0;
};

std::string jsonOf(const std::string& file) {
    quarlex::MemoryByteSource source(file);
    quarlex::StringSink sink;
    quarlex::writePsdlJson(source, source, sink);
    return sink.bytes;
}

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage : quarlex_fuzz_seeds DOSSIER\n");
        return 2;
    }
    Writer w(argv[1]);

    for (const auto& [name, file] : psdlFiles(false))
        w.seed("fuzz_psdl_reader", name + ".psdl", file);
    for (const auto& [name, file] : psdlFiles(true))
        w.seed("fuzz_psdl_reader", "nuit-" + name + ".psdl", file);

    // Converter: one byte (an earlier output or not), then the file.
    for (const auto& [name, file] : psdlFiles(true))
        w.seed("fuzz_vers_midtown", name, bytes({1}) + file);
    w.seed("fuzz_vers_midtown", "midtown-ville", bytes({0}) + city(false).bytes());

    // Updater: six indices into the table of box texts (sol, immeubles, minimum, maximum,
    // texture, polygone), one byte for an earlier output, then the file.
    const std::string groundAndTexture = bytes({3, 0, 0, 0, 10, 18, 1});
    const std::string everything = bytes({3, 6, 19, 15, 10, 18, 0});
    const std::string refused = bytes({8, 0, 0, 0, 0, 0, 1});
    for (const auto& [name, file] : psdlFiles(false))
        w.seed("fuzz_modifie", name, groundAndTexture + file);
    w.seed("fuzz_modifie", "tout", everything + city(false).bytes());
    w.seed("fuzz_modifie", "case-refusee", refused + city(false).bytes());
    w.seed("fuzz_modifie", "texture-seule",
           bytes({0, 0, 0, 0, 21, 2, 1}) + city(false).trailing("x").bytes());
    // Texture settings that the file refuses, a texture reference of subtype 1, a Midnight file.
    w.seed("fuzz_modifie", "polygone-absent", bytes({0, 0, 0, 0, 18, 15, 1}) + city(false).bytes());
    w.seed("fuzz_modifie", "texture-absente", bytes({0, 0, 0, 0, 3, 18, 1}) + city(false).bytes());
    w.seed("fuzz_modifie", "premier-attribut-route",
           bytes({0, 0, 0, 0, 18, 18, 1}) +
               formed(false).texture("route").polygon({{0, 0}}, {7, 1}).bytes());
    w.seed("fuzz_modifie", "sous-type-1",
           bytes({0, 0, 0, 0, 10, 18, 0}) + formed(false)
                                                .vertex(1, 2, 3)
                                                .texture("route")
                                                .texture("mur")
                                                .polygon({{0, 0}}, {0xD1, 1, 0})
                                                .bytes());
    w.seed("fuzz_modifie", "nuit", groundAndTexture + city(true).bytes());

    for (const char* text : {"12,5", " -3.5e2 ", ".5", "5.", "abc", "1e400", "+7", "1,5e-3", "-",
                             "2.5e", "0x10", "1e-330"}) {
        static int n = 0;
        w.seed("fuzz_box_number", "texte-" + std::to_string(++n), text);
    }

    // Hex text: one byte (an earlier output or not), then the text.
    const char* const texts[] = {
        "48656C6C6F0D0A\r\n* Nombre d'octets total : d\xE9"
        "cimal=7 - hexa=7\r\n",
        "@00000000| 4865 6C6C *Hell\r\n@00000004| 6F0D 0A *o\x02\x02\r\n",
        "*H e l l \r\n48656C6C\r\n*o \x02 \r\n6F0D\r\n\r\n",
        "4 1\r\n41*42\r\n*41\r\n00\r\n0D0A\n",
        "0a\r\n",
        "414\r\n",
        "41\r42\r\n",
        "@12|",
        "@|41\r\n",
        "",
    };
    int textNumber = 0;
    for (const char* t : texts)
        w.seed("fuzz_hex_text", "texte-" + std::to_string(++textNumber),
               bytes({textNumber & 1}) + t);

    // Dump: indices of the header, line and group boxes, the ticks (ASCII, above, addresses,
    // earlier output), then the bytes.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    w.seed("fuzz_hex_dump", "simple", bytes({0, 0, 0, 0}) + "Hello\r\n");
    w.seed("fuzz_hex_dump", "groupes-ascii-adresses", bytes({0, 2, 3, 5}) + "Hello\r\n");
    w.seed("fuzz_hex_dump", "ascii-dessus", bytes({0, 2, 3, 3 | 8}) + "Hello\r\n");
    w.seed("fuzz_hex_dump", "tous-les-octets", bytes({3, 6, 2, 7}) + all);
    w.seed("fuzz_hex_dump", "en-tete-trop-long", bytes({7, 0, 0, 4}) + "abc");
    w.seed("fuzz_hex_dump", "vide", bytes({0, 3, 1, 1}));

    // Drawing: one byte (bit 0 Midnight, 1 VRML, 2 reports kept, 3 "$ " in the box, 4-6 earlier
    // report, outline and VRML files), then the file. VRML export: one byte (bit 0 Midnight,
    // bit 1 an earlier VRML file), then the file.
    for (bool midnight : {false, true}) {
        for (const auto& [name, file] : psdlFiles(midnight)) {
            const int form = midnight ? 1 : 0;
            w.seed("fuzz_dessine", (midnight ? "nuit-" : "") + name,
                   bytes({form | 2 | 4 | 0x70}) + file);
            w.seed("fuzz_genvrml", (midnight ? "nuit-" : "") + name, bytes({form | 2}) + file);
        }
    }
    // The other form, and files that are no PSDL file (a whole header, and a header cut short).
    for (const auto& [name, file] : std::vector<std::pair<std::string, std::string>>{
             {"autre-forme", city(true).bytes()},
             {"pas-psdl", "root:x:0:0:root:/root:/bin/bash\n"},
             {"pas-psdl-court",
              "\x7F"
              "ELF\x02\x01"}}) {
        w.seed("fuzz_dessine", name, bytes({2 | 4 | 0x70}) + file);
        w.seed("fuzz_genvrml", name, bytes({2}) + file);
        w.seed("fuzz_psdl_reader", name + ".psdl", file);
    }
    w.seed("fuzz_vers_midtown", "pas-psdl", bytes({1}) + "root:x:0:0:root:/root:/bin/bash\n");
    w.seed("fuzz_dessine", "sans-rapport", bytes({0x10}) + city(false).bytes());
    w.seed("fuzz_dessine", "rapport-sans-vrml", bytes({4}) + city(false).bytes());

    // Viewer: one byte (bit 0: the 3D view), the getpoly text, then one outline string a line.
    const std::string outlines =
        "\n0 0 0 100 0 -2 100 100 0 \n:5 5 -1 6 6 -1 :7 7 0 \n10 20 -30 :40 50 -60 70 80 -90 \n\n";
    for (const char* selection : {"1", "1 2 3", "1-3", "2 - 4", "3-1", "0", "5", "-3", "1  2", " 1",
                                  "", "1-3-5", "2,5", "1 x"}) {
        static int n = 0;
        w.seed("fuzz_voirpol", "selection-" + std::to_string(++n),
               bytes({n & 1}) + selection + outlines);
    }

    // Check: one byte (bit 0 Midnight), then the file; the check's own city, clean and with
    // faults, cut inside its trailer, the files of the other targets and the hostile shapes.
    for (bool midnight : {false, true}) {
        for (const auto& [name, file] : psdlFiles(midnight)) {
            w.seed("fuzz_check", (midnight ? "nuit-" : "") + name,
                   bytes({midnight ? 1 : 0}) + file);
        }
    }
    {
        using quarlex::test::CheckCity;
        w.seed("fuzz_check", "ville-propre", bytes({0}) + CheckCity().bytes());
        CheckCity faults;
        faults.rooms[0].points = {{0, 0}, {1, 2}, {2, 0}, {3, 0},  {0, 0},
                                  {7, 0}, {8, 0}, {9, 0}, {10, 0}, {7, 0}};
        faults.rooms[1].points = {{1, 0}, {4, 0}, {6, 0}, {4, 0}, {5, 0}, {2, 0}};
        faults.rooms[1].attributeWords = {81, 0, 104, 1, 2};
        faults.trailer.paths[0].rooms = {3, -2, 0};
        faults.after = "Updated by QuarlexGenerated by Quar";
        w.seed("fuzz_check", "ville-fautes", bytes({0}) + faults.bytes());
        const std::string whole = CheckCity().bytes();
        w.seed("fuzz_check", "ville-fin-coupee", bytes({0}) + whole.substr(0, whole.size() - 30));
        CheckCity night;
        night.magic = 0x31445350;
        night.midnight = true;
        w.seed("fuzz_check", "nuit-propre", bytes({1}) + night.bytes());
    }
    // Repair: one byte (the mends: bits 0-2, none for all), then the check's city with a fault
    // of each kind the repair mends or lists, and the files of the other targets.
    for (const auto& [name, file] : psdlFiles(false))
        w.seed("fuzz_repair", name, bytes({0}) + file);
    {
        using quarlex::test::CheckCity;
        CheckCity faults;
        faults.rooms[0].attributeWords[2] = quarlex::test::attributeId(6, 2);
        faults.rooms[0].points[1].second = 0;
        faults.rooms[0].points[3].second = 2;
        faults.trailer.bounds[3] = 5;
        w.seed("fuzz_repair", "ville-fautes", bytes({0}) + faults.bytes());
        w.seed("fuzz_repair", "ville-fautes-bornes", bytes({1}) + faults.bytes());
        faults.rooms.push_back({{{2, 0}, {1, 0}, {7, 0}}, {}, {}, {}});
        faults.withTrailer = false;
        w.seed("fuzz_repair", "ville-trois-sans-fin", bytes({6}) + faults.bytes());
    }
    // The check's hostile shapes, small enough for the fuzzer to run them often: a room whose every
    // corner is a spike with neighbours 0 and 65535, a room of one dense fan and one cut inside a
    // fan of 65,535 vertices, a polygon count of 2^31 - 1 in 28 bytes, a keyhole slit in a room of
    // 100 corners.
    {
        PsdlBuilder b = formed(false);
        b.vertex(0, 0, 0).vertex(10, 0, 0).vertex(10, 0, 0.05f).texture("route");
        BuiltPolygon spikes;
        for (int k = 0; k < 400; ++k)
            spikes.points.push_back({int16_t(k % 4 == 3 ? 2 : k % 2), int16_t(k % 2 ? -1 : 0)});
        spikes.attributeWords = {int16_t(0x80 | 10 << 3), 1};
        w.seed("fuzz_check", "pointes", bytes({0}) + b.polygon(spikes).bytes());
    }
    {
        PsdlBuilder b = formed(false);
        b.vertex(0, 0, 0).vertex(10, 0, 0).vertex(10, 0, 10).texture("route");
        BuiltPolygon dense{{{0, 0}, {1, 0}, {2, 0}}, {int16_t(0x80 | 6 << 3), 300}, {}, {}};
        dense.attributeWords.resize(304, 700);
        BuiltPolygon cut{{{0, 0}, {1, 0}, {2, 0}}, {int16_t(0x80 | 6 << 3), -1}, {}, 65539};
        cut.attributeWords.resize(200, 900);
        w.seed("fuzz_check", "attributs-comptes",
               bytes({0}) + b.polygon(dense).polygon(cut).bytes());
    }
    w.seed("fuzz_check", "compte-polygones-enorme",
           bytes({0}) + formed(false).storedTextureCount(0).storedPolygonCount(INT32_MAX).bytes());
    {
        PsdlBuilder b = formed(false);
        b.vertex(0, 0, 0).vertex(100, 0, 0).vertex(100, 0, 100).vertex(0, 0, 100);
        b.vertex(30, 0, 30).vertex(30, 0, 70).vertex(70, 0, 70).vertex(70, 0, 30).texture("route");
        BuiltPolygon keyhole{{{0, 0}}, {int16_t(0x80 | 10 << 3), 1}, {}, {}};
        for (int k = 1; k <= 100; ++k) {
            keyhole.points.push_back({int16_t(7 + k), 0});
            b.vertex(100.0f * float(k) / 101, 0, 0);
        }
        for (const int16_t v : {1, 2, 3, 0, 4, 5, 6, 7, 4}) keyhole.points.push_back({v, 0});
        w.seed("fuzz_check", "fente-clef", bytes({0}) + b.polygon(keyhole).bytes());
    }
    w.seed("fuzz_check", "pas-psdl-court",
           bytes({0}) +
               "\x7F"
               "ELF\x02\x01");

    // The JSON form: one byte (the buffer size), then the file; and the JSON texts of files.
    {
        using quarlex::test::CheckCity;
        std::vector<std::pair<std::string, std::string>> files = psdlFiles(false);
        for (auto& [name, file] : psdlFiles(true)) files.emplace_back("nuit-" + name, file);
        CheckCity faults;
        faults.rooms[1].attributeWords = {81, 0, 104, 1, 2};
        faults.rooms[0].attributeWords = {0x1250, 3, 0x30, 1, 0, 1, 2, 3, 7, 0};
        files.emplace_back("ville-propre", CheckCity().bytes());
        files.emplace_back("ville-fautes", faults.bytes());
        files.emplace_back("pas-psdl", "root:x:0:0:root:/root:/bin/bash\n");
        for (const auto& [name, file] : files) {
            w.seed("fuzz_json_roundtrip", name, bytes({int(name.size() % 12)}) + file);
            w.seed("fuzz_json_reader", name + ".json", jsonOf(file));
        }
        const std::string clean = jsonOf(CheckCity().bytes());
        w.seed("fuzz_json_reader", "recompute.json",
               clean.substr(0, clean.find("\"bounds\"")) + "\"bounds\": \"recompute\",\n" +
                   clean.substr(clean.find("\"propPaths\"")));
    }

    std::printf("%d graines écrites dans %s\n", w.count(), argv[1]);
    return 0;
}
