// One save of a review note or of the settings file, or the start-up's
// renumbering of the notes, in a process of its own, so that the
// fault-injection test can run it under the fault library.
//
//   movrek-fault-save note PATH TEXT                saveNote(PATH, TEXT)
//   movrek-fault-save ini PATH SECTION KEY VALUE    IniFile(PATH).writeInteger(...)
//   movrek-fault-save renumber FOLDER               renumberOnce(FOLDER, owed)
//
// Exit status: 0 saved; 1 the save failed with the error the program shows
// (NoteError, IniWriteError), its text on standard error, or the renumbering
// told something (each line on standard error); 2 any other error; 3 bad usage.

#include "core/review/datapatch.h"
#include "core/review/notes.h"
#include "core/settings/inifile.h"

#include <QString>

#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString &kind, const QString &text, int status)
{
    std::fputs((kind + u": "_s + text + u'\n').toUtf8().constData(), stderr);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList a;
    for (int i = 1; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
    try {
        if (a.size() == 2 && a[0] == u"renumber") {
            const QStringList told = movrek::renumberOnce(a[1], true);
            for (const QString &t : told)
                fail(u"told"_s, t, 1);
            return told.isEmpty() ? 0 : 1;
        }
        if (a.size() == 3 && a[0] == u"note") {
            movrek::saveNote(a[1], a[2]);
            return 0;
        }
        bool ok = false;
        const int value = a.size() == 5 ? a[4].toInt(&ok) : 0;
        if (ok && a[0] == u"ini") {
            movrek::IniFile ini(a[1]);
            ini.writeInteger(a[2], a[3], value);
            return 0;
        }
    } catch (const movrek::NoteError &e) {
        return fail(u"NoteError"_s, e.text(), 1);
    } catch (const movrek::IniWriteError &e) {
        return fail(u"IniWriteError"_s, e.text(), 1);
    } catch (const std::exception &e) {
        return fail(u"other error"_s, QString::fromUtf8(e.what()), 2);
    }
    return fail(u"usage"_s, u"movrek-fault-save note PATH TEXT | ini PATH SECTION KEY VALUE | renumber FOLDER"_s, 3);
}
