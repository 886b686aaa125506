// The drive list, the directory list and the file list of the window, which follow each other.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QString>

namespace quarlex {

// The mounted volumes, the root first.
class DriveList final : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent);
    void selectDriveOf(const QString& directory);
    QString drive() const;

  signals:
    void driveChanged(const QString& root);
};

// The folders from the root down to the current one, then the current one's sub-folders;
// a click (or Enter) opens a folder.
class DirectoryList final : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryList(QWidget* parent);
    void setDirectory(const QString& directory);
    QString directory() const { return directory_; }

  signals:
    void directoryChanged(const QString& directory);

  private:
    QString directory_;
};

// The files of one folder, all of them or the city files only. The highlighted file is always
// the chosen one: a file highlighted by the user, with the mouse or the keyboard, is chosen
// (fileChosen); a refresh or a folder change highlights only the chosen file itself, when the
// folder holds it. A typed name goes to the PSDL file of that name before the others.
class FileList final : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent);
    void setDirectory(const QString& directory);
    QString directory() const { return directory_; }
    void refresh();
    // Highlights the file of this folder as the chosen one.
    bool selectFile(const QString& name);
    // Lists only the city files (.psdl, the converter's .bin, .json, .asc, in any case).
    void setCityFilesOnly(bool only);
    static bool isCityFile(const QString& name);

  signals:
    void fileChosen(const QString& name);

  protected:
    void keyboardSearch(const QString& search) override;

  private:
    void highlightChosen();

    bool cityFilesOnly_ = false;
    QString typed_;  // the name typed so far
    qint64 typedAt_ = 0;
    QString directory_;
    QString chosenFolder_, chosenName_;
    bool filling_ = false;  // the list is being changed by the program, not by the user
};

}  // namespace quarlex
