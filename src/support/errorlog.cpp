/*
 * Shows a report to the user if asked, then appends it to the log as one line of text. The box
 * comes before the write, so the user sees the message even when logging fails. A run counter and
 * a flag decide whether such a failure is told again.
 */
#include "errorlog.h"

#include "clock.h"
#include "product.h"
#include "textfile.h"
#include "ui.h"

#include <QDateTime>
#include <QDir>

ErrorLog::ErrorLog(Ui& ui, Clock& clock, QString programDirectory)
    : m_ui(ui), m_clock(clock), m_programDirectory(std::move(programDirectory)) {
}

QString ErrorLog::path() const {
    return QDir(m_programDirectory).filePath(QStringLiteral("ERROR.LOG"));
}

QString ErrorLog::formatLine(const QDateTime& when, const QString& location, int number,
                             const QString& programDirectory, const QString& currentDirectory, const QString& message) {
    // Fields are padded or cut to their widths, so a location over 40 characters loses its end. As
    // a 16-bit value the number needs at most six characters ("-32768") and is never cut.
    const QChar blank(' ');
    return when.toString(QStringLiteral("MM/dd/yyyy")) + blank + when.toString(QStringLiteral("HH:mm:ss")) + blank +
           location.leftJustified(40, blank, true) + blank +
           QString::number(static_cast<qint16>(number)).leftJustified(6, blank, true) + blank + programDirectory +
           blank + currentDirectory + blank + message;
}

void ErrorLog::gsLogError(int number, const QString& message, const QString& location, bool show) {
    if (show) {
        m_ui.beep();
        const QString text =
            number > 0 ? QStringLiteral("Error ") + QString::number(number) + QStringLiteral(": ") + message : message;
        m_ui.messageBox(text, Ui::Buttons::Ok, Ui::Icon::Exclamation, product::title);
    }
    try {
        const QString line = formatLine(m_clock.now(), location, number, QDir::toNativeSeparators(m_programDirectory),
                                        QDir::toNativeSeparators(QDir::currentPath()), message);
        textfile::appendLines(path(), {line});
    } catch (...) {
        if (m_runs > 0 && m_failureTold)
            return;
        // Outside a run the flag stays false, so each failure is told.
        m_failureTold = m_runs > 0;
        m_ui.beep();
        m_ui.messageBox(QStringLiteral("Error opening Error log file."), Ui::Buttons::Ok, Ui::Icon::Exclamation,
                        product::title);
    }
}

void ErrorLog::beginRun() {
    // Only the outermost run clears the flag; a nested one keeps what was already told.
    if (m_runs++ == 0)
        m_failureTold = false;
}

// Must pair with a beginRun(), or the count no longer returns to 0.
void ErrorLog::endRun() {
    --m_runs;
}
