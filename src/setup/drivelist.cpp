#include "drivelist.h"

#include <QDir>
#include <QFileInfoList>
#include <QStorageInfo>

#include <algorithm>

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    addItems(drives());
    connect(this, &QComboBox::activated, this, &DriveList::driveChosen);
}

QStringList DriveList::drives() {
    QStringList found;
    for (const QFileInfo& drive : QDir::drives())
        found.append(QDir::toNativeSeparators(drive.absoluteFilePath()));
    // Pseudo and memory file systems have no device of their own; only disks are worth offering.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        if (volume.isValid() && volume.isReady() && volume.device().startsWith("/dev/") && !found.contains(root))
            found.append(root);
    }
    if (!found.isEmpty())
        std::sort(found.begin() + 1, found.end());
    return found;
}

void DriveList::showDriveOf(const QString& path) {
    const int index = findText(QDir::toNativeSeparators(QStorageInfo(path).rootPath()));
    // A path on no listed disk lies under the root, the first entry.
    setCurrentIndex(std::max(index, 0));
}
