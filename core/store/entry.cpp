/*
 * Collects new and corrected records in a batch, refuses the batch if any of them has a problem,
 * and otherwise writes it to the files under the folder's exclusive lock. What was written is kept
 * as text changes on two stacks, one to undo and one to redo, and replaying an entry moves it from
 * one stack to the other. Saving and replaying both write file by file, so each has a closing step
 * that also runs on an exception and records the part that reached the disk. Each change is then
 * put in the change log.
 */
#include "core/store/entry.h"

#include "core/base/codec.h"
#include "core/store/folderlock.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace movrek {

namespace {

std::size_t idx(TextFile f)
{
    return static_cast<std::size_t>(f);
}

// What the records of a file are called in the history's menu.
QString recordWord(TextFile f)
{
    static const char16_t *words[] = {u"所属", u"選手", u"大会", u"試合"};
    return QString::fromUtf16(words[idx(f)]);
}

template <class R>
std::string bytesOf(const R &r)
{
    // The buffer starts out as zeros, so any byte that store() does not set has a fixed value.
    std::string b(R::Size, '\0');
    store(r, reinterpret_cast<std::uint8_t *>(b.data()));
    return b;
}

// Calls fn with the record the bytes hold, as its own type.
template <class Fn>
void withRecord(TextFile f, const std::string &bytes, Fn &&fn)
{
    // The bytes must hold a full record of the type that belongs to f; no length is checked. fn is
    // compiled for all four record types, so a caller that uses fields of one type has to guard
    // them with if constexpr.
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    switch (f) {
    case TextFile::RKT: {
        TTarsaRec r;
        load(r, p);
        fn(r);
        break;
    }
    case TextFile::SKT: {
        TBatlerRec r;
        load(r, p);
        fn(r);
        break;
    }
    case TextFile::TKT: {
        TTaikaiRec r;
        load(r, p);
        fn(r);
        break;
    }
    case TextFile::MKT: {
        TMatchRec r;
        load(r, p);
        fn(r);
        break;
    }
    }
}

// The line of a record, as the export writes it, Shift-JIS.
std::string lineOf(const EntryRecord &rec)
{
    std::string line;
    withRecord(rec.file, rec.bytes, [&](const auto &r) { formatLine(line, rec.number, r); });
    return line;
}

// A line of the text file as text.
QString lineText(const std::string &line, TextEncoding e)
{
    // Both UTF-8 forms, with and without a BOM, are decoded the same way; only Shift-JIS goes
    // through the codec.
    return e == TextEncoding::ShiftJis ? codec::toDisplay(line)
                                       : QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

} // namespace

QString describe(const EntryProblem &p)
{
    // Each arg() call fills the lowest markers left. The problem's text goes in last, so a percent
    // sign in it cannot be taken for a marker.
    return u"%1 の%2レコード %3: %4"_s.arg(textFileName(p.file), p.isNew ? u"新しい"_s : QString())
        .arg(p.record)
        .arg(p.text);
}

EntryBatch::EntryBatch(const DataStore &store)
{
    // The counts are fixed when the batch is made, and numbers and checks refer to them from then
    // on. A record file that is not open counts as empty, so corrections to it will be refused.
    for (const TextFile f : AllTextFiles) {
        const RecordFile &rf = store.recordFile(f);
        counts_[idx(f)] = rf.isOpen() ? rf.recordCount() : 0;
    }
}

std::int64_t EntryBatch::count(TextFile f) const
{
    // The file's own records plus those this batch appends to it. Corrections add nothing, since
    // they replace a record that is already counted.
    std::int64_t n = counts_[idx(f)];
    for (const EntryRecord &r : records_)
        n += r.file == f && r.isNew;
    return n;
}

template <class R>
std::int64_t EntryBatch::addRecord(const R &r)
{
    constexpr TextFile f = TextFileOf<R>::value;
    // The number is taken before the record joins the batch, because count() would include it
    // afterwards. With 80 records in the file, the first one added gets 80 and the next 81, so a
    // caller can refer to them before they are saved.
    const std::int64_t n = count(f);
    records_.push_back({f, n, true, bytesOf(r)});
    return n;
}

template <class R>
void EntryBatch::correctRecord(std::int64_t n, const R &r)
{
    // The number is taken as given; problems() refuses one outside the file.
    records_.push_back({TextFileOf<R>::value, n, false, bytesOf(r)});
}

std::int64_t EntryBatch::add(const TTarsaRec &r)
{
    return addRecord(r);
}
std::int64_t EntryBatch::add(const TBatlerRec &r)
{
    return addRecord(r);
}
std::int64_t EntryBatch::add(const TTaikaiRec &r)
{
    return addRecord(r);
}
std::int64_t EntryBatch::add(const TMatchRec &r)
{
    return addRecord(r);
}
void EntryBatch::correct(std::int64_t n, const TTarsaRec &r)
{
    correctRecord(n, r);
}
void EntryBatch::correct(std::int64_t n, const TBatlerRec &r)
{
    correctRecord(n, r);
}
void EntryBatch::correct(std::int64_t n, const TTaikaiRec &r)
{
    correctRecord(n, r);
}
void EntryBatch::correct(std::int64_t n, const TMatchRec &r)
{
    correctRecord(n, r);
}

std::vector<EntryProblem> EntryBatch::problems() const
{
    std::vector<EntryProblem> out;
    for (const EntryRecord &rec : records_) {
        auto problem = [&](int column, const QString &text) {
            out.push_back({rec.file, rec.number, rec.isNew, column, text});
        };
        // A reference names a record of its file, or one the batch adds.
        auto reference = [&](int column, unsigned value, TextFile target) {
            // count() covers the whole batch, so a record may refer to one that is added after it.
            // With 80 fighters and one new one, 80 is accepted and 81 refused, with the range
            // given as 0 to 80.
            const std::int64_t there = count(target);
            if (static_cast<std::int64_t>(value) < there)
                return;
            const QString range =
                there == 0 ? u"%1 は空です"_s.arg(textFileName(target))
                           : u"%1 は %2 件、番号は 0～%3"_s.arg(textFileName(target)).arg(there).arg(there - 1);
            problem(column, u"列%1（%2）の %3 は %4 にありません（%5）"_s.arg(column)
                                .arg(columnName(rec.file, column))
                                .arg(value)
                                .arg(textFileName(target), range));
        };
        withRecord(rec.file, rec.bytes, [&](const auto &r) {
            for (const FieldProblem &p : checkRecord(r))
                problem(p.column, p.text);
        });
        if (rec.file == TextFile::SKT) {
            withRecord(rec.file, rec.bytes, [&](const auto &r) {
                // The lambda is compiled for each record type although only fighters reach it
                // here; without if constexpr the other types would fail to compile for lack of
                // TarsaNo.
                if constexpr (std::is_same_v<std::decay_t<decltype(r)>, TBatlerRec>)
                    reference(column(SktColumn::TarsaNo), r.TarsaNo, TextFile::RKT);
            });
        } else if (rec.file == TextFile::MKT) {
            withRecord(rec.file, rec.bytes, [&](const auto &r) {
                if constexpr (std::is_same_v<std::decay_t<decltype(r)>, TMatchRec>) {
                    reference(column(MktColumn::TaikaiNo), r.TaikaiNo, TextFile::TKT);
                    reference(column(MktColumn::BatlerA), r.BatlerA, TextFile::SKT);
                    reference(column(MktColumn::BatlerB), r.BatlerB, TextFile::SKT);
                    if (r.BatlerA == r.BatlerB)
                        problem(column(MktColumn::BatlerB),
                                u"列%1（%2）の %3 は選手Aと同じ選手です"_s.arg(column(MktColumn::BatlerB))
                                    .arg(columnName(TextFile::MKT, column(MktColumn::BatlerB)))
                                    .arg(r.BatlerB));
                }
            });
        }
        // Matches are exempt because none of the references checked above points into MKT.TXT. For
        // the other files 65535 is the last number accepted.
        if (rec.isNew && rec.file != TextFile::MKT && rec.number > 0xFFFF)
            problem(0, u"番号が 65535 を越えます。ほかのファイルから番号で指せるのは 0～65535 までです"_s);
        // Compared with the count from when the batch was made, not with count(): a record that
        // the batch itself adds cannot also be corrected in it.
        if (!rec.isNew && (rec.number < 0 || rec.number >= counts_[idx(rec.file)]))
            problem(
                0,
                u"そのレコードはありません（%1 は %2 件）"_s.arg(textFileName(rec.file)).arg(counts_[idx(rec.file)]));
    }
    return out;
}

QString EntryBatch::summary() const
{
    // Additions come first, then corrections, with the files in their usual order inside each. One
    // new 所属, two new 選手 and one corrected 試合 give "所属 1 件と選手 2 件の追加、試合 1 件の修正".
    QStringList added, corrected;
    for (const TextFile f : AllTextFiles) {
        int news = 0, fixes = 0;
        for (const EntryRecord &r : records_)
            if (r.file == f)
                ++(r.isNew ? news : fixes);
        if (news)
            added << u"%1 %2 件"_s.arg(recordWord(f)).arg(news);
        if (fixes)
            corrected << u"%1 %2 件"_s.arg(recordWord(f)).arg(fixes);
    }
    QStringList parts;
    if (!added.isEmpty())
        parts << added.join(u"と"_s) + u"の追加"_s;
    if (!corrected.isEmpty())
        parts << corrected.join(u"と"_s) + u"の修正"_s;
    return parts.join(u"、"_s);
}

QString EntryProblems::text() const
{
    QStringList lines;
    for (const EntryProblem &p : problems_)
        lines << describe(p);
    return u"保存できません:\n"_s + lines.join(u'\n');
}

QString EntryHistory::undoText() const
{
    return done_.empty() ? QString() : u"元に戻す: "_s + done_.back().what;
}

QString EntryHistory::redoText() const
{
    return undone_.empty() ? QString() : u"やり直し: "_s + undone_.back().what;
}

void EntryHistory::clear()
{
    done_.clear();
    undone_.clear();
}

void EntryHistory::log(const std::vector<TextChange> &changes, const MasterState &m, const QString &action,
                       EntryResult &r, bool replaying)
{
    // The same moment and wall clock time, but with the offset from UTC held explicitly, so that
    // the time does not depend on the local zone to be understood.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime time = now.toOffsetFromUtc(now.offsetFromUtc());
    std::vector<ChangeLogEntry> lines;
    for (const TextChange &c : changes) {
        const TextEncoding e = m.stamp[c.file].encoding;
        // One side may be empty: an addition has no old lines, and an addition taken back has no
        // new ones. The longer side sets the number of entries, and the missing text stays empty.
        const std::size_t n = std::max(c.oldLines.size(), c.newLines.size());
        for (std::size_t i = 0; i < n; ++i) {
            ChangeLogEntry l;
            l.time = time;
            l.user = user_;
            // The action passed in counts only for a replay. A fresh save tells "add" from "set"
            // by whether the change had old lines.
            l.action = replaying ? action : c.oldLines.empty() ? u"add"_s : u"set"_s;
            l.file = c.file;
            l.record = c.firstRecord + static_cast<std::int64_t>(i);
            if (i < c.oldLines.size())
                l.oldLine = lineText(c.oldLines[i], e);
            if (i < c.newLines.size())
                l.newLine = lineText(c.newLines[i], e);
            lines.push_back(std::move(l));
            // A replay has no batch to take its record numbers from, so they are gathered here;
            // save() fills in its own.
            if (replaying)
                r.records.push_back({c.file, lines.back().record});
        }
    }
    // The data is already written at this point, so a log that cannot be written becomes a warning
    // and not a failed save.
    try {
        appendChangeLog(store_.dataFolder(), lines);
    } catch (const IoError &e) {
        r.warnings << u"変更は保存しましたが、変更履歴 %1 に書けませんでした（%2）"_s.arg(changeLogName(), e.text());
    }
}

EntryResult EntryHistory::save(const EntryBatch &batch)
{
    // Checked before the lock is taken and before any file changes, so a refused batch leaves both
    // the files and the history untouched.
    if (std::vector<EntryProblem> p = batch.problems(); !p.empty())
        throw EntryProblems(std::move(p));
    EntryResult r;
    if (batch.empty())
        return r;
    // Held until the function returns, so reading the master state, writing the files and logging
    // happen as one step for others who take the lock.
    ExclusiveScope lock(store_.folderLock(), lockWaitMs_);
    MasterState m = currentMaster(store_);
    SavedEntry saved{batch.summary(), {}};
    // Runs once on either way out. A new save empties the redo stack, because the undone changes
    // were made against contents that have now moved on; when nothing was written, both stacks
    // stay as they are.
    auto keep = [&] {
        if (saved.changes.empty())
            return;
        done_.push_back(saved);
        undone_.clear();
        log(saved.changes, m, {}, r, false);
    };
    try {
        // The file order matters: affiliations come before the fighters that name them, and events
        // and fighters before matches. If a later file fails, the records already added do not
        // point at ones that were never written.
        for (const TextFile f : AllTextFiles) {
            std::string records;
            std::vector<std::string> lines;
            for (const EntryRecord &rec : batch.records())
                if (rec.file == f && rec.isNew) {
                    // The record bytes and the text lines are gathered in the same order, so both
                    // files receive the new records under the numbers the batch gave out. One
                    // append per file also makes them a single change to undo.
                    records += rec.bytes;
                    lines.push_back(lineOf(rec));
                }
            if (!lines.empty())
                saved.changes.push_back(
                    writeChange(store_, m, planAppend(store_, m, f, std::move(records), lines), r.warnings));
            // Corrections follow the file's additions and become one change each, since their
            // numbers need not be adjacent.
            for (const EntryRecord &rec : batch.records())
                if (rec.file == f && !rec.isNew)
                    saved.changes.push_back(writeChange(
                        store_, m, planReplace(store_, m, f, rec.number, rec.bytes, lineOf(rec)), r.warnings));
        }
    } catch (...) {
        // Files written before the failure stay written. Keeping them in the history lets the user
        // undo that part, and the exception still reaches the caller.
        keep();
        throw;
    }
    keep();
    for (const EntryRecord &rec : batch.records())
        r.records.push_back({rec.file, rec.number});
    return r;
}

// The entry must be the last one of the stack it is replayed from, because settling removes it
// with pop_back(). Changes stay stored in their forward form on both stacks and are inverted only
// when an undo writes them.
EntryResult EntryHistory::replay(SavedEntry &entry, Direction d)
{
    ExclusiveScope lock(store_.folderLock(), lockWaitMs_);
    MasterState m = currentMaster(store_);
    EntryResult r;
    // The changes written, as they were written: an undo takes them back
    // last first.
    std::vector<TextChange> written;
    const bool back = d == Direction::Back;
    std::vector<SavedEntry> &from = back ? done_ : undone_;
    std::vector<SavedEntry> &to = back ? undone_ : done_;
    const std::size_t n = entry.changes.size();
    // Whatever was replayed moves to the other side, also when a later file fails.
    auto settle = [&] {
        if (written.empty())
            return;
        SavedEntry moved{entry.what, {}};
        if (back) {
            // An undo works from the end, so the written changes are the last ones. If two of
            // three are taken back before a failure, changes 2 and 3 move to the redo side in
            // their original order and change 1 stays to be undone.
            moved.changes.assign(entry.changes.end() - static_cast<std::ptrdiff_t>(written.size()),
                                 entry.changes.end());
            entry.changes.resize(n - written.size());
        } else {
            // A redo works from the front: with two of three written, changes 1 and 2 move to the
            // undo side and change 3 remains.
            moved.changes.assign(entry.changes.begin(),
                                 entry.changes.begin() + static_cast<std::ptrdiff_t>(written.size()));
            entry.changes.erase(entry.changes.begin(),
                                entry.changes.begin() + static_cast<std::ptrdiff_t>(written.size()));
        }
        // This destroys the object that entry refers to, so entry must not be used after it; its
        // title and changes are already in moved.
        if (entry.changes.empty())
            from.pop_back();
        to.push_back(std::move(moved));
        log(written, m, back ? u"undo"_s : u"redo"_s, r, true);
    };
    try {
        for (std::size_t i = 0; i < n; ++i) {
            // For three changes an undo takes the indexes 2, 1, 0 and a redo 0, 1, 2. Changes to
            // the same file may build on one another, so they have to come off in reverse.
            const TextChange &c = entry.changes[back ? n - 1 - i : i];
            written.push_back(writeChange(store_, m, back ? inverse(c) : c, r.warnings));
        }
    } catch (...) {
        settle();
        throw;
    }
    settle();
    return r;
}

EntryResult EntryHistory::undo()
{
    // An empty stack gives an empty result without taking the lock or touching a file.
    if (done_.empty())
        return {};
    return replay(done_.back(), Direction::Back);
}

EntryResult EntryHistory::redo()
{
    if (undone_.empty())
        return {};
    return replay(undone_.back(), Direction::Again);
}

} // namespace movrek
