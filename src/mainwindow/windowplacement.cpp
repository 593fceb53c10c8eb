/*
 * Carries a window's rectangle, its maximised state and the grid's column widths to and from one
 * settings section. Both directions share the key names below. restore() starts from what the
 * window and grid already hold and overrides only with stored values that parse as whole numbers.
 * A stored position counts only when one screen holds the resulting rectangle entirely.
 */
#include "windowplacement.h"

#include "itemgrid.h"
#include "store/settingsstore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximized = QStringLiteral("Maximized");
// The widths by column index, joined by ",".
const QString kColumns = QStringLiteral("Columns");

// A whole number, or nothing.
std::optional<int> number(const QString& text) {
    // Zero and negative numbers pass, so range checks are left to the caller; empty text yields
    // nothing.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

// One screen must hold the whole rectangle: on two 1920-wide screens side by side, an 800-wide
// window at left 1200 reaches x 1999 and is refused.
bool WindowPlacement::shownByAScreen(const QRect& place) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(),
                       [&](const QScreen* screen) { return screen->geometry().contains(place); });
}

void WindowPlacement::restore(QWidget& window, ItemGrid& grid) const {
    const auto read = [&](const QString& key) { return number(m_settings.read(windowsettings::section, key)); };
    const auto left = read(kLeft), top = read(kTop), width = read(kWidth), height = read(kHeight);
    QRect place(QPoint(0, 0), window.size());
    // Width and height count only as a pair; a stored size below the window's minimum, even 0, is
    // raised to it.
    if (width && height)
        place.setSize(QSize(*width, *height).expandedTo(window.minimumSize()));
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (left && top && shownByAScreen(place.translated(*left, *top))) {
        place.moveTo(*left, *top);
    } else if (primary) {
        const QRect screen = primary->availableGeometry();
        // The minimum is applied last, so it wins over a screen smaller than it.
        place.setSize(place.size().boundedTo(screen.size()).expandedTo(window.minimumSize()));
        place.moveCenter(screen.center());
    }
    // The geometry goes in before the maximised state, so that it is the place the window returns
    // to when un-maximised.
    window.setGeometry(place);
    if (m_settings.read(windowsettings::section, kMaximized).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);

    // A bad entry costs only its own column: "120,,0,90" sets columns 0 and 3 and leaves 1 and 2
    // as the grid had them.
    const QStringList columns = m_settings.read(windowsettings::section, kColumns).split(u',');
    std::array<int, ColumnCount> widths = grid.columnWidths();
    for (int column = 0; column < ColumnCount && column < columns.size(); ++column)
        if (const auto width = number(columns.at(column)); width && *width > 0)
            widths[column] = *width;
    grid.setColumnWidths(widths);
}

void WindowPlacement::save(const QWidget& window, const ItemGrid& grid) {
    // A maximised window keeps the place it goes back to when the user restores it.
    const QRect place = window.isMaximized() ? window.normalGeometry() : window.geometry();
    m_settings.save(windowsettings::section, kLeft, QString::number(place.left()));
    m_settings.save(windowsettings::section, kTop, QString::number(place.top()));
    m_settings.save(windowsettings::section, kWidth, QString::number(place.width()));
    m_settings.save(windowsettings::section, kHeight, QString::number(place.height()));
    m_settings.saveFlag(windowsettings::section, kMaximized, window.isMaximized());
    QStringList columns;
    for (const int width : grid.columnWidths())
        columns.append(QString::number(width));
    m_settings.save(windowsettings::section, kColumns, columns.join(u','));
}
