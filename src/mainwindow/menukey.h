#pragma once
// The key that opens a control's popup menu, the same in every control of the windows.

#include <QKeyEvent>

namespace menukey {
// The Menu key, or Shift+F10, which stands for it on keyboards without one.
inline bool pressed(const QKeyEvent* key) {
    return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}
} // namespace menukey
