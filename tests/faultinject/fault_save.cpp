// One save of a review note or of the settings file, or the start-up's
// renumbering of the notes, in a process of its own, so that the
// fault-injection test can run it under the fault library.
//
//   movrek-fault-save note PATH TEXT                saveNote(PATH, TEXT)
//   movrek-fault-save ini PATH SECTION KEY VALUE    IniFile(PATH).writeInteger(...)
//   movrek-fault-save renumber FOLDER               renumberOnce(FOLDER, owed)
//   movrek-fault-save undo FOLDER                   two matches added (EntryHistory::save), then undone
//
// Exit status: 0 saved; 1 the save failed with the error the program shows
// (NoteError, IniWriteError), its text on standard error, or the renumbering
// told something (each line on standard error); 2 any other error; 3 bad usage.

#include "core/review/datapatch.h"
#include "core/review/notes.h"
#include "core/settings/inifile.h"
#include "core/store/entry.h"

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
        if (a.size() == 2 && a[0] == u"undo") {
            movrek::DataStore store(a[1]);
            if (!store.folderLock().lock(movrek::FolderLock::Exclusive))
                return fail(u"busy"_s, a[1], 2);
            store.openAll();
            movrek::EntryBatch batch(store);
            for (unsigned i = 0; i < 2; ++i) {
                movrek::TMatchRec m;
                m.TaikaiNo = 3;
                m.MatchNo = static_cast<std::uint8_t>(11 + i);
                m.BatlerA = static_cast<std::uint16_t>(1 + i);
                m.BatlerB = static_cast<std::uint16_t>(5 + i);
                m.MatchMin = 10;
                m.FinMin = 5;
                m.FinSec = 30;
                batch.add(m);
            }
            movrek::EntryHistory history(store);
            QStringList warnings = history.save(batch).warnings;
            warnings << history.undo().warnings;
            for (const QString &w : warnings)
                fail(u"warning"_s, w, 0);
            return 0;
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
    } catch (const movrek::IoError &e) {
        return fail(u"IoError"_s, e.text() + u": "_s + e.path(), 2);
    } catch (const movrek::Error &e) {
        return fail(u"Error"_s, e.text(), 2);
    } catch (const std::exception &e) {
        return fail(u"other error"_s, QString::fromUtf8(e.what()), 2);
    }
    return fail(u"usage"_s,
                u"movrek-fault-save note PATH TEXT | ini PATH SECTION KEY VALUE | renumber FOLDER | undo FOLDER"_s, 3);
}
