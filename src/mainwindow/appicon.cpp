#include "appicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap canvas(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

namespace appicon {

QIcon icon() {
    QIcon result;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap = canvas(size);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(40, 40, 90), unit));
        painter.setBrush(QColor(250, 250, 240));
        painter.drawRect(QRectF(2 * unit, 1 * unit, 11 * unit, 14 * unit));
        QPainterPath ribbon;
        ribbon.moveTo(7 * unit, 1 * unit);
        ribbon.lineTo(11 * unit, 1 * unit);
        ribbon.lineTo(11 * unit, 9 * unit);
        ribbon.lineTo(9 * unit, 7 * unit);
        ribbon.lineTo(7 * unit, 9 * unit);
        ribbon.closeSubpath();
        painter.setBrush(QColor(200, 30, 40));
        painter.drawPath(ribbon);
        result.addPixmap(pixmap);
    }
    return result;
}

QIcon helpPicture() {
    QPixmap pixmap = canvas(20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 80));
    painter.drawEllipse(QRectF(1, 1, 18, 18));
    painter.setPen(QColor(20, 20, 120));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

} // namespace appicon
