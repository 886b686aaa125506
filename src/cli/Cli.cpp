/*
 * Runs the command-line program: turns the given words into one run of a command, prints its text
 * and yields the process exit code. A static table ties each command name to its options, its help
 * text and a function, and both the option parser and the help printer read that table. A run
 * first takes the language words out, since later messages are translated, then finds the table
 * row, parses the remaining words into an Invocation, fills in the output paths and calls the
 * row's function. Those functions turn parsed values into option structs and hand them to the
 * command procedures. Failures travel up as exceptions and become exit codes in one place, at the
 * end.
 */
#include "cli/Cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "check/CheckText.h"
#include "cli/CheckJson.h"
#include "cli/Invocation.h"
#include "cli/TerminalProgress.h"
#include "commands/CommandRules.h"
#include "commands/ControlNames.h"
#include "commands/DepuisJson.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/OutputNaming.h"
#include "commands/Reparer.h"
#include "commands/Verifier.h"
#include "commands/VersJson.h"
#include "commands/VersMidtown.h"
#include "common/Error.h"
#include "common/Translate.h"
#include "translation/CommandLineLanguage.h"

namespace quarlex {

namespace {

// One option as a table row. An empty valueName makes parse treat it as a flag and refuse
// "--name=x"; otherwise parse demands a value. Both texts are kept untranslated and go through
// translate when they are printed.
struct OptionDef {
    std::string name;       // without the leading "--"
    std::string valueName;  // empty for a flag
    std::string help;
};

// One command as a table row. naming is what assignOutputPaths receives to choose the output
// paths, and run is called after that, so it may still replace them.
struct CommandDef {
    std::string name;
    Command naming;
    std::string help;
    std::vector<OptionDef> options;
    std::function<CommandResult(Invocation&)> run;
    // The exit code of a run that could not end: 1, or 3 for the check, whose 1 means findings.
    int failedCode = 1;
};

// Accepts decimal digits that fill the whole word. stoull stops at the first character it cannot
// use, so "12x" gives used 2 against a size of 3 and is refused. It would also turn "-1" into a
// huge unsigned number instead of failing, hence the test on the first character.
uint64_t parseSeed(const std::string& text) {
    try {
        size_t used = 0;
        const unsigned long long n = std::stoull(text, &used);
        if (used == text.size() && !text.empty() && text[0] != '-') return n;
    } catch (const std::exception&) {
    }
    // Reached both when the tests above fail and when stoull throws, for no digits at all or a
    // number too large for the type, so these cases give the same usage error.
    throw UsageError(
        fill(translate("Cli", "--seed attend un nombre entier positif : %1"), {shownName(text)}));
}

// Splits on --png: without it the plain draw procedure runs with a NoMap, with it the caller's
// drawPicture takes over with the same options.
CommandResult runDraw(Invocation& in) {
    DrawOptions options;
    options.midnightForm = in.flag("midnight");
    options.writeVrml = in.flag("vrml");
    options.keepReports = in.flag("keep-report");
    // Only the picture of a selection reads the outlines again.
    options.keepOutlines = in.has("polygons");
    // Options that shape the picture are refused when no picture is asked for, rather than
    // ignored, so a forgotten --png shows up as a usage error (exit 2).
    if (!in.has("png")) {
        if (in.has("size") || in.has("polygons") || in.flag("3d") || in.flag("origin") ||
            in.flag("fit")) {
            throw UsageError(
                translate("Cli", "--size, --polygons, --3d, --origin et --fit vont avec --png"));
        }
        NoMap map;
        return dessine(in.paths, options, map, in.progress);
    }
    // The picture is drawn by the program that links Qt Gui (see Cli.h).
    if (!in.drawPicture) throw Error(translate("Cli", "Ce programme ne dessine pas d'image PNG."));
    // The pointer may be null, which the line before turns into an Error; that ends the run with
    // exit code 1, not the 2 of a usage error.
    return in.drawPicture(in, options);
}

// The heights, numbers and polygon stay text here, as typed. updateRefusal judges them together
// before modifie is called, and its message becomes a usage error.
CommandResult runUpdate(Invocation& in) {
    UpdateTexts b;
    b.groundHeight = in.value("ground");
    b.buildingHeight = in.value("buildings");
    b.terrainMinimum = in.value("min");
    b.terrainMaximum = in.value("max");
    b.textureNumber = in.value("texture");
    b.targetPolygon = in.value("polygon");
    b.fixBounds = in.flag("fix-bounds");
    if (const std::optional<std::string> refusal = updateRefusal(b, b.fixBounds))
        throw UsageError(*refusal);
    // Stays empty without --seed, so modifie can tell "no seed given" from a seed of 0.
    std::optional<uint64_t> seed;
    if (in.has("seed")) seed = parseSeed(in.value("seed"));
    return modifie(in.paths, b, seed, in.progress);
}

// --only bounds,no-last,neighbours: the mends named, each once or more.
RepairMends parseMends(const std::string& text) {
    // Starts with nothing selected, so the result holds just the mends that are named. Naming one
    // twice sets the same flag again and does no harm.
    RepairMends m{false, false, false};
    size_t start = 0;
    while (true) {
        // For "bounds,no-last" the first comma is at 6, which gives "bounds" and moves start to 7.
        // The next search finds none, and comma - start is then a huge count that substr cuts to
        // the end of the text, giving "no-last".
        const size_t comma = text.find(',', start);
        const std::string name = text.substr(start, comma - start);
        if (name == "bounds")
            m.bounds = true;
        else if (name == "no-last")
            m.noLast = true;
        else if (name == "neighbours")
            m.neighbours = true;
        else
            throw UsageError(fill(translate("Cli",
                                            "--only attend bounds, no-last ou neighbours, "
                                            "séparés par des virgules : %1"),
                                  {text}));
        // The last name has been handled once no comma follows it. A trailing comma, as in
        // "bounds,", leads to one more turn with start equal to the size; substr then gives an
        // empty name, which is refused above.
        if (comma == std::string::npos) return m;
        start = comma + 1;
    }
}

// Without --only, options.mends keeps the default of RepairOptions; parseMends replaces it as a
// whole, so mends that are not named are off.
CommandResult runRepair(Invocation& in) {
    RepairOptions options;
    if (in.has("only")) options.mends = parseMends(in.value("only"));
    options.dryRun = in.flag("dry-run");
    return repare(in.paths, options, in.progress);
}

// Numbers are passed on as text. The second argument of value is what stands in when the option is
// absent, and these must agree with the defaults quoted in the command table's help: 0, 32 and 0.
CommandResult runHexdump(Invocation& in) {
    DumpTexts b;
    b.headerSkip = in.value("skip", "0");
    b.bytesPerLine = in.value("per-line", "32");
    b.groupSize = in.value("group", "0");
    b.showAscii = in.flag("ascii");
    b.asciiAbove = in.flag("ascii-above");
    b.showAddresses = in.flag("addresses");
    return eha(in.paths, b, in.progress);
}

// A sink that writes to an output stream.
class StreamSink final : public ByteSink {
  public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    // Does not report a failure here. A failed write leaves the stream in its error state, and
    // statusWritten finds it when the run is over.
    void write(const char* data, size_t n) override {
        out_.write(data, static_cast<std::streamsize>(n));
    }

