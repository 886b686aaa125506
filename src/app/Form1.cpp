#include "app/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "commands/CommandRules.h"
#include "app/DrawingArea.h"
#include "app/FileChooser.h"
#include "common/Error.h"
#include "commands/Modifie.h"
#include "commands/VersMidtown.h"
#include "commands/Eha.h"
#include "commands/Hae.h"
#include "commands/Dessine.h"
#include "view/CursorReadout.h"
#include "view/MapDrawing.h"
#include "view/PolygonViewer.h"
#include "commands/GenVrml.h"
#include "commands/Verifier.h"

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

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int l, int t, int w, int h) {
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

    const QString cwd = QDir::currentPath();
    drive1_->selectDriveOf(cwd);
    dir1_->setDirectory(cwd);
    file1_->setDirectory(dir1_->directory());
}

void Form1::buildControls() {
    auto* c = new QWidget(this);
    c->setObjectName(u("central"));
    c->setFixedSize(px(13035), px(6915));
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
    whiteLabel("Label13", "X", 6240, 6600, 225);
    xmouse_ = box(c, "xmouse", "", 6480, 6600, 915);
    whiteLabel("Label12", "Y", 7440, 6600, 225);
    ymouse_ = box(c, "ymouse", "", 7680, 6600, 795);
    label(c, "Label14", "Polygone", 8520, 6600, 705);
    getpoly_ = box(c, "getpoly", "", 9240, 6600, 1035);
    nbpoly_ = label(c, "nbpoly", "", 10320, 6600, 1035);
    voirpol_ = place(new QPushButton(u("Voir Polygone(s)"), c), 11400, 6600, 1455, 255);
    voirpol_->setObjectName(u("voirpol"));
    voirpol_->setGeometry(voirpol_->x(), voirpol_->y(), std::max(voirpol_->width(), voirpol_->sizeHint().width()),
                          std::max(voirpol_->height(), 20));

    msg_ = label(c, "msg", "", 120, 5520, 5895);
    msg_->setGeometry(px(120), px(5520), px(5895), px(855));
    msg_->setWordWrap(true);
    msg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    msg_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* credit = label(c, "Label6", "", 120, 6600, 5775);
    credit->setText(u("Quarlex v" QUARLEX_VERSION_TEXT " — les villes PSDL de Midtown Madness 2 et de Midnight"));

    connect(affasc_, &QCheckBox::toggled, affup_, &QWidget::setVisible);
    connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
        dir1_->setDirectory(root);
        file1_->setDirectory(dir1_->directory());
    });
    connect(dir1_, &DirectoryList::directoryChanged, this,
            [this](const QString& dir) { file1_->setDirectory(dir); });
    connect(file1_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { fileClicked(); });
    connect(voirpol_, &QPushButton::clicked, this, &Form1::showPolygons);
    connect(sortt_, &DrawingArea::cursorMoved, this, [this](QPointF p) {
        const char sep = QLocale::system().decimalPoint().at(0).toLatin1();
        xmouse_->setText(QString::fromStdString(readoutText(static_cast<float>(p.x()), sep ? sep : '.')));
        ymouse_->setText(QString::fromStdString(readoutText(static_cast<float>(p.y()), sep ? sep : '.')));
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
    item(menu("m1midnight", "&Midnight"), "m2versmidtown", "&Vers Midtown", run(&Form1::runToMidtown));
}

void Form1::setMsg(const std::string& utf8) { msg_->setText(QString::fromUtf8(utf8)); }

void Form1::fileClicked() {
    QListWidgetItem* item = file1_->currentItem();
    if (!item) return;
    // The folder, the native separator and the name, joined as they are.
    const QString path = QDir::toNativeSeparators(file1_->directory()) + QDir::separator() + item->text();
    paths_.inputPath = local(path);
    msg_->setText(path);
}

bool Form1::chooseFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    const QString folder = info.absolutePath();
    drive1_->selectDriveOf(folder);
    dir1_->setDirectory(folder);
    file1_->setDirectory(dir1_->directory());
    if (!file1_->selectFile(info.fileName())) return false;
    fileClicked();
    return true;
}

void Form1::openFromCommandLine(const QStringList& arguments) {
    if (arguments.size() < 2) return;
    const QString path = arguments.at(1);
    if (!chooseFile(path)) {
        setMsg("Impossible de choisir « " + local(path) + " » : ce n'est pas un fichier lisible.");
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

void Form1::runCommand(Command command, const std::function<std::string()>& procedure) {
    if (paths_.inputPath.empty()) {
        if (command == Command::hexDump) setMsg("Vous devez choisir un fichier de départ.");
        return;
    }
    const std::string statusPath = assignOutputPaths(paths_, command);
    setMsg("-->" + statusPath);
    msg_->repaint();  // shown while a long command runs
    {
        BusyCursor busy;
        try {
            setMsg(procedure());
        } catch (const Error& e) {
            setMsg(e.what());
        } catch (const std::bad_alloc&) {
            setMsg("Mémoire insuffisante : la commande a été abandonnée, aucun fichier n'a été modifié.");
        } catch (const std::exception& e) {
            setMsg(std::string("Erreur inattendue : ") + e.what());
        }
        if (command == Command::hexDump || command == Command::unhex) file1_->refresh();
    }
    nbpoly_->setText(QString::fromStdString(state_.nbpolyText()));
    sortt_->update();
}

void Form1::runDump() {
    runCommand(Command::hexDump, [this] {
        DumpTexts b;
        b.headerSkip = text(tbheader_);
        b.bytesPerLine = text(htrunc_);
        b.groupSize = text(soudec_);
        b.showAscii = affasc_->isChecked();
        b.asciiAbove = affup_->isChecked();
        b.showAddresses = adresse_->isChecked();
        return eha(paths_, b);
    });
}

void Form1::runUnhex() {
    runCommand(Command::unhex, [this] { return hae(paths_); });
}

void Form1::runDraw() {
    runCommand(Command::draw, [this] {
        DrawOptions options;
        options.midnightForm = midnight_->isChecked();
        options.writeVrml = setvrml_->isChecked();
        options.keepReports = text(sethauteur_) == "$";
        // The map is drawn on a copy of the picture that replaces it only when the command
        // succeeds: a file refused half-way leaves the previous drawing and its scale.
        QImageSurface drawing = sortt_->surface();
        MapDrawing map(drawing, {t3d_->isChecked(), tstart_->isChecked()});
        std::string status = dessine(paths_, options, map, state_);
        sortt_->surface() = std::move(drawing);
        return status;
    });
}

void Form1::runVrml() {
    runCommand(Command::vrml, [this] { return genVRML(paths_, midnight_->isChecked(), state_); });
}

void Form1::runCheck() {
    runCommand(Command::check, [this] { return verifie(paths_, midnight_->isChecked(), state_); });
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
    runCommand(Command::update, [this, b] { return modifie(paths_, b, std::nullopt); });
}

void Form1::runToMidtown() {
    runCommand(Command::toMidtown, [this] { return vers_midtown(paths_); });
}

void Form1::showPolygons() {
    const std::optional<std::string> refusal =
        voirpol(getpoly_->text().toStdString(), state_, t3d_->isChecked(), sortt_->surface());
    if (refusal) setMsg(*refusal);
    sortt_->update();
}

}  // namespace quarlex
