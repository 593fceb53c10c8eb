#include "benchmeasure.h"

#include <QFile>

#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {
constexpr char kSpanTag[] = "bench-span-seconds ";
}

Measurement run(const QString& program, const QStringList& arguments) {
    Measurement result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);

    QList<QByteArray> encoded{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        encoded.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    QElapsedTimer wall;
    wall.start();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    QByteArray output;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.seconds = wall.nsecsElapsed() / 1e9;
    result.peakKiB = usage.ru_maxrss; // kilobytes on Linux
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const qsizetype tag = output.lastIndexOf(kSpanTag);
    if (tag >= 0)
        result.seconds = output.mid(tag + qsizetype(sizeof kSpanTag) - 1).trimmed().toDouble();
    return result;
}

void JobSpan::report() const {
    std::printf("%s%.6f\n", kSpanTag, m_timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);
}

void printHeader() {
    std::printf("%-52s %10s %10s %10s %10s %8s\n", "job", "wall s", "peak MiB", "floor s", "floor MiB", "ratio");
    std::fflush(stdout);
}

void printRow(const QString& job, const Measurement& measured, const Measurement& floor) {
    const double ratio = floor.seconds > 0 ? measured.seconds / floor.seconds : 0;
    std::printf("%-52s %10.3f %10.1f %10.3f %10.1f %8.2f%s\n", qPrintable(job), measured.seconds,
                measured.peakKiB / 1024.0, floor.seconds, floor.peakKiB / 1024.0, ratio,
                measured.ok && floor.ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

} // namespace bench
