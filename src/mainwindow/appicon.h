#pragma once
// The program's icon, drawn rather than shipped: a bookmark ribbon on a page. Also the tray icon; the build renders
// the installed icon files from the same drawing.

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace appicon {
QIcon icon();
// The icon drawn on a transparent square of size pixels.
QImage image(int size);
// The same drawing as a scalable (SVG) picture.
QByteArray svg();
// The question-mark picture of the help buttons.
QIcon helpPicture();
} // namespace appicon
