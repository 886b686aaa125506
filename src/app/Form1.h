// The main window: the file chooser, the option panels, the drawing area with the findings list
// under it and the room inspector beside it, the status label, the menu commands (each run
// through the same command sequence), Fichier, Affichage and Aide; what the user chose last (the
// folder, the window's place, the file type, the framing, the recent files) is remembered.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandPaths.h"
#include "commands/CommandResult.h"
#include "commands/OutputNaming.h"
#include "commands/WindowState.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace quarlex {

class MapGeometry;
class ProgressListener;
class DriveList;
class DirectoryList;
class FileList;
class DrawingArea;
class FindingsPanel;
class KeptFindings;
class KeptOutlines;
class RoomInspector;

class Form1 final : public QMainWindow {
    Q_OBJECT
  public:
    explicit Form1(QWidget* parent = nullptr);

    const CommandPaths& commandPaths() const { return paths_; }
    const WindowState& windowState() const { return state_; }
    // Chooses a file as a click in the file list does, showing its folder in the chooser.
    bool chooseFile(const QString& path);
    // The file named on the command line: chosen, or a message in msg when it is not a file.
    void openFromCommandLine(const QStringList& arguments);
    // Opens the room in the inspector (read from the file the map was drawn from).
    void inspectRoom(int64_t number);
    // Shows the map as its command framed it rather than fitted ("Cadrage d'origine").
    bool commandFraming() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void fileChosen(const QString& name);
    // The drawing area takes the room right of and below the controls; its row follows it.
    void layOutDrawingArea();
    // Steps 1 to 8 shared by the menu commands: the file check, the names, "-->" and the status
    // path, the busy cursor and the progress bar around the procedure, its closing text or its
    // error in msg; then the file list shows the new outputs.
    void runCommand(Command command,
                    const std::function<CommandResult(ProgressListener&)>& procedure);
    void setMsg(const std::string& utf8);
    void showPicked(qint64 number, int place, int count);
    // The file and folder lists take the height left of the option frames below them.
    void layOutChooser();
    void watchFolder();
    void folderChangedOnDisk();
    void chooseByDialog();
    void saveImage();
    void openFolder();
    void showHelp();
    void showAbout();
    void rememberRecent(const QString& path);
    void fillRecentMenu();
    void restoreSettings();
    void mapTakesKeyboard();
    // The rooms with findings of the check, when it checked the file the map was drawn from.
    void showRoomsWithFindings();

    void runDump();
    void runUnhex();
    void runDraw();
    void runVrml();
    void runCheck();
    void runUpdate();
    void runRepair();
    void runToMidtown();
    void runToJson();
    void runFromJson();
    void showPolygons();

    CommandPaths paths_;
    WindowState state_;
    // What the last "&Dessiner" drew, and the file it read.
    std::shared_ptr<const MapGeometry> map_;
    std::string mapInputPath_;
    bool mapMidnight_ = false;
    // The viewer's outlines of the last drawing; none after the VRML export.
    std::shared_ptr<const KeptOutlines> outlines_;
    // The findings of the last check, and the file it checked.
    std::shared_ptr<KeptFindings> findings_;
    bool viewerRefused_ = false;  // msg shows the viewer's refusal

    DriveList* drive1_;
    DirectoryList* dir1_;
    FileList* file1_;
    QCheckBox *tstart_, *t3d_, *midnight_, *setvrml_;
    QLineEdit *tbheader_, *htrunc_, *soudec_;
    QCheckBox *affasc_, *affup_, *adresse_;
    QLineEdit *sethauteur_, *setimm_, *minalea_, *maxalea_, *settexture_, *surpolygone_;
    QCheckBox* fixbounds_;  // "Recalculer les limites"
    DrawingArea* sortt_;
    QLineEdit *xmouse_, *ymouse_, *getpoly_;
    QLabel *nbpoly_, *msg_;
    QPushButton* voirpol_;
    QWidget* central_;
    QProgressBar* progress_;
    QComboBox* fileType_;
    FindingsPanel* findingsPanel_;
    RoomInspector* inspector_;
    QAction* commandFraming_;
    QMenu* recentMenu_;
    QFileSystemWatcher* watcher_;
    // The controls below the file list, moved down as the lists grow.
    std::vector<QWidget*> belowLists_;
    // The controls of the row under the drawing area, with their distance below it.
    std::vector<QWidget*> areaRow_;
    int areaRowGap_ = 0;
    QSize initialCentralSize_;
};

}  // namespace quarlex
