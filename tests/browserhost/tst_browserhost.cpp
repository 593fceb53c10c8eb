// The native host alone, as a browser starts it: this test plays the browser on the host's stdin and stdout and
// the program on the conversation socket. No browser runs.

#include "bridge/ddeframe.h"
#include "bridge/ddesocketfolder_unix.h"
#include "browser/browserrequests.h"
#include "browser/browserrequestserver.h"
#include "browser/conversation.h"
#include "browser/windowinforeply.h"
#include "browserhost/hostreply.h"
#include "browserhost/nativemessage.h"
#include "fixedclock.h"
#include "store/categorystore.h"
#include "support/globals.h"
#include "support/runtimeerror.h"
#include "support/storewriterlock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

#include <cerrno>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Firefox starts a native host with two arguments, the path of the host's manifest and the
// add-on's id, so the tests pass this path together with an id. A host started this way answers
// under the name "netscape".
const QString kFirefoxArguments = QStringLiteral("/home/u/.mozilla/native-messaging-hosts/host.json");
// Chromium passes the calling extension's origin as the first argument. A host started with it
// answers under the name "iexplore".
const QString kChromiumArgument = QStringLiteral("chrome-extension://abcdefghijklmnopabcdefghijklmnop/");

// The host started as a browser starts it, with the browser's side of its pipe.
class FakeBrowser : public QObject {
public:
    // Answers each message; an empty answer stays silent.
    std::function<QJsonObject(const QJsonObject&)> answer = [](const QJsonObject&) { return QJsonObject(); };
    // Holds the host's own commands and its replies to popup requests together, in order of
    // arrival. Popup replies are recognised by their "request" field. Tests that compare the size
    // rely on nothing else having been sent, so a new message from the host would show up there.
    QList<QJsonObject> received;

    // fileLimit, when given, is the host's limit of open files.
    explicit FakeBrowser(const QStringList& arguments, int fileLimit = 0) {
        process.setProgram(QStringLiteral(VANTOREL_BROWSER_HOST));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The modifier runs in the child between fork and exec, so the limit binds the host and
        // not the test, which may need far more descriptors. With 0 the host inherits the test's
        // limit.
        if (fileLimit > 0) {
            process.setChildProcessModifier([fileLimit] {
                // Soft and hard limit are both lowered, so an unprivileged host cannot raise its
                // limit again.
                const rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        // One read may bring several messages, or part of one. The reader keeps the incomplete
        // rest between calls and the loop drains what is complete. The answer is written from this
        // same handler, so the test must keep its events running while it waits for the host;
        // blocking the thread would silence the browser too.
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            m_reader.feed(process.readAllStandardOutput());
            QJsonObject message;
            while (m_reader.next(message) == nativemessage::Reader::Result::Message) {
                received << message;
                QJsonObject reply = answer(message);
                if (!reply.isEmpty()) {
                    // The id is copied from the message being answered, and replaces one the
                    // answer may have set. A test that needs another id, or bytes that are no
                    // message, must write to the process itself and return an empty object here.
                    reply.insert(QStringLiteral("id"), message.value(QStringLiteral("id")));
                    process.write(nativemessage::encode(reply));
                }
            }
        });
        process.start();
    }
    // Sends a request of the popup's and waits for the host's reply to it; empty when none comes in time.
    QJsonObject request(const QJsonObject& message, int timeoutMs = 40000) {
        // The number is kept as a JSON value and compared as such, so even a number the host
        // rejects, such as 1.5, finds its reply when the host sends it back unchanged.
        const QJsonValue number = message.value(QStringLiteral("request"));
        process.write(nativemessage::encode(message));
        QJsonObject reply;
        QTest::qWaitFor(
            [&] {
                // The search covers what has arrived since the start, so a number may be used once
                // per browser: a repeated one would match the earlier reply at once, before the
                // host has handled the new request.
                for (const QJsonObject& candidate : std::as_const(received))
                    if (candidate.contains(QStringLiteral("request")) &&
                        candidate.value(QStringLiteral("request")) == number)
                        reply = candidate;
                return !reply.isEmpty();
            },
            timeoutMs);
        return reply;
    }

    ~FakeBrowser() override {
        // Closing the pipe is how a browser tells its host to end. The host gets 5 s to leave by
        // itself and remove its socket; the kill is for one that hangs. Tests that destroy a
        // browser halfway depend on this wait, since the socket's name is free afterwards.
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }

    QProcess process;

private:
    nativemessage::Reader m_reader;
};

// A message toward the host with any bytes as its body, or any length in its header.
QByteArray rawMessage(const QByteArray& body, quint32 length) {
    QByteArray bytes(4, '\0');
    // Native messaging puts a 32-bit length in the machine's own byte order before the JSON, hence
    // the plain copy. The length is not checked against the body, so a test can announce more than
    // it sends.
    std::memcpy(bytes.data(), &length, 4);
    return bytes + body;
}

QJsonObject page(const QString& url, const QString& title) {
    return {{QStringLiteral("url"), url}, {QStringLiteral("title"), title}};
}

// One conversation as the program holds it; the reply, or the error's number and description.
QString ask(const QString& application, const QString& topic, const QString& item, int timeoutMs = 3000) {
    // Each call holds a conversation of its own, so nothing carries over from one question to the
    // next. The default of 3 s is longer than the 1.2 s that init() gives the host, so a refusal
    // by the host arrives before the program's own wait runs out.
    const std::unique_ptr<Conversation> conversation = Conversation::create(timeoutMs);
    try {
        conversation->initiate(application, topic);
        // The prefix keeps a successful empty reply, "A:", apart from an error, which starts with
        // its number, as in "285: ...".
        return QStringLiteral("A:") + conversation->request(item);
    } catch (const RuntimeError& error) {
        return QStringLiteral("%1: %2").arg(error.number()).arg(error.description());
    }
}

QString socketOf(const QString& application) {
    return ddesocketfolder::socketPath(application);
}

sockaddr_un addressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    return address;
}

