#include "browserstarter.h"

#include "support/runtimeerror.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace browserstarter {

QStringList commandLine(const QString& pathSetting, const QString& address) {
    const QString setting = pathSetting.trimmed();
    // A setting that names a file as it stands ("/opt/My Browser/browser") is one program, blanks and all.
    QStringList command = QFileInfo(setting).isFile() ? QStringList{setting} : QProcess::splitCommand(setting);
    if (command.isEmpty() || command.first().isEmpty())
        throw RuntimeError(rterr::InvalidProcedureCall);
    // An address that starts like an option would be read as one by the browser.
    if (address.startsWith(u'-'))
        throw RuntimeError(rterr::InvalidProcedureCall);
    if (!address.isNull())
        command.append(address);
    return command;
}

void start(const QString& pathSetting, const QString& address) {
    QStringList arguments = commandLine(pathSetting, address);
    const QString named = arguments.takeFirst();
    // A bare name is looked for on the search path, as the platform's own start of a program does.
    const QString program =
        named.contains(u'/') || named.contains(u'\\') ? named : QStandardPaths::findExecutable(named);
    const QFileInfo file(program);
    if (program.isEmpty() || !file.exists())
        throw RuntimeError(rterr::FileNotFound);
    if (!file.isFile() || !file.isExecutable())
        throw RuntimeError(rterr::PermissionDenied);
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments(arguments);
    if (!process.startDetached())
        throw RuntimeError(rterr::FileNotFound);
}

} // namespace browserstarter
