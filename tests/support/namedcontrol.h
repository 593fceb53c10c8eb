#pragma once
// Finds a window's control by its objectName, as a test drives it; the running test fails when there is none.

#include <QTest>
#include <QWidget>

template <typename T = QWidget> T* namedControl(const QWidget& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
    return found;
}