// A non-blocking connection to path; -1 when no one accepts it now.
int connectTo(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The host is ready once its socket takes a connection: the file alone may exist before the host listens on it.
bool answers(const QString& application) {
    // Each probe connects and closes without sending anything, so it brings no message to the
    // browser, and tests may still expect exactly one message after it. The wait ends as soon as
    // one connection succeeds, or fails after 10 s.
    return QTest::qWaitFor(
        [&] {
            const int fd = connectTo(QFile::encodeName(socketOf(application)));
            if (fd >= 0)
                ::close(fd);
            return fd >= 0;
        },
        10000);
}

// The inode tells whether a socket file is still the same one or was removed and made anew under
// the same path. 0 stands for a file that cannot be examined.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The host's own figures: the most memory it held (VmHWM, in KiB), and the processor time it took (in ticks).
qint64 memoryPeakKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:     5120 kB" loses its six-character label and is trimmed to "5120
    // kB", of which the first word gives 5120. A status without that line, like one that cannot be
    // opened, gives -1, which the caller's check for more than 0 catches.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 cpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The program's name stands in parentheses and may itself contain spaces or parentheses, so
    // counting starts behind the last closing one. The 2 skips that parenthesis and the space
    // after it.
    const QByteArray line = stat.readAll();
    // After the program's name: state is field 3, utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The list starts at field 3, so field n has index n - 3: utime, field 14, is at 11 and stime,
    // field 15, at 12. A missing field counts as 0.
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// Peers that abuse the host from a thread of their own while the test asks as the program. Flooders send requests
// of frameSize bytes one after another without reading a reply, and come back when cut off; idle peers connect (and
// with half a frame, send half a request) and then only wait for the host to end their connection.
class Abuser {
public:
    enum Kind { Flood, Idle, HalfFrame };

    // frameSize is the length of the item alone; the topic and the framing come on top. The path
    // is encoded here and the thread starts in the body, when the members it uses are ready. The
    // descriptors start at -1, which means no connection throughout the class.
    Abuser(const QString& path, Kind kind, int peers, int frameSize)
        : m_path(QFile::encodeName(path)), m_kind(kind), m_fds(peers, -1),
          m_frame(ddeframe::encodeRequest(QStringLiteral("WWW_GetWindowInfo"), QString(frameSize, u'x'))) {
        m_thread = std::thread([this] { m_kind == Flood ? flood() : idle(); });
    }
    // The descriptors belong to the thread until it has been joined, so they are closed after that
    // and not before. The thread's polls last at most 50 ms, so it notices the stop soon.
    ~Abuser() {
        m_stop = true;
        m_thread.join();
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }

    // Counts connections ended by the host. A flooding slot can add to it many times, because it
    // reconnects; an idle slot adds once at most, so for idle peers the final value equals their
    // number.
    std::atomic<int> cutOff{0};
    // Every idle peer holds its connection.
    std::atomic<bool> settled{false};

private:
    void flood() {
        // The bytes sent on each slot's present connection. Taken modulo the frame's size they
        // give the place to go on from, so a frame cut by a full buffer continues where it
        // stopped.
        std::vector<qsizetype> sent(m_fds.size(), 0);
        while (!m_stop) {
            // Built anew in each pass from the peers whose buffers are full. When it is empty, the
            // poll below simply sleeps 20 ms, which keeps the thread from spinning while no peer
            // can connect.
            std::vector<pollfd> waiting;
            for (size_t i = 0; i < m_fds.size(); ++i) {
                // A slot without a connection tries again in each pass, and is skipped when the
                // host takes none now, so one peer's failure does not hold up the others.
                if (m_fds[i] < 0 && (m_fds[i] = connectTo(m_path)) < 0)
                    continue;
                for (;;) {
                    // With a frame of 1,000 bytes and 2,300 sent, two frames are through and the
                    // third goes on at byte 300, with 700 left. The offset stays below the frame's
                    // size, so send is never asked for 0 bytes.
                    const qsizetype at = sent[i] % m_frame.size();
                    const ssize_t n =
                        ::send(m_fds[i], m_frame.constData() + at, size_t(m_frame.size() - at), MSG_NOSIGNAL);
                    if (n > 0) {
                        sent[i] += n;
                        continue;
                    }
                    // A full buffer is no cut: the host has merely not read yet, and the peer
                    // waits until it can write again. Any other failure means that the host ended
                    // the connection.
                    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                        waiting.push_back({m_fds[i], POLLOUT, 0});
                    } else {
                        ++cutOff;
                        ::close(m_fds[i]);
                        m_fds[i] = -1;
                        // A new connection must begin with a whole frame. Without the reset it
                        // would start in the middle of one, and the host would take body bytes for
                        // a header.
                        sent[i] = 0;
                    }
                    break;
                }
            }
            ::poll(waiting.data(), nfds_t(waiting.size()), 20);
        }
    }

    void idle() {
        // The frame's header is in this half, so the host learns of a request whose rest never
        // comes and has to end the wait by itself.
        const QByteArray half = m_frame.left(m_frame.size() / 2);
        for (int& fd : m_fds) {
            // The loop variable is a reference, so the descriptor lands in m_fds and the
            // destructor can close it. The stop flag is tested in each round, since the host may
            // never take this peer.
            while (!m_stop && (fd = connectTo(m_path)) < 0)
                ::poll(nullptr, 0, 1); // the listen queue is full: the host takes connections as it can
            if (fd >= 0 && m_kind == HalfFrame)
                (void)::send(fd, half.constData(), size_t(half.size()), MSG_NOSIGNAL);
        }
        // Set when each slot has had its connection, not when the host has accepted it. Peers the
        // host ended in the meantime are not lost: the loop below finds them closed and counts
        // them.
        settled = true;
        int open = int(m_fds.size());
        while (!m_stop && open > 0) {
            std::vector<pollfd> fds;
            for (int fd : m_fds)
                if (fd >= 0)
                    fds.push_back({fd, POLLIN, 0});
            // The 50 ms bound how long a stop goes unnoticed when no connection changes.
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
                continue;
            for (const pollfd& polled : fds) {
                char byte = 0;
                // An event alone does not mean the end: the host may have sent something first.
                // Such bytes are read one per round and ignored. The end of the stream or an
                // error, shown by a result of 0 or less, counts as the cut.
                if (polled.revents != 0 && ::recv(polled.fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                    ++cutOff;
                    --open;
                    ::close(polled.fd);
                    *std::find(m_fds.begin(), m_fds.end(), polled.fd) = -1;
                }
            }
        }
    }

    QByteArray m_path;
    Kind m_kind;
    std::vector<int> m_fds;
    QByteArray m_frame;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills the table for its namesake, and init() runs before each row, so rows share neither a
// socket folder nor a changed time limit. makeProgramData() is no slot, so it is not run as a
// test.
class tst_BrowserHost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void repliesSurviveTheProgramsCut_data();
    void repliesSurviveTheProgramsCut();
    void answersForTheBrowserThatStartedIt_data();
    void answersForTheBrowserThatStartedIt();
    void opensTheAddress();
    void refuses_data();
    void refuses();
    void garbageFromTheBrowser_data();
    void garbageFromTheBrowser();
    void holdsUnderAbuse_data();
    void holdsUnderAbuse();
    void oversizeRequestIsRefused();
    void silentBrowserIsRefusedInTimeAndLateAnswerIgnored();
    void callerThatHangsUpDoesNotEndTheHost();
    void staleSocketIsReplacedAndSecondHostTakesOver();
    void endsWhenTheBrowserClosesItsEnd();
    void otherUsersAreNotAnswered();
    void popupRequestsAreCheckedByTheHost_data();
    void popupRequestsAreCheckedByTheHost();
    void popupRequestsReachTheRunningProgram();
    void popupRequestsWithoutAProgramRunItWindowless();
    void windowlessRequestHandsOnToAProgramThatHoldsTheFolder();

private:
    // A data folder of the program's with a category News, and the policy in its settings; the program's folder.
    QString makeProgramData(int policy);
    // The folder for the sockets. Replacing the pointer removes the previous row's folder with
    // whatever a host left in it.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Created by makeProgramData() alone, for the tests of popup requests.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_BrowserHost::init() {
    // A host takes over the environment when it starts, so these variables must be set before a
    // FakeBrowser is built.
    m_runtime = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
    // The host gives the browser 1.2 s, and a peer as long to send its request: less than the program waits here.
    qputenv("VANTOREL_HOST_TIMEOUT_MS", "1200");
}

void tst_BrowserHost::repliesSurviveTheProgramsCut_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("storedUrl");
    QTest::addColumn<QString>("storedTitle");
    QTest::newRow("plain") << "http://127.0.0.1/news"
                           << "Daily News"
                           << "http://127.0.0.1/news"
                           << "Daily News";
    // The program cuts the reply at quotes and commas, so in the URL both are percent-encoded: a
    // comma becomes %2C and a quote %22. The stored URL keeps the encoded form.
    QTest::newRow("comma and quote in the URL") << "http://a/?x=1,2&q=\"b\"#f,g"
                                                << "T"
                                                << "http://a/?x=1%2C2&q=%22b%22#f%2Cg"
                                                << "T";
    // In the title a double quote becomes an apostrophe, while commas and brackets stay. The
    // brackets matter because the Navigator form wraps the title in brackets of its own.
    QTest::newRow("quote, comma and bracket in the title") << "http://a/"
                                                           << "Say \"hi\", [then] go"
                                                           << "http://a/"
                                                           << "Say 'hi', [then] go";
    QTest::newRow("non-ASCII") << "http://a/\u00e9t\u00e9"
                               << "Caf\u00e9 \u2014 \u65e5\u672c"
                               << "http://a/\u00e9t\u00e9"
                               << "Caf\u00e9 \u2014 \u65e5\u672c";
    QTest::newRow("empty title") << "http://a/"
                                 << ""
                                 << "http://a/"
                                 << "";
}

