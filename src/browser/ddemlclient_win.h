#pragma once
// A DDE client on the system's own library (DDEML): one conversation with a service and topic, one request for
// an item as text. Plain C++ and the Win32 API, no Qt, so it builds with any Windows compiler on its own.
// Texts are in the ANSI code page, as the browsers speak them.

#include <string>

class DdemlClient {
public:
    enum class Outcome { Done, NoAnswer, Refused, TimedOut, Failed };

    DdemlClient();
    ~DdemlClient();
    DdemlClient(const DdemlClient&) = delete;
    DdemlClient& operator=(const DdemlClient&) = delete;

    Outcome connect(const std::string& service, const std::string& topic);
    // The reply of a request as text; the request waits at most timeoutMs (DDEML runs the message loop meanwhile).
    Outcome request(const std::string& item, unsigned long timeoutMs, std::string& reply);
    void disconnect();

private:
    unsigned long m_instance = 0;
    void* m_conversation = nullptr;
};
