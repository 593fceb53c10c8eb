/*
 * Draws the icon in code from one set of colours and coordinates on a 16-unit grid. The raster
 * path paints those shapes with a scaled painter, and the icon is assembled from several such
 * rasters. The vector path writes the same constants into SVG text, so a change to a constant
 * shows in both forms. The help picture stands apart, with its own size, colours and painting.
 */
#include "appicon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {
QPixmap canvas(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it has to be filled before anything is painted on
    // it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The drawing, on a grid of 16 units: a page with an outline, and a ribbon hanging from its top edge.
constexpr qreal kGrid = 16;
const QColor kOutline(40, 40, 90);
const QColor kPage(250, 250, 240);
const QColor kRibbon(200, 30, 40);
const QRectF kPageRect(2, 1, 11, 14);
const QList<QPointF> kRibbonPoints = {{7, 1}, {11, 1}, {11, 9}, {9, 7}, {7, 9}};
} // namespace

namespace appicon {

QImage image(int size) {
    QImage result(size, size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter maps grid units to pixels: at size 32 the factor is 2, so the page at (2, 1)
    // measuring 11 by 14 lands at (4, 2) measuring 22 by 28. The pen scales too, making the
    // outline 2 pixels wide.
    painter.scale(size / kGrid, size / kGrid);
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kPage);
    painter.drawRect(kPageRect);
    painter.setBrush(kRibbon);
    painter.drawPolygon(QPolygonF(kRibbonPoints));
    return result;
}

QByteArray svg() {
    QString points;
    for (const QPointF& point : kRibbonPoints)
        points += QStringLiteral("%1,%2 ").arg(point.x()).arg(point.y());
    // One arg() call replaces every occurrence of the lowest-numbered marker left, so the first
    // fills %1 in width, height and viewBox alike, and the order of the calls must follow the
    // numbers.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                          "viewBox=\"0 0 %1 %1\">\n"
                          "  <g stroke=\"%2\" stroke-width=\"1\">\n"
                          "    <rect x=\"%3\" y=\"%4\" width=\"%5\" height=\"%6\" fill=\"%7\"/>\n"
                          "    <polygon points=\"%8\" fill=\"%9\"/>\n"
                          "  </g>\n"
                          "</svg>\n")
        .arg(kGrid)
        .arg(kOutline.name())
        .arg(kPageRect.x())
        .arg(kPageRect.y())
        .arg(kPageRect.width())
        .arg(kPageRect.height())
        .arg(kPage.name(), points.trimmed(), kRibbon.name())
        .toUtf8();
}

QIcon icon() {
    QIcon result;
    // Each size is drawn on its own, so that the outline stays sharper than in one picture scaled
    // up or down.
    for (int size : {16, 32, 48, 256})
        result.addPixmap(QPixmap::fromImage(image(size)));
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
