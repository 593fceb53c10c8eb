#pragma once
// A drive list: the drives of the machine, or where there are none the root and the mount points of its disks.
// Choosing one reports driveChosen; showing the drive of a path reports nothing.

#include <QComboBox>

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    static QStringList drives();
    QString drive() const { return currentText(); }
    // Shows the drive that holds path.
    void showDriveOf(const QString& path);

signals:
    void driveChosen();
};