  private:
    // Held by reference, so the stream must outlive the sink.
    std::ostream& out_;
};

// Writes "-verif.txt" as the window does and prints the findings (text or JSON) on the standard
// output, where they are the whole output: the summary is their last line. Exits 1 on a finding
// above "avertissement". No progress line: the findings come while it reads.
CommandResult runCheck(Invocation& in) {
    // The same words object serves the printer and verifie, and both are passed by pointer, so
    // stream, words and the printer must stay alive until verifie has returned.
    CommandResult result;
    StreamSink stream(*in.out);
    // The report is written in French; what the standard output shows, in the interface's
    // language.
    const std::unique_ptr<MessageWords> words = MessageWords::ofInterface();
    if (in.flag("json")) {
        // The path is given as typed, because the writer needs the name's raw bytes to show one
        // that is not UTF-8.
        CheckJsonWriter json(stream, in.paths.inputPath);
        result = verifie(in.paths, in.flag("midnight"), in.progress, &json, nullptr, words.get());
    } else {
        CheckTextWriter text(stream, TextEncoding::utf8Lf, words.get());
        result = verifie(in.paths, in.flag("midnight"), in.progress, &text, nullptr, words.get());
    }
    // runCliWith prints a status that is not empty after the run, which would put stray text
    // behind the JSON object. The exit code in result is left as verifie set it.
    result.status.clear();  // the summary closed the findings already
    return result;
}

// The standard input, for "fromjson -".
class StandardInput final : public ByteSource {
  public:
    // Returns as soon as read gives something, so a pipe may deliver fewer than n bytes; 0 means
    // the end of the input, not a failure.
    size_t readSome(char* buf, size_t n) override {
        for (;;) {
            const ssize_t got = ::read(0, buf, n);
            if (got >= 0) return static_cast<size_t>(got);
            // A signal can interrupt read before any byte arrives (EINTR), and the loop then tries
            // again. Any other error leaves through throwFileError; if that call ever returned,
            // the loop would repeat the failing read.
            if (errno != EINTR) throwFileError("lire", name_, errno);
        }
    }
    const std::string& name() const override { return name_; }

