/*
 * Builds the main window and links its controls to the city-file commands. A file picked in the
 * lists, a dialog, the recent menu, a drop or the command line ends in fileChosen, which stores it
 * in paths_ for the menu commands. These go through runCommand, which names the outputs, runs the
 * procedure, merges its result into state_ and refreshes the window. Drawing also replaces map_,
 * outlines_ and mapInputPath_, which later serve clicks, the inspector and the viewer, so the file
 * on the map can differ from the one chosen. Controls must exist before menus, and both before
 * settings are restored.
 */
#include "app/Form1.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/DrawingArea.h"
#include "app/FileChooser.h"
#include "app/FindingsList.h"
#include "app/KeptFindings.h"
#include "app/Question.h"
#include "app/ReadmeText.h"
#include "app/RoomInspector.h"
#include "app/WindowProgress.h"
#include "commands/CommandRules.h"
#include "commands/DepuisJson.h"
#include "commands/Dessine.h"
#include "commands/Eha.h"
#include "commands/GenVrml.h"
#include "commands/Hae.h"
#include "commands/Modifie.h"
#include "commands/Reparer.h"
#include "commands/RoomDetails.h"
#include "commands/Verifier.h"
#include "commands/VersJson.h"
#include "commands/VersMidtown.h"
#include "common/AtomicOutputFile.h"
#include "common/Error.h"
#include "view/CursorReadout.h"
#include "view/KeptOutlines.h"
#include "view/MapDrawing.h"
#include "view/MapGeometry.h"
#include "view/PolygonViewer.h"

namespace quarlex {

namespace {

// Integer division drops any fraction of a pixel, so edges computed from separate twip values can
// differ by one pixel from the converted sum.
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// File names go to the commands as bytes in the encoding Qt uses for paths on this system, which
// need not be the UTF-8 used for captions.
std::string local(const QString& s) { return QFile::encodeName(s).toStdString(); }
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

// Places a control at a position in twips; without a size it takes the size its caption needs.
template <typename W>
W* place(W* w, int left, int top, int width = 0, int height = 0) {
    // A width or height of zero means the size hint. A width that is negative is not zero, so it
    // is converted and then held at 0 instead of reaching setGeometry as a negative size.
    const QSize hint = w->sizeHint();
    w->setGeometry(px(left), px(top), width ? std::max(px(width), 0) : hint.width(),
                   height ? px(height) : hint.height());
    return w;
}

// A label or check box given a width in twips, enlarged only where its caption would be cut.
// Where even the parent's room is too small, the caption's font is made a little smaller instead.
template <typename W>
W* placeFitting(W* w, int left, int top, int width, int height) {
    // The room runs from the control's left edge to the parent's right edge, less two pixels. The
    // parent must therefore already have its own width, which is why frames are placed before
    // their contents are made.
    const QWidget* parent = w->parentWidget();
    const int room = parent ? parent->width() - px(left) - 2 : w->sizeHint().width();
    // The font goes down by half a point at a time until the caption fits or the size reaches 6.5.
    // A caption still too wide at that size keeps its full hint width below and runs past the
    // room.
    for (QFont f = w->font(); w->sizeHint().width() > room && f.pointSizeF() > 6.5;) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
    // The requested width is a minimum: a caption whose hint is 90 pixels in a place of 81 gets
    // 90, while the height is kept as asked.
    w->setGeometry(px(left), px(top), std::max(px(width), w->sizeHint().width()), px(height));
    return w;
}

// The frame gets its geometry here, before the caller adds children, because placeFitting measures
// captions against the frame's width.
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
    // The decimal point is reduced to one Latin-1 character. A separator outside Latin-1 becomes a
    // null character, and the full stop is used instead.
    const char sep = QLocale::system().decimalPoint().at(0).toLatin1();
    // One text has a large negative exponent and the other a large positive one, both with a minus
    // sign, so the wider of the two can be measured in whatever font is tried.
    return {QString::fromStdString(readoutText(-8.888888e-08f, sep ? sep : '.')),
            QString::fromStdString(readoutText(-8.888888e+08f, sep ? sep : '.'))};
}

// The room a line edit gives its text without scrolling it: its width less its frame, the two
// pixels it keeps on each side of the text and the cursor's pixel after the text's end.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    option.initFrom(box);
    // The frame width is asked of the current style, since it changes with the platform's look; it
    // counts twice, once for each side.
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins m = box->textMargins();
    return box->width() - 2 * frame - m.left() - m.right() - 2 * 2 - 1;
}

// X and Y keep their places; their font, condensed, is made as large as lets the longest readout
// show whole in both boxes.
void fitReadoutFont(QLineEdit* x, QLineEdit* y) {
    QFont f = x->font();
    f.setStretch(QFont::Condensed);
    // Sizes are tried downwards from the present one in half points. The first that fits both
    // boxes is kept; if none fits, the last size tried, no smaller than 6, is applied.
    for (double size = f.pointSizeF(); size >= 6; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const QString& t : longestReadouts())
            widest = std::max(widest, metrics.horizontalAdvance(t));
        if (widest <= std::min(textRoom(x), textRoom(y))) break;
    }
    // Both boxes get the same font, chosen for the narrower of the two, so X and Y read alike.
    x->setFont(f);
    y->setFont(f);
}

// What is remembered from one start to the next.
namespace setting {
// These keys are the names under which the values are stored between runs; renaming one makes the
// value already stored under the old name go unread.
constexpr const char* folder = "dossier";
constexpr const char* window = "fenetre";
constexpr const char* fileType = "typeDeFichiers";
constexpr const char* commandFraming = "cadrageDOrigine";
constexpr const char* recentFiles = "fichiersRecents";
}  // namespace setting
constexpr int kRecentFiles = 8;

