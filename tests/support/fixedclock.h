#pragma once
// A clock that tells a set time and moves on by a set step at each reading.

#include "support/clock.h"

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

private:
    QDateTime m_now;
    int m_step;
};
