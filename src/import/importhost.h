#pragma once
// What a bookmark import sees of the window that runs it: the progress in the status line, and the open category
// reloaded at the end. The items themselves go to the intake (see ItemIntake).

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
    // Reloads the open category with the current sort option.
    virtual void reloadOpenCategory() = 0;
    // True while start-up runs its imports, which give no success message.
    virtual bool isAutoImport() const = 0;
};
