#pragma once
// The program's icon, drawn rather than shipped: a bookmark ribbon on a page. Also the tray icon.

#include <QIcon>

namespace appicon {
QIcon icon();
// The question-mark picture of the help buttons.
QIcon helpPicture();
} // namespace appicon
