#include "app/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QUrl>

#include "app/DrawingArea.h"
#include "app/FileChooser.h"
#include "app/Question.h"
#include "app/WindowProgress.h"
#include "commands/CommandRules.h"
#include "commands/DepuisJson.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/Verifier.h"
#include "commands/VersJson.h"
#include "commands/VersMidtown.h"
#include "common/Error.h"
#include "view/CursorReadout.h"
#include "view/MapDrawing.h"
#include "view/MapGeometry.h"
#include "view/PolygonViewer.h"

namespace quarlex {

namespace {

constexpr int px(int twips) { return twips / kTwipsPerPixel; }

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
std::string local(const QString& s) { return QFile::encodeName(s).toStdString(); }
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// Places a control at a position in twips; without a size it takes the size its caption needs.
template <typename W>
W* place(W* w, int left, int top, int width = 0, int height = 0) {
    const QSize hint = w->sizeHint();
    w->setGeometry(px(left), px(top), width ? std::max(px(width), 0) : hint.width(),
                   height ? px(height) : hint.height());
    return w;
}

// A label or check box given a width in twips, enlarged only where its caption would be cut.
// Where even the parent's room is too small, the caption's font is made a little smaller instead.
template <typename W>
W* placeFitting(W* w, int left, int top, int width, int height) {
    const QWidget* parent = w->parentWidget();
    const int room = parent ? parent->width() - px(left) - 2 : w->sizeHint().width();
    for (QFont f = w->font(); w->sizeHint().width() > room && f.pointSizeF() > 6.5;) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
    w->setGeometry(px(left), px(top), std::max(px(width), w->sizeHint().width()), px(height));
    return w;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int l, int t, int w,
                 int h) {
    auto* g = new QGroupBox(u(caption), parent);
    g->setObjectName(u(name));
    place(g, l, t, w, h);
    return g;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int l, int t, int w = 1215) {
    auto* lab = new QLabel(u(caption), parent);
    lab->setObjectName(u(name));
    placeFitting(lab, l, t, w, 255);
    return lab;
}

QLineEdit* box(QWidget* parent, const char* name, const char* initial, int l, int t, int w = 1215) {
    auto* e = new QLineEdit(u(initial), parent);
    e->setObjectName(u(name));
    place(e, l, t, w, 300);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption, int l, int t, int w) {
    auto* c = new QCheckBox(u(caption), parent);
    c->setObjectName(u(name));
    placeFitting(c, l, t, w, 255);
    return c;
}

// The longest texts the cursor readout writes: seven digits in the exponent form.
QStringList longestReadouts() {
    const char sep = QLocale::system().decimalPoint().at(0).toLatin1();
    return {QString::fromStdString(readoutText(-8.888888e-08f, sep ? sep : '.')),
            QString::fromStdString(readoutText(-8.888888e+08f, sep ? sep : '.'))};
}

// The room a line edit gives its text without scrolling it: its width less its frame, the two
// pixels it keeps on each side of the text and the cursor's pixel after the text's end.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins m = box->textMargins();
    return box->width() - 2 * frame - m.left() - m.right() - 2 * 2 - 1;
}

// X and Y keep their places; their font, condensed, is made as large as lets the longest readout
// show whole in both boxes.
void fitReadoutFont(QLineEdit* x, QLineEdit* y) {
    QFont f = x->font();
    f.setStretch(QFont::Condensed);
    for (double size = f.pointSizeF(); size >= 6; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const QString& t : longestReadouts())
            widest = std::max(widest, metrics.horizontalAdvance(t));
        if (widest <= std::min(textRoom(x), textRoom(y))) break;
    }
    x->setFont(f);
    y->setFont(f);
}

// The busy cursor over the whole window for as long as it lives, restored on every path.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(u("Form1"));
    setWindowTitle(u("Quarlex"));
    buildControls();
    buildMenus();
    setAcceptDrops(true);
    affup_->hide();  // Load
    resize(initialCentralSize_.width(),
           initialCentralSize_.height() + menuBar()->sizeHint().height());

    const QString cwd = QDir::currentPath();
    drive1_->selectDriveOf(cwd);
    dir1_->setDirectory(cwd);
    file1_->setDirectory(dir1_->directory());
}

