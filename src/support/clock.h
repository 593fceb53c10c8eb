#pragma once
// The seam to the local clock, read for date stamps and log lines, and the timer of the splash window.

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
    // Runs action once on the event loop, milliseconds from now, unless context has been destroyed by then.
    virtual void singleShot(int milliseconds, QObject* context, std::function<void()> action) {
        QTimer::singleShot(milliseconds, context, std::move(action));
    }
};

// Working out the local time reads the zone's file again on every call, and an import asks twice an item. Date
// stamps and log lines show whole seconds, so the local time is worked out once a second: a zone or daylight-saving
// change, which comes on a whole second, shows from the second it comes.
class SystemClock : public Clock {
public:
    QDateTime now() override {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        if (second != m_second || !m_local.isValid()) {
            m_second = second;
            m_local = QDateTime::fromSecsSinceEpoch(second);
        }
        return m_local;
    }

private:
    qint64 m_second = 0;
    QDateTime m_local;
};
