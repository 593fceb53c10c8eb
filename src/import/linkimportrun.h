#pragma once
// One run of a bookmark import, the skeleton both importers share: the status line as the run starts and as links
// go in, the items held and written in blocks, the counts, the user's Cancel, a failure that stops the run, the
// open category reloaded, and the closing message. Before any box comes up (a duplicate question, a stop, the
// closing message) the status line shows the counts up to that link; in between it is made only when painting is
// due.

#include <QString>

#include <functional>

class ErrorLog;
class ImportHost;
class ImportNotes;
class ItemIntake;
class RuntimeError;
class Ui;

class LinkImportRun {
public:
    struct Source {
        // As the texts name it (see importprogress).
        QString browser;
        // Where the run's failures and messages are reported.
        QString location;
        // Cleans a link by the browser's rules and hands it to the intake (see browseritems).
        int (*import)(ItemIntake&, QString&, QString&, const std::function<void()>&);
    };

    LinkImportRun(ImportHost& host, ItemIntake& intake, Ui& ui, ErrorLog& log, Source source);

    // The whole run. body reads the store and offers its links; it answers false when the run ends at once (a store
    // refused with a message of its own). A RuntimeError that body raises ends the run: failed tells it (by default
    // under the source's location); whatever was added stays and the status line keeps its text.
    void run(const std::function<bool()>& body, const std::function<void(const RuntimeError&)>& failed = {});
    // Offers one link to the intake, cleaned by the browser's rules, and counts it; false when the user cancelled,
    // which ends the run (its caller stops offering). A title or URL too long to import is noted and passed over.
    bool offer(QString title, QString url);
    // The notes of the run under way (see ImportNotes): valid inside body.
    ImportNotes& notes() { return *m_notes; }
    int imported() const { return m_imported; }

private:
    // The status line shows the counts up to now, made only when they differ from what it shows.
    void showCounts();
    void setStatusLine(const QString& text, bool counts);

    ImportHost& m_host;
    ItemIntake& m_intake;
    Ui& m_ui;
    ErrorLog& m_log;
    Source m_source;
    ImportNotes* m_notes = nullptr;
    // Counts beyond 32,767 are ordinary for today's bookmark files.
    int m_imported = 0;
    int m_duplicates = 0;
    // The status line shows the counts as they are now.
    bool m_countsShown = false;
};
