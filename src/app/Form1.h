// The main window: the file chooser, the option panels, the drawing area, the status label and
// the seven menu commands, each run through the same command sequence.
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

class QCheckBox;
class QLabel;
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

  protected:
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
    void showPicked(qint64 number);
    // The rooms with findings of the check, when it checked the file the map was drawn from.
    void showRoomsWithFindings();

    void runDump();
    void runUnhex();
    void runDraw();
    void runVrml();
    void runCheck();
    void runUpdate();
    void runToMidtown();
    void runToJson();
    void runFromJson();
    void showPolygons();

    CommandPaths paths_;
    WindowState state_;
    // What the last "&Dessiner" drew, and the file it read.
    std::shared_ptr<const MapGeometry> map_;
    std::string mapInputPath_;

    DriveList* drive1_;
    DirectoryList* dir1_;
    FileList* file1_;
    QCheckBox *tstart_, *t3d_, *midnight_, *setvrml_;
    QLineEdit *tbheader_, *htrunc_, *soudec_;
    QCheckBox *affasc_, *affup_, *adresse_;
    QLineEdit *sethauteur_, *setimm_, *minalea_, *maxalea_, *settexture_, *surpolygone_;
    DrawingArea* sortt_;
    QLineEdit *xmouse_, *ymouse_, *getpoly_;
    QLabel *nbpoly_, *msg_;
    QPushButton* voirpol_;
    QWidget* central_;
    QProgressBar* progress_;
    // The controls of the row under the drawing area, with their distance below it.
    std::vector<QWidget*> areaRow_;
    int areaRowGap_ = 0;
    QSize initialCentralSize_;
};

}  // namespace quarlex