void tst_BrowserHost::repliesSurviveTheProgramsCut() {
    QFETCH(QString, url);
    QFETCH(QString, title);
    // The host's writer and the program's cutter are run back to back, without a process or a
    // socket between them. The two forms differ on the wire, but both must yield the same page.
    const windowinforeply::Page navigator =
        windowinforeply::cutNavigator(hostreply::windowInfo(hostreply::Application::Navigator, url, title));
    const windowinforeply::Page explorer =
        windowinforeply::cutExplorer(hostreply::windowInfo(hostreply::Application::Explorer, url, title));
    QTEST(navigator.url, "storedUrl");
    QTEST(navigator.title, "storedTitle");
    QTEST(explorer.url, "storedUrl");
    QTEST(explorer.title, "storedTitle");
}

void tst_BrowserHost::answersForTheBrowserThatStartedIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("reply");
    // The Navigator form puts the title in "Netscape - [...]", while the Explorer form in the next
    // row sends it bare. The item differs as well: each name is asked in the way that goes with
    // it.
    QTest::newRow("Firefox") << QStringList{kFirefoxArguments, QStringLiteral("vantorel@tarnwick.example.com")}
                             << "netscape"
                             << "-1"
                             << "A:\"http://a/?x=1%2C2\",\"Netscape - [It's 'here']\"";
    QTest::newRow("Chromium") << QStringList{kChromiumArgument} << "iexplore"
                              << "DoGetWindowInfo"
                              << "A:\"http://a/?x=1%2C2\",\"It's 'here'\"";
}

