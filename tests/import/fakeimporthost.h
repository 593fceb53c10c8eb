#pragma once
// A window and an intake as an import sees them: records the status lines, the items offered (cleaned by the
// browser's rules) and the reloads, and answers each offer from a script (added when the script is empty).

#include "import/importhost.h"
#include "store/itemintake.h"
#include "support/runtimeerror.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>

class FakeImportHost : public ImportHost, public ItemIntake {
public:
    enum class Answer { Added, Duplicate, Cancel };

    void answer(Answer next) { m_answers.enqueue(next); }

    void letPendingEventsRun() override { ++pendingEventRuns; }
    void setStatusLine(const QString& text) override { statusLines.append(text); }
    bool progressDue() const override { return true; }
    int add(QString& title, QString& url, const QVariantList& = {}) override { return offer(title, url); }
    int addFromRun(QString& title, QString& url, const QString&, const std::function<void()>& = {}) override {
        return offer(title, url);
    }
    void reloadOpenCategory() override { ++reloads; }
    bool isAutoImport() const override { return autoImport; }
    void beginHeldItems() override { ++heldRuns; }
    void endHeldItems() override {
        --heldRuns;
        // None of the items held reached the file.
        if (failHeldItems)
            throw RunStopped(RuntimeError(rterr::DiskFull), added);
    }

    QStringList statusLines;
    // Title and URL of each item offered, as the import passed them.
    QList<QPair<QString, QString>> offered;
    int reloads = 0;
    int pendingEventRuns = 0;
    bool autoImport = false;
    // Items held for writing in blocks: 1 while an import runs, 0 once it wrote them.
    int heldRuns = 0;
    int offeredUnheld = 0;
    int added = 0;
    // Writing the last block fails with a full disk.
    bool failHeldItems = false;

private:
    int offer(QString& title, QString& url) {
        offered.append({title, url});
        offeredUnheld += heldRuns == 1 ? 0 : 1;
        const Answer next = m_answers.isEmpty() ? Answer::Added : m_answers.dequeue();
        if (next == Answer::Cancel) {
            title.clear();
            url.clear();
        }
        added += next == Answer::Added ? 1 : 0;
        return next == Answer::Added ? -1 : 0;
    }

    QQueue<Answer> m_answers;
};
