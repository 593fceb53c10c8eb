#pragma once
// Reports every error and notice: a beep and a box when asked, and always one line in ERROR.LOG.

#include <QDateTime>
#include <QString>

class Ui;
class Clock;

class ErrorLog {
public:
    ErrorLog(Ui& ui, Clock& clock, QString programDirectory);

    // Never raises: a log that cannot be written ends in a second box (once in a run) and the caller goes on.
    void gsLogError(int number, const QString& message, const QString& location, bool show);

    QString path() const;

    // From beginRun() to endRun() (a long run such as an import; runs may nest), a log that cannot be written is
    // told once, not after every report.
    void beginRun();
    void endRun();

    // The log line without its CR LF, fields fitted to their widths.
    static QString formatLine(const QDateTime& when, const QString& location, int number,
                              const QString& programDirectory, const QString& currentDirectory, const QString& message);

private:
    Ui& m_ui;
    Clock& m_clock;
    QString m_programDirectory;
    int m_runs = 0;
    bool m_failureTold = false;
};
