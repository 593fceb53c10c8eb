#include "trayicon.h"

#include "support/product.h"

#include <QCursor>
#include <QScopeGuard>
#include <QTimer>

namespace {
// How often the tray is looked for while the icon is there: no platform reports a tray that goes away.
constexpr int kWatchIntervalMs = 2000;
} // namespace

TrayIcon::TrayIcon(QIcon icon, std::function<bool()> trayExists, QObject* parent)
    : QObject(parent), m_icon(std::move(icon)), m_trayExists(std::move(trayExists)), m_watch(new QTimer(this)) {
    m_watch->setInterval(kWatchIntervalMs);
    connect(m_watch, &QTimer::timeout, this, &TrayIcon::checkTray);
}

void TrayIcon::add() {
    if (m_trayIcon)
        return;
    m_trayIcon = new QSystemTrayIcon(m_icon, this);
    m_trayIcon->setToolTip(product::name);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TrayIcon::handleActivation);
    m_trayIcon->show();
    m_lost = false;
    m_watch->start();
}

void TrayIcon::remove() {
    m_watch->stop();
    if (!m_trayIcon)
        return;
    // The tray may be in the middle of reporting a click on this very icon (Unload on the tray menu): the icon
    // goes once that report has ended, or with the program.
    m_trayIcon->deleteLater();
    m_trayIcon = nullptr;
}

bool TrayIcon::isShown() const {
    return m_trayIcon && m_trayExists();
}

void TrayIcon::handleActivation(QSystemTrayIcon::ActivationReason reason) {
    if (m_handling)
        return;
    m_handling = true;
    // Cleared however the handling ends, so the icon never stops answering.
    const auto clearGuard = qScopeGuard([this] { m_handling = false; });
    if (reason == QSystemTrayIcon::Context)
        emit menuRequested(QCursor::pos());
    else if (reason == QSystemTrayIcon::DoubleClick)
        emit showRequested();
}

void TrayIcon::checkTray() {
    if (!m_trayIcon)
        return;
    const bool wasLost = m_lost;
    m_lost = !m_trayExists();
    if (m_lost && !wasLost)
        emit trayLost();
}
