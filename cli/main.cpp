// movrek-cli: the database of one data folder from the command line.

#include "cli/cli.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // --sjis decides the form of everything written, so look for it first.
    const bool sjis = args.contains(QStringLiteral("--sjis"));
    movrek::cli::Output out(stdout, sjis);
    movrek::cli::Output err(stderr, sjis);
    bool seen = sjis;
    return movrek::cli::run(args, out, err, seen);
}
