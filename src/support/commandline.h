#pragma once
// The program's command line. --help and --version answer before any window or lock exists; an option or
// argument the program does not know ends it with a usage message. Qt's own options pass untouched.

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

namespace commandline {
// Exit statuses besides success.
constexpr int UsageError = 2;

// A task that runs without a window and ends the program with its status: it writes what it did to out.
using Task = std::function<int(QTextStream& out)>;
struct Tasks {
    Task connectBrowsers;
    Task disconnectBrowsers;
    // "--browser-request", for the browser's host only (left out of the help): one popup request, no window.
    Task browserRequest;
};

// Empty when the program starts as usual; otherwise the status to end with at once, having written help, the
// version or a task's output to out, or a usage message to err. arguments[0] is the program's own name.
std::optional<int> handle(const QStringList& arguments, QTextStream& out, QTextStream& err, const Tasks& tasks = {});
// The file "--export FILE" names, for arguments that handle() let pass; empty when the program starts as usual.
QString exportFile(const QStringList& arguments);
} // namespace commandline
