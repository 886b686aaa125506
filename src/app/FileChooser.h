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
// a double click (or Enter) opens a folder.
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

// The files of one folder, all of them. The highlighted file is always the chosen one: a file
// highlighted by the user, with the mouse or the keyboard, is chosen (fileChosen); a refresh or
// a folder change highlights only the chosen file itself, when the folder holds it.
class FileList final : public QListWidget {
    Q_OBJECT
  public:
    explicit FileList(QWidget* parent);
    void setDirectory(const QString& directory);
    QString directory() const { return directory_; }
    void refresh();
    // Highlights the file of this folder as the chosen one.
    bool selectFile(const QString& name);

  signals:
    void fileChosen(const QString& name);

  private:
    void highlightChosen();

    QString directory_;
    QString chosenFolder_, chosenName_;
    bool filling_ = false;  // the list is being changed by the program, not by the user
};

}  // namespace quarlex
