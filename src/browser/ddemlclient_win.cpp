/*
 * Wraps the DDEML calls of a client that holds one conversation at a time. The constructor
 * registers with the library, connect() opens the conversation that request() then uses, and
 * disconnect() ends it. Library errors come back as an Outcome; nothing is thrown for them.
 */
#include "ddemlclient_win.h"

#include <windows.h>

#include <ddeml.h>

namespace {
// A client that only asks: no transactions come to it.
HDDEDATA CALLBACK ignoreTransactions(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

// A string handle for one call, freed when the call is over.
class StringHandle {
public:
    StringHandle(DWORD instance, const std::string& text)
        : m_instance(instance), m_handle(DdeCreateStringHandleA(instance, text.c_str(), CP_WINANSI)) {}
    ~StringHandle() {
        if (m_handle)
            DdeFreeStringHandle(m_instance, m_handle);
    }
    // A copy would free the same handle a second time.
    StringHandle(const StringHandle&) = delete;
    StringHandle& operator=(const StringHandle&) = delete;
    HSZ get() const { return m_handle; }

private:
    DWORD m_instance;
    HSZ m_handle;
};

// A busy server counts as refusing, just like one that did not process the request. Codes not
// listed, such as a server that died, become Failed.
DdemlClient::Outcome outcomeOf(UINT error) {
    switch (error) {
    case DMLERR_NO_CONV_ESTABLISHED:
        return DdemlClient::Outcome::NoAnswer;
    case DMLERR_NOTPROCESSED:
    case DMLERR_BUSY:
        return DdemlClient::Outcome::Refused;
    case DMLERR_DATAACKTIMEOUT:
    case DMLERR_EXECACKTIMEOUT:
    case DMLERR_POKEACKTIMEOUT:
        return DdemlClient::Outcome::TimedOut;
    default:
        return DdemlClient::Outcome::Failed;
    }
}
} // namespace

DdemlClient::DdemlClient() {
    // Must be 0 going in, which asks DDEML for a new instance. If that fails, m_instance stays 0
    // and connect() answers Failed.
    DWORD instance = 0;
    if (DdeInitializeA(&instance, &ignoreTransactions, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR)
        m_instance = instance;
}

DdemlClient::~DdemlClient() {
    // The conversation belongs to the instance, so it ends first.
    disconnect();
    if (m_instance)
        DdeUninitialize(m_instance);
}

DdemlClient::Outcome DdemlClient::connect(const std::string& service, const std::string& topic) {
    disconnect();
    if (!m_instance)
        return Outcome::Failed;
    // Service names match without regard to letter case, as DDE string handles compare.
    const StringHandle serviceName(m_instance, service);
    const StringHandle topicName(m_instance, topic);
    HCONV conversation = DdeConnect(m_instance, serviceName.get(), topicName.get(), nullptr);
    // The error is read before the string handles are freed on leaving, so freeing them cannot
    // change it.
    if (!conversation)
        return outcomeOf(DdeGetLastError(m_instance));
    m_conversation = conversation;
    return Outcome::Done;
}

DdemlClient::Outcome DdemlClient::request(const std::string& item, unsigned long timeoutMs, std::string& reply) {
    if (!m_conversation)
        return Outcome::NoAnswer;
    const StringHandle itemName(m_instance, item);
    // With a time-out given, the call is synchronous: it returns the data, or null on failure. A
    // request carries no data of its own, hence the null and 0 in front.
    HDDEDATA data = DdeClientTransaction(nullptr, 0, static_cast<HCONV>(m_conversation), itemName.get(), CF_TEXT,
                                         XTYP_REQUEST, timeoutMs, nullptr);
    if (!data)
        return outcomeOf(DdeGetLastError(m_instance));
    // The first call only asks for the size; the second copies the bytes.
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    std::string bytes(size, '\0');
    if (size > 0)
        DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), size, 0);
    // The data of a synchronous request is the client's to free, and the bytes are copied by now.
    DdeFreeDataHandle(data);
    // CF_TEXT ends at its first NUL.
    const std::string::size_type end = bytes.find('\0');
    // Bytes after the NUL are dropped: "abc\0xy" gives "abc". Without a NUL all of them count.
    reply = end == std::string::npos ? bytes : bytes.substr(0, end);
    return Outcome::Done;
}

void DdemlClient::disconnect() {
    if (m_conversation)
        DdeDisconnect(static_cast<HCONV>(m_conversation));
    // Cleared so that a second disconnect() does nothing and request() answers NoAnswer.
    m_conversation = nullptr;
}
