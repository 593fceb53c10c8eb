#include "browserrequestserver.h"

// The popup's requests reach the program through the host's local socket, which this platform does not have yet:
// the host then starts the program windowless for each request.
BrowserRequestServer::BrowserRequestServer(BrowserRequests& requests, QObject* parent)
    : QObject(parent), m_requests(requests) {
}

BrowserRequestServer::~BrowserRequestServer() = default;

bool BrowserRequestServer::start() {
    return false;
}

bool BrowserRequestServer::isListening() const {
    return false;
}
