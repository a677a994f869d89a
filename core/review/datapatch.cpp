#include "core/review/datapatch.h"

#include "core/base/codec.h"
#include "core/base/filereader.h"
#include "core/base/ioerror.h"
#include "core/base/savefile.h"
#include "core/review/notes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

namespace movrek {

int patchedNumber(int n)
{
    return n + (n > 241 ? 2 : n > 78 ? 1 : 0);
}

namespace {

struct MatchNote {
    int number;
    QString folder; // the folder's path
    QString name;
};

QDir reviewFolder(const QString &programFolder)
{
    return QDir(QDir(programFolder).filePath(QStringLiteral("Review")));
}

// The match notes of the scheme in every note folder inside the program
// folder, as they are now; at most `enough` of them.
std::vector<MatchNote> matchNotes(const QString &programFolder, std::size_t enough = SIZE_MAX)
{
    std::vector<MatchNote> out;
    const QDir review = reviewFolder(programFolder);
    if (!review.exists())
        return out;
    for (const QString &f : review.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (!parseNoteFolder(f))
            continue;
        const QString folder = review.filePath(f);
        try {
            requireInsideDataFolder(programFolder, folder);
        } catch (const NoteError &) {
            continue;
        }
        for (const QString &name : QDir(folder).entryList({QStringLiteral("M*")}, QDir::Files | QDir::Hidden)) {
            const std::optional<NoteName> n = parseNoteName(name);
            if (!n || n->kind != NoteKind::Match)
                continue;
            out.push_back({n->record, folder, name});
            if (out.size() >= enough)
                return out;
        }
    }
    return out;
}

// Whether the folder holds the name in any letter case, as the file system
// the notes come from would see it.
bool taken(const QString &folder, const QString &name)
{
    return !QDir(folder)
                .entryList({name}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

// Whether a name is there at all, a link to nothing included.
bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The notes in the order they move: from the highest number down. The shift
// never falls as the number grows, so a note's new name is above every note
// still waiting.
void sortForMoving(std::vector<MatchNote> &notes)
{
    // Two copies of one name: the one in its own folder first.
    const auto own = [](const MatchNote &n) { return QFileInfo(n.folder).fileName() == noteRecordDigits(n.number); };
    std::sort(notes.begin(), notes.end(), [&own](const MatchNote &a, const MatchNote &b) {
        if (a.number != b.number)
            return a.number > b.number;
        if (const int c = a.name.compare(b.name, Qt::CaseInsensitive); c != 0)
            return c > 0;
        if (a.name != b.name)
            return a.name > b.name;
        if (own(a) != own(b))
            return own(a);
        return a.folder > b.folder;
    });
}

// Whether the note takes a new number that the scheme can write.
bool moves(const MatchNote &n)
{
    const int to = patchedNumber(n.number);
    return to != n.number && to <= MaxNoteRecord;
}

// The notes that take a new number, as they are now, in the order they move.
std::vector<MatchNote> notesToMove(const QString &programFolder)
{
    std::vector<MatchNote> notes = matchNotes(programFolder);
    std::erase_if(notes, [](const MatchNote &n) { return !moves(n); });
    sortForMoving(notes);
    return notes;
}

// A note that could not be moved, and why.
struct NotMoved {
    QString path;
    QString why;
};

// Moves each note that is still there into the folder of its new number,
// under its new name, unless that name is taken (then it stays as it is).
// Returns the notes whose move failed.
std::vector<NotMoved> moveNotes(const QString &programFolder, const std::vector<MatchNote> &notes)
{
    std::vector<NotMoved> failed;
    for (const MatchNote &n : notes) {
        const QString from = QDir(n.folder).filePath(n.name);
        if (!present(from))
            continue;
        const int to = patchedNumber(n.number);
        // "M", the new number, and the rest as it was: "_", the note number, ".TXT".
        const QString newName =
            QStringLiteral("M") + noteRecordDigits(to) + n.name.mid(n.name.indexOf(QLatin1Char('_')));
        const QString target = noteFolder(programFolder, to);
        try {
            makeFolders(target);
        } catch (const IoError &e) {
            failed.push_back({from, e.path() + QStringLiteral(": ") + e.text()});
            continue;
        }
        if (taken(target, newName))
            continue;
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(QDir(target).filePath(newName)).constData())
            != 0)
            failed.push_back({from, ioErrorText(ioCodeFromErrno(errno))});
    }
    return failed;
}

constexpr char kListStart[] = "--";
constexpr char kListEnd[] = "-- end";

// The journal: a line for the program, a few for people, and the list of
// notes as "folder/name" under Review, in the order they move.
void writeJournal(const QString &programFolder, const std::vector<MatchNote> &notes)
{
    std::string text = "Movrek 55 renumbering\r\n";
    text += codec::encodeLiteral(
        u"この観戦記フォルダの試合の観戦記を、Movrek 55 の試合番号へ付け替えている途中です。\r\n"
        u"次の起動で、下の一覧のうち、まだ付け替えていない観戦記を付け替えます。\r\n"
        u"付け替えが済むと、このファイルは renumbered-55.txt に代わります。消さないでください。\r\n");
    text += std::string(kListStart) + "\r\n";
    for (const MatchNote &n : notes)
        text += QString(QFileInfo(n.folder).fileName() + u'/' + n.name).toStdString() + "\r\n";
    text += std::string(kListEnd) + "\r\n";
    SaveFile out(renumberJournalPath(programFolder));
    out.write(text);
    out.commit();
}

// The journal's list, or what is wrong with it.
struct Journal {
    std::vector<MatchNote> notes;
    QString problem;
};

Journal readJournal(const QString &programFolder)
{
    Journal j;
    const QString path = renumberJournalPath(programFolder);
    QByteArray bytes;
    try {
        FileReader in(path);
        char piece[1 << 16];
        while (!in.atEnd())
            bytes.append(piece, static_cast<qsizetype>(in.read(piece, sizeof piece)));
    } catch (const IoError &e) {
        j.problem = e.text();
        return j;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    const QDir review = reviewFolder(programFolder);
    bool inList = false;
    bool ended = false;
    for (qsizetype i = 0; i < lines.size() && !ended; ++i) {
        const QString line = QString::fromLatin1(lines[i]).remove(u'\r');
        if (!inList) {
            inList = line == QLatin1StringView(kListStart);
            continue;
        }
        if (line == QLatin1StringView(kListEnd)) {
            ended = true;
            break;
        }
        if (line.isEmpty())
            continue;
        const QString folder = line.section(u'/', 0, 0);
        const QString name = line.section(u'/', 1);
        const std::optional<int> record = parseNoteFolder(folder);
        const std::optional<NoteName> note = parseNoteName(name);
        if (!record || !note || note->kind != NoteKind::Match) {
            j.problem = QStringLiteral("%1 行目が観戦記の名前ではありません").arg(i + 1);
            return j;
        }
        // As the listing of the notes has it: never a folder that leads outside.
        try {
            requireInsideDataFolder(programFolder, review.filePath(folder));
        } catch (const NoteError &) {
            continue;
        }
        const MatchNote listed{note->record, review.filePath(folder), name};
        if (moves(listed))
            j.notes.push_back(listed);
    }
    if (!ended)
        j.problem = QStringLiteral("一覧が最後までありません");
    return j;
}

} // namespace

void DataPatch(const QString &programFolder)
{
    // All taken before anything moves, so no note is handled twice.
    (void)moveNotes(programFolder, notesToMove(programFolder));
}

bool holdsMatchNotes(const QString &programFolder)
{
    return !matchNotes(programFolder, 1).empty();
}

QString renumberMarkPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Review/renumbered-55.txt"));
}

QString renumberJournalPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Review/renumbering-55.txt"));
}

