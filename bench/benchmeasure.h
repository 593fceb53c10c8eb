#pragma once
// Measuring a benchmark job: every job runs as a process of its own, so that its peak memory is its own. Wall time
// is the span the job reports (its work alone, not the start of the program around it) or, for a program that
// reports none, the process's whole life. Peak memory is what the job reports of itself: a child's own maximum
// resident size as the kernel keeps it starts from its parent's when it is spawned, so it cannot be taken from
// outside; other programs are measured through GNU time (runMeasuringPeak).

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

namespace bench {

struct Measurement {
    bool ok = false;
    double seconds = 0;
    qint64 peakKiB = 0;
};

// Runs a program to its end and measures it; a job of this program reports its span through JobSpan.
Measurement run(const QString& program, const QStringList& arguments);
// The fastest of several runs of a measurement (the machine may be busy with other work), with its peak memory.
Measurement fastest(int runs, const std::function<Measurement()>& measure);
// Runs another program, its peak memory taken by GNU time.
Measurement runMeasuringPeak(const QString& program, const QStringList& arguments);

// Within a job process: marks the start and the end of the work measured.
class JobSpan {
public:
    JobSpan() : m_faultsBefore(ownPageFaults()) { m_timer.start(); }
    void restart() {
        m_faultsBefore = ownPageFaults();
        m_timer.restart();
    }
    // Prints the span and the process's peak memory for run() to read, and the page faults within the span for
    // whoever profiles the job (each fault of a page touched for the first time costs microseconds).
    void report() const;

private:
    static long ownPageFaults();
    long m_faultsBefore;
    QElapsedTimer m_timer;
};

// Within a job process: reports a span measured by the job itself, as JobSpan::report() does.
void reportSeconds(double seconds);
// The median, ("worst") the largest or ("first") the first of spans.
double statistic(QList<double> spans, const QString& which);

// One line of the table: the job, its figures, its floor's figures and the ratio of the times.
void printHeader();
void printRow(const QString& job, const Measurement& measured, const Measurement& floor);

} // namespace bench
