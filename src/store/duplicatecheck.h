#pragma once
// The gate through which a new item enters a category file: looks for the same title and URL in every category
// file, applies the duplicate policy (asking the user when it says so) and appends the item's line.

#include "duplicateindex.h"

#include <QString>
#include <QVariantList>

#include <functional>

class CategoryStore;
class Clock;
class ErrorLog;
class Ui;

class DuplicateCheck {
public:
    DuplicateCheck(CategoryStore& store, Ui& ui, Clock& clock, ErrorLog& log);

    // Answers -1 when the item was appended to targetCategory's file, 0 when not. On the user's Cancel both
    // texts are emptied (the cancel signal). Only the first of otherArgs is read: the description; without one
    // (or a null one) the four-field line is written. policy: 0 don't allow, 1 ask, 2 allow; any other adds nothing.
    // Failures are reported under "frmItemsList.mfCheckForDupes" and answer 0 with both texts kept.
    int mfCheckForDupes(QString& cTitle, QString& cURL, const QVariantList& otherArgs, const QString& targetCategory,
                        int policy);

    // A run whose caller tells its outcome itself (an import, a capture): from beginRun() to endRun() a failure is
    // not reported here but raised as RunStopped, since the next item would fail the same way; the lines held and
    // not yet written are dropped then.
    void beginRun() { ++m_runs; }
    void endRun() { --m_runs; }
    // For a run of many items, such as an import: a run whose lines are held and written a block at a time in
    // between (see DuplicateIndex::beginHeldAppends). endHeldAppends raises RunStopped when writing the last block
    // fails.
    void beginHeldAppends();
    void endHeldAppends();

    // Called right before the duplicate question comes up (a run shows its progress behind it).
    void setBeforeQuestion(std::function<void()> before) { m_beforeQuestion = std::move(before); }

private:
    DuplicateIndex& m_index;
    Ui& m_ui;
    Clock& m_clock;
    ErrorLog& m_log;
    int m_runs = 0;
    std::function<void()> m_beforeQuestion;
};