void tst_BrowserHost::answersForTheBrowserThatStartedIt() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, application);
    QFETCH(QString, item);
    FakeBrowser browser(arguments);
    browser.answer = [](const QJsonObject&) { return page(QStringLiteral("http://a/?x=1,2"), "It's \"here\""); };
    QVERIFY(answers(application));
    QTEST(ask(application, QStringLiteral("WWW_GetWindowInfo"), item), "reply");
    // Exactly one message, although answers() may have connected several times before.
    QCOMPARE(browser.received.size(), 1);
    QCOMPARE(browser.received[0].value(QStringLiteral("command")).toString(), QStringLiteral("windowInfo"));
    // The other browser's name stays free.
    QVERIFY(!QFileInfo(socketOf(application == "netscape" ? "iexplore" : "netscape")).exists());
}

void tst_BrowserHost::opensTheAddress() {
    FakeBrowser browser({kChromiumArgument});
    browser.answer = [](const QJsonObject&) { return QJsonObject{{QStringLiteral("ok"), true}}; };
    QVERIFY(answers("iexplore"));
    QCOMPARE(ask("iexplore", "WWW_OpenURL", "http://a/b c?x=1,2,,-1"), QStringLiteral("A:"));
    QCOMPARE(browser.received.size(), 1);
    QCOMPARE(browser.received[0].value(QStringLiteral("command")).toString(), QStringLiteral("open"));
    QCOMPARE(browser.received[0].value(QStringLiteral("url")).toString(), QStringLiteral("http://a/b c?x=1,2"));
}

void tst_BrowserHost::refuses_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("askedBrowser");
    // An empty answer leaves the browser silent. It suits the rows where the host must refuse by
    // itself, and askedBrowser then proves that it did not ask.
    const QJsonObject none;
    // The browser's own error text goes through to the program as the reason.
    QTest::newRow("no window, or private windows only")
        << "WWW_GetWindowInfo"
        << "-1" << QJsonObject{{"error", "no browser window is open"}} << "no browser window is open" << true;
    QTest::newRow("empty new tab") << "WWW_GetWindowInfo"
                                   << "-1" << page("", "New Tab") << "shows no page" << true;
    QTest::newRow("about: page") << "WWW_GetWindowInfo"
                                 << "-1" << page("about:newtab", "New Tab") << "browser's own pages" << true;
    QTest::newRow("Chromium's new tab") << "WWW_GetWindowInfo"
                                        << "-1" << page("chrome://newtab/", "New Tab") << "browser's own pages" << true;
    QTest::newRow("cannot open") << "WWW_OpenURL"
                                 << "file:///etc/,,-1" << QJsonObject{{"error", "Illegal URL: file:///etc/"}}
                                 << "Illegal URL" << true;
    QTest::newRow("empty address") << "WWW_OpenURL"
                                   << ",,-1" << none << "no address" << false;
    QTest::newRow("unknown topic") << "WWW_Activate"
                                   << "-1" << none << "only WWW_GetWindowInfo" << false;
}

void tst_BrowserHost::refuses() {
    QFETCH(QString, topic);
    QFETCH(QString, item);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, reason);
    FakeBrowser browser({kFirefoxArguments, QStringLiteral("addon@id")});
    browser.answer = [answer](const QJsonObject&) { return answer; };
    QVERIFY(answers("netscape"));
    const QString reply = ask("netscape", topic, item);
    // The reasons in the table are fragments, so the wording around them may change without
    // breaking the test. The number 285 must stay, as it tells a refusal from a host that cannot
    // be reached, which gives 282.
    QVERIFY2(reply.startsWith(QStringLiteral("285: ")) && reply.contains(reason), qPrintable(reply));
    QTEST(!browser.received.isEmpty(), "askedBrowser");
}

void tst_BrowserHost::garbageFromTheBrowser_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("framesLost");
    const quint32 twoMiB = 2 * 1024 * 1024;
    // The header gives the true length of 5, so the host knows where the next message starts and
    // can go on after this one.
    QTest::newRow("not JSON") << rawMessage("\xff\xfe{[x", 5) << false;
    QTest::newRow("JSON but no object") << rawMessage("[]", 2) << false;
    QTest::newRow("longer than 1 MiB") << rawMessage(QByteArray(twoMiB, '{'), twoMiB) << true;
    // The header announces 1,048,577 bytes, one more than 1 MiB, but six follow: the inner header
    // and "{}". The host must judge by the length alone; if it waited for the body, the program
    // would be told of a timeout instead.
    QTest::newRow("a length past 1 MiB, then a message") << rawMessage(rawMessage("{}", 2), 1024 * 1024 + 1) << true;
    QTest::newRow("4 GiB") << rawMessage("{\"id\":1}", 0xffffffff) << true;
}

