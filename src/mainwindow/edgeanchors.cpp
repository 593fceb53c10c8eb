/*
 * Watches the parent's resize events and lays the registered controls out afresh. Each layout
 * starts from the places recorded at registration and adds the parent's growth since construction,
 * so rounding or repeated resizing does not add up. Construct it once the parent has its design
 * size, and register controls while they are in their design places.
 */
#include "edgeanchors.h"

#include <QEvent>
#include <QWidget>

EdgeAnchors::EdgeAnchors(QWidget* parent) : QObject(parent), m_parent(parent), m_designSize(parent->size()) {
    parent->installEventFilter(this);
}

void EdgeAnchors::anchor(QWidget* control, int edges) {
    m_controls.append({control, control->geometry(), edges});
}

bool EdgeAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_parent && event->type() == QEvent::Resize)
        follow();
    return QObject::eventFilter(watched, event);
}

void EdgeAnchors::follow() {
    // Never smaller than designed: below it controls would run into each other.
    const int grownX = std::max(0, m_parent->width() - m_designSize.width());
    const int grownY = std::max(0, m_parent->height() - m_designSize.height());
    for (const Anchored& anchored : std::as_const(m_controls)) {
        // The guarded pointer turns null when a control is deleted, so its record is passed over.
        if (!anchored.control)
            continue;
        QRect place = anchored.designPlace;
        // With the parent grown from 400 to 500 wide, a control at x 10 and 80 wide becomes 180
        // wide when anchored left and right, and moves to x 110 when anchored right only.
        if (anchored.edges & Right) {
            if (anchored.edges & Left)
                place.setWidth(place.width() + grownX);
            else
                place.translate(grownX, 0);
        }
        if (anchored.edges & Bottom) {
            if (anchored.edges & Top)
                place.setHeight(place.height() + grownY);
            else
                place.translate(0, grownY);
        }
        anchored.control->setGeometry(place);
    }
}