void Form1::buildControls() {
    auto* c = new QWidget(this);
    c->setObjectName(u("central"));
    // The controls keep the places of the layout; the drawing area grows with the window.
    initialCentralSize_ = QSize(px(13035), px(6915));
    c->resize(initialCentralSize_);
    c->setMinimumSize(initialCentralSize_);
    central_ = c;
    // The layout was drawn for a small 8-point font; captions are measured in it.
    QFont small = c->font();
    small.setPointSize(8);
    c->setFont(small);
    setCentralWidget(c);

    drive1_ = place(new DriveList(c), 120, 240, 1815, 315);
    drive1_->setObjectName(u("Drive1"));
    dir1_ = place(new DirectoryList(c), 120, 600, 1815, 1665);
    dir1_->setObjectName(u("Dir1"));
    file1_ = place(new FileList(c), 120, 2280, 1815, 1065);
    file1_->setObjectName(u("File1"));

    QGroupBox* f9 = frame(c, "frame9", "Dessiner", 120, 3360, 1815, 2055);
    tstart_ = check(f9, "tstart", "Départ (0,0)", 120, 240, 1575);
    t3d_ = check(f9, "t3d", "3D Display", 120, 480, 1575);
    midnight_ = check(f9, "midnight", "Midnight PSDL", 120, 720, 1575);
    setvrml_ = check(f9, "setvrml", "Sortie 2.VRML", 120, 960, 1575);

    frame(c, "Frame10", "Hexa", 2040, 120, 1695, 5295)->lower();
    QGroupBox* f1 = frame(c, "Frame1", "Header", 2160, 360, 1455, 975);
    label(f1, "Label1", "à Passer :", 120, 240);
    tbheader_ = box(f1, "tbheader", "0", 120, 480);
    QGroupBox* f4 = frame(c, "Frame4", "Ascii", 2160, 1440, 1455, 1335);
    affasc_ = check(f4, "affasc", "Affichage", 120, 240, 1215);
    affup_ = check(f4, "affup", "Au dessus", 120, 600, 1215);
    adresse_ = check(f4, "adresse", "Adresses", 120, 840, 1215);
    QGroupBox* f3 = frame(c, "Frame3", "Découpage", 2160, 2880, 1455, 1095);
    label(f3, "Label3", "Valeur par ligne :", 120, 360);
    htrunc_ = box(f3, "htrunc", "32", 120, 600);
    QGroupBox* f2 = frame(c, "Frame2", "Sous découpage", 2160, 4080, 1455, 1095);
    label(f2, "Label2", "Valeur :", 120, 360);
    soudec_ = box(f2, "soudec", "0", 120, 600);

    QGroupBox* f5 = frame(c, "Frame5", "Update PSDL", 3840, 120, 2175, 5295);
    label(f5, "Label4", "Zones vides : Pas d'effet", 120, 240, 1935);
    QGroupBox* f7 = frame(f5, "Frame7", "Hauteur Constante", 120, 480, 1935, 1455);
    label(f7, "Label7", "* du sol", 120, 240, 1695);
    sethauteur_ = box(f7, "sethauteur", "", 120, 480, 1695);
    label(f7, "Label10", "* des Immeubles", 120, 840, 1695);
    setimm_ = box(f7, "setimm", "", 120, 1080, 1695);
    QGroupBox* f8 = frame(f5, "Frame8", "Générateur de Terrain", 120, 2040, 1935, 1455);
    label(f8, "Label5", "* Minimum", 120, 240, 1695);
    minalea_ = box(f8, "minalea", "", 120, 480, 1695);
    label(f8, "Label11", "* Maximum", 120, 840, 1695);
    maxalea_ = box(f8, "maxalea", "", 120, 1080, 1695);
    QGroupBox* f6 = frame(f5, "Frame6", "Affectations", 120, 3600, 1935, 1575);
    label(f6, "Label8", "Mettre la Texture n°", 120, 240, 1695);
    settexture_ = box(f6, "settexture", "", 120, 480, 1695);
    label(f6, "Label9", "Sur le polygone n°", 120, 840, 1695);
    surpolygone_ = box(f6, "surpolygone", "", 120, 1080, 1695);

    sortt_ = new DrawingArea(QSize(px(6735), px(6255)), c);
    sortt_->setObjectName(u("sortt"));
    sortt_->move(px(6240), px(240));

    auto whiteLabel = [&](const char* name, const char* caption, int l, int t, int w) {
        QLabel* lab = label(c, name, caption, l, t, w);
        lab->setAutoFillBackground(true);
        QPalette pal = lab->palette();
        pal.setColor(QPalette::Window, Qt::white);
        lab->setPalette(pal);
        lab->setAlignment(Qt::AlignCenter);
        return lab;
    };
    QLabel* xLabel = whiteLabel("Label13", "X", 6240, 6600, 225);
    // Each readout box reaches to the label after it.
    xmouse_ = box(c, "xmouse", "", 6480, 6600, 7440 - 6480);
    QLabel* yLabel = whiteLabel("Label12", "Y", 7440, 6600, 225);
    ymouse_ = box(c, "ymouse", "", 7680, 6600, 8520 - 7680);
    QLabel* polygonLabel = label(c, "Label14", "Polygone", 8520, 6600, 705);
    getpoly_ = box(c, "getpoly", "", 9240, 6600, 1035);
    nbpoly_ = label(c, "nbpoly", "", 10320, 6600, 1035);
    voirpol_ = place(new QPushButton(u("Voir Polygone(s)"), c), 11400, 6600, 1455, 255);
    voirpol_->setObjectName(u("voirpol"));
    voirpol_->setGeometry(voirpol_->x(), voirpol_->y(),
                          std::max(voirpol_->width(), voirpol_->sizeHint().width()),
                          std::max(voirpol_->height(), 20));
    areaRow_ = {xLabel, xmouse_, yLabel, ymouse_, polygonLabel, getpoly_, nbpoly_, voirpol_};
    areaRowGap_ = xmouse_->y() - (sortt_->y() + sortt_->height());
    fitReadoutFont(xmouse_, ymouse_);

    msg_ = label(c, "msg", "", 120, 5520, 5895);
    msg_->setGeometry(px(120), px(5520), px(5895), px(855));
    msg_->setWordWrap(true);
    msg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    msg_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* credit = label(c, "Label6", "", 120, 6600, 5775);
    credit->setText(u("Quarlex v" QUARLEX_VERSION_TEXT
                      " — les villes PSDL de Midtown Madness 2 et de Midnight"));
    // The progress of a long command, along the bottom of the status label while it runs.
    progress_ = new QProgressBar(c);
    progress_->setObjectName(u("progression"));
    constexpr int kBarHeight = 14;
    progress_->setGeometry(msg_->x(), msg_->geometry().bottom() + 1 - kBarHeight, msg_->width(),
                           kBarHeight);
    progress_->setAutoFillBackground(true);
    progress_->setTextVisible(true);
    progress_->hide();
    c->installEventFilter(this);

    connect(affasc_, &QCheckBox::toggled, affup_, &QWidget::setVisible);
    connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
        dir1_->setDirectory(root);
        file1_->setDirectory(dir1_->directory());
    });
    connect(dir1_, &DirectoryList::directoryChanged, this,
            [this](const QString& dir) { file1_->setDirectory(dir); });
    connect(file1_, &FileList::fileChosen, this, &Form1::fileChosen);
    connect(sortt_, &DrawingArea::polygonPicked, this, &Form1::showPicked);
    connect(sortt_, &DrawingArea::nothingPicked, this,
            [this] { setMsg("Aucun polygone sous le curseur."); });
    connect(voirpol_, &QPushButton::clicked, this, &Form1::showPolygons);
    connect(sortt_, &DrawingArea::cursorMoved, this, [this](QPointF p) {
        const char sep = QLocale::system().decimalPoint().at(0).toLatin1();
        xmouse_->setText(
            QString::fromStdString(readoutText(static_cast<float>(p.x()), sep ? sep : '.')));
        ymouse_->setText(
            QString::fromStdString(readoutText(static_cast<float>(p.y()), sep ? sep : '.')));
        // The start of a value, its sign, is what must show should it ever be cut.
        xmouse_->setCursorPosition(0);
        ymouse_->setCursorPosition(0);
    });
}