QString uq(const char* utf8) { return QString::fromUtf8(utf8); }

// The busy cursor over the whole window for as long as it lives, restored on every path.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Deleting the
    // copy operations prevents a second restore for the same set.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(u("Form1"));
    setWindowTitle(u("Quarlex"));
    // The controls come first because buildMenus takes the inspector's toggle action, and
    // restoreSettings last because it needs the recent menu and the framing action that buildMenus
    // creates.
    buildControls();
    buildMenus();
    setAcceptDrops(true);
    // The ASCII check box starts unticked and its toggled signal comes only on a change, so the
    // box that depends on it has to be hidden by hand once.
    affup_->hide();  // Load
    // The menu bar takes its height from the window, so it is added to leave the central widget
    // its full initial size.
    resize(initialCentralSize_.width(),
           initialCentralSize_.height() + menuBar()->sizeHint().height());
    restoreSettings();
}

void Form1::restoreSettings() {
    QSettings settings;
    // On a first run nothing is stored and the size set by the constructor stands.
    if (settings.contains(uq(setting::window)))
        restoreGeometry(settings.value(uq(setting::window)).toByteArray());
    // The stored index is held to 0 or 1, the two entries of the combo box. Setting 1 emits the
    // change signal that filters the file list; 0 is already current and emits nothing.
    fileType_->setCurrentIndex(std::clamp(settings.value(uq(setting::fileType), 0).toInt(), 0, 1));
    commandFraming_->setChecked(settings.value(uq(setting::commandFraming), false).toBool());
    fillRecentMenu();
    // The folder of the last run when it is still there, the current one otherwise.
    QString folder = settings.value(uq(setting::folder)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::currentPath();
    // The three lists follow from drive to folder to files. The file list takes its folder from
    // dir1_ rather than from the stored text, so both show the same one.
    drive1_->selectDriveOf(folder);
    dir1_->setDirectory(folder);
    file1_->setDirectory(dir1_->directory());
    watchFolder();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Window geometry is stored only here. The folder is also stored at each change, and the file
    // type and the framing are stored by their own handlers.
    QSettings settings;
    settings.setValue(uq(setting::window), saveGeometry());
    settings.setValue(uq(setting::folder), dir1_->directory());
    QMainWindow::closeEvent(event);
}

bool Form1::commandFraming() const { return commandFraming_->isChecked(); }

void Form1::buildControls() {
    auto* c = new QWidget(this);
    c->setObjectName(u("central"));
    // The controls keep the places of the layout; the drawing area grows with the window.
    initialCentralSize_ = QSize(px(13035), px(6915));
    // The size is set before any child is made because placeFitting reads the parent's width. As
    // the minimum size too, it keeps the fixed columns from being squeezed.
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
    // The old list height of 1065 twips is shared with the file type box: the list ends at 2280 +
    // 735 = 3015 and the box starts at 3030, so 15 twips stay between them.
    file1_ = place(new FileList(c), 120, 2280, 1815, 1065 - 330);
    file1_->setObjectName(u("File1"));
    fileType_ = place(new QComboBox(c), 120, 2280 + 1065 - 315, 1815, 315);
    fileType_->setObjectName(u("typeFichiers"));
    fileType_->addItem(u("Tous les fichiers"));
    fileType_->addItem(u("Fichiers de ville"));
    fileType_->setToolTip(u("Fichiers de ville : .psdl, .bin, .json et .asc"));

    QGroupBox* f9 = frame(c, "frame9", "Dessiner", 120, 3360, 1815, 2055);
    tstart_ = check(f9, "tstart", "Départ (0,0)", 120, 240, 1575);
    t3d_ = check(f9, "t3d", "3D Display", 120, 480, 1575);
    midnight_ = check(f9, "midnight", "Midnight PSDL", 120, 720, 1575);
    setvrml_ = check(f9, "setvrml", "Sortie 2.VRML", 120, 960, 1575);

    // The four frames drawn inside this one are its siblings, not its children, so it is lowered
    // beneath them to serve as their background.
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
    // Frames 8 and 6 sit a little closer together than at first, to make room for the check box
    // under them.
    QGroupBox* f8 = frame(f5, "Frame8", "Générateur de Terrain", 120, 1965, 1935, 1455);
    label(f8, "Label5", "* Minimum", 120, 240, 1695);
    minalea_ = box(f8, "minalea", "", 120, 480, 1695);
    label(f8, "Label11", "* Maximum", 120, 840, 1695);
    maxalea_ = box(f8, "maxalea", "", 120, 1080, 1695);
    const QString terrainTip =
        u("Les hauteurs tirées au hasard vont du minimum au minimum + le maximum "
          "(« * Maximum » est la largeur de l'intervalle).");
    minalea_->setToolTip(terrainTip);
    maxalea_->setToolTip(terrainTip);
    QGroupBox* f6 = frame(f5, "Frame6", "Affectations", 120, 3450, 1935, 1575);
    label(f6, "Label8", "Mettre la Texture n°", 120, 240, 1695);
    settexture_ = box(f6, "settexture", "", 120, 480, 1695);
    label(f6, "Label9", "Sur le polygone n°", 120, 840, 1695);
    surpolygone_ = box(f6, "surpolygone", "", 120, 1080, 1695);
    fixbounds_ = check(f5, "fixbounds", "Recalculer les limites", 120, 5025, 1935);

    sortt_ = new DrawingArea(QSize(px(6735), px(6255)), c);
    sortt_->setObjectName(u("sortt"));
    sortt_->move(px(6240), px(240));

    auto whiteLabel = [&](const char* name, const char* caption, int l, int t, int w) {
        QLabel* lab = label(c, name, caption, l, t, w);
        // A label does not paint its own background by default; without this the white set in the
        // palette would not show.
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
    // The button may grow to the right and downwards so that its caption is not cut, with at least
    // 20 pixels of height, but its top left corner stays.
    voirpol_->setGeometry(voirpol_->x(), voirpol_->y(),
                          std::max(voirpol_->width(), voirpol_->sizeHint().width()),
                          std::max(voirpol_->height(), 20));
    // These widgets move together under the drawing area. The gap is measured once from the
    // initial places, then reused by layOutDrawingArea whatever the new height is.
    areaRow_ = {xLabel, xmouse_, yLabel, ymouse_, polygonLabel, getpoly_, nbpoly_, voirpol_};
    areaRowGap_ = xmouse_->y() - (sortt_->y() + sortt_->height());
    // This has to follow the placing of both boxes, since their widths decide the font.
    fitReadoutFont(xmouse_, ymouse_);

    msg_ = label(c, "msg", "", 120, 5520, 5895);
    // The helper gives a single line of height; the status needs room for several wrapped lines,
    // so the geometry is set again.
    msg_->setGeometry(px(120), px(5520), px(5895), px(855));
    msg_->setWordWrap(true);
    msg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    msg_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* credit = label(c, "Label6", "", 120, 6600, 5775);
    // The version macro is joined to the text around it by the compiler, so it must be a string
    // literal.
    credit->setText(u("Quarlex v" QUARLEX_VERSION_TEXT
                      " — les villes PSDL de Midtown Madness 2 et de Midnight"));
    // The progress of a long command, along the bottom of the status label while it runs.
    progress_ = new QProgressBar(c);
    progress_->setObjectName(u("progression"));
    constexpr int kBarHeight = 14;
    // bottom() is the last row inside the rectangle, so one is added before taking off the bar's
    // height. With a label from 368 to 424, the bar starts at 425 - 14 = 411.
    progress_->setGeometry(msg_->x(), msg_->geometry().bottom() + 1 - kBarHeight, msg_->width(),
                           kBarHeight);
    // The bar lies over the status label, so it fills its background to keep the text beneath from
    // showing through.
    progress_->setAutoFillBackground(true);
    progress_->setTextVisible(true);
    progress_->hide();
    // The order matters: layOutChooser pairs these entries by index with its table of tops, and
    // places the progress bar from the status label, which must have moved before it.
    belowLists_ = {fileType_, f9, msg_, progress_, credit};

    // The findings panel stays hidden until a first check fills it, and layOutDrawingArea gives
    // the map the whole height while it is hidden.
    findingsPanel_ = new FindingsPanel(c);
    findingsPanel_->hide();
    inspector_ = new RoomInspector(this);
    inspector_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    inspector_->setMinimumWidth(330);  // the perimeter's six columns without wrapping
    addDockWidget(Qt::RightDockWidgetArea, inspector_);
    inspector_->hide();
    watcher_ = new QFileSystemWatcher(this);
    // The filter is installed once everything it leads to exists: a resize event calls
    // layOutDrawingArea, which uses the map, its row, the findings panel and both lists.
    c->installEventFilter(this);

    connect(affasc_, &QCheckBox::toggled, affup_, &QWidget::setVisible);
    // The folder actually shown is read back from dir1_ after the change, so the file list follows
    // what the directory list accepted.
    connect(drive1_, &DriveList::driveChanged, this, [this](const QString& root) {
        dir1_->setDirectory(root);
        file1_->setDirectory(dir1_->directory());
        watchFolder();
    });
    connect(dir1_, &DirectoryList::directoryChanged, this,
            [this](const QString& dir) { file1_->setDirectory(dir); });
    connect(file1_, &FileList::fileChosen, this, &Form1::fileChosen);
    // A file chosen by a click or by Enter hands the keyboard to the map; arrows keep the list.
    connect(file1_, &QListWidget::itemClicked, this, &Form1::mapTakesKeyboard);
    connect(file1_, &QListWidget::itemActivated, this, &Form1::mapTakesKeyboard);
    // Index 1 is the entry for city files, as added above. The choice is stored at once, so it
    // does not depend on the window being closed normally.
    connect(fileType_, &QComboBox::currentIndexChanged, this, [this](int index) {
        file1_->setCityFilesOnly(index == 1);
        QSettings().setValue(uq(setting::fileType), index);
    });
    // Qt calls slots in the order they were connected, so the file list has already moved to the
    // new folder when this one stores it and renews the watch.
    connect(dir1_, &DirectoryList::directoryChanged, this, [this] {
        QSettings().setValue(uq(setting::folder), dir1_->directory());
        watchFolder();
    });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Form1::folderChangedOnDisk);
    connect(sortt_, &DrawingArea::polygonPicked, this, &Form1::showPicked);
    // A room chosen in the inspector or the findings list: opened, then shown in the middle of the
    // map (which the inspector's panel, shown first, may have narrowed).
    const auto openRoom = [this](qint64 room) {
        inspectRoom(room);
        // The number goes into the box only when the map could show the room; otherwise the box
        // keeps its previous text although the inspector was still asked for the room.
        if (sortt_->showPolygon(room)) getpoly_->setText(QString::number(room));
    };
    connect(inspector_, &RoomInspector::roomChosen, this, openRoom);
    connect(findingsPanel_, &FindingsPanel::roomChosen, this, openRoom);
    connect(getpoly_, &QLineEdit::returnPressed, this, [this] {
        showPolygons();
        // A single number opens its room too.
        bool single = false;
        const qlonglong n = getpoly_->text().trimmed().toLongLong(&single);
        // The text must be one whole number: "12" opens room 12 while "12-15" does not convert and
        // only draws. The flag was just set by showPolygons, so a refused number opens nothing.
        if (single && !viewerRefused_) inspectRoom(n);
    });
    connect(sortt_, &DrawingArea::nothingPicked, this,
            [this] { setMsg("Aucun polygone sous le curseur."); });
    connect(voirpol_, &QPushButton::clicked, this, &Form1::showPolygons);
    connect(sortt_, &DrawingArea::cursorMoved, this, [this](QPointF p) {
        // The separator is chosen exactly as in longestReadouts, so the text shown matches what
        // the font was fitted to.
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
        // The menu and the action that opens it share one object name, so either can be found by
        // it.
        m->menuAction()->setObjectName(u(name));
        return m;
    };
    auto item = [&](QMenu* m, const char* name, const char* caption, std::function<void()> slot) {
        QAction* a = m->addAction(u(caption));
        a->setObjectName(u(name));
        // triggered passes a checked state that the commands do not take; the lambda drops it. The
        // callable is moved in and lives as long as the connection.
        connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
        return a;
    };
    // Turns a pointer to one of this window's methods into a callable for item, with the window
    // already bound.
    auto run = [this](void (Form1::*command)()) { return [this, command] { (this->*command)(); }; };
    QMenu* fichier = menu("m1fichier", "&Fichier");
    item(fichier, "m2ouvrir", "&Ouvrir…", run(&Form1::chooseByDialog))
        ->setShortcut(QKeySequence::Open);
    recentMenu_ = fichier->addMenu(u("Fichiers &récents"));
    recentMenu_->setObjectName(u("m2recents"));
    recentMenu_->menuAction()->setObjectName(u("m2recents"));
    item(fichier, "m2image", "&Enregistrer l'image…", run(&Form1::saveImage));
    item(fichier, "m2dossier", "Ouvrir le &dossier", run(&Form1::openFolder));
    fichier->addSeparator();
    item(fichier, "m2quitter", "&Quitter", [] { QApplication::quit(); });
    QMenu* hexdec = menu("m1hexdec", "&HexDec");
    item(hexdec, "m2exe", "E&xe --> Hexa-Ascii", run(&Form1::runDump));
    item(hexdec, "m2ascii", "&Hexa-Ascii --> Exe", run(&Form1::runUnhex));
    QMenu* update = menu("m1update", "&Update");
    item(update, "m2executer", "&Exécuter", run(&Form1::runUpdate));
    item(update, "m2reparer", "&Réparer", run(&Form1::runRepair));
    QMenu* trace = menu("m1trace", "&Trace");
    item(trace, "m2dessiner", "&Dessiner", run(&Form1::runDraw));
    item(trace, "m2vrml", "Sortie en &VRML", run(&Form1::runVrml));
    item(trace, "m2verifier", "Vé&rifier", run(&Form1::runCheck));
    item(menu("m1midnight", "&Midnight"), "m2versmidtown", "&Vers Midtown",
         run(&Form1::runToMidtown));
    QMenu* json = menu("m1json", "&JSON");
    item(json, "m2versjson", "Vers &JSON", run(&Form1::runToJson));
    item(json, "m2depuisjson", "&Depuis JSON", run(&Form1::runFromJson));
    QMenu* affichage = menu("m1affichage", "&Affichage");
    commandFraming_ = affichage->addAction(u("Cadrage d'origine"));
    commandFraming_->setObjectName(u("m2cadrage"));
    commandFraming_->setCheckable(true);
    commandFraming_->setToolTip(
        u("Après « Dessiner » et « Voir Polygone(s) », la carte cadrée comme la commande la "
          "dessine plutôt qu'ajustée à la zone"));
    // Restoring a stored true also passes through here and writes the same value back, which
    // changes nothing.
    connect(commandFraming_, &QAction::toggled, this,
            [](bool on) { QSettings().setValue(uq(setting::commandFraming), on); });
    // The dock's own toggle action is used, so the tick follows the panel even when the user
    // closes it with its own button.
    QAction* inspectorShown = inspector_->toggleViewAction();
    inspectorShown->setText(u("&Polygone choisi"));
    inspectorShown->setObjectName(u("m2inspecteur"));
    affichage->addAction(inspectorShown);
    QMenu* aide = menu("m1aide", "A&ide");
    item(aide, "m2aide", "&Aide", run(&Form1::showHelp))->setShortcut(QKeySequence::HelpContents);
    item(aide, "m2apropos", "À &propos", run(&Form1::showAbout));
}

void Form1::mapTakesKeyboard() { sortt_->setFocus(Qt::OtherFocusReason); }

void Form1::watchFolder() {
    // Qt warns when asked to remove an empty list, which is the state before the first call. Old
    // paths are dropped so that folders left behind no longer send signals.
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    // The folder shown and its parent: a folder deleted or added in either shows at once.
    QDir folder(dir1_->directory());
    QStringList paths{folder.absolutePath()};
    // At a root there is no parent and only the folder itself is watched.
    if (folder.cdUp()) paths << folder.absolutePath();
    watcher_->addPaths(paths);
}

void Form1::folderChangedOnDisk() {
    // A deleted folder gives way to the nearest one above it that is still there.
    QString folder = dir1_->directory();
    while (!QFileInfo(folder).isDir()) {
        QDir up(folder);
        // When no move upwards is possible the loop must stop, or it would test the same folder
        // for ever.
        if (!up.cdUp()) break;
        folder = up.absolutePath();
    }
    dir1_->setDirectory(folder);
    // The file list is set again if it is on another folder; on the same one it is refreshed,
    // because it is the contents that may have changed.
    if (file1_->directory() != dir1_->directory())
        file1_->setDirectory(dir1_->directory());
    else
        file1_->refresh();
    // The watcher stops following a directory once it is deleted, so the watch is renewed even
    // when the folder shown has the same path as before.
    watchFolder();
}

void Form1::chooseByDialog() {
    QFileDialog dialog(this, u("Ouvrir un fichier"), dir1_->directory());
    dialog.setObjectName(u("dialogueOuvrir"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Each extension is given in both cases because name matching can be case sensitive on some
    // systems.
    dialog.setNameFilters(
        {u("Fichiers de ville (*.psdl *.PSDL *.bin *.BIN *.json *.JSON *.asc *.ASC)"),
         u("Tous les fichiers (*)")});
    // The first filter is the dialog's default and corresponds to index 1, so only the other entry
    // needs selecting.
    if (fileType_->currentIndex() == 0) dialog.selectNameFilter(u("Tous les fichiers (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    if (chooseFile(path))
        mapTakesKeyboard();
    else
        setMsg("Impossible de choisir « " + local(path) + " » : ce n'est pas un fichier lisible.");
}

void Form1::saveImage() {
    QFileDialog dialog(this, u("Enregistrer l'image"), dir1_->directory());
    dialog.setObjectName(u("dialogueImage"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(u("Images PNG (*.png)"));
    dialog.setDefaultSuffix(u("png"));
    // The chosen file's name is proposed without its last extension: "ville.psdl" gives
    // "ville.png" and "a.b.psdl" gives "a.b.png". With no file chosen, nothing is proposed.
    if (!paths_.inputPath.empty())
        dialog.selectFile(QFileInfo(QString::fromStdString(paths_.inputPath)).completeBaseName() +
                          u(".png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    QByteArray bytes;
    // The picture is encoded in memory first, so an encoding failure is reported before any output
    // file is opened.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        if (!sortt_->surface().image().save(&buffer, "PNG"))
            throw Error("Impossible de produire l'image PNG « " + local(path) + " ».");
        // Written whole beside its name, then named: an older picture stays until then.
        AtomicOutputFile file(local(path));
        file.write(bytes.constData(), static_cast<size_t>(bytes.size()));
        file.commit();
        setMsg("Image " + local(path) + " enregistrée.");
    } catch (const Error& e) {
        setMsg(e.what());
    }
    // Refreshed after success or failure, so a picture saved in the folder shown appears in the
    // list.
    file1_->refresh();
}

void Form1::openFolder() {
    // The chosen file's folder wins over the one in the directory list, as the user may have
    // browsed elsewhere since choosing it.
    const QString folder = paths_.inputPath.empty()
                               ? dir1_->directory()
                               : QFileInfo(QString::fromStdString(paths_.inputPath)).absolutePath();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        setMsg("Impossible d'ouvrir le dossier « " + local(folder) + " ».");
}

void Form1::showHelp() {
    QDialog dialog(this);
    dialog.setObjectName(u("aide"));
    dialog.setWindowTitle(u("Aide de Quarlex"));
    // The browser, the buttons and the layout belong to the dialog, which is on the stack, so all
    // go when this method returns.
    auto* text = new QTextBrowser(&dialog);
    text->setOpenExternalLinks(true);
    text->setMarkdown(QString::fromUtf8(readmeUsage()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button has the reject role, so it arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog.resize(760, 600);
    dialog.exec();
}

void Form1::showAbout() {
    QMessageBox::about(
        this, u("À propos de Quarlex"),
        u("<h3>Quarlex " QUARLEX_VERSION_TEXT "</h3>"
          "<p>Les villes PSDL de Midtown Madness 2 et de Midnight : le rapport et le dessin de la "
          "carte, la vérification de ce qui cassera dans le jeu, la sortie VRML, la mise à jour "
          "des hauteurs et des textures, la conversion Midnight vers Midtown et le vidage "
          "hexadécimal.</p><p>Chaque commande existe aussi sans fenêtre : "
          "<code>quarlex-cli</code>.</p>"));
}

void Form1::rememberRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value(uq(setting::recentFiles)).toStringList();
    // Removing the path before putting it first keeps the list free of duplicates. Choosing the
    // third of eight again leaves eight with it on top; a new ninth path pushes out the last.
    // Paths are compared as exact text.
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles) recent.removeLast();
    settings.setValue(uq(setting::recentFiles), recent);
    fillRecentMenu();
}

void Form1::fillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = QSettings().value(uq(setting::recentFiles)).toStringList();
    for (const QString& path : recent) {
        QAction* a = recentMenu_->addAction(path);
        // The path is captured by copy because the list it comes from ends with this method, long
        // before the entry is used.
        connect(a, &QAction::triggered, this, [this, path] {
            if (chooseFile(path))
                mapTakesKeyboard();
            else
                setMsg("Impossible de choisir « " + local(path) +
                       " » : ce n'est pas un fichier lisible.");
        });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

// The bytes are decoded as UTF-8, the encoding of the messages written in this code.
void Form1::setMsg(const std::string& utf8) { msg_->setText(QString::fromUtf8(utf8)); }

void Form1::fileChosen(const QString& name) {
    // The folder, the native separator and the name, joined as they are.
    const QString path = QDir::toNativeSeparators(file1_->directory()) + QDir::separator() + name;
    // This sets the input of later commands and reads nothing. The map, its outlines and
    // mapInputPath_ stay with the file last drawn until a new drawing succeeds.
    paths_.inputPath = local(path);
    msg_->setText(path);
    // The status line now holds the path, so showPolygons must no longer treat its text as an old
    // refusal to be cleared.
    viewerRefused_ = false;
    setWindowTitle(u("Quarlex — ") + path);
    rememberRecent(path);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The event is then passed on as usual, so the central widget still handles its own resize.
    if (watched == central_ && event->type() == QEvent::Resize) layOutDrawingArea();
    return QMainWindow::eventFilter(watched, event);
}

void Form1::layOutDrawingArea() {
    // Growth is measured from the initial size and added to the initial area, not to the current
    // one, so repeated calls give the same layout and never accumulate.
    const QSize grown = central_->size() - initialCentralSize_;
    const int width = px(6735) + std::max(grown.width(), 0);
    int height = px(6255) + std::max(grown.height(), 0);
    // The findings list takes the lower part, under the row of the area.
    const int rowHeight = areaRowGap_ + getpoly_->height() + 4;
    int listHeight = 0;
    if (findingsPanel_->isVisible()) {
        // The list reserves two fifths of the area and its row, at least 130 pixels, and the map
        // keeps at least 120. With 500 for the map and 30 for the row, 530 * 2 / 5 = 212 go to the
        // list and 288 to the map.
        listHeight = std::max(130, (height + rowHeight) * 2 / 5);
        height = std::max(120, height - listHeight);
    }
    sortt_->resize(width, height);
    const int rowTop = sortt_->y() + sortt_->height() + areaRowGap_;
    // Only the vertical place changes; the row keeps its columns even when the map becomes wider.
    for (QWidget* w : areaRow_) w->move(w->x(), rowTop);
    if (listHeight > 0) {
        const int top = rowTop + rowHeight;
        // The panel's height is what really remains below the row, less a margin of four pixels,
        // so rounding and the minimums above are absorbed here.
        findingsPanel_->setGeometry(sortt_->x(), top, width, central_->height() - top - 4);
    }
    layOutChooser();
}

void Form1::layOutChooser() {
    // The directory and file lists share the height the window gained; what is under them moves.
    const int grown = std::max(central_->height() - initialCentralSize_.height(), 0);
    const int dirHeight = px(1665) + grown / 2;
    dir1_->setGeometry(dir1_->x(), px(600), dir1_->width(), dirHeight);
    // The file list takes the rest of the division so that no pixel is lost: with 101 gained, the
    // directories get 50 and the files 51.
    file1_->setGeometry(file1_->x(), dir1_->geometry().bottom() + 2, file1_->width(),
                        px(1065 - 330) + grown - grown / 2);
    // The initial tops, in the order of belowLists_; a widget added to one must be added to the
    // other at the same index. The -1 only fills the progress bar's slot, which is handled apart.
    static const int kTops[] = {px(2280 + 1065 - 315), px(3360), px(5520), -1, px(6600)};
    for (size_t i = 0; i < belowLists_.size(); ++i) {
        QWidget* w = belowLists_[i];
        // The bar is placed from the status label's new bottom, already moved because it comes
        // earlier in the list.
        if (w == progress_)
            w->move(w->x(), msg_->geometry().bottom() + 1 - w->height());
        else
            w->move(w->x(), kTops[i] + grown);
    }
}

void Form1::showPicked(qint64 number, int place, int count) {
    getpoly_->setText(QString::number(number));
    std::string text = "Polygone " + std::to_string(number);
    // With several polygons under the cursor the text gives the rank, as in "Polygone 12 (2 sur 3
    // ici)"; with one it gives the size, as in "Polygone 12 : 5 points".
    if (count > 1) {
        text += " (" + std::to_string(place) + " sur " + std::to_string(count) + " ici)";
    } else {
        const std::optional<size_t> index = map_ ? map_->indexOf(number) : std::nullopt;
        // The value -1 stands for a missing map or an unknown number; any negative count leaves
        // the points out of the message.
        const int32_t points = index ? map_->pointCount(*index) : -1;
        if (points >= 0)
            text += " : " + std::to_string(points) + (points > 1 ? " points" : " point");
    }
    setMsg(text);
    // The message of the pick has replaced any refusal, so a later successful showPolygons must
    // not clear it.
    viewerRefused_ = false;
    inspectRoom(number);
}

void Form1::inspectRoom(int64_t number) {
    // Nothing has been drawn yet, so there is no file to read the room from.
    if (mapInputPath_.empty()) return;
    // Findings count only if the last check was on the file that is drawn. The flag is also passed
    // to the inspector, because an empty list means "nothing found" after a check but "not
    // checked" without one.
    const bool checked = findings_ && state_.checkedInputPath == mapInputPath_;
    std::vector<std::string> lines;
    if (checked) {
        for (size_t i : findings_->ofRoom(number)) {
            const KeptFindings::Row& r = findings_->row(i);
            lines.push_back(std::string(severityName(r.severity)) + " : " +
                            std::string(findings_->message(i)) + " (" +
                            std::string(ruleInfo(r.rule).code) + ", octet " +
                            std::to_string(r.offset) + ")");
        }
    }
    try {
        // The details are read from the drawn file, with the form it was drawn in, not from the
        // file now chosen or the present state of the Midnight box.
        inspector_->showRoom(readRoomDetails(mapInputPath_, mapMidnight_, number), lines, checked);
    } catch (const Error& e) {
        // Failures are shown in the panel for that room and go no further, so a click on the map
        // cannot end in an exception leaving a Qt slot.
        inspector_->showRefusal(number, e.what());
    } catch (const std::bad_alloc&) {
        inspector_->showRefusal(number, "Mémoire insuffisante pour lire ce polygone.");
    }
}

void Form1::showRoomsWithFindings() {
    // Marks are shown only when the checked file is the drawn one, since room numbers from another
    // file would point at the wrong polygons.
    const bool sameFile = !mapInputPath_.empty() && state_.checkedInputPath == mapInputPath_;
    if (sameFile && findings_) {
        sortt_->setRoomMarks(findings_->markedRooms());
    } else {
        // A null pointer stands for no marks to show. Otherwise the area receives the address of
        // the set held in state_, which is a member and outlives this call.
        sortt_->setRoomsWithFindings(sameFile ? &state_.roomsWithFindings : nullptr);
    }
}

bool Form1::chooseFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    const QString folder = info.absolutePath();
    // The lists must be on the file's folder before the next steps: selectFile searches there, and
    // fileChosen builds the path from that folder. If the selection fails, the lists have already
    // moved but the chosen input is unchanged.
    drive1_->selectDriveOf(folder);
    dir1_->setDirectory(folder);
    file1_->setDirectory(dir1_->directory());
    if (!file1_->selectFile(info.fileName())) return false;
    fileChosen(info.fileName());
    return true;
}

void Form1::openFromCommandLine(const QStringList& arguments) {
    // The first argument is the program's own name. The second is taken as the file, and further
    // ones are ignored.
    if (arguments.size() < 2) return;
    const QString path = arguments.at(1);
    if (!chooseFile(path)) {
        setMsg("Impossible de choisir « " + shownName(local(path)) +
               " » : ce n'est pas un fichier lisible.");
    }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    // Any list of URLs is welcomed here; whether the first is a usable local file is decided at
    // the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item counts. A remote address, or a file chooseFile refuses, leaves the drop
    // unaccepted and the current choice in place.
    if (!urls.isEmpty() && urls.first().isLocalFile() && chooseFile(urls.first().toLocalFile())) {
        event->acceptProposedAction();
    }
}

void Form1::runCommand(Command command,
                       const std::function<CommandResult(ProgressListener&)>& procedure) {
    if (paths_.inputPath.empty()) {
        // With no file chosen, the hexadecimal dump says so and the other commands return
        // silently.
        if (command == Command::hexDump) setMsg("Vous devez choisir un fichier de départ.");
        return;
    }
    // The output names are written into paths_ before the procedure runs, because the procedures
    // read paths_ through the window they captured.
    const std::string statusPath = assignOutputPaths(paths_, command);
    setMsg("-->" + shownName(statusPath));
    // The command runs in this same thread, so an ordinary update would wait for its end; repaint
    // draws the message at once.
    msg_->repaint();  // shown while a long command runs
    {
        // The cursor and the progress display are confined to this block, so they end before the
        // window is refreshed, also when the command throws.
        BusyCursor busy;
        WindowProgress progress(progress_);
        try {
            CommandResult result = procedure(progress);
            // The status is read before the result is moved into state_. On an exception neither
            // line is completed, and state_ keeps what earlier commands left there.
            setMsg(result.status);
            state_.merge(std::move(result));
        } catch (const Error& e) {
            setMsg(e.what());
        } catch (const std::bad_alloc&) {
            // This handler must stand before the one for std::exception, from which bad_alloc
            // derives, or its message would never be reached.
            setMsg(
                "Mémoire insuffisante : la commande a été abandonnée, aucun fichier n'a été "
                "modifié.");
        } catch (const std::exception& e) {
            setMsg(std::string("Erreur inattendue : ") + e.what());
        }
    }
    file1_->refresh();  // the outputs written beside the chosen file show at once
    // These refreshes run after failures too: they redraw from state_, which then still describes
    // the last successful commands.
    nbpoly_->setText(QString::fromStdString(state_.nbpolyText()));
    showRoomsWithFindings();
    sortt_->update();
    mapTakesKeyboard();
}

void Form1::runDump() {
    runCommand(Command::hexDump, [this](ProgressListener& progress) {
        DumpTexts b;
        // The boxes are passed as raw text, so reading the numbers and judging bad input is left
        // to the command.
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
        // The ground height box has a second use here: the single character "$" makes the drawing
        // keep its reports. Any other text, including "$" with a space, does not.
        options.keepReports = text(sethauteur_) == "$";
        // The viewer's outlines are kept compactly beside the geometry, not as one text each.
        options.keepOutlines = false;
        // The outlines and the geometry are built in local objects. The members are replaced only
        // after the command and both finish calls have returned, so an exception keeps map_,
        // outlines_ and mapInputPath_ describing the same drawing.
        auto outlines = std::make_shared<KeptOutlines>();
        // The map's geometry is kept, to draw any view of it and find the polygon under a click.
        // Fitted, only the fitted view is drawn, from it; with the command's framing the picture
        // is drawn as the command reads the file, on a copy that replaces the area's only when
        // the command succeeds: a file refused half-way leaves the previous drawing and scale.
        auto geometry = std::make_shared<MapGeometry>(
            t3d_->isChecked() ? MapGeometry::Projection::oblique : MapGeometry::Projection::plan);
        // The outlines are kept from the same requests as the geometry, by a thread of their own.
        MapGeometryRecorder recorder(*geometry, tstart_->isChecked());
        KeptOutlinesRecorder outlineRecorder(*outlines);
        std::optional<CommandResult> result;
        std::optional<QImageSurface> drawing;
        if (commandFraming()) {
            drawing.emplace(sortt_->surface());
            MapDrawing map(*drawing, {t3d_->isChecked(), tstart_->isChecked()});
            // One reading of the file feeds both the picture and the geometry: each drawing
            // request goes to the pair.
            MapRequestsPair both(map, recorder);
            result = dessine(paths_, options, both, &progress, nullptr, &outlineRecorder);
        } else {
            result = dessine(paths_, options, recorder, &progress, nullptr, &outlineRecorder);
        }
        geometry->finish();
        // The outline recorder works on a thread of its own, so it has to be finished before its
        // container is handed over to outlines_.
        outlineRecorder.finish();
        outlines_ = std::move(outlines);
        map_ = std::move(geometry);
        // The path and the form are kept with the map so that inspectRoom can read the same file
        // the same way later, whatever is chosen by then.
        mapInputPath_ = paths_.inputPath;
        mapMidnight_ = options.midnightForm;
        if (drawing) {
            // The new picture must be in place before showMap is called without a framing
            // argument, since that call goes with the picture already drawn.
            sortt_->surface() = std::move(*drawing);
            sortt_->showMap(map_);
        } else {
            sortt_->showMap(map_, DrawingArea::Framing::fitted);
        }
        return std::move(*result);
    });
}

void Form1::runVrml() {
    runCommand(Command::vrml, [this](ProgressListener& progress) {
        CommandResult result = genVRML(paths_, midnight_->isChecked(), &progress);
        // With no outlines_, showPolygons takes the form of voirpol that reads state_. The drawn
        // map and its path are not touched.
        outlines_.reset();  // the export keeps no outline: every entry now reads as empty
        return result;
    });
}

void Form1::runCheck() {
    runCommand(Command::check, [this](ProgressListener& progress) {
        auto kept = std::make_shared<KeptFindings>();
        CommandResult result =
            verifie(paths_, midnight_->isChecked(), &progress, nullptr, kept.get());
        // The findings are replaced only once the check has returned, so a failed check keeps the
        // former list. The map's marks follow later, when runCommand has merged the checked path
        // into state_.
        findings_ = std::move(kept);
        findingsPanel_->setFindings(findings_);
        if (findingsPanel_->isHidden()) {
            findingsPanel_->show();
            // The list takes room under the map; a small window grows to give it.
            if (central_->height() < initialCentralSize_.height() + 160)
                resize(width(), height() + 160);
        }
        // Showing the panel does not resize the central widget, so no event would start the
        // layout; it is called here.
        layOutDrawingArea();
        return result;
    });
}

void Form1::runUpdate() {
    // The texts are gathered once and copied into the procedure, so the values that were judged
    // are exactly the ones applied.
    UpdateTexts b;
    b.groundHeight = text(sethauteur_);
    b.buildingHeight = text(setimm_);
    b.terrainMinimum = text(minalea_);
    b.terrainMaximum = text(maxalea_);
    b.textureNumber = text(settexture_);
    b.targetPolygon = text(surpolygone_);
    b.fixBounds = fixbounds_->isChecked();
    if (paths_.inputPath.empty()) return;
    // A setting given in part, or none at all, is refused before any file is named or written.
    if (const std::optional<std::string> refusal = updateRefusal(b, b.fixBounds)) {
        setMsg(*refusal);
        return;
    }
    runCommand(Command::update, [this, b](ProgressListener& progress) {
        return modifie(paths_, b, std::nullopt, &progress);
    });
}

void Form1::runRepair() {
    runCommand(Command::repair, [this](ProgressListener& progress) {
        return repare(paths_, RepairOptions{}, &progress);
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
        // Set only after a Yes. When no file exists, or the output is the input itself, the option
        // keeps its default and the command decides.
        options.replaceExisting = true;
    }
    runCommand(Command::fromJson, [this, options](ProgressListener& progress) {
        return depuis_json(paths_, options, &progress);
    });
}

void Form1::showPolygons() {
    std::optional<MapGeometry> shown;
    const std::string selection = getpoly_->text().toStdString();
    // With kept outlines the viewer reads them and takes the polygon count from state_; without
    // them it reads state_ alone. Both forms draw on the map's surface and can fill the geometry
    // in shown.
    const std::optional<std::string> refusal =
        outlines_ ? voirpol(selection, *outlines_, state_.polygonCount, t3d_->isChecked(),
                            sortt_->surface(), &shown)
                  : voirpol(selection, state_, t3d_->isChecked(), sortt_->surface(), &shown);
    // The selection's geometry goes to the drawing area but not into map_, which remains the whole
    // drawn map that showPicked uses for point counts.
    if (shown) {
        sortt_->showMap(
            std::make_shared<const MapGeometry>(std::move(*shown)),
            commandFraming() ? DrawingArea::Framing::command : DrawingArea::Framing::fitted);
    }
    if (refusal) {
        setMsg(*refusal);
    } else if (viewerRefused_) {
        setMsg("");  // the earlier refusal no longer holds
    }
    viewerRefused_ = refusal.has_value();
    sortt_->update();
    mapTakesKeyboard();
}

}  // namespace quarlex