  private:
    // Translated when the object is built, so the interface language must be chosen by then. It
    // is: runCliWith settles the language before it runs a command.
    std::string name_ = translate("Cli", "entrée standard");
};

// tojson: NAME.json beside the file, another path with --output, the standard output with
// --output - (for pipes into jq).
CommandResult runToJson(Invocation& in) {
    // "-" has to be tested before the general case, which would otherwise take it for the path of
    // a file named "-".
    if (in.value("output") == "-") {
        StreamSink stream(*in.out);
        return vers_json(in.paths, in.progress, &stream);
    }
    if (in.has("output")) in.paths.outputPath = in.value("output");
    return vers_json(in.paths, in.progress);
}

// fromjson: NAME.psdl beside the JSON or --output; "-" reads the standard input, and then the
// output must be named. An existing output is replaced only with --force.
CommandResult runFromJson(Invocation& in) {
    // The path from --output replaces the one assignOutputPaths derived from the input name.
    // Refusals come before depuis_json is called, so a wrong combination of words writes nothing.
    FromJsonOptions options;
    options.replaceExisting = in.flag("force");
    if (in.value("output") == "-")
        throw UsageError(
            translate("Cli", "fromjson écrit un fichier PSDL : --output - n'est pas possible"));
    if (in.has("output")) in.paths.outputPath = in.value("output");
    // parse lets "-" through as a file name because it is shorter than three characters. The
    // standard input has no name to derive an output from, so --output is required, and the run
    // gets no progress object.
    if (in.paths.inputPath == "-") {
        if (!in.has("output"))
            throw UsageError(
                translate("Cli", "fromjson - (entrée standard) attend --output FICHIER"));
        StandardInput input;
        return depuis_json(in.paths, options, nullptr, &input);
    }
    return depuis_json(in.paths, options, in.progress);
}

// Built on the first call and kept for the life of the program, so pointers to its rows, such as
// the one runCliWith holds, stay valid. QT_TRANSLATE_NOOP just marks the texts for translation,
// which leaves the table independent of the language. A new option needs a row here, or parse
// refuses it, and a reader in the command's function. Command names must differ, since the lookup
// would keep the last match.
const std::vector<CommandDef>& commands() {
    static const std::vector<CommandDef> table = {
        {"draw",
         Command::draw,
         QT_TRANSLATE_NOOP("Cli",
                           "« &Dessiner » : rapport NOM$.txt (gardé avec --keep-report), contours "
                           "NOM_.txt, NOM2.wrl "
                           "avec --vrml"),
         {{"midnight", "", QT_TRANSLATE_NOOP("Cli", "lire la forme Midnight")},
          {"vrml", "", QT_TRANSLATE_NOOP("Cli", "écrire aussi NOM2.wrl (« Sortie 2.VRML »)")},
          {"keep-report", "",
           QT_TRANSLATE_NOOP("Cli", "garder NOM$.txt et NOM_.txt (comme « $ » dans « * du sol »)")},
          {"png", QT_TRANSLATE_NOOP("Cli", "IMAGE"),
           QT_TRANSLATE_NOOP("Cli", "écrire le dessin de la carte dans IMAGE (PNG)")},
          {"size", QT_TRANSLATE_NOOP("Cli", "LxH"),
           QT_TRANSLATE_NOOP("Cli", "taille de l'image en pixels (449x417 par défaut)")},
          {"3d", "", QT_TRANSLATE_NOOP("Cli", "vue 3D (« 3D Display »)")},
          {"origin", "", QT_TRANSLATE_NOOP("Cli", "lignes d'origine (« Départ (0,0) »)")},
          {"polygons", QT_TRANSLATE_NOOP("Cli", "TEXTE"),
           QT_TRANSLATE_NOOP("Cli", "l'image montre ces polygones (comme « Voir Polygone(s) »)")},
          {"fit", "",
           QT_TRANSLATE_NOOP(
               "Cli",
               "l'image ajustée à la carte, une échelle sur les deux axes (comme la fenêtre)")}},
         runDraw},
        {"check",
         Command::check,
         QT_TRANSLATE_NOOP("Cli",
                           "« Vé&rifier » : ce qui cassera dans le jeu, dans NOM-verif.txt et sur "
                           "la sortie standard "
                           "(sortie 1 s'il y a plus que des avertissements, 3 si elle n'a pas pu "
                           "aller à son terme)"),
         {{"midnight", "",
           QT_TRANSLATE_NOOP(
               "Cli", "la forme Midnight attendue (le fichier est lu dans celle de sa signature)")},
          {"json", "", QT_TRANSLATE_NOOP("Cli", "les constats en JSON")}},
         runCheck,
         3},
        {"vrml",
         Command::vrml,
         QT_TRANSLATE_NOOP("Cli", "« Sortie en &VRML » : NOM.wrl"),
         {{"midnight", "", QT_TRANSLATE_NOOP("Cli", "lire la forme Midnight")}},
         [](Invocation& in) { return genVRML(in.paths, in.flag("midnight"), in.progress); }},
        {"update",
         Command::update,
         QT_TRANSLATE_NOOP("Cli", "« &Exécuter » : NOM2.psdl"),
         {{"ground", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "hauteur du sol (« * du sol »)")},
          {"buildings", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "hauteur des immeubles (« * des Immeubles »)")},
          {"min", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "minimum du générateur de terrain")},
          {"max", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli",
                             "largeur du générateur de terrain (« * Maximum ») : les hauteurs "
                             "tirées au hasard vont "
                             "de --min à --min + --max")},
          {"texture", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "numéro de texture (« Mettre la Texture n° »)")},
          {"polygon", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "sur le polygone n°")},
          {"fix-bounds", "",
           QT_TRANSLATE_NOOP(
               "Cli", "recalculer les bornes d'après les vertex (« Recalculer les limites »)")},
          {"seed", QT_TRANSLATE_NOOP("Cli", "N"),
           QT_TRANSLATE_NOOP("Cli", "graine fixe du générateur, pour refaire un tirage")}},
         runUpdate},
        {"repair",
         Command::repair,
         QT_TRANSLATE_NOOP(
             "Cli",
             "« &Réparer » : NOM-repare.psdl, ce qui se répare sans deviner (bornes, bit de fin, "
             "voisins), "
             "et NOM-repare.txt, la liste des changements"),
         {{"dry-run", "", QT_TRANSLATE_NOOP("Cli", "n'écrire que la liste des changements")},
          {"only", QT_TRANSLATE_NOOP("Cli", "LISTE"),
           QT_TRANSLATE_NOOP(
               "Cli", "les réparations, parmi bounds, no-last, neighbours (toutes par défaut)")}},
         runRepair},
        {"to-midtown",
         Command::toMidtown,
         QT_TRANSLATE_NOOP("Cli", "« &Vers Midtown » : NOM2.bin"),
         {{"keep-trailer", "",
           QT_TRANSLATE_NOOP(
               "Cli",
               "garder la fin du fichier Midnight telle quelle (sans bornes ni chemins Midtown)")}},
         [](Invocation& in) {
             // in.progress is null when no progress line is shown, and the context is built from
             // it as it is.
             ConvertOptions options;
             options.keepTrailer = in.flag("keep-trailer");
             return vers_midtown(in.paths, CommandContext(in.progress), options);
         }},
        {"tojson",
         Command::toJson,
         QT_TRANSLATE_NOOP("Cli",
                           "« Vers &JSON » : NOM.json, la forme JSON sans perte de tout fichier"),
         {{"output", QT_TRANSLATE_NOOP("Cli", "FICHIER"),
           QT_TRANSLATE_NOOP("Cli", "écrire dans FICHIER, ou sur la sortie standard avec -")}},
         runToJson},
        {"fromjson",
         Command::fromJson,
         QT_TRANSLATE_NOOP(
             "Cli",
             "« &Depuis JSON » : NOM.psdl, le fichier que décrit le JSON (FICHIER - : l'entrée "
             "standard), puis le résumé de sa vérification"),
         {{"output", QT_TRANSLATE_NOOP("Cli", "FICHIER"),
           QT_TRANSLATE_NOOP("Cli", "écrire dans FICHIER (obligatoire avec l'entrée standard)")},
          {"force", "", QT_TRANSLATE_NOOP("Cli", "remplacer un FICHIER qui existe déjà")}},
         runFromJson},
        {"hexdump",
         Command::hexDump,
         QT_TRANSLATE_NOOP("Cli", "« E&xe --> Hexa-Ascii » : NOM.asc"),
         {{"skip", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "octets d'en-tête à passer (0 par défaut)")},
          {"per-line", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "octets par ligne (32 par défaut)")},
          {"group", QT_TRANSLATE_NOOP("Cli", "V"),
           QT_TRANSLATE_NOOP("Cli", "octets par groupe (0 : pas de groupes)")},
          {"ascii", "", QT_TRANSLATE_NOOP("Cli", "colonne ASCII")},
          {"ascii-above", "", QT_TRANSLATE_NOOP("Cli", "colonne ASCII au-dessus des chiffres")},
          {"addresses", "", QT_TRANSLATE_NOOP("Cli", "adresses en début de ligne")}},
         runHexdump},
        {"unhex",
         Command::unhex,
         QT_TRANSLATE_NOOP("Cli", "« &Hexa-Ascii --> Exe » : NOM.bin"),
         {},
         [](Invocation& in) { return hae(in.paths, in.progress); }},
    };
    return table;
}

