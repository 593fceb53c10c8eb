#pragma once
// A claim that needs no disk: a local server listening under a name that one process at a time can hold. On
// Linux the name lives in the abstract socket namespace, so a full or read-only disk does not matter and the
// claim of a process that died is gone with it. A caller of this user may ask the holder to show its window.

#include <QLocalServer>
#include <QString>

#include <functional>

class QLocalSocket;

class LocalServerClaim {
public:
    enum class Result { Taken, HeldByAnother, Unavailable };

    explicit LocalServerClaim(QString name);

    // Taken: this process holds the name from now on. HeldByAnother: a process of this user answers under it.
    // Unavailable: neither (local servers fail here, or a process of another user holds the name).
    Result take();
    bool isHeld() const { return m_server.isListening(); }

    // Called in the holder when a caller of this user asks it to show its window.
    void whenAskedToShow(std::function<void()> show) { m_show = std::move(show); }
    // Asks the holder to show its window; false when no holder of this user took the request.
    bool askHolderToShow();

private:
    void answer(QLocalSocket* caller);

    QString m_name;
    QLocalServer m_server;
    std::function<void()> m_show;
};
