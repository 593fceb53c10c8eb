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

TrayIcon::~TrayIcon() = default;

void TrayIcon::add() {
    if (m_trayIcon)
        return;
    m_trayIcon = std::make_unique<QSystemTrayIcon>(m_icon);
    m_trayIcon->setToolTip(product::name);
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, &TrayIcon::handleActivation);
    m_trayIcon->show();
    m_lost = false;
    m_watch->start();
}

void TrayIcon::remove() {
    m_watch->stop();
    if (!m_trayIcon)
        return;
    m_trayIcon->hide();
    m_trayIcon.reset();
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