void tst_BrowserHost::garbageFromTheBrowser() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, framesLost);
    FakeBrowser browser({kChromiumArgument});
    bool garbage = true;
    browser.answer = [&](const QJsonObject&) {
        if (!garbage)
            return page("http://ok/", "OK");
        // The bytes go out as they are and the empty object keeps FakeBrowser from adding a proper
        // answer, which would satisfy the request. The lambda reads garbage by reference, so
        // clearing it later turns the same browser well-behaved.
        browser.process.write(bytes);
        return QJsonObject();
    };
    QVERIFY(answers("iexplore"));
    const QString reply = ask("iexplore", "WWW_GetWindowInfo", "DoGetWindowInfo");
    QVERIFY2(reply.startsWith(QStringLiteral("285: ")) && reply.contains(QStringLiteral("could not be read")),
             qPrintable(reply));
    if (framesLost) {
        // Every later answer would be lost as well: the host ends, and the extension starts a fresh one.
        // It may have ended already while the conversation waited for its reply.
        QTRY_COMPARE_WITH_TIMEOUT(browser.process.state(), QProcess::NotRunning, 10000);
        // The host must end of its own accord and not by a crash, yet with a code other than 0,
        // which is kept for the ordinary end when the browser closes the pipe.
        QCOMPARE(browser.process.exitStatus(), QProcess::NormalExit);
        QVERIFY(browser.process.exitCode() != 0);
        QVERIFY(!QFileInfo::exists(socketOf("iexplore")));
        return;
    }
    // The frames are still in step, so the same host must serve the next question as if nothing
    // had happened.
    garbage = false;
    QCOMPARE(ask("iexplore", "WWW_GetWindowInfo", "DoGetWindowInfo"), QStringLiteral("A:\"http://ok/\",\"OK\""));
}

void tst_BrowserHost::holdsUnderAbuse_data() {
    // The kind travels as an int, a type Qt Test's tables know already, and is cast back where the
    // Abuser is built.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("peers");
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<int>("fileLimit");
    QTest::newRow("one peer floods requests of 500 KiB") << int(Abuser::Flood) << 1 << 500 * 1024 << 0;
    // The item has 1,048,544 characters; the 17 of the topic and the framing are added to it. If
    // the host kept such a request whole for each of the 64 peers, that alone would reach the 64
    // MiB bound checked at the end.
    QTest::newRow("many peers flood requests of 1 MiB") << int(Abuser::Flood) << 64 << 1024 * 1024 - 32 << 0;
    // More connections than the 1,024 descriptors that select() can watch.
    QTest::newRow("1,100 idle connections") << int(Abuser::Idle) << 1100 << 0 << 0;
    // With 24 files the host cannot hold 200 peers at once, so it must let old ones go to make
    // room for new ones, the program among them.
    QTest::newRow("idle connections past the file limit") << int(Abuser::Idle) << 200 << 0 << 24;
    QTest::newRow("half frames") << int(Abuser::HalfFrame) << 100 << 1000 << 0;
}

void tst_BrowserHost::holdsUnderAbuse() {
    QFETCH(int, kind);
    QFETCH(int, peers);
    QFETCH(int, frameSize);
    QFETCH(int, fileLimit);
    // Long enough for the program's request on a busy machine, short enough for the test to see peers cut off.
    qputenv("VANTOREL_HOST_TIMEOUT_MS", "2000");
    FakeBrowser browser({kChromiumArgument}, fileLimit);
    browser.answer = [](const QJsonObject&) { return page("http://ok/", "OK"); };
    QVERIFY(answers("iexplore"));
    // Read while the host runs: QProcess reports 0 for a process that has ended.
    const qint64 host = browser.process.processId();
    Abuser abuser(socketOf("iexplore"), Abuser::Kind(kind), peers, frameSize);
    // The question is asked once the abuse is in effect: a first flooder has been cut off, or the
    // idle peers are connected.
    if (kind == Abuser::Flood)
        QTRY_VERIFY_WITH_TIMEOUT(abuser.cutOff > 0, 20000); // a peer that sends more than it may is cut off
    else
        QTRY_VERIFY_WITH_TIMEOUT(abuser.settled, 20000);
    QElapsedTimer elapsed;
    elapsed.start();
    // Taken after the peers have connected, so the cost of accepting them is not charged to the
    // waiting that is measured below.
    const qint64 ticks = cpuTicks(host);

    QCOMPARE(ask("iexplore", "WWW_GetWindowInfo", "DoGetWindowInfo", 5000), QStringLiteral("A:\"http://ok/\",\"OK\""));
    // Flooders reconnect as long as they live, so their count has no final value to wait for, and
    // they keep the host busy by design.
    if (kind != Abuser::Flood) {
        // Each connection that sends no whole request is ended in the end: by newcomers, or by the time limit.
        QTRY_COMPARE_WITH_TIMEOUT(abuser.cutOff.load(), peers, 20000);
        // No busy loop while it waited: a small part of the time it took.
        const qint64 usedMs = (cpuTicks(host) - ticks) * 1000 / ::sysconf(_SC_CLK_TCK);
        QVERIFY2(usedMs * 4 < elapsed.elapsed(),
                 qPrintable(QStringLiteral("%1 ms of processor time in %2 ms").arg(usedMs).arg(elapsed.elapsed())));
    }
    // A peak and not the present value, so a short rise during the flood is caught even if the
    // memory has been given back since.
    const qint64 peakKb = memoryPeakKb(host);
    qInfo("the host held %lld KiB at most", peakKb);
    QVERIFY2(peakKb > 0 && peakKb < 64 * 1024, qPrintable(QStringLiteral("the host held %1 KiB").arg(peakKb)));
    QCOMPARE(browser.process.state(), QProcess::Running);
}

