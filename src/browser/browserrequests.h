#pragma once
// Answers the requests of the browser's popup, with no window: the categories, saving a page into one of them, and
// the find's search. A page is taken exactly as capture takes it from the same browser (the host's reply, the cut
// and that browser's cleaning) and goes through the one intake, so the duplicate policy and its question apply;
// the question and any failure go back to the popup in the program's own words. Used by the running program on
// its window's store and by the windowless program on a store of its own.

#include "browser/requestui.h"
#include "store/categoryintake.h"
#include "store/itemsearch.h"
#include "support/errorlog.h"

#include <QJsonObject>

#include <functional>

class CategoryStore;
class Clock;

class BrowserRequests {
public:
    // running: whether this is the running program, which every reply tells the popup.
    BrowserRequests(CategoryStore& store, Clock& clock, const QString& programDirectory, bool running);

    // The reply to one request as the host hands it on (see browserrequest::forProgram): the result fields, or an
    // "error" sentence. Never raises.
    QJsonObject answer(const QByteArray& request);
    // Called with the category of each item saved.
    void whenSaved(std::function<void(const QString&)> saved) { m_saved = std::move(saved); }

private:
    QJsonObject categories();
    QJsonObject save(const QJsonObject& request);
    QJsonObject search(const QJsonObject& request);

    CategoryStore& m_store;
    RequestUi m_ui;
    ErrorLog m_log;
    // The category a save goes to, which the intake takes as the open one.
    QString m_target;
    bool m_targetGone = false;
    CategoryIntake m_intake;
    ItemSearch m_search;
    bool m_running;
    std::function<void(const QString&)> m_saved;
};
