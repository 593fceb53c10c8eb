#pragma once
// The pace of an import in the window: one import at a time, and the window painted a few times a second while it
// runs (the user's clicks and keys wait until it has ended, so none can change the open category under it).

#include <QElapsedTimer>

class ImportRun {
public:
    // Starts a run; false, and nothing started, while one runs already: a second import would mix its counts and
    // messages with the first one's.
    bool begin() {
        if (m_running)
            return false;
        m_running = true;
        m_sincePainted.start();
        return true;
    }
    void end() { m_running = false; }
    bool running() const { return m_running; }

    // True while a run goes on and the last paint is long enough ago.
    bool due() const {
        static constexpr int kPaintInterval = 50;
        return m_running && m_sincePainted.hasExpired(kPaintInterval);
    }
    // As due(); the caller paints then.
    bool timeToPaint() {
        if (!due())
            return false;
        m_sincePainted.start();
        return true;
    }

private:
    bool m_running = false;
    QElapsedTimer m_sincePainted;
};
