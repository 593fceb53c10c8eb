/*
 * Draws a caption in two parts with a separate small label between them. One calculation,
 * layout(), serves both the painting and the placing of the label, so the two cannot drift apart.
 * It is worked out afresh from the current text, font and size each time, and the label is moved
 * again whenever the mark, the caption or the panel's size changes.
 */
#include "logopanel.h"

#include <QPainter>

#include <algorithm>

namespace {
const QString kDoubleBlank = QStringLiteral("  ");
}

LogoPanel::LogoPanel(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
}

// The mark is moved in this panel's coordinates, so it must be a child of the panel.
void LogoPanel::setMark(QLabel* mark) {
    m_mark = mark;
    placeMark();
}

void LogoPanel::setCaption(const QString& caption) {
    setText(caption);
    placeMark();
}

std::optional<LogoPanel::Layout> LogoPanel::layout() const {
    const qsizetype split = text().indexOf(kDoubleBlank);
    if (!m_mark || split < 0)
        return std::nullopt;
    const QFontMetricsF metrics(font());
    Layout result;
    result.name = text().left(split);
    result.rest = text().mid(split + kDoubleBlank.size());
    const qreal pad = metrics.horizontalAdvance(QLatin1Char(' ')) / 3;
    // With a blank 6 pixels wide and a mark of 20, pad is 2 and the gap is max(12, 24) = 24.
    const qreal gap = std::max(metrics.horizontalAdvance(kDoubleBlank), m_mark->width() + 2 * pad);
    const qreal nameWidth = metrics.horizontalAdvance(result.name);
    const qreal whole = nameWidth + gap + metrics.horizontalAdvance(result.rest);
    result.nameLeft = (width() - whole) / 2;
    result.markLeft = result.nameLeft + nameWidth + pad;
    result.restLeft = result.nameLeft + nameWidth + gap;
    result.baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    return result;
}

void LogoPanel::placeMark() {
    const std::optional<Layout> place = layout();
    if (!place)
        return;
    const qreal markAscent = QFontMetricsF(m_mark->font()).ascent();
    m_mark->move(qRound(place->markLeft), qRound(place->baseline - markAscent) - m_mark->margin());
}

void LogoPanel::paintEvent(QPaintEvent* event) {
    const std::optional<Layout> place = layout();
    if (!place) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // QLabel's own painting is bypassed here, so the frame has to be drawn explicitly.
    drawFrame(&painter);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(place->nameLeft, place->baseline), place->name);
    painter.drawText(QPointF(place->restLeft, place->baseline), place->rest);
}

void LogoPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    placeMark();
}
