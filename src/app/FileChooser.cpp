#include "app/FileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace quarlex {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) {
            roots << volume.rootPath();
        }
    }
    const QString root = QDir::rootPath();
    roots.removeAll(root);
    std::sort(roots.begin(), roots.end());
    roots.prepend(root);
    addItems(roots);
    connect(this, &QComboBox::activated, this, [this](int index) { emit driveChanged(itemText(index)); });
}

void DriveList::selectDriveOf(const QString& directory) {
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool inside = directory == root ||
                            directory.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) best = i, bestLength = root.size();
    }
    setCurrentIndex(best);
}

QString DriveList::drive() const { return currentText(); }

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    auto open = [this](QListWidgetItem* item) {
        const QString target = item->data(Qt::UserRole).toString();
        if (target == directory_) return;
        setDirectory(target);
        emit directoryChanged(directory_);
    };
    connect(this, &QListWidget::itemActivated, this, open);
}

void DirectoryList::setDirectory(const QString& directory) {
    directory_ = QDir(directory).absolutePath();
    clear();
    QStringList chain;
    for (QDir d(directory_);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QStringList subs = QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(Qt::UserRole, QDir(directory_).filePath(sub));
    }
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {}

void FileList::setDirectory(const QString& directory) {
    directory_ = directory;
    refresh();
}

void FileList::refresh() {
    const QString selected = currentItem() ? currentItem()->text() : QString();
    clear();
    addItems(QDir(directory_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    if (!selected.isEmpty()) selectFile(selected);
}

bool FileList::selectFile(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    setCurrentItem(found.first());
    return true;
}

}  // namespace quarlex
