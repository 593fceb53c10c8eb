#pragma once
// The listening socket of one application name, held by one host at a time. A lock file beside it says which host
// holds the name: the holder removes a stale socket file left by a host that died, and at exit removes the socket
// only while the file is still the one it made. A host that finds the name held waits and asks again. It hands out
// the connections of peers that run as this user; when and how many is the host's choice.

#include <QObject>
#include <QString>
#include <QTimer>

#include <sys/types.h>

class QSocketNotifier;

class HostSocket : public QObject {
    Q_OBJECT
public:
    explicit HostSocket(const QString& path, QObject* parent = nullptr);
    ~HostSocket() override;

    // True once this host listens; false while another listener holds the name (or it cannot be made).
    bool claim();
    // Claims the name now, or else asks again every second until this host holds it (while another listener holds
    // it, or the file of one that died is still in the way).
    void keepClaiming();
    bool isListening() const { return m_listener >= 0; }

    struct Accepted {
        // The connection (non-blocking), or -1: none waits, or no file (or memory) is left for it (outOfResources).
        int fd = -1;
        bool outOfResources = false;
    };
    // The next waiting connection of a peer of this user's; another user's is closed unheard.
    Accepted accept();
    // Whether the host is told of waiting connections; while it is not, they wait in the listen queue.
    void setAccepting(bool accepting);

signals:
    // Connections wait to be accepted.
    void pending();

private:
    void release();

    QString m_path;
    int m_lock = -1;
    int m_listener = -1;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_claimRetry;
};
