#include "categoryfollower.h"

CategoryFollower::CategoryFollower(CategoryStore& store, QObject* parent) : QObject(parent), m_store(store) {
    // Only the shown category's changes are the window's; the store tells of no other.
    connect(&store, &CategoryStore::categoryChanged, this, [this](const QString& category) {
        if (category == name())
            emit openCategoryChanged();
    });
    connect(&store, &CategoryStore::categoryGone, this, [this](const QString& category) {
        if (category == name())
            emit openCategoryRemoved();
    });
    connect(&store, &CategoryStore::listingChanged, this, &CategoryFollower::listingChanged);
}