void tst_BrowserHost::oversizeRequestIsRefused() {
    FakeBrowser browser({kChromiumArgument});
    QVERIFY(answers("iexplore"));
    QLocalSocket socket;
    socket.connectToServer(socketOf("iexplore"));
    QVERIFY(socket.waitForConnected(3000));
    // The claimed length is huge and 64 bytes follow, so the refusal has to come from the header,
    // without waiting for the body or reserving space for it.
    socket.write(QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(64, 'x'));
    QByteArray received;
    // The reply may arrive in pieces. Each round appends what has come and parses the whole again,
    // until the frame is complete.
    QTRY_VERIFY(
        (received += socket.readAll(), ddeframe::parseReply(received).status != ddeframe::Reply::Status::Incomplete));
    QCOMPARE(ddeframe::parseReply(received).status, ddeframe::Reply::Status::Refused);
    QVERIFY(browser.received.isEmpty());
}

void tst_BrowserHost::silentBrowserIsRefusedInTimeAndLateAnswerIgnored() {
    FakeBrowser browser({kFirefoxArguments, QStringLiteral("addon@id")});
    QList<QJsonObject> late;
    browser.answer = [&](const QJsonObject& message) {
        // The host numbers its messages from 1, so this singles out the first question. It is kept
        // for later and left unanswered for now.
        if (message.value(QStringLiteral("id")).toInt() == 1) {
            late << message;
            return QJsonObject();
        }
        return page("http://second/", "Second");
    };
    QVERIFY(answers("netscape"));
    // The program waits 4 s; the host refuses after 1.2 s, with room to spare on a busy machine.
    const QString reply = ask("netscape", "WWW_GetWindowInfo", "-1", 4000);
    QVERIFY2(reply.startsWith(QStringLiteral("285: ")) && reply.contains(QStringLiteral("in time")), qPrintable(reply));
    // The first request's answer arrives late, just before the second's: it is no answer to the second.
    late[0].insert(QStringLiteral("url"), QStringLiteral("http://first/"));
    // The stored message still carries id 1, which is what makes it a late answer. It is written
    // before the second question is asked, so the host meets it first in the pipe and would give
    // the wrong page if it went by order instead of by id.
    browser.process.write(nativemessage::encode(late[0]));
    QCOMPARE(ask("netscape", "WWW_GetWindowInfo", "-1"),
             QStringLiteral("A:\"http://second/\",\"Netscape - [Second]\""));
}

void tst_BrowserHost::callerThatHangsUpDoesNotEndTheHost() {
    FakeBrowser browser({kChromiumArgument});
    // The long title makes a reply of about 100,000 characters for a caller that is already gone.
    browser.answer = [](const QJsonObject&) { return page("http://a/", QString(100000, u'x')); };
    QVERIFY(answers("iexplore"));
    {
        QLocalSocket socket;
        socket.connectToServer(socketOf("iexplore"));
        QVERIFY(socket.waitForConnected(3000));
        socket.write(ddeframe::encodeRequest("WWW_GetWindowInfo", "DoGetWindowInfo"));
        // abort() throws away what is still buffered, so the request must have left first;
        // otherwise the host would see an empty connection and never ask the browser.
        QVERIFY(socket.waitForBytesWritten(3000));
        socket.abort();
    }
    // Shows that the abandoned request did reach the browser, and so that the host had a reply for
    // the closed connection before the next question puts it to the test.
    QTRY_COMPARE(browser.received.size(), 1);
    QVERIFY(ask("iexplore", "WWW_GetWindowInfo", "DoGetWindowInfo").startsWith(QStringLiteral("A:\"http://a/\"")));
    QCOMPARE(browser.process.state(), QProcess::Running);
}

