/*
 * Provides three lists for choosing a file: mounted volumes, the folder path with its sub-folders,
 * and the files of a folder. They do not know each other; each reports the user's choice by a
 * signal, and their owner passes it on through setDirectory or selectDriveOf. Those calls emit
 * none of the lists' own signals, so the lists can be kept in step without setting each other off.
 * The file list also remembers its chosen file across refreshes and folder changes.
 */
#include "app/FileChooser.h"

#include <QApplication>
#include <QDateTime>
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
    // Taken out and put back in front after sorting, so the root is at index 0 even if the system
    // did not list it as a volume.
    roots.removeAll(root);
    std::sort(roots.begin(), roots.end());
    roots.prepend(root);
    addItems(roots);
    // The activated signal comes from the user's choice only; setCurrentIndex in selectDriveOf
    // does not raise it.
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit driveChanged(itemText(index)); });
}

// Picks the longest root that contains the directory: with "/", "/home" and "/home/data", the
// folder "/home/data/x" belongs to the last. The added slash keeps "/homework" from counting as
// inside "/home". With no match the first entry is selected.
void DriveList::selectDriveOf(const QString& directory) {
    int best = 0;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool inside =
            directory == root ||
            directory.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (inside && root.size() > bestLength) best = i, bestLength = root.size();
    }
    setCurrentIndex(best);
}

QString DriveList::drive() const { return currentText(); }

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    auto open = [this](QListWidgetItem* item) {
        // The path is copied out before setDirectory, which clears the list and deletes this item.
        const QString target = item->data(Qt::UserRole).toString();
        if (target == directory_) return;
        setDirectory(target);
        emit directoryChanged(directory_);
    };
    connect(this, &QListWidget::itemActivated, this, open);
    connect(this, &QListWidget::itemClicked, this, open);
}

// Rebuilds the list without emitting directoryChanged; that is left to the user's own action.
void DirectoryList::setDirectory(const QString& directory) {
    directory_ = QDir(directory).absolutePath();
    clear();
    QStringList chain;
    // Climbs from the folder to the root, adding each parent in front. "/srv/maps" gives "/",
    // "/srv", "/srv/maps", indented by 0, 2 and 4 spaces, with the sub-folders at 6.
    for (QDir d(directory_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        // The root has no file name of its own, so its path is shown instead.
        const QString name = depth == 0 ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, path);
        ++depth;
    }
    // Done before the sub-folders are added, while the last row is still the current folder.
    setCurrentRow(count() - 1);
    const QStringList subs =
        QDir(directory_)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subs) {
        auto* item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(Qt::UserRole, QDir(directory_).filePath(sub));
    }
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    const auto chosen = [this] {
        if (filling_) return;
        const QList<QListWidgetItem*> items = selectedItems();
        if (items.isEmpty()) return;
        // Recorded before the signal, so a receiver that refreshes the list finds the new choice
        // highlighted.
        chosenFolder_ = directory_, chosenName_ = items.first()->text();
        emit fileChosen(chosenName_);
    };
    connect(this, &QListWidget::itemSelectionChanged, this, chosen);
    // A click on the file already highlighted chooses it again.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (filling_ || !item->isSelected()) return;
        chosenFolder_ = directory_, chosenName_ = item->text();
        emit fileChosen(chosenName_);
    });
}

void FileList::setDirectory(const QString& directory) {
    directory_ = directory;
    refresh();
}

void FileList::refresh() {
    // Clearing and filling can change the selection, which must not pass for a choice by the user.
    filling_ = true;
    clear();
    QStringList names = QDir(directory_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (cityFilesOnly_) names.removeIf([](const QString& n) { return !isCityFile(n); });
    addItems(names);
    filling_ = false;
    highlightChosen();
}

// Brings the highlight back to the chosen file, or to nothing when it lies in another folder or is
// filtered out. The choice itself is kept, so returning to its folder highlights it again.
void FileList::highlightChosen() {
    filling_ = true;
    clearSelection();
    setCurrentItem(nullptr);
    // Compared as directories and not as text, so a different spelling such as a trailing slash
    // still matches.
    if (!chosenName_.isEmpty() && QDir(chosenFolder_) == QDir(directory_)) {
        const QList<QListWidgetItem*> found = findItems(chosenName_, Qt::MatchExactly);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
            scrollToItem(found.first());
        }
    }
    filling_ = false;
}

void FileList::setCityFilesOnly(bool only) {
    if (only == cityFilesOnly_) return;
    cityFilesOnly_ = only;
    refresh();
}

bool FileList::isCityFile(const QString& name) {
    for (const char* suffix : {".psdl", ".bin", ".json", ".asc"}) {
        if (name.endsWith(QString::fromLatin1(suffix), Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Replaces Qt's own search. Letters typed within the keyboard input interval add up to one prefix;
// a longer pause starts a new one. With "paris.bin" and "paris.psdl", typing "p" goes to
// "paris.psdl" although it is listed second.
void FileList::keyboardSearch(const QString& search) {
    if (search.isEmpty()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - typedAt_ > QApplication::keyboardInputInterval()) typed_.clear();
    typedAt_ = now;
    typed_ += search;
    // The names that start with what was typed, the PSDL file of that name first.
    QListWidgetItem* best = nullptr;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        if (!it->text().startsWith(typed_, Qt::CaseInsensitive)) continue;
        if (it->text().endsWith(QStringLiteral(".psdl"), Qt::CaseInsensitive)) {
            best = it;
            break;
        }
        if (!best) best = it;
    }
    // Made outside filling_, so moving the highlight here chooses the file and emits fileChosen.
    // Without a match the highlight stays.
    if (best) setCurrentItem(best);
}

// Looks only among the listed names, so a file hidden by the city filter gives false and leaves
// the former choice alone. No fileChosen is emitted.
bool FileList::selectFile(const QString& name) {
    if (findItems(name, Qt::MatchExactly).isEmpty()) return false;
    chosenFolder_ = directory_, chosenName_ = name;
    highlightChosen();
    return true;
}

}  // namespace quarlex
