#pragma once
// One popup request's way to the program: as a conversation frame to the running program's socket, or, when no
// program listens there, to the program started windowless for this one request ("vantorel --browser-request",
// the request on its standard input, the reply on its standard output). The event loop goes on meanwhile, so the
// host keeps serving the program's conversations; done() comes once, at the latest when the time is up.

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QTimer>

class QSocketNotifier;

class ProgramCall : public QObject {
    Q_OBJECT
public:
    // request: the JSON the program takes (see browserrequest::forProgram); socketPath: where the running program
    // listens; program: the program to start when none does.
    ProgramCall(const QByteArray& request, const QString& socketPath, const QString& program, int timeoutMs,
                QObject* parent = nullptr);
    ~ProgramCall() override;

    void start();

    // The program to start windowless: the one beside the host, else the one on PATH; empty when there is none.
    static QString windowlessProgram(const QString& hostFolder);

signals:
    // answered: text is the program's reply JSON; otherwise a sentence saying what went wrong.
    void done(bool answered, const QString& text);

private:
    // True once connected to the running program's socket (a peer of this user's).
    bool connectToProgram();
    void writeRequest();
    void readReply();
    void runWindowless();
    void finishWindowless();
    void finish(bool answered, const QString& text);
    void closeSocket();

    QByteArray m_request;
    QString m_socketPath;
    QString m_program;
    QTimer m_timeLimit;
    int m_fd = -1;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_frame;
    qsizetype m_written = 0;
    QByteArray m_received;
    QProcess* m_process = nullptr;
    bool m_finished = false;
};
