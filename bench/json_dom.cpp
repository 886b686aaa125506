// The JSON form read as one document by nlohmann-json (the library of "check --json"), for the
// benchmark of fromjson: what a DOM reader costs on the same text. Usage: json_dom FILE.json
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: json_dom FILE.json\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::printf("%zu rooms\n", doc["rooms"].size());
    return 0;
}
