// The picture of draw --png (Qt Gui) and runCli, which draws it in this process.
#include <QBuffer>
#include <QByteArray>
#include <optional>

#include "cli/Cli.h"
#include "cli/Invocation.h"
#include "commands/CommandRules.h"
#include "commands/Dessine.h"
#include "common/Error.h"
#include "common/Translate.h"
#include "view/MapDrawing.h"
#include "view/MapGeometry.h"
#include "view/PolygonViewer.h"
#include "view/picture/MovedViewRenderer.h"
#include "view/picture/QImageSurface.h"

namespace quarlex {

namespace {

// The default size of the drawing area, in pixels.
constexpr int kAreaWidth = 449, kAreaHeight = 417;

// Splits at the first x. Whatever does not fit, including a part on which stoi throws, falls
// through to the one UsageError at the end.
QSize parseSize(const std::string& text) {
    const size_t x = text.find('x');
    try {
        if (x != std::string::npos) {
            size_t used1 = 0, used2 = 0;
            const int w = std::stoi(text.substr(0, x), &used1);
            const int h = std::stoi(text.substr(x + 1), &used2);
            // stoi stops quietly at the first character it cannot use, so each count must cover
            // its whole part: 800x600 uses 3 and 3 characters and passes, while 800x600px has 5
            // characters after the x but uses only 3 and is refused.
            if (used1 == x && used2 == text.size() - x - 1 && w > 0 && h > 0 && w <= 20000 &&
                h <= 20000) {
                return {w, h};
            }
        }
    } catch (const std::exception&) {
    }
    throw UsageError(fill(translate("Cli",
                                    "--size attend LARGEURxHAUTEUR en pixels (de 1 à 20000), par "
                                    "exemple 800x600 : %1"),
                          {shownName(text)}));
}

// The PNG is encoded in memory first, so a failed encoding throws before any of its bytes reach
// the output file.
QByteArray pngBytes(const QImage& image, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error(fill(translate("Cli", "Impossible de produire l'image PNG « %1 »."),
                         {shownName(path)}));
    return bytes;
}

// dessine drives the run: it sends the map requests as it reads, then calls the callback below to
// fill the PNG. The callback captures these locals by reference, which works because it is called
// before dessine returns.
CommandResult drawPicture(Invocation& in, const DrawOptions& options) {
    const std::string pngPath = in.value("png");
    const QSize size =
        in.has("size") ? parseSize(in.value("size")) : QSize(kAreaWidth, kAreaHeight);
    QImageSurface surface(size);
    MapDrawing map(surface, {in.flag("3d"), in.flag("origin")});
    // Fitted, the map's geometry is kept as it is read and the picture drawn from it at the end.
    const bool fit = in.flag("fit");
    const auto projection =
        in.flag("3d") ? MapGeometry::Projection::oblique : MapGeometry::Projection::plan;
    std::optional<MapGeometry> geometry(std::in_place, projection);
    MapGeometryRecorder recorder(*geometry, in.flag("origin"));
    // The picture is made and written with the other outputs, before any of them replaces a file.
    AddedOutput picture{
        pngPath, [&](ByteSink& file, const PolygonOutlines& outlines) {
            if (in.has("polygons")) {
                // A refusal is thrown from inside the callback, before dessine commits its
                // outputs, so the message can say that no file was written.
                if (const auto refusal = voirpol(in.value("polygons"), outlines, in.flag("3d"),
                                                 surface, fit ? &geometry : nullptr)) {
                    throw Error(fill(translate("Cli",
                                               "%1 : rien n'a été écrit, ni l'image « %2 » ni "
                                               "les autres fichiers."),
                                     {*refusal, shownName(pngPath)}));
                }
            }
            if (fit) {
                // The geometry is closed only after voirpol, which is handed it too when fitting.
                // The fitted picture then replaces whatever the surface held.
                geometry->finish();
                surface = fittedPicture(*geometry, size);
            }
            const QByteArray bytes = pngBytes(surface.image(), pngPath);
            file.write(bytes.constData(), static_cast<size_t>(bytes.size()));
        }};
    // With --fit the requests go to the recorder and map receives none of them. The cast gives
    // both branches a common type.
    MapRequests& requests = fit ? static_cast<MapRequests&>(recorder) : map;
    CommandResult result = dessine(in.paths, options, requests, in.progress, &picture);
    // Reached only once dessine has committed every file, so the PNG is in place when it is
    // announced.
    result.status += fill(translate("Cli", "\nImage %1 générée."), {shownName(pngPath)});
    return result;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliProgress& progress) {
    return runCliWith(args, out, err, progress, drawPicture);
}

}  // namespace quarlex
