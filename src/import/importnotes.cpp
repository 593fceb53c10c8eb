/*
 * Gathers what an import leaves out and adds it to the run's closing message. Oversized links are
 * only counted, while files and folders passed over are also logged at once. The constructor and
 * destructor bracket the log's run, so the object has to outlive the last message told through it.
 */
#include "importnotes.h"

#include "importprogress.h"

#include "store/itemline.h"
#include "support/errorlog.h"
#include "support/runtimeerror.h"

#include <QFileInfo>

namespace {
// How many of the files passed over the message names.
constexpr int kNamed = 5;
} // namespace

ImportNotes::ImportNotes(ErrorLog& log) : m_log(log) {
    m_log.beginRun();
}

ImportNotes::~ImportNotes() {
    m_log.endRun();
}

bool ImportNotes::refusedForSize(const QString& title, const QString& url) {
    // A title or URL of exactly fieldLimit characters still passes.
    if (title.size() <= itemline::fieldLimit && url.size() <= itemline::fieldLimit)
        return false;
    ++m_tooLong;
    return true;
}

void ImportNotes::passOver(const QString& path, int number, const QString& reason, const QString& location) {
    m_log.gsLogError(number, reason + QStringLiteral(": ") + path, location, false);
    // The old count is compared, so the first five files are named and a sixth is only counted;
    // text() then closes the list with "...".
    if (m_passedOver++ < kNamed)
        m_firstPassedOver.append(QFileInfo(path).fileName() + QStringLiteral(": ") + reason);
}

QString ImportNotes::text() const {
    QString text;
    if (m_tooLong > 0)
        text += QStringLiteral("  Links not imported for a title or URL longer than %1 characters: %2.")
                    .arg(itemline::fieldLimit)
                    .arg(m_tooLong);
    if (m_passedOver > 0)
        text += QStringLiteral("  Files or folders passed over: %1 (").arg(m_passedOver) +
                m_firstPassedOver.join(QStringLiteral("; ")) +
                (m_passedOver > kNamed ? QStringLiteral("; ...).") : QStringLiteral(")."));
    return text;
}

void ImportNotes::tellEnd(const QString& success, bool autoImport, const QString& location) {
    // The notes open with two blanks to follow the success sentence, so they are trimmed when they
    // stand alone.
    if (!autoImport)
        m_log.gsLogError(0, success + text(), location, true);
    else if (const QString notes = text(); !notes.isEmpty())
        m_log.gsLogError(0, notes.trimmed(), location, true);
}

void ImportNotes::tellStopped(const RunStopped& stopped, const QString& browser, int counted, const QString& location) {
    const RuntimeError& error = stopped.error();
    // Items counted as added may still have been waiting to be written: 40 counted with 12
    // unwritten are told as 28.
    m_log.gsLogError(error.number(),
                     error.description() + QStringLiteral(".  ") +
                         importprogress::stopped(browser, counted - stopped.unwritten()) + text(),
                     location, true);
}