void Form1::buildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(u(caption));
        m->setObjectName(u(name));
        m->menuAction()->setObjectName(u(name));
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption, std::function<void()> slot) {
        QAction* a = m->addAction(u(caption));
        a->setObjectName(u(name));
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    auto run = [this](void (Form1::*command)()) { return [this, command] { (this->*command)(); }; };
    item(menu("m1fichier", "&Fichier"), "m2quitter", "&Quitter", [] { QApplication::quit(); });
    QMenu* hexdec = menu("m1hexdec", "&HexDec");
    item(hexdec, "m2exe", "E&xe --> Hexa-Ascii", run(&Form1::runDump));
    item(hexdec, "m2ascii", "&Hexa-Ascii --> Exe", run(&Form1::runUnhex));
    item(menu("m1update", "&Update"), "m2executer", "&Exécuter", run(&Form1::runUpdate));
    QMenu* trace = menu("m1trace", "&Trace");
    item(trace, "m2dessiner", "&Dessiner", run(&Form1::runDraw));
    item(trace, "m2vrml", "Sortie en &VRML", run(&Form1::runVrml));
    item(trace, "m2verifier", "Vé&rifier", run(&Form1::runCheck));
    item(menu("m1midnight", "&Midnight"), "m2versmidtown", "&Vers Midtown",
         run(&Form1::runToMidtown));
    QMenu* json = menu("m1json", "&JSON");
    item(json, "m2versjson", "Vers &JSON", run(&Form1::runToJson));
    item(json, "m2depuisjson", "&Depuis JSON", run(&Form1::runFromJson));
}

