// Renders the program's icon into a freedesktop icon theme tree: <folder>/hicolor/<n>x<n>/apps/<id>.png for each
// size given, and <folder>/hicolor/scalable/apps/<id>.svg. Run by the build, so the installed icons are the drawing
// the program shows at run time.

#include "mainwindow/appicon.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[]) {
    QTextStream err(stderr);
    if (argc < 4) {
        err << "Usage: rendericons <folder> <id> <size>...\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor"));
    const QString fileName = QString::fromLocal8Bit(argv[2]);
    const auto folder = [&](const QString& name) {
        const QString path = root.filePath(name + QStringLiteral("/apps"));
        QDir().mkpath(path);
        return path + QLatin1Char('/') + fileName;
    };
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        const QString path = folder(QStringLiteral("%1x%1").arg(size)) + QStringLiteral(".png");
        if (size <= 0 || !appicon::image(size).save(path, "PNG")) {
            err << "rendericons: cannot write " << path << "\n";
            return 1;
        }
    }
    QFile scalable(folder(QStringLiteral("scalable")) + QStringLiteral(".svg"));
    if (!scalable.open(QIODevice::WriteOnly) || scalable.write(appicon::svg()) < 0 || !scalable.flush()) {
        err << "rendericons: cannot write " << scalable.fileName() << "\n";
        return 1;
    }
    return 0;
}
