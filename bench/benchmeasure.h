#pragma once
// Measuring a benchmark job: every job runs as a process of its own, so that its peak memory is its own. Wall time
// is the span the job reports (its work alone, not the start of the program around it) or, for a program that
// reports none, the process's whole life.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace bench {

struct Measurement {
    bool ok = false;
    double seconds = 0;
    qint64 peakKiB = 0;
};

// Runs a program to its end and measures it; a job of this program reports its span through JobSpan.
Measurement run(const QString& program, const QStringList& arguments);

// Within a job process: marks the start and the end of the work measured.
class JobSpan {
public:
    JobSpan() { m_timer.start(); }
    void restart() { m_timer.restart(); }
    // Prints the span for run() to read.
    void report() const;

private:
    QElapsedTimer m_timer;
};

// One line of the table: the job, its figures, its floor's figures and the ratio of the times.
void printHeader();
void printRow(const QString& job, const Measurement& measured, const Measurement& floor);

} // namespace bench