void Form1::setMsg(const std::string& utf8) { msg_->setText(QString::fromUtf8(utf8)); }

void Form1::fileChosen(const QString& name) {
    // The folder, the native separator and the name, joined as they are.
    const QString path = QDir::toNativeSeparators(file1_->directory()) + QDir::separator() + name;
    paths_.inputPath = local(path);
    msg_->setText(path);
    setWindowTitle(u("Quarlex — ") + path);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layOutDrawingArea();
    return QMainWindow::eventFilter(watched, event);
}

void Form1::layOutDrawingArea() {
    const QSize grown = central_->size() - initialCentralSize_;
    sortt_->resize(px(6735) + std::max(grown.width(), 0), px(6255) + std::max(grown.height(), 0));
    const int rowTop = sortt_->y() + sortt_->height() + areaRowGap_;
    for (QWidget* w : areaRow_) w->move(w->x(), rowTop);
}

void Form1::showPicked(qint64 number) {
    getpoly_->setText(QString::number(number));
    std::string text = "Polygone " + std::to_string(number);
    const std::optional<size_t> index = map_ ? map_->indexOf(number) : std::nullopt;
    const int32_t points = index ? map_->pointCount(*index) : -1;
    if (points >= 0) text += " : " + std::to_string(points) + (points > 1 ? " points" : " point");
    setMsg(text);
}

void Form1::showRoomsWithFindings() {
    const bool sameFile = !mapInputPath_.empty() && state_.checkedInputPath == mapInputPath_;
    sortt_->setRoomsWithFindings(sameFile ? &state_.roomsWithFindings : nullptr);
}

bool Form1::chooseFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    const QString folder = info.absolutePath();
    drive1_->selectDriveOf(folder);
    dir1_->setDirectory(folder);
    file1_->setDirectory(dir1_->directory());
    if (!file1_->selectFile(info.fileName())) return false;
    fileChosen(info.fileName());
    return true;
}

void Form1::openFromCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2) return;
    const QString path = arguments.at(1);
    if (!chooseFile(path)) {
        setMsg("Impossible de choisir « " + shownName(local(path)) +
               " » : ce n'est pas un fichier lisible.");
    }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile() && chooseFile(urls.first().toLocalFile())) {
        event->acceptProposedAction();
    }
}

void Form1::runCommand(Command command,
                       const std::function<CommandResult(ProgressListener&)>& procedure) {
    if (paths_.inputPath.empty()) {
        if (command == Command::hexDump) setMsg("Vous devez choisir un fichier de départ.");
        return;
    }
    const std::string statusPath = assignOutputPaths(paths_, command);
    setMsg("-->" + shownName(statusPath));
    msg_->repaint();  // shown while a long command runs
    {
        BusyCursor busy;
        WindowProgress progress(progress_);
        try {
            CommandResult result = procedure(progress);
            setMsg(result.status);
            state_.merge(std::move(result));
        } catch (const Error& e) {
            setMsg(e.what());
        } catch (const std::bad_alloc&) {
            setMsg(
                "Mémoire insuffisante : la commande a été abandonnée, aucun fichier n'a été "
                "modifié.");
        } catch (const std::exception& e) {
            setMsg(std::string("Erreur inattendue : ") + e.what());
        }
    }
    file1_->refresh();  // the outputs written beside the chosen file show at once
    nbpoly_->setText(QString::fromStdString(state_.nbpolyText()));
    showRoomsWithFindings();
    sortt_->update();
}

