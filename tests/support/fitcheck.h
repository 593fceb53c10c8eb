#pragma once
// Whether a window's controls fit: each caption needs no more width than its control has, row numbers show whole,
// no control runs out of its parent, and no two sibling controls overlap. Controls are the named widgets (every
// control carries its name); Qt's own inner parts are left out.

#include <QStringList>

class QWidget;

namespace fitcheck {
// One line per fault, naming the control; empty when everything fits.
QStringList problems(const QWidget& window);
} // namespace fitcheck
