#pragma once
// A clock that tells a set time and moves on by a set step at each reading. Its timers run out on the next pass of
// the event loop, so a wait costs a test nothing; holdTimers() keeps them until advance() moves past them.

#include "support/clock.h"

#include <QList>
#include <QPointer>

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime start = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), int stepSeconds = 0)
        : m_now(std::move(start)), m_step(stepSeconds) {}
    QDateTime now() override {
        const QDateTime current = m_now;
        m_now = m_now.addSecs(m_step);
        return current;
    }
    void set(const QDateTime& when, int stepSeconds = 0) {
        m_now = when;
        m_step = stepSeconds;
    }

    void singleShot(int milliseconds, QObject* context, std::function<void()> action) override {
        timersStarted.append(milliseconds);
        if (m_holding)
            m_pending.append({m_elapsed + milliseconds, context, std::move(action)});
        else
            QTimer::singleShot(0, context, std::move(action));
    }
    void holdTimers() { m_holding = true; }
    // Moves the timers' time on and runs every held timer that has run out, in the order they were started.
    void advance(int milliseconds) {
        m_elapsed += milliseconds;
        const QList<Pending> pending = std::exchange(m_pending, {});
        for (const Pending& timer : pending) {
            if (timer.due > m_elapsed)
                m_pending.append(timer);
            else if (timer.context)
                timer.action();
        }
    }
    int pendingTimers() const { return static_cast<int>(m_pending.size()); }
    // The interval of every timer started, in order.
    QList<int> timersStarted;

private:
    struct Pending {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    QDateTime m_now;
    int m_step;
    bool m_holding = false;
    qint64 m_elapsed = 0;
    QList<Pending> m_pending;
};
