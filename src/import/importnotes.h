#pragma once
// What an import tells beside its counts: links refused for their size, and files or folders that could not be
// read. Each of those goes to the error log at once and the run goes on; its end tells them in one message that
// counts them and names the first few. While the notes exist, a log that cannot be written is told once.

#include <QString>
#include <QStringList>

class ErrorLog;
class RunStopped;

class ImportNotes {
public:
    explicit ImportNotes(ErrorLog& log);
    ~ImportNotes();
    ImportNotes(const ImportNotes&) = delete;
    ImportNotes& operator=(const ImportNotes&) = delete;

    // True, and counted, when the title or the URL is too long to be imported (see itemline::fieldLimit).
    bool refusedForSize(const QString& title, const QString& url);
    // A file or folder the run passes over: logged now (not shown), told at the end.
    void passOver(const QString& path, int number, const QString& reason, const QString& location);

    // The run's last message, with the notes: the success message (none during start-up, where the notes come
    // alone when there are any).
    void tellEnd(const QString& success, bool autoImport, const QString& location);
    // The failure that stopped a run, the items that reached the file before it (counted: those the run took as
    // added) and the notes, in one message.
    void tellStopped(const RunStopped& stopped, const QString& browser, int counted, const QString& location);

private:
    // The sentences to add to the run's last message, each opened by two blanks; empty when there is nothing to tell.
    QString text() const;

    ErrorLog& m_log;
    int m_tooLong = 0;
    int m_passedOver = 0;
    QStringList m_firstPassedOver;
};