// The help shows the menu captions as the menus show them, without their access-key "&".
std::string withoutAccessKeys(std::string text) {
    // remove shifts the kept characters forward and erase cuts the leftover tail. Each "&" goes,
    // so "E&xe" becomes "Exe", but a help text cannot show a literal "&" either.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// Lines the help texts up in a column: "--midnight" has 10 characters and gets 10 spaces to reach
// 20. A word of 20 or more gets a single space, so it still stands apart from its help.
void printOptions(std::ostream& out, const std::vector<OptionDef>& options) {
    for (const OptionDef& o : options) {
        std::string word = "--" + o.name +
                           (o.valueName.empty() ? "" : " " + translate("Cli", o.valueName.c_str()));
        // The width is counted in bytes, so a translated value name with accented letters would be
        // padded a little short.
        out << "      " << word << std::string(word.size() < 20 ? 20 - word.size() : 1, ' ')
            << withoutAccessKeys(translate("Cli", o.help.c_str())) << "\n";
    }
}

// Feeds the help alone. parse handles --quiet and --help itself and withLanguageChosen removes
// --lang beforehand, so a row added here is shown but not accepted until code handles it.
const std::vector<OptionDef>& commonOptions() {
    static const std::vector<OptionDef> options = {
        {"quiet", "",
         QT_TRANSLATE_NOOP("Cli", "pas de ligne de progression sur la sortie d'erreur")},
        {"help", "", QT_TRANSLATE_NOOP("Cli", "les options de la commande")},
        {"lang", QT_TRANSLATE_NOOP("Cli", "L"),
         QT_TRANSLATE_NOOP("Cli", "la langue des textes : fr ou en (sinon celle du système)")}};
    return options;
}

// Takes the stream as a parameter because the help goes to out when it is asked for and to err
// when the command is missing.
void printHelp(std::ostream& out) {
    out << fill(
        translate("Cli",
                  "Quarlex %1 - fichiers PSDL de Midtown Madness 2 et Midnight\n\n"
                  "Usage : quarlex-cli COMMANDE [OPTIONS] FICHIER\n"
                  "Les fichiers produits sont écrits à côté de FICHIER (NOM : son nom avant "
                  "le premier point).\n\n"
                  "Commandes :\n"),
        {QUARLEX_VERSION_TEXT});
    // The commands and their options come from the table that parse uses, so the help cannot list
    // other ones than the parser knows.
    for (const CommandDef& c : commands()) {
        out << "  " << c.name << "\n      " << withoutAccessKeys(translate("Cli", c.help.c_str()))
            << "\n";
        printOptions(out, c.options);
    }
    out << translate("Cli", "\n  Toute commande accepte aussi :\n");
    printOptions(out, commonOptions());
    out << translate(
        "Cli",
        "\n  --help       cette aide\n  --version    la version\n"
        "\nCodes de sortie : 0 réussite ; 1 erreur (aucun fichier n'est laissé à moitié écrit : "
        "une sortie\n"
        "que la commande n'a pas menée à bien reste telle qu'elle était) ; 2 mauvais usage.\n"
        "check : 0 rien de plus grave qu'un avertissement ; 1 un constat plus grave ; 2 mauvais "
        "usage ;\n"
        "3 la vérification n'a pas pu aller à son terme (fichier absent, illisible ou pas un "
        "fichier PSDL,\n"
        "sortie impossible à écrire). repair : 0 quand il a écrit ou n'avait rien à réparer.\n"
        "\nConstats de check (code, niveau, ce qu'il signale) :\n");
    // The rules come from checkRules, with the code padded to 17 columns in the way printOptions
    // pads to 20. Severity and meaning are looked up in the "Check" translation context, the
    // line's pattern in "Cli". The std::string copies give translate a terminated text and live
    // until the statement ends.
    for (const RuleInfo& r : checkRules()) {
        const std::string code(r.code);
        out << "  " << code << std::string(code.size() < 17 ? 17 - code.size() : 1, ' ')
            << fill(translate("Cli", "%1 : %2\n"),
                    {translate("Check", std::string(severityName(r.severity)).c_str()),
                     translate("Check", std::string(r.meaning).c_str())});
    }
}

void printCommandHelp(std::ostream& out, const CommandDef& c) {
    out << fill(translate("Cli", "Usage : quarlex-cli %1 [OPTIONS] FICHIER\n"), {c.name})
        << withoutAccessKeys(translate("Cli", c.help.c_str())) << "\n";
    // The heading is left out for a command without options of its own, such as unhex; the common
    // options are listed in either case.
    if (!c.options.empty()) out << translate("Cli", "\nOptions :\n");
    printOptions(out, c.options);
    printOptions(out, commonOptions());
}

// Sorts the words after the command name into flags, values and one input file, checked against
// the command's own options. Throws UsageError on an unknown option, a missing or unwanted value,
// or a file count other than one. Output paths, progress and streams are left for runCliWith to
// fill in.
Invocation parse(const CommandDef& def, const std::vector<std::string>& args) {
    Invocation in;
    std::vector<std::string> files;
    bool optionsEnded = false;
    // args[0] is the command name, so the words start at 1.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "-h") {  // as --help, for every command
            in.wantsHelp = true;
            continue;
        }
        // A word is an option when it starts with "--" and has at least one more character. "-"
        // therefore counts as a file, which fromjson needs for the standard input, and so does a
        // word with a single dash. After "--", a name such as "--x.psdl" is taken as a file too.
        if (optionsEnded || a.size() < 3 || a.rfind("--", 0) != 0) {
            if (a == "--") {
                optionsEnded = true;
                continue;
            }
            files.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        const size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        // Cuts at the first "=", so "--output=a=b" gives the name "output" and the value "a=b".
        // The value must be taken first, because name is then shortened in place.
        if (inlineValue) value = name.substr(eq + 1), name = name.substr(0, eq);
        // With a value attached, as in "--help=x", the word falls through to the option lookup and
        // is refused there as unknown; --quiet below behaves alike.
        if (name == "help" && !inlineValue) {
            in.wantsHelp = true;
            continue;
        }
        if (name == "quiet" && !inlineValue) {
            in.quiet = true;
            continue;
        }
        const OptionDef* option = nullptr;
        for (const OptionDef& o : def.options) {
            if (o.name == name) option = &o;
        }
        if (!option)
            throw UsageError(fill(translate("Cli", "option inconnue pour %1 : --%2"),
                                  {def.name, shownName(name)}));
        if (option->valueName.empty()) {
            if (inlineValue)
                throw UsageError(fill(translate("Cli", "--%1 ne prend pas de valeur"), {name}));
            in.flags.insert(name);
        } else {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    throw UsageError(fill(translate("Cli", "--%1 attend une valeur %2"),
                                          {name, translate("Cli", option->valueName.c_str())}));
                // The next word is taken whatever it looks like, and ++i keeps the loop from
                // reading it again. This is what lets "--min -5" and "--output -" work.
                value = args[++i];
            }
            // An option given twice keeps its last value.
            in.values[name] = value;
        }
    }
    // Must come before the file count, so that "draw --help" works without a file. Option errors
    // met in the loop have already been thrown by then, even when help was asked for.
    if (in.wantsHelp) return in;
    if (files.size() != 1)
        throw UsageError(fill(translate("Cli", "%1 attend un seul FICHIER"), {def.name}));
    in.paths.inputPath = files.front();
    return in;
}

