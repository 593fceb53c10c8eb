#pragma once
// Where the main window stood, how large it was and how wide the item list's columns were, kept in the settings
// (section "Window") from one run to the next.

#include <QRect>

class ItemGrid;
class QWidget;
class SettingsStore;

namespace windowsettings {
inline const QString section = QStringLiteral("Window");
} // namespace windowsettings

class WindowPlacement {
public:
    explicit WindowPlacement(SettingsStore& settings) : m_settings(settings) {}

    // Before the window is shown: its last size and place when a screen still shows the whole of it, otherwise
    // its last size (as far as the screen holds it) centred on the primary screen; maximised again when it was.
    // The columns take their last widths. Values that are missing or no numbers leave the design's.
    void restore(QWidget& window, ItemGrid& grid) const;
    // Raises what writing the settings raises.
    void save(const QWidget& window, const ItemGrid& grid);

    // Whether some screen shows the whole of a window's place (its frame rectangle).
    static bool shownByAScreen(const QRect& place);

private:
    SettingsStore& m_settings;
};