void Form1::runDump() {
    runCommand(Command::hexDump, [this](ProgressListener& progress) {
        DumpTexts b;
        b.headerSkip = text(tbheader_);
        b.bytesPerLine = text(htrunc_);
        b.groupSize = text(soudec_);
        b.showAscii = affasc_->isChecked();
        b.asciiAbove = affup_->isChecked();
        b.showAddresses = adresse_->isChecked();
        return eha(paths_, b, &progress);
    });
}

void Form1::runUnhex() {
    runCommand(Command::unhex,
               [this](ProgressListener& progress) { return hae(paths_, &progress); });
}

void Form1::runDraw() {
    runCommand(Command::draw, [this](ProgressListener& progress) {
        DrawOptions options;
        options.midnightForm = midnight_->isChecked();
        options.writeVrml = setvrml_->isChecked();
        options.keepReports = text(sethauteur_) == "$";
        // The map is drawn on a copy of the picture that replaces it only when the command
        // succeeds: a file refused half-way leaves the previous drawing and its scale. Its
        // geometry is kept beside it, to draw other views and find the polygon under a click.
        QImageSurface drawing = sortt_->surface();
        MapDrawing map(drawing, {t3d_->isChecked(), tstart_->isChecked()});
        auto geometry = std::make_shared<MapGeometry>(
            t3d_->isChecked() ? MapGeometry::Projection::oblique : MapGeometry::Projection::plan);
        MapGeometryRecorder recorder(*geometry, tstart_->isChecked());
        MapRequestsPair both(map, recorder);
        CommandResult result = dessine(paths_, options, both, &progress);
        geometry->finish();
        sortt_->surface() = std::move(drawing);
        map_ = std::move(geometry);
        mapInputPath_ = paths_.inputPath;
        sortt_->showMap(map_);
        return result;
    });
}

void Form1::runVrml() {
    runCommand(Command::vrml, [this](ProgressListener& progress) {
        return genVRML(paths_, midnight_->isChecked(), &progress);
    });
}

void Form1::runCheck() {
    runCommand(Command::check, [this](ProgressListener& progress) {
        return verifie(paths_, midnight_->isChecked(), &progress);
    });
}

void Form1::runUpdate() {
    UpdateTexts b;
    b.groundHeight = text(sethauteur_);
    b.buildingHeight = text(setimm_);
    b.terrainMinimum = text(minalea_);
    b.terrainMaximum = text(maxalea_);
    b.textureNumber = text(settexture_);
    b.targetPolygon = text(surpolygone_);
    if (paths_.inputPath.empty() || !updateStarts(b)) return;  // stops silently
    runCommand(Command::update, [this, b](ProgressListener& progress) {
        return modifie(paths_, b, std::nullopt, &progress);
    });
}

void Form1::runToMidtown() {
    runCommand(Command::toMidtown,
               [this](ProgressListener& progress) { return vers_midtown(paths_, &progress); });
}

void Form1::runToJson() {
    runCommand(Command::toJson,
               [this](ProgressListener& progress) { return vers_json(paths_, &progress); });
}

void Form1::runFromJson() {
    if (paths_.inputPath.empty()) return;
    // The output is often the city the JSON came from: it is replaced only on Yes.
    CommandPaths probe = paths_;
    const std::string output = assignOutputPaths(probe, Command::fromJson);
    FromJsonOptions options;
    // The chosen file itself is refused by the command: no question for it.
    if (outputExists(output) && output != paths_.inputPath) {
        const QString name = QFileInfo(QFile::decodeName(output.c_str())).fileName();
        if (!askYesNo(this, u("« %1 » existe déjà. Le remplacer ?").arg(name))) {
            setMsg("« " + name.toStdString() + " » n'a pas été remplacé.");
            return;
        }
        options.replaceExisting = true;
    }
    runCommand(Command::fromJson, [this, options](ProgressListener& progress) {
        return depuis_json(paths_, options, &progress);
    });
}

void Form1::showPolygons() {
    std::optional<MapGeometry> shown;
    const std::optional<std::string> refusal = voirpol(
        getpoly_->text().toStdString(), state_, t3d_->isChecked(), sortt_->surface(), &shown);
    if (shown) sortt_->showMap(std::make_shared<const MapGeometry>(std::move(*shown)));
    if (refusal) setMsg(*refusal);
    sortt_->update();
}

}  // namespace quarlex
