#pragma once
// The export's writer: files of rows, formatted a chunk at a time on every
// core and written in file order, each through a SaveFile; and the rows of a
// text file in the form the import reads.

#include "core/base/codec.h"
#include "core/base/hash.h"
#include "core/store/recordfile.h"
#include "core/store/textfiles.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace movrek {

class SaveFile;

// One file of an export: its rows, formatted a chunk of rows at a time into a
// buffer of the caller's, and what is done once it is whole and in place.
struct RowsFile {
    QString path;
    std::int64_t rows = 0;
    std::int64_t chunkRows = 1;
    std::function<void(std::int64_t from, std::int64_t to, std::string &buf)> format;
    std::function<void(const FileState &)> beforeReplace;                  // as SaveFile's
    std::function<void(const FileState &, const QString &)> checkReplaced; // as SaveFile's
    std::function<void(const SaveFile &)> replaced;                        // once it replaced the old file
};

// About a mebibyte of text per chunk, by a line's usual length.
constexpr std::int64_t chunkRowsFor(std::int64_t lineBytes)
{
    return std::int64_t{1 << 20} / lineBytes;
}

// Writes files of rows, one after the other, each through a SaveFile that
// replaces the old file as soon as the new one is whole: the chunks of rows
// are formatted on every core, a window of them ahead, also into the next
// files, while they are written to their file and counted into its checksum
// in file order. Whoever is free takes the next step that is ready, so the
// calls on the files come in the same order on every run, as if the files
// were written one by one: a file is made, written chunk after chunk,
// committed (fdatasync, close, rename) before the next file is made. What is
// written is sent on to the disk as it grows (startWriteback), so that the
// fdatasync of a file finds little left to wait for.
//
// A failure stops the work from that point on: the files before it are in
// place, the one it happened to and the later ones are as they were. It is
// raised once all threads have stopped.
void writeFiles(std::vector<RowsFile> &files);

// The rows of a text file: every record's line in the form the import reads,
// in the file's form (a UTF-8 file with its byte-order mark, if it had one).
template <class R>
RowsFile textRows(QString path, const RecordImage &records, TextEncoding encoding = TextEncoding::ShiftJis)
{
    // A line's usual length, by file: RKT, SKT, TKT, MKT.
    constexpr std::int64_t lineBytes = std::is_same_v<R, TTarsaRec> ? 32 : std::is_same_v<R, TMatchRec> ? 70 : 80;
    RowsFile f;
    f.path = std::move(path);
    f.rows = records.count();
    f.chunkRows = chunkRowsFor(lineBytes);
    f.format = [&records, encoding](std::int64_t from, std::int64_t to, std::string &buf) {
        text::LineBuilder line;
        R rec{};
        if (from == 0 && encoding == TextEncoding::Utf8Bom)
            buf.append(codec::Utf8Bom);
        for (std::int64_t row = from; row < to; ++row) {
            load(rec, records.raw(row));
            line.clear();
            formatLine(line, row, rec);
            appendInForm(buf, line.view(), encoding);
            buf.append(text::LineEnd);
        }
    };
    return f;
}

} // namespace movrek
