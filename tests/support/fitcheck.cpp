/*
 * Gathers the named controls that show with the window, then measures them in two passes: each
 * alone, for its caption and its place in its parent, and then in pairs for overlap. Row-number
 * headers are looked up separately, since they need no name of their own. Nothing is changed or
 * resized, so the window must already have its final layout when it is checked.
 */
#include "fitcheck.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace {
// A widget without a name borrows that of its nearest named ancestor, and the index is read from
// that ancestor too: an index of 2 on cmdOk gives "cmdOk(2)".
QString nameOf(const QWidget* widget) {
    while (widget->objectName().isEmpty() && widget->parentWidget())
        widget = widget->parentWidget();
    const QVariant index = widget->property("index");
    return widget->objectName() + (index.isValid() ? QStringLiteral("(%1)").arg(index.toInt()) : QString());
}

bool isControl(const QWidget* widget, const QWidget& window) {
    const QString name = widget->objectName();
    // isVisibleTo asks whether the control would show along with the window, so the check also
    // works on a window not shown yet.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && widget->isVisibleTo(&window);
}

// A push button's caption with the margins the style draws around it, but without the style's minimum width,
// which is a matter of looks rather than of room.
int pushButtonNeed(const QPushButton* button) {
    // The ampersand marks the shortcut letter and is not drawn, so "&Save" is measured as "Save".
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    const QStyle* style = button->style();
    QStyleOptionButton option;
    option.initFrom(button);
    return button->fontMetrics().horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ButtonMargin, &option) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option);
}

// The width the control's caption needs; 0 when it has none.
int captionNeed(const QWidget* widget) {
    // A label that wraps can go on to another line, so it asks for no fixed width.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text().isEmpty() || label->wordWrap() ? 0 : label->sizeHint().width();
    // This must come before the QAbstractButton case, which a push button matches too and which
    // would bring in the style's minimum width.
    if (const auto* button = qobject_cast<const QPushButton*>(widget))
        return button->text().isEmpty() ? 0 : pushButtonNeed(button);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title().isEmpty() ? 0 : box->minimumSizeHint().width();
    return 0;
}
} // namespace

namespace fitcheck {

QStringList problems(const QWidget& window) {
    QStringList found;
    QList<const QWidget*> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if (isControl(widget, window))
            controls.append(widget);

    for (const QWidget* control : controls) {
        const int need = captionNeed(control);
        if (need > control->width())
            found.append(QStringLiteral("%1: its caption needs %2 pixels, it has %3")
                             .arg(nameOf(control))
                             .arg(need)
                             .arg(control->width()));
        // A geometry is in the parent's coordinates, the same ones its rect uses.
        if (!control->parentWidget()->rect().contains(control->geometry()))
            found.append(QStringLiteral("%1: runs out of %2").arg(nameOf(control), nameOf(control->parentWidget())));
    }
    // A column of row numbers must show the largest of them whole.
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (header->orientation() == Qt::Vertical && header->isVisibleTo(&window) &&
            header->width() < header->sizeHint().width())
            found.append(QStringLiteral("%1: its row numbers need %2 pixels, they have %3")
                             .arg(nameOf(header))
                             .arg(header->sizeHint().width())
                             .arg(header->width()));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Starting after i reports a pair once and never compares a control with itself. Controls
        // that only touch pass: one at x 0 with width 10 does not intersect one at x 10.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                found.append(QStringLiteral("%1 and %2 overlap").arg(nameOf(a), nameOf(b)));
        }
    }
    return found;
}

} // namespace fitcheck
