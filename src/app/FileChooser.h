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

// The files of one folder, all of them.
class FileList final : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent);
    void setDirectory(const QString& directory);
    QString directory() const { return directory_; }
    void refresh();
    bool selectFile(const QString& name);

private:
    QString directory_;
};

}  // namespace quarlex