bool renumberingDone(const QString &programFolder)
{
    return present(renumberMarkPath(programFolder));
}

void markRenumbered(const QString &programFolder)
{
    const QString path = renumberMarkPath(programFolder);
    if (present(path))
        return;
    ensureNoteFolder(QFileInfo(path).path());
    SaveFile out(path);
    out.write(codec::encodeLiteral(u"この観戦記フォルダの試合の観戦記は、Movrek 55 の試合番号になっています\r\n"
                                   u"（古い番号の試合79～241は1つ、242以上は2つ大きい番号へ付け替え済み）。\r\n"
                                   u"このファイルがある限り、付け替えは二度と行われません。消さないでください。\r\n"));
    out.commit();
}

namespace {

constexpr std::size_t kNotMovedShown = 10;

// The end of a renumbering: the mark that it is done, then the journal goes.
// A note that did not move, or a mark that cannot be written, keeps the
// journal, and the next start does the work that is left, which moves
// nothing a second time.
void finishRenumbering(const QString &programFolder, const std::vector<NotMoved> &failed, QStringList &told)
{
    if (!failed.empty()) {
        QStringList lines;
        for (std::size_t i = 0; i < failed.size() && i < kNotMovedShown; ++i)
            lines << QStringLiteral("%1（%2）").arg(failed[i].path, failed[i].why);
        if (failed.size() > kNotMovedShown)
            lines << QStringLiteral("ほか %1 件").arg(failed.size() - kNotMovedShown);
        told << QStringLiteral("観戦記の番号の付け替えで、次の %1 件を付け替えられませんでした。\n%2\n"
                               "付け替えの途中の印 %3 を残したので、次の起動で残りを付け替えます。")
                    .arg(failed.size())
                    .arg(lines.join(u'\n'), renumberJournalPath(programFolder));
        return;
    }
    try {
        markRenumbered(programFolder);
    } catch (const IoError &e) {
        told << QStringLiteral("観戦記の番号を付け替えましたが、付け替えが済んだ印 %1 を書き込めません（%2）。"
                               "付け替えの途中の印 %3 を残したので、付け替えが二度行われることはありません。"
                               "次の起動で、済んだ印をもう一度書き込みます。")
                    .arg(renumberMarkPath(programFolder), e.text(), renumberJournalPath(programFolder));
        return;
    }
    // Should it stay, the mark says the work is done and the next start removes it.
    QFile::remove(renumberJournalPath(programFolder));
}

} // namespace

