// The conversation layer: the reply frame, and whole conversations with a real peer on a local socket.

#include "ddetestpeer.h"

#include "bridge/ddeframe.h"
#include "bridge/ddesocketfolder_unix.h"
#include "browser/conversation.h"
#include "support/runtimeerror.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Status = ddeframe::Reply::Status;
// Makes Status a type that QVariant can hold, which addColumn<Status> below relies on; it has to
// stand before the first such use.
Q_DECLARE_METATYPE(Status)

class tst_DdeConversation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void requestFrame();
    void replyFrames_data();
    void replyFrames();
    void answeredWhateverTheNameCase();
    void failures_data();
    void failures();
    void folderIsPrivateAndNamesStayInIt();
    void folderOfAnotherUserIsRefused();

private:
    // The number a request to "netscape" fails with, 0 when it succeeds.
    static int failureOfRequest(int timeoutMs = 5000);
    std::unique_ptr<QTemporaryDir> m_runtime;
};

// QtTest runs this before each test function and each data row, so no socket of an earlier run
// lies in the runtime folder that the next one sees.
void tst_DdeConversation::init() {
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
}

// Carries out a whole exchange and turns the RuntimeError that either step may throw into its
// number. An expected number of 0 would be mistaken for success.
int tst_DdeConversation::failureOfRequest(int timeoutMs) {
    std::unique_ptr<Conversation> conversation = Conversation::create(timeoutMs);
    try {
        conversation->initiate(QStringLiteral("netscape"), QStringLiteral("WWW_GetWindowInfo"));
        conversation->request(QStringLiteral("-1"));
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

void tst_DdeConversation::requestFrame() {
    const QByteArray frame = ddeframe::encodeRequest(QStringLiteral("WWW_OpenURL"), QStringLiteral("http://x/é,,-1"));
    // The item is sent as UTF-8, so é takes two bytes: the payload is 27 bytes long for 26
    // characters.
    const QByteArray payload = "WWW_OpenURL\nhttp://x/\xc3\xa9,,-1";
    QCOMPARE(frame, DdeTestPeer::frame(payload));
}

void tst_DdeConversation::replyFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("answered") << DdeTestPeer::frame("A\"http://x/\",\"T\xc3\xa9\"") << Status::Answered
                              << QStringLiteral("\"http://x/\",\"Té\"");
    QTest::newRow("answered, empty") << DdeTestPeer::frame("A") << Status::Answered << QString();
    QTest::newRow("refused with a reason") << DdeTestPeer::frame("Rbusy") << Status::Refused << "busy";
    QTest::newRow("bytes after the frame") << DdeTestPeer::frame("Aok") + "junk" << Status::Answered << "ok";
    // The size is given because a QByteArray made from the literal alone would end at its first
    // zero byte.
    QTest::newRow("half a header") << QByteArray("\0\0", 2) << Status::Incomplete << QString();
    // Incomplete and not Malformed: 4 of the 7 payload bytes are there and the rest may still
    // come.
    QTest::newRow("half a payload") << DdeTestPeer::frame("Aabcdef").chopped(3) << Status::Incomplete << QString();
    // The header is a big-endian length: 0x00100001 is 1,048,577, one byte past 1 MiB. The header
    // alone is enough to refuse it, without waiting for a payload.
    QTest::newRow("longer than 1 MiB") << QByteArray("\x00\x10\x00\x01", 4) << Status::Malformed << QString();
    QTest::newRow("10 MB announced") << QByteArray("\x00\x98\x96\x80", 4) << Status::Malformed << QString();
    QTest::newRow("empty payload") << DdeTestPeer::frame("") << Status::Malformed << QString();
    QTest::newRow("unknown first byte") << DdeTestPeer::frame("Xok") << Status::Malformed << QString();
    QTest::newRow("not UTF-8") << DdeTestPeer::frame("A\xff\xfe") << Status::Malformed << QString();
    // 0xC3 opens a two-byte character. The frame itself is whole, so the missing byte can't arrive
    // later and this is Malformed, not Incomplete.
    QTest::newRow("cut UTF-8") << DdeTestPeer::frame("A\xc3") << Status::Malformed << QString();
}

void tst_DdeConversation::replyFrames() {
    QFETCH(QByteArray, bytes);
    const ddeframe::Reply reply = ddeframe::parseReply(bytes);
    QTEST(reply.status, "status");
    QTEST(reply.text, "text");
}

void tst_DdeConversation::answeredWhateverTheNameCase() {
    DdeTestPeer peer(QStringLiteral("netscape"));
    QVERIFY(peer.isListening());
    peer.answer(QStringLiteral("\"http://x/\",\"Page\""));
    std::unique_ptr<Conversation> conversation = Conversation::create(5000);
    conversation->initiate(QStringLiteral("NETSCAPE"), QStringLiteral("WWW_GetWindowInfo"));
    QCOMPARE(conversation->request(QStringLiteral("-1")), QStringLiteral("\"http://x/\",\"Page\""));
    conversation->terminate();
    // The size comes first because QCOMPARE leaves the function on a mismatch, which guards the
    // indexing below. A count of one also shows that initiate and terminate add no request of
    // their own.
    QCOMPARE(peer.requests.size(), 1);
    QCOMPARE(peer.requests[0].topic, QStringLiteral("WWW_GetWindowInfo"));
    QCOMPARE(peer.requests[0].item, QStringLiteral("-1"));
}

void tst_DdeConversation::failures_data() {
    QTest::addColumn<QString>("peerMode");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("number");
    QTest::newRow("nobody listens") << "none" << QByteArray() << rterr::NoDdeAnswer;
    QTest::newRow("refused") << "refuse" << QByteArray() << rterr::DdeRefused;
    QTest::newRow("silent") << "silent" << QByteArray() << rterr::DdeTimeout;
    QTest::newRow("10 MB reply") << "raw" << DdeTestPeer::frame('A' + QByteArray(10'000'000, 'x'))
                                 << rterr::DdeBadReply;
    // The length says 3, so the payload is "gar", and its first byte is neither A nor R.
    QTest::newRow("garbage") << "raw" << QByteArray("\x00\x00\x00\x03garbage", 11) << rterr::DdeBadReply;
    // What parseReply calls Incomplete becomes a bad reply here, since the peer has closed and
    // nothing more can come.
    QTest::newRow("closed mid-message") << "raw" << DdeTestPeer::frame("Ahalf a reply").chopped(5)
                                        << rterr::DdeBadReply;
    QTest::newRow("closed without a word") << "raw" << QByteArray() << rterr::DdeBadReply;
    // An overlong form of the slash, which UTF-8 forbids.
    QTest::newRow("not UTF-8") << "raw" << DdeTestPeer::frame("A\xc0\xaf") << rterr::DdeBadReply;
}

void tst_DdeConversation::failures() {
    QFETCH(QString, peerMode);
    QFETCH(QByteArray, raw);
    std::unique_ptr<DdeTestPeer> peer;
    // For "none" no peer is made, and init() has just set a new runtime folder, so there is no
    // socket to find.
    if (peerMode != QStringLiteral("none")) {
        peer = std::make_unique<DdeTestPeer>(QStringLiteral("netscape"));
        if (peerMode == QStringLiteral("refuse"))
            peer->refuse(QStringLiteral("not now"));
        else if (peerMode == QStringLiteral("silent"))
            peer->staySilent();
        else
            peer->sendRaw(raw);
    }
    // A short time-out: a peer that misbehaves fails at once, a silent one when it passes.
    QTEST(failureOfRequest(200), "number");
}

void tst_DdeConversation::folderIsPrivateAndNamesStayInIt() {
    // The runtime folder is new, so this call has to create the directory itself for the stat
    // below to succeed.
    const QString folder = ddesocketfolder::folder();
    QCOMPARE(folder, m_runtime->path() + QStringLiteral("/vantorel/dde"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(ddesocketfolder::socketPath(QStringLiteral("IExplore")), folder + QStringLiteral("/iexplore"));
    for (const char* name : {"../netscape", "a/b", "..", ""})
        QVERIFY2(ddesocketfolder::socketPath(QLatin1String(name)).isEmpty(), name);
}

void tst_DdeConversation::folderOfAnotherUserIsRefused() {
    if (::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    // The peer is set up while the folder still belongs to the caller. It is ready to answer, so
    // the failure below has to come from the folder being refused.
    DdeTestPeer peer(QStringLiteral("netscape"));
    peer.answer(QStringLiteral("ok"));
    const QByteArray base = QFile::encodeName(m_runtime->path() + QStringLiteral("/vantorel"));
    // The parent of the dde folder is given away, not dde itself, so the check of the owner has to
    // reach further up the path.
    QCOMPARE(::chown(base.constData(), 65534, 65534), 0);
    QVERIFY(ddesocketfolder::folder().isEmpty());
    QCOMPARE(failureOfRequest(), rterr::NoDdeAnswer);
    QVERIFY(peer.requests.isEmpty());
}

QTEST_MAIN(tst_DdeConversation)
#include "tst_ddeconversation.moc"