// Whether the text written to out has reached it; when it could not be written (a full disk, a
// closed pipe) err says so: a run whose report is lost has not succeeded. filesWritten: the
// command's files are in place all the same, which the message must not hide.
bool statusWritten(std::ostream& out, std::ostream& err, bool filesWritten = false) {
    // Flushing pushes buffered text out, so a full disk or closed pipe shows up now rather than
    // after the exit code is settled. A write that failed earlier also counts, since the stream
    // keeps its error state.
    if (out.flush()) return true;
    if (filesWritten) {
        err << translate(
            "Cli",
            "La commande a abouti et les fichiers sont écrits, mais le texte de sortie "
            "n'a pas pu être écrit en entier sur la sortie standard.\n");
    } else {
        err << translate("Cli", "Impossible d'écrire le texte d'état sur la sortie standard.\n");
    }
    return false;
}

// Takes "--lang fr|en" (or "--lang=fr|en") out of the words before "--" and makes the interface
// speak it, else the environment's language. A wrong language is a usage error, in the
// environment's language.
std::vector<std::string> withLanguageChosen(std::vector<std::string> args) {
    // Set first, so that the errors thrown below already have a language to be written in.
    useCommandLineLanguage(commandLineSystemLanguage());
    for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        std::string code;
        size_t words = 1;
        if (args[i] == "--lang") {
            if (i + 1 >= args.size()) throw UsageError(translate("Cli", "--lang attend fr ou en"));
            code = args[i + 1], words = 2;
        } else if (args[i].rfind("--lang=", 0) == 0) {
            // 7 is the length of "--lang=". An empty rest goes to languageNamed like any other
            // code.
            code = args[i].substr(7);
        } else {
            continue;
        }
        const std::optional<Language> language = languageNamed(code);
        if (!language)
            throw UsageError(
                fill(translate("Cli", "--lang attend fr ou en : %1"), {shownName(code)}));
        // Takes effect at once; with several --lang words each is applied in turn and the last one
        // stays.
        useCommandLineLanguage(*language);
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + words));
        // The erased words' place now holds the next word, so i steps back to meet the loop's ++i.
        // With "check --lang en a.psdl", i goes from 1 to 0 and back to 1, now at "a.psdl". At i =
        // 0 the unsigned value wraps round and ++i brings it back to 0.
        --i;
    }
    return args;
}

}  // namespace

