#pragma once
// Positions and sizes given in twips, at 15 twips a pixel, and the placing of named controls by them.

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QList>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace twips {
constexpr int toPixels(int twips) {
    return (twips + 7) / 15;
}
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize size(int width, int height) {
    return QSize(toPixels(width), toPixels(height));
}
// The windows were laid out for a small 8-point sans-serif face; a larger default font would clip their captions.
inline QFont designFont(QFont font) {
    // Arial-metric faces come closest to the design's; the platform's own face stays the last resort.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica"), font.family()});
    font.setPixelSize(11);
    return font;
}
inline void useDesignFont(QWidget* window) {
    window->setFont(designFont(window->font()));
}

// Names a control and puts it in its place. A label or option caption that this platform's font draws wider than
// the design's grows to the right (to the left at its window's edge) rather than being clipped.
template <typename Widget> Widget* place(Widget* widget, const QString& name, const QRect& place) {
    widget->setObjectName(name);
    widget->setGeometry(place);
    if (qobject_cast<QLabel*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        widget->resize(std::max(place.width(), widget->sizeHint().width()), place.height());
        const int overhang = widget->geometry().right() - (widget->parentWidget()->width() - 2);
        if (overhang > 0 && widget->width() > place.width())
            widget->move(widget->x() - overhang, widget->y());
    }
    return widget;
}

// Controls of one row, left to right, each needing room before it (for a mark that stands there): where a control
// has grown into the room of the next, it and those before it move left as far as needed, never further.
inline void keepRowApart(const QList<QWidget*>& row, int roomBefore) {
    for (auto i = row.size() - 1; i > 0; --i) {
        const int overlap = row[i - 1]->geometry().right() - (row[i]->x() - roomBefore);
        if (overlap > 0)
            row[i - 1]->move(row[i - 1]->x() - overlap, row[i - 1]->y());
    }
}

// Centres a window on its parent's screen, or on the primary screen when it has no parent.
inline void centreOnScreen(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
}
} // namespace twips
