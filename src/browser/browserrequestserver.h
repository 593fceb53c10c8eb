#pragma once
// Where the running program hears the popup's requests: it listens on the program's conversation socket (see
// ddesocketfolder) for the host's frames, topic "Vantorel_Request", and answers each with the handler's reply.
// Peers of other users are never heard; a few connections at a time, each with a time limit per frame.

#include <QObject>

class BrowserRequests;
class PeerConnection;
class PeerListener;

class BrowserRequestServer : public QObject {
    Q_OBJECT
public:
    explicit BrowserRequestServer(BrowserRequests& requests, QObject* parent = nullptr);
    ~BrowserRequestServer() override;

    // Listens from now on (asking again now and then while a copy that died still seems to hold the socket); false
    // when the conversation folder cannot be used.
    bool start();
    bool isListening() const;

private:
    void serve(PeerConnection* peer, const QByteArray& payload);

    BrowserRequests& m_requests;
    PeerListener* m_listener = nullptr;
};
