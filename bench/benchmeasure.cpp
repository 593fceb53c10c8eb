/*
 * Spawns a program with its standard output on a pipe, waits for its end and turns its exit code,
 * time and tagged output lines into a Measurement. The tags join the two sides: a job process
 * prints them through reportSeconds(), and run() in the parent searches the captured text for
 * them. fastest() and statistic() reduce repeated figures to one, and printRow() sets a job beside
 * its floor.
 */
#include "benchmeasure.h"

#include <QFile>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {
namespace {
constexpr char kSpanTag[] = "bench-span-seconds ";
constexpr char kPeakTag[] = "bench-peak-kib ";

// The value printed after the last tag, or -1.
double tagged(const QByteArray& output, const char* tag) {
    // The last occurrence counts: under runMeasuringPeak() the line from GNU time comes after
    // whatever the program printed itself.
    const qsizetype at = output.lastIndexOf(tag);
    if (at < 0)
        return -1;
    const qsizetype start = at + qsizetype(std::strlen(tag));
    return output.mid(start, output.indexOf('\n', start) - start).trimmed().toDouble();
}

// The process's own peak resident size, in KiB.
qint64 ownPeakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   20480 kB" loses its six-character label and the padding, and the
    // first word left gives 20480.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
} // namespace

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
    // The parent's own write end has to go, or the read loop below would never see the end of the
    // output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    QByteArray output;
    char buffer[4096];
    // The pipe is drained before waitpid(): a child that filled it would block while the parent
    // waited for its exit.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.seconds = wall.nsecsElapsed() / 1e9;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A missing tag gives -1, which leaves the wall time in place.
    if (const double seconds = tagged(output, kSpanTag); seconds >= 0)
        result.seconds = seconds;
    result.peakKiB = qint64(tagged(output, kPeakTag));
    return result;
}

Measurement fastest(int runs, const std::function<Measurement()>& measure) {
    Measurement best;
    for (int run = 0; run < runs; ++run) {
        const Measurement measured = measure();
        // A later run that failed cannot displace the one held, however short it was.
        if (run == 0 || (measured.ok && measured.seconds < best.seconds))
            best = measured;
    }
    return best;
}

Measurement runMeasuringPeak(const QString& program, const QStringList& arguments) {
    return run(QStringLiteral("/usr/bin/time"),
               QStringList{QStringLiteral("-f"), QString::fromLatin1(kPeakTag) + QStringLiteral("%M"),
                           QStringLiteral("-o"), QStringLiteral("/dev/stdout"), program} +
                   arguments);
}

long JobSpan::ownPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void JobSpan::report() const {
    // Read first, so that neither counting the faults nor printing adds to the span.
    const double seconds = m_timer.nsecsElapsed() / 1e9;
    std::fprintf(stderr, "page faults in the span: %ld\n", ownPageFaults() - m_faultsBefore);
    reportSeconds(seconds);
}

void reportSeconds(double seconds) {
    std::printf("%s%.6f\n%s%lld\n", kSpanTag, seconds, kPeakTag, ownPeakKiB());
    std::fflush(stdout);
}

double statistic(QList<double> spans, const QString& which) {
    if (spans.isEmpty())
        return 0;
    if (which == QLatin1String("first"))
        return spans.first();
    // spans is a copy, so sorting leaves the caller's order alone. For 2, 1, 4, 3 the first is 2,
    // the worst 4 and the median, at index 4 / 2, is 3.
    std::sort(spans.begin(), spans.end());
    return which == QLatin1String("worst") ? spans.last() : spans.at(spans.size() / 2);
}

void printHeader() {
    std::printf("%-52s %10s %10s %10s %10s %8s\n", "job", "wall s", "peak MiB", "floor s", "floor MiB", "ratio");
    std::fflush(stdout);
}

void printRow(const QString& job, const Measurement& measured, const Measurement& floor) {
    // A floor without a time gives ratio 0 instead of a division by zero.
    const double ratio = floor.seconds > 0 ? measured.seconds / floor.seconds : 0;
    std::printf("%-52s %10.3f %10.1f %10.3f %10.1f %8.2f%s\n", qPrintable(job), measured.seconds,
                measured.peakKiB / 1024.0, floor.seconds, floor.peakKiB / 1024.0, ratio,
                measured.ok && floor.ok ? "" : "  (a run failed)");
    std::fflush(stdout);
}

} // namespace bench
