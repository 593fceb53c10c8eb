#pragma once
// The way every new item enters a category file, whatever its source (typed, captured, imported): the source cleans
// the item by its own rules and hands it here; the intake decides whether and where it goes in (see CategoryIntake).

#include <QString>
#include <QVariantList>

#include <functional>

class ItemIntake {
public:
    virtual ~ItemIntake() = default;

    // A new item for the open category (~default when none is open): -1 when it was added, 0 when not. On the
    // user's Cancel of the duplicate question both texts are emptied. Only the first of otherArgs is read: the
    // description; without one the four-field line is written. Failures are reported.
    virtual int add(QString& title, QString& url, const QVariantList& otherArgs = {}) = 0;
    // An item of a run that tells its outcome itself (an import, a capture): as add(), but a failure to write the
    // item raises RunStopped, since the next item would fail the same way; any other failure is reported under
    // location. beforeBox is called before any box about the item comes up (the duplicate question, a message), so
    // that the run's progress is shown behind it.
    virtual int addFromRun(QString& title, QString& url, const QString& location,
                           const std::function<void()>& beforeBox = {}) = 0;
    // Between the two, the items added may be held and written to the file a block at a time (an import).
    // endHeldItems raises RunStopped when writing the rest fails.
    virtual void beginHeldItems() = 0;
    virtual void endHeldItems() = 0;
};

// The items of one run, written in blocks from its making to end(). When an error ends the run first, the
// destructor writes what it can and keeps quiet: the run reports its own error.
class HeldItems {
public:
    explicit HeldItems(ItemIntake& intake) : m_intake(intake) { m_intake.beginHeldItems(); }
    ~HeldItems() {
        if (!m_holding)
            return;
        try {
            m_intake.endHeldItems();
        } catch (...) {
        }
    }
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;

    // Raises what writing the last block raises.
    void end() {
        m_holding = false;
        m_intake.endHeldItems();
    }

private:
    ItemIntake& m_intake;
    bool m_holding = true;
};
