#pragma once
// What a bookmark import works through: the window that runs it. The import reads the files, counts and reports;
// the host shows the progress, lets an item enter the open category and reloads that category at the end.

#include "support/runtimeerror.h"

#include <QString>

class ImportHost {
public:
    virtual ~ImportHost() = default;

    // Lets every pending window event run, as a long command does before it starts.
    virtual void letPendingEventsRun() = 0;
    // Shows the progress; the host keeps the window painted while the import runs.
    virtual void setStatusLine(const QString& text) = 0;
    // True when the progress is to be shown now (a few times a second), so that its text need not be made for
    // every item.
    virtual bool progressDue() const = 0;
    // The item cleaned by the browser's rules and offered to the duplicate check: nonzero when it was added; zero
    // with both texts emptied when the user cancelled.
    virtual int mfImportNNURL(QString& Title, QString& URL) = 0;
    virtual int mfImportMSURL(QString& Title, QString& URL) = 0;
    // Reloads the open category with the current sort option.
    virtual void reloadOpenCategory() = 0;
    // True while start-up runs its imports, which give no success message.
    virtual bool isAutoImport() const = 0;
    // Between the two, the items added may be held and written to the file a block at a time, and a failure to
    // add an item ends the run: mfImportNNURL and mfImportMSURL raise RunStopped then, and endHeldItems when writing
    // the rest fails.
    virtual void beginHeldItems() = 0;
    virtual void endHeldItems() = 0;
};

// The items of one import, written in blocks from its making to end(). When an error ends the import first, the
// destructor writes what it can and keeps quiet: the import reports its own error.
class HeldItems {
public:
    explicit HeldItems(ImportHost& host) : m_host(host) { m_host.beginHeldItems(); }
    ~HeldItems() {
        if (!m_holding)
            return;
        try {
            m_host.endHeldItems();
        } catch (...) {
        }
    }
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;

    // Raises what writing the last block raises.
    void end() {
        m_holding = false;
        m_host.endHeldItems();
    }

private:
    ImportHost& m_host;
    bool m_holding = true;
};