void tst_BrowserHost::staleSocketIsReplacedAndSecondHostTakesOver() {
    // A socket file that a killed host left behind: bound, then closed without being removed.
    const QString path = socketOf("netscape");
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(QFile::encodeName(path));
    QCOMPARE(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    QCOMPARE(ask("netscape", "WWW_GetWindowInfo", "-1"),
             QStringLiteral("282: ") + RuntimeError::describe(rterr::NoDdeAnswer));

    auto first = std::make_unique<FakeBrowser>(QStringList{kFirefoxArguments, QStringLiteral("a@b")});
    first->answer = [](const QJsonObject&) { return page("http://first/", "First"); };
    QTRY_COMPARE(ask("netscape", "WWW_GetWindowInfo", "-1"),
                 QStringLiteral("A:\"http://first/\",\"Netscape - [First]\""));
    const ino_t firstInode = inodeOf(path);

    // Another profile's Firefox: its host waits while the first holds the name.
    FakeBrowser second({kFirefoxArguments, QStringLiteral("a@b")});
    second.answer = [](const QJsonObject&) { return page("http://second/", "Second"); };
    QCOMPARE(ask("netscape", "WWW_GetWindowInfo", "-1"), QStringLiteral("A:\"http://first/\",\"Netscape - [First]\""));
    QCOMPARE(inodeOf(path), firstInode);
    first.reset();
    QTRY_COMPARE_WITH_TIMEOUT(ask("netscape", "WWW_GetWindowInfo", "-1"),
                              QStringLiteral("A:\"http://second/\",\"Netscape - [Second]\""), 10000);
}

void tst_BrowserHost::endsWhenTheBrowserClosesItsEnd() {
    FakeBrowser browser({kChromiumArgument});
    QVERIFY(answers("iexplore"));
    // A caller still connected does not keep the host alive.
    QLocalSocket socket;
    socket.connectToServer(socketOf("iexplore"));
    QVERIFY(socket.waitForConnected(3000));
    // The end of its standard input is the host's signal to stop. Nothing is killed here, so the
    // exit code and the removed socket are the host's own doing.
    browser.process.closeWriteChannel();
    QVERIFY(browser.process.waitForFinished(5000));
    QCOMPARE(browser.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(browser.process.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socketOf("iexplore")));
    // Nothing listens any more: the program hears that the browser is not running.
    QCOMPARE(ask("iexplore", "WWW_GetWindowInfo", "DoGetWindowInfo"),
             QStringLiteral("282: ") + RuntimeError::describe(rterr::NoDdeAnswer));
}

void tst_BrowserHost::otherUsersAreNotAnswered() {
    if (::geteuid() != 0)
        QSKIP("another user's caller can be played only by root");
    FakeBrowser browser({kChromiumArgument});
    browser.answer = [](const QJsonObject&) { return page("http://secret/", "Secret"); };
    const QString path = socketOf("iexplore");
    QVERIFY(answers("iexplore"));
    // Open the way for another user, as a careless folder mode would, so that only the peer check stands.
    ::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755);
    ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755);
    ::chmod(QFile::encodeName(QFileInfo(QFileInfo(path).path()).path()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    const QByteArray native = QFile::encodeName(path);
    const QByteArray request = ddeframe::encodeRequest("WWW_GetWindowInfo", "DoGetWindowInfo");
    const pid_t child = ::fork();
    if (child == 0) {
        // As nobody: connect, ask, and count the bytes of the reply.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(native);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(4);
        (void)::write(fd, request.constData(), size_t(request.size()));
        char buffer[256];
        ::_exit(::read(fd, buffer, sizeof buffer) > 0 ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(browser.received.isEmpty());
}

namespace {
// With confirmed left false, saving an address that is already stored may bring a question back
// instead of an entry. Sending the same request with true answers that question.
QJsonObject saveRequest(int number, const QString& title, const QString& url, bool confirmed = false) {
    return {{QStringLiteral("request"), number},     {QStringLiteral("command"), QStringLiteral("save")},
            {QStringLiteral("title"), title},        {QStringLiteral("url"), url},
            {QStringLiteral("category"), "News"},    {QStringLiteral("description"), QString()},
            {QStringLiteral("confirmed"), confirmed}};
}

// A file that cannot be opened gives the same as an empty one, so a check that something is absent
// passes in both cases.
QByteArray fileOf(const QString& folder, const QString& category) {
    QFile file(QDir(folder).filePath(category + QStringLiteral(".vtl")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program listening as it does while it runs: its handler on a store of the folder, behind its socket.
struct RunningProgram {
    // Members are built in the order of their declaration, and requests refers to store and clock,
    // as server does to requests. They must stay in this order. Nothing is listened to until a
    // test calls server.start().
    explicit RunningProgram(const QString& folder)
        : store(folder), requests(store, clock, folder, true), server(requests) {}
    CategoryStore store;
    FixedClock clock;
    BrowserRequests requests;
    BrowserRequestServer server;
};
} // namespace

// Must run before the host is started, which takes over the environment at that moment. The two
// files are closed when the function returns, so their contents are on disk before anyone reads
// them.
QString tst_BrowserHost::makeProgramData(int policy) {
    m_home = std::make_unique<QTemporaryDir>();
    // The windowless program finds its folders as the program does, from the environment the host passes on.
    qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toUtf8());
    const QString folder = m_home->filePath(QStringLiteral("data/Vantorel"));
    QDir().mkpath(folder);
    QDir().mkpath(m_home->filePath(QStringLiteral("config/Vantorel")));
    QFile news(QDir(folder).filePath(QStringLiteral("News.vtl")));
    news.open(QIODevice::WriteOnly);
    news.write("!Old!,!http://old/!,!2026-01-01 00:00:00!,!2026-01-01 00:00:00!\r\n");
    QFile settings(m_home->filePath(QStringLiteral("config/Vantorel/Vantorel.ini")));
    settings.open(QIODevice::WriteOnly);
    settings.write("[System]\r\nsys_duplicates=" + QByteArray::number(policy) + "\r\n");
    // The settings file serves the windowless program, a process of its own. A RunningProgram
    // lives in the test's process, where this global carries the same policy.
    gnDuplicates = policy;
    return folder;
}

void tst_BrowserHost::popupRequestsAreCheckedByTheHost_data() {
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QString>("error");
    // 71,680 characters, which is past the limit of 65,536 bytes by the title alone.
    QJsonObject oversize = saveRequest(3, QString(70 * 1024, u'x'), QStringLiteral("http://a/"));
    QTest::newRow("oversize") << oversize << "the request is longer than 64 KiB";
    QJsonObject wrongType = saveRequest(3, QStringLiteral("T"), QStringLiteral("http://a/"));
    wrongType.insert(QStringLiteral("confirmed"), QStringLiteral("yes"));
    QTest::newRow("wrong type") << wrongType << "the field \"confirmed\" has the wrong type";
    QTest::newRow("unknown command") << QJsonObject{{QStringLiteral("request"), 3},
                                                    {QStringLiteral("command"), QStringLiteral("rm")}}
                                     << "the command \"rm\" is unknown";
    QTest::newRow("no command") << QJsonObject{{QStringLiteral("request"), 3}} << "the request names no command";
    QTest::newRow("bad request number") << QJsonObject{{QStringLiteral("request"), 1.5},
                                                       {QStringLiteral("command"), QStringLiteral("categories")}}
                                        << "the request number must be a positive whole number";
}

void tst_BrowserHost::popupRequestsAreCheckedByTheHost() {
    QFETCH(QJsonObject, request);
    QFETCH(QString, error);
    const QString folder = makeProgramData(2);
    FakeBrowser browser({kChromiumArgument});
    // There is no wait for the socket here: popup requests travel over the host's standard input,
    // where they stay in the pipe until it reads.
    const QJsonObject reply = browser.request(request);
    QCOMPARE(reply.value(QStringLiteral("error")).toString(), error);
    // The request number and the error, and nothing else.
    QCOMPARE(reply.size(), 2);
    QVERIFY(!fileOf(folder, QStringLiteral("News")).contains("http://a/"));
}

void tst_BrowserHost::popupRequestsReachTheRunningProgram() {
    const QString folder = makeProgramData(1);
    RunningProgram program(folder);
    // The program must listen before the popup asks; otherwise the host would run the windowless
    // program and "running" would be false.
    QVERIFY(program.server.start());
    QVERIFY(answers(QStringLiteral("vantorel")));
    FakeBrowser browser({kFirefoxArguments, QStringLiteral("vantorel@tarnwick.example.com")});

    const QJsonObject categories =
        browser.request({{QStringLiteral("request"), 1}, {QStringLiteral("command"), QStringLiteral("categories")}});
    QCOMPARE(categories.value(QStringLiteral("categories")).toArray(), QJsonArray{QStringLiteral("News")});
    QCOMPARE(categories.value(QStringLiteral("running")).toBool(), true);
    // The host names the browser: Firefox's title rules apply.
    const QJsonObject saved = browser.request(saveRequest(2, QStringLiteral("A: b!"), QStringLiteral("http://a/")));
    QCOMPARE(saved.value(QStringLiteral("result")).toString(), QStringLiteral("saved"));
    QCOMPARE(saved.value(QStringLiteral("title")).toString(), QStringLiteral("A  b"));
    QVERIFY(fileOf(folder, QStringLiteral("News")).contains("!A  b!,!http://a/!"));
    // This address is in News already, so under policy 1 the program asks before it adds a second
    // entry.
    const QJsonObject asked = browser.request(saveRequest(3, QStringLiteral("Old"), QStringLiteral("http://old/")));
    QCOMPARE(asked.value(QStringLiteral("result")).toString(), QStringLiteral("question"));
}

void tst_BrowserHost::popupRequestsWithoutAProgramRunItWindowless() {
    const QString folder = makeProgramData(1);
    FakeBrowser browser({kChromiumArgument});
    const QJsonObject asked = browser.request(saveRequest(1, QStringLiteral("Old"), QStringLiteral("http://old/")));
    QCOMPARE(asked.value(QStringLiteral("result")).toString(), QStringLiteral("question"));
    // The question itself must write nothing: the address is still there once. After the confirmed
    // request below it is there twice.
    QCOMPARE(fileOf(folder, QStringLiteral("News")).count("http://old/"), 1);
    const QJsonObject saved =
        browser.request(saveRequest(2, QStringLiteral("Old"), QStringLiteral("http://old/"), true));
    QCOMPARE(saved.value(QStringLiteral("result")).toString(), QStringLiteral("saved"));
    QCOMPARE(saved.value(QStringLiteral("running")).toBool(), false);
    QCOMPARE(fileOf(folder, QStringLiteral("News")).count("http://old/"), 2);
    // "OLD" finds "Old", so case does not count. Two entries match by now and the limit is 1,
    // which gives one result and sets "more".
    const QJsonObject found = browser.request({{QStringLiteral("request"), 3},
                                               {QStringLiteral("command"), QStringLiteral("search")},
                                               {QStringLiteral("text"), QStringLiteral("OLD")},
                                               {QStringLiteral("limit"), 1}});
    QCOMPARE(found.value(QStringLiteral("results")).toArray().size(), 1);
    QCOMPARE(found.value(QStringLiteral("more")).toBool(), true);
    // The windowless program leaves no lock and no journal behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("News.vtl")});
}

void tst_BrowserHost::windowlessRequestHandsOnToAProgramThatHoldsTheFolder() {
    // A program that started while the host chose the windowless way: it holds the folder, and listens a moment
    // later. The windowless program must neither write beside it nor fail: it hands the request on.
    const QString folder = makeProgramData(2);
    // Held by the test's process, as the running program would hold it, before the windowless one
    // starts. That one therefore finds the folder taken and cannot write to it.
    StoreWriterLock programsLock(folder);
    QVERIFY(programsLock.tryLock());
    QProcess windowless;
    windowless.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowless.start(QFileInfo(QStringLiteral(VANTOREL_BROWSER_HOST)).dir().filePath(QStringLiteral("vantorel")),
                     {QStringLiteral("--browser-request")});
    // The test stands in for the host here, so it sends what the host would pass on: bare JSON
    // without a length in front, naming the application and carrying no request number.
    windowless.write(R"({"command":"save","application":"netscape","title":"Late","url":"http://late/",)"
                     R"("category":"News"})");
    // Without a length, the end of the input is what marks the request as complete.
    windowless.closeWriteChannel();
    RunningProgram program(folder);
    QVERIFY(program.server.start());
    // The server that must answer lives in this thread, so the wait has to keep the events
    // running. QProcess::waitForFinished would block them, and the windowless program would wait
    // for a reply that could not come.
    QVERIFY(QTest::qWaitFor([&] { return windowless.state() == QProcess::NotRunning; }, 30000));
    const QJsonObject reply = QJsonDocument::fromJson(windowless.readAllStandardOutput()).object();
    QCOMPARE(reply.value(QStringLiteral("result")).toString(), QStringLiteral("saved"));
    // The running program gave this reply, not the windowless one. Together with the count of 1
    // below it shows that the entry was written once, by the holder of the folder.
    QCOMPARE(reply.value(QStringLiteral("running")).toBool(), true);
    QCOMPARE(fileOf(folder, QStringLiteral("News")).count("http://late/"), 1);
}

// Sets up an application without a GUI, so the tests need no display but still have the event loop
// that QProcess and the sockets rely on.
QTEST_GUILESS_MAIN(tst_BrowserHost)
#include "tst_browserhost.moc"
