// movrek-cli: the database of one data folder from the command line.

#include "cli/cli.h"

#include <QCoreApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's name for the user's data folder: the same as Movrek's.
    QCoreApplication::setApplicationName(QStringLiteral("Movrek"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // --sjis decides the form of everything written, so look for it first.
    const bool sjis = args.contains(QStringLiteral("--sjis"));
    movrek::cli::Output out(stdout, sjis, true, QStringLiteral("標準出力"));
    movrek::cli::Output err(stderr, sjis);
    err.setLinePrefix(QStringLiteral("movrek-cli: "));
    bool seen = sjis;
    try {
        const int rc =
            movrek::cli::run(args, out, err, seen, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        out.flush();
        return out.failed() ? movrek::cli::Failed : rc;
    } catch (const movrek::IoError &e) {
        movrek::cli::report(err, e);
    } catch (const std::bad_alloc &) {
        // Out of memory is an error like any other, never an abort.
        err.line(movrek::ioErrorText(movrek::iocode::OutOfMemory));
    }
    return movrek::cli::Failed;
}
