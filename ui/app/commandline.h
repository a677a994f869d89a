#pragma once
// The program's command line: movrek [DATA-FOLDER], --help, --version. The
// help text is also the source of the program's manual page, which the build
// makes from "movrek --help".

#include <QString>
#include <QStringList>

namespace movrek::ui {

struct CommandLine {
    enum Action { Run, Help, Version, Error };
    Action action = Run;
    QString dataFolder; // Run: the folder given, or empty for the default
    QString error;      // Error: what is wrong, for standard error
};

// The arguments after the program's name, with Qt's own options already
// taken out. --help and --version win over anything else given with them.
CommandLine parseCommandLine(const QStringList &args);

// The arguments without the options Qt takes for itself (-platform NAME,
// -style=NAME, -reverse …), as they stand before Qt has read them: what the
// program must judge before there is a display to connect to.
QStringList withoutQtOptions(const QStringList &args);

// What "movrek --help" prints.
QString programHelp();
// What "movrek --version" prints: "movrek 0.56".
QString versionText();

} // namespace movrek::ui
