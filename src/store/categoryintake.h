#pragma once
// The one intake of new items into the category store: checks that the target category is there (a moment without
// its file is waited for), applies the duplicate policy (asking the user when it says so) and writes the item's
// line, or holds it for the block an import writes next.

#include "duplicatecheck.h"
#include "itemintake.h"

#include <functional>

class CategoryStore;

class CategoryIntake : public ItemIntake {
public:
    // openCategory: the category the window shows (empty when none: items then go to ~default). gone: told of an
    // open category whose file stays missing; the item is then not added.
    CategoryIntake(CategoryStore& store, Ui& ui, Clock& clock, ErrorLog& log, std::function<QString()> openCategory,
                   std::function<void(const QString&)> gone);

    int add(QString& title, QString& url, const QVariantList& otherArgs = {}) override;
    int addFromRun(QString& title, QString& url, const QString& location,
                   const std::function<void()>& beforeBox = {}) override;
    void beginHeldItems() override { m_check.beginHeldAppends(); }
    void endHeldItems() override { m_check.endHeldAppends(); }

private:
    void beforeBox() const {
        if (m_beforeBox)
            m_beforeBox();
    }

    CategoryStore& m_store;
    ErrorLog& m_log;
    DuplicateCheck m_check;
    std::function<QString()> m_openCategory;
    std::function<void(const QString&)> m_gone;
    // The run's, while one adds an item.
    std::function<void()> m_beforeBox;
};
