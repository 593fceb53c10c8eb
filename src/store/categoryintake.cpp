#include "categoryintake.h"

#include "categorystore.h"
#include "seeditems.h"

#include "support/errorlog.h"
#include "support/globals.h"
#include "support/runtimeerror.h"

#include <QScopeGuard>

CategoryIntake::CategoryIntake(CategoryStore& store, Ui& ui, Clock& clock, ErrorLog& log,
                               std::function<QString()> openCategory, std::function<void(const QString&)> gone)
    : m_store(store), m_log(log), m_check(store, ui, clock, log), m_openCategory(std::move(openCategory)),
      m_gone(std::move(gone)) {
}

int CategoryIntake::add(QString& title, QString& url, const QVariantList& otherArgs) {
    const QString open = m_openCategory();
    // An append would make a category deleted behind the window's back anew. The listing answers without a look at
    // the disk; a file it does not list (a name the listing leaves out, or one away for a moment) is looked for.
    if (!open.isEmpty() && !m_store.index().lists(open) && !m_store.present(open)) {
        beforeBox();
        m_gone(open);
        return 0;
    }
    return m_check.mfCheckForDupes(title, url, otherArgs, open.isEmpty() ? seeditems::defaultCategory : open,
                                   gnDuplicates);
}

int CategoryIntake::addFromRun(QString& title, QString& url, const QString& location,
                               const std::function<void()>& beforeBox) {
    // The run tells a failure to add the item once, as the end of its run.
    m_check.beginRun();
    m_beforeBox = beforeBox;
    m_check.setBeforeQuestion(beforeBox);
    const auto ended = qScopeGuard([this] {
        m_check.endRun();
        m_check.setBeforeQuestion({});
        m_beforeBox = {};
    });
    try {
        return add(title, url);
    } catch (const RuntimeError& error) {
        this->beforeBox();
        m_log.gsLogError(error.number(), error.description(), location, true);
        return 0;
    }
}
