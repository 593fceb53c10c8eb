// Stands in for a browser in the tests: writes the arguments it was started with, as a JSON array, to the file
// that VANTOREL_FAKE_BROWSER_LOG names, whole or not at all.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QSaveFile log(qEnvironmentVariable("VANTOREL_FAKE_BROWSER_LOG"));
    if (!log.open(QIODevice::WriteOnly))
        return 1;
    log.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson());
    return log.commit() ? 0 : 1;
}
