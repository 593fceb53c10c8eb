#pragma once
// The listening socket of one application name, held by one host at a time. A lock file beside it says which host
// holds the name: the holder removes a stale socket file left by a host that died, and at exit removes the socket
// only while the file is still the one it made. A host that finds the name held waits and asks again.

#include <QObject>
#include <QString>

#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

class HostSocket : public QObject {
    Q_OBJECT
public:
    explicit HostSocket(const QString& path, QObject* parent = nullptr);
    ~HostSocket() override;

    // True once this host listens; false while another listener holds the name (or it cannot be made).
    bool claim();
    bool isListening() const { return m_listener >= 0; }

signals:
    // A connection from a peer that runs as this user.
    void connected(QLocalSocket* socket);

private:
    void acceptPending();
    void release();

    QString m_path;
    int m_lock = -1;
    int m_listener = -1;
    ino_t m_inode = 0;
    QSocketNotifier* m_notifier = nullptr;
};
