#include "duplicatecheck.h"

#include "categorystore.h"
#include "itemline.h"

#include "support/clock.h"
#include "support/errorlog.h"
#include "support/product.h"
#include "support/runtimeerror.h"
#include "support/ui.h"

#include <QCoreApplication>

namespace {
const QString kLocation = QStringLiteral("frmItemsList.mfCheckForDupes");

enum Policy { DontAllow = 0, Ask = 1, Allow = 2 };
} // namespace

DuplicateCheck::DuplicateCheck(CategoryStore& store, Ui& ui, Clock& clock, ErrorLog& log)
    : m_index(store.index()), m_ui(ui), m_clock(clock), m_log(log) {
}

int DuplicateCheck::mfCheckForDupes(QString& cTitle, QString& cURL, const QVariantList& otherArgs,
                                    const QString& targetCategory, int policy) {
    if (policy != DontAllow && policy != Ask && policy != Allow)
        return 0;

    // Copies: other handlers may run while the question is open, and the line written must be the item asked about.
    const QString title = cTitle;
    const QString url = cURL;

    // Qt 6 counts an empty QString as a value: the properties dialog's empty description is written as an empty field.
    const bool hasDescription = !otherArgs.isEmpty() && !otherArgs.first().isNull();
    const QString description = hasDescription ? otherArgs.first().toString() : QString();

    // The target's path is checked where every path of the folder is made: a category made by hand with a name
    // the category dialog refuses (one beginning with ":") takes new items like any other.
    auto append = [&] {
        const QString entered = itemline::dateStamp(m_clock.now());
        const QString modified = itemline::dateStamp(m_clock.now());
        const QString line = hasDescription ? itemline::newLine(title, url, entered, modified, description)
                                            : itemline::newLine(title, url, entered, modified);
        m_index.append(targetCategory, line);
    };

    try {
        if (policy != Allow) {
            // Every category file is searched on every call, in listing order; the index keeps what it read from the
            // files that nobody changed since.
            const QString category = m_index.firstHolding(itemline::duplicateKey(title, url));
            if (!category.isEmpty()) {
                if (policy == DontAllow)
                    return 0;
                // The files hold every item added so far while the question waits for the user.
                m_index.writeHeldAppends();

                const QString question = title + QStringLiteral(" already exists in the ") + category +
                                         QStringLiteral(" folder.  Do you still wish to import this item into the ") +
                                         targetCategory + QStringLiteral(" folder?");
                if (m_beforeQuestion)
                    m_beforeQuestion();
                switch (m_ui.messageBox(question, Ui::Buttons::YesNoCancel, Ui::Icon::Question, product::title)) {
                case Ui::Answer::Yes:
                    QCoreApplication::processEvents();
                    append();
                    return -1;
                case Ui::Answer::Cancel:
                    cTitle.clear();
                    cURL.clear();
                    return 0;
                default:
                    return 0;
                }
            }
        }
        append();
        return -1;
    } catch (const RuntimeError& error) {
        if (m_runs > 0) {
            const int unwritten = m_index.heldCount();
            m_index.dropHeldAppends();
            throw RunStopped(error, unwritten);
        }
        m_log.gsLogError(error.number(), error.description(), kLocation, true);
        return 0;
    }
}

void DuplicateCheck::beginHeldAppends() {
    beginRun();
    m_index.beginHeldAppends();
}

void DuplicateCheck::endHeldAppends() {
    endRun();
    const int unwritten = m_index.heldCount();
    try {
        m_index.endHeldAppends();
    } catch (const RuntimeError& error) {
        throw RunStopped(error, unwritten);
    }
}
