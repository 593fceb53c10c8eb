/*
 * Carries one popup request to the program and reports a single outcome through done. start tries
 * the running program's socket first and exchanges one frame each way; when no connection is made,
 * it starts the windowless program and passes the request through its standard input and output.
 * One timer covers either way, and every outcome meets in finish, which lets the first through and
 * ignores the rest.
 */
#include "programcall_unix.h"

#include "bridge/ddeframe.h"
#include "bridge/localuser.h"
#include "browserhost/browserrequest.h"
#include "browserhost/socketio_unix.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString kProgramName = QStringLiteral("vantorel");
// The reply on the windowless program's standard output: the largest a conversation frame carries.
constexpr qsizetype kMaxReply = ddeframe::maxPayload;
// How long a host that ends waits for a windowless program still at work.
constexpr int kGraceMs = 3000;
} // namespace

ProgramCall::ProgramCall(const QByteArray& request, const QString& socketPath, const QString& program, int timeoutMs,
                         QObject* parent)
    : QObject(parent), m_request(request), m_socketPath(socketPath), m_program(program) {
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(timeoutMs);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        // Killing the process brings its finished signal later; finish has run by then, so that
        // second outcome is ignored.
        if (m_process)
            m_process->kill();
        finish(false, QStringLiteral("Vantorel did not answer in time"));
    });
}

ProgramCall::~ProgramCall() {
    closeSocket();
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Waiting below can emit finished, which must not call back into an object that is being
        // destroyed.
        m_process->disconnect(this);
        // The host ends (the browser closed): a windowless program that is writing the page finishes its write.
        if (!m_process->waitForFinished(kGraceMs))
            m_process->kill();
        // Gives a killed process up to a second to be reaped, so the destructor blocks for about 4
        // s at most (3000 ms, then 1000 ms). After a normal end it returns at once.
        m_process->waitForFinished(1000);
    }
}

// A program beside the host wins over one on the search path; when neither exists the result is
// empty, and runWindowless then refuses the request.
QString ProgramCall::windowlessProgram(const QString& hostFolder) {
    const QFileInfo beside(QDir(hostFolder).filePath(kProgramName));
    if (beside.isFile() && beside.isExecutable())
        return beside.filePath();
    return QStandardPaths::findExecutable(kProgramName);
}

void ProgramCall::start() {
    m_timeLimit.start();
    if (connectToProgram()) {
        m_frame = ddeframe::encodeRequest(browserrequest::topic, QString::fromUtf8(m_request));
        m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        connect(m_readNotifier, &QSocketNotifier::activated, this, &ProgramCall::readReply);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &ProgramCall::writeRequest);
        // The first write is tried at once; what the socket does not take follows when the write
        // notifier fires.
        writeRequest();
        return;
    }
    runWindowless();
}

bool ProgramCall::connectToProgram() {
    if (m_socketPath.isEmpty())
        return false;
    sockaddr_un address{};
    if (!socketio::unixAddress(m_socketPath, address))
        return false;
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_fd < 0)
        return false;
    // A local socket connects at once or not at all (none listens, or its queue is full): then the windowless
    // program serves the request, and hands it to the running program itself should one be starting.
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !localuser::ownsPeer(m_fd)) {
        // Resets m_fd to -1 as well, so the windowless way starts without a socket and finish has
        // none to close twice.
        closeSocket();
        return false;
    }
    return true;
}

void ProgramCall::writeRequest() {
    switch (socketio::sendRest(m_fd, m_frame, m_written)) {
    case socketio::Sent::All:
        // The socket stays writable after the last byte, so a notifier left on would keep firing
        // while the reply is awaited.
        m_writeNotifier->setEnabled(false);
        return;
    case socketio::Sent::Full:
        // The write notifier has been on since start, so the rest goes out when the socket has
        // room again.
        return;
    case socketio::Sent::Closed:
        finish(false, QStringLiteral("Vantorel closed the conversation"));
        return;
    }
}

void ProgramCall::readReply() {
    switch (socketio::readFrame(m_fd, m_received)) {
    case socketio::Read::Incomplete:
        return;
    case socketio::Read::Closed:
        finish(false, QStringLiteral("Vantorel closed the conversation"));
        return;
    case socketio::Read::TooLong:
    case socketio::Read::Whole:
        break;
    }
    // An overlong frame is not refused above: parseReply judges it along with the whole ones.
    const ddeframe::Reply reply = ddeframe::parseReply(m_received);
    switch (reply.status) {
    case ddeframe::Reply::Status::Incomplete:
        return;
    case ddeframe::Reply::Status::Answered:
        finish(true, reply.text);
        return;
    case ddeframe::Reply::Status::Refused:
        finish(false, reply.text);
        return;
    case ddeframe::Reply::Status::Malformed:
        finish(false, QStringLiteral("Vantorel's answer could not be read"));
        return;
    }
}

void ProgramCall::runWindowless() {
    if (m_program.isEmpty()) {
        finish(false, QStringLiteral("Vantorel is not installed where the host can start it"));
        return;
    }
    m_process = new QProcess(this);
    // What the program says about its trouble reaches the browser's console, as the host's own does.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::finished, this, &ProgramCall::finishWindowless);
    // Only a failed start is handled here, because no finished signal follows it. A crash also
    // emits finished, and finishWindowless reports it.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false, QStringLiteral("Vantorel could not be started"));
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        // Nothing is read before the process ends, so bytesAvailable counts the whole answer so
        // far and the limit holds for the total, not for one chunk.
        if (m_process->bytesAvailable() > kMaxReply) {
            m_process->kill();
            finish(false, QStringLiteral("Vantorel's answer is too long"));
        }
    });
    // The request goes on standard input: nothing of it ever becomes an argument.
    m_process->start(m_program, {QStringLiteral("--browser-request")});
    m_process->write(m_request);
    // QProcess closes the channel once the request is written, and the program then sees the end
    // of its input.
    m_process->closeWriteChannel();
}

void ProgramCall::finishWindowless() {
    const QByteArray reply = m_process->readAllStandardOutput();
    // The exit code is not looked at: a crash or blank output is a failure, but text printed
    // before a non-zero exit still counts as the answer.
    if (m_process->exitStatus() != QProcess::NormalExit || reply.trimmed().isEmpty()) {
        finish(false, QStringLiteral("Vantorel ended without an answer"));
        return;
    }
    finish(true, QString::fromUtf8(reply.trimmed()));
}

void ProgramCall::finish(bool answered, const QString& text) {
    // Several outcomes can arrive for one call, such as the time-out and then the end of the
    // killed process; only the first is reported.
    if (m_finished)
        return;
    m_finished = true;
    m_timeLimit.stop();
    closeSocket();
    emit done(answered, text);
}

void ProgramCall::closeSocket() {
    // The notifiers go before the descriptor is closed, so none watches a number the system may
    // hand out again. Calling this twice does no harm, as the pointers and m_fd are reset.
    delete m_readNotifier;
    delete m_writeNotifier;
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
