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

class SystemClock : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};