// Exit codes are settled here: 2 for wrong usage, the command's failedCode for a run that could
// not end or whose text was lost, otherwise the code the command returned.
int runCliWith(const std::vector<std::string>& givenArgs, std::ostream& out, std::ostream& err,
               const CliProgress& progress, PictureDraw drawPicture) {
    // Declared outside the try because the rest of the function reads it. A bad --lang is reported
    // before any command is looked up.
    std::vector<std::string> args;
    try {
        args = withLanguageChosen(givenArgs);
    } catch (const UsageError& e) {
        err << fill(translate("Cli", "quarlex-cli : %1\n"), {e.what()});
        return 2;
    }
    // Checked after the language words are gone, so "--lang en" alone also ends here, with the
    // help in English. It goes to err with code 2, since no command was given.
    if (args.empty()) {
        printHelp(err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(out);
        return statusWritten(out, err) ? 0 : 1;
    }
    if (args[0] == "--version") {
        out << "quarlex-cli " QUARLEX_VERSION_TEXT "\n";
        return statusWritten(out, err) ? 0 : 1;
    }
    const CommandDef* def = nullptr;
    for (const CommandDef& c : commands()) {
        if (c.name == args[0]) def = &c;
    }
    // Worked out before the try so that the handlers below can use it. It also covers an unknown
    // command, for which def is null.
    const int failedCode = def ? def->failedCode : 1;
    try {
        if (!def)
            throw UsageError(
                fill(translate("Cli", "commande inconnue : %1 (voir quarlex-cli --help)"),
                     {shownName(args[0])}));
        Invocation in = parse(*def, args);
        if (in.wantsHelp) {
            printCommandHelp(out, *def);
            return statusWritten(out, err) ? 0 : 1;
        }
        // Has to come after parse, which sets the input path, and before run, where --output may
        // replace the path chosen here.
        assignOutputPaths(in.paths, def->naming);
        // Declared inside the try, so when the command throws, the line is destroyed before a
        // handler prints its error. in.progress points into it and must not be used after the
        // reset.
        std::optional<TerminalProgress> line;
        if (progress.errIsTerminal && !in.quiet) line.emplace(err, def->name, progress.showAfterMs);
        in.progress = line ? &*line : nullptr;
        in.out = &out;
        in.drawPicture = drawPicture;
        const CommandResult result = def->run(in);
        line.reset();  // wiped before the closing text
        if (!result.status.empty()) out << result.status << "\n";
        // A command that succeeded still fails here if its text could not be written: check then
        // gives 3, so that the loss is not mistaken for findings, and the others give 1.
        if (!statusWritten(out, err, true)) return failedCode;
        return result.exitCode;
    } catch (const UsageError& e) {
        // This handler must stay ahead of the one for Error, and bad_alloc ahead of
        // std::exception, because the first handler that matches is taken.
        err << fill(translate("Cli", "quarlex-cli : %1\n"), {forCommandLine(e.what())});
        return 2;
    } catch (const Error& e) {
        err << forCommandLine(e.what()) << "\n";
        return failedCode;
    } catch (const std::bad_alloc&) {
        err << translate("Cli",
                         "Mémoire insuffisante : la commande a été abandonnée, aucun fichier n'a "
                         "été modifié.\n");
        return failedCode;
    } catch (const std::exception& e) {
        // Last resort for other standard exceptions, so they too end in a message and an exit
        // code.
        err << fill(translate("Cli", "Erreur inattendue : %1\n"), {e.what()});
        return failedCode;
    }
}

}  // namespace quarlex