QStringList renumberOnce(const QString &programFolder, bool owed, const std::function<void()> &writeVersion)
{
    QStringList told;
    const QString journal = renumberJournalPath(programFolder);
    const auto version = [&writeVersion] {
        if (writeVersion)
            writeVersion();
    };
    if (renumberingDone(programFolder)) {
        // A journal beside the mark is what a start ended between the two left.
        if (present(journal))
            QFile::remove(journal);
        version();
        return told;
    }
    if (present(journal)) {
        // A renumbering that did not finish: what is left of its list.
        const Journal j = readJournal(programFolder);
        if (!j.problem.isEmpty()) {
            told << QStringLiteral(
                        "観戦記の番号の付け替えの途中の印 %1 を読めません（%2）。付け替えの残りは行いません。"
                        "観戦記を確かめてから、この印を消してください。")
                        .arg(journal, j.problem);
        } else {
            finishRenumbering(programFolder, moveNotes(programFolder, j.notes), told);
        }
        version();
        return told;
    }
    if (owed) {
        const std::vector<MatchNote> notes = notesToMove(programFolder);
        if (!notes.empty()) {
            try {
                writeJournal(programFolder, notes);
            } catch (const IoError &e) {
                told << QStringLiteral(
                            "観戦記の番号の付け替えを始められません。付け替えの途中の印 %1 を書き込めません（%2）。"
                            "観戦記は動かしていません。次の起動でもう一度付け替えます。")
                            .arg(journal, e.text());
                return told;
            }
            try {
                version();
            } catch (...) {
                QFile::remove(journal);
                throw;
            }
            finishRenumbering(programFolder, moveNotes(programFolder, notes), told);
            return told;
        }
    }
    version();
    if (holdsMatchNotes(programFolder)) {
        try {
            markRenumbered(programFolder);
        } catch (const IoError &e) {
            told << QStringLiteral(
                        "観戦記の番号が付け替え済みである印 %1 を書き込めません（%2）。"
                        "この印がないまま設定ファイルを消すと、次の起動で観戦記の番号がもう一度付け替えられます。")
                        .arg(renumberMarkPath(programFolder), e.text());
        }
    }
    return told;
}

} // namespace movrek
