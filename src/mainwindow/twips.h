#pragma once
// Positions and sizes given in twips, at 15 twips a pixel.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace twips {
constexpr int toPixels(int twips) { return (twips + 7) / 15; }
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize size(int width, int height) { return QSize(toPixels(width), toPixels(height)); }
// The windows were laid out for a small 8-point sans-serif face; a larger default font would clip their captions.
inline void useDesignFont(QWidget* window) {
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
}
} // namespace twips
