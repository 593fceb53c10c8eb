#pragma once
// The shared real-world input files (read-only where the tests run), at the path the build passes in.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTest>

namespace fixtures {
// The path of a file or folder among the shared fixtures; fails the running test when it is missing.
inline QString path(const QString& relative) {
    const QString found = QDir(QStringLiteral(VANTOREL_FIXTURES)).filePath(relative);
    if (!QFileInfo::exists(found))
        QTest::qFail(qPrintable(QStringLiteral("shared fixture missing: ") + found +
                                QStringLiteral(" (the shared fixtures folder is expected beside the repository; set "
                                               "VANTOREL_FIXTURES when configuring to point elsewhere)")),
                     __FILE__, __LINE__);
    return found;
}
} // namespace fixtures
