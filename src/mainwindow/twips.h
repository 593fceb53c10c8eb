#pragma once
// Positions and sizes given in twips, at 15 twips a pixel.

#include <QRect>
#include <QSize>

namespace twips {
constexpr int toPixels(int twips) { return (twips + 7) / 15; }
inline QRect rect(int left, int top, int width, int height) {
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}
inline QSize size(int width, int height) { return QSize(toPixels(width), toPixels(height)); }
} // namespace twips
