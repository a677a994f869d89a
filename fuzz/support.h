#pragma once
// What the harnesses share: the check that stops a run when an invariant does
// not hold, and a scratch folder of the process's own for the files the code
// under test reads and writes.

#include "core/base/records.h"

#include <QString>

#include <string>
#include <string_view>

namespace movrek::fuzz {

// Prints the failed condition and its details and aborts, so that libFuzzer
// saves the input as a crash.
[[noreturn]] void fail(const char *condition, const char *file, int line, const std::string &details);

#define FUZZ_CHECK(cond) FUZZ_CHECK_MSG(cond, std::string())
#define FUZZ_CHECK_MSG(cond, details)                                                                                  \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::movrek::fuzz::fail(#cond, __FILE__, __LINE__, (details));                                                \
    } while (0)

// A folder of this process alone, made on first use: under $MOVREK_FUZZ_SCRATCH
// when set (scripts/fuzz.sh removes it after the run), else in /dev/shm when it
// exists, else in the system's temporary folder. Removed at a normal exit;
// the next run removes those that crashed runs left.
const QString &scratchFolder();
QString scratchPath(const QString &fileName);

// Whole-file helpers for the harness's own reads and writes; a failure aborts.
void writeFile(const QString &path, std::string_view bytes);
std::string readFile(const QString &path);
void removeFile(const QString &path);

// Bytes shown for a message: printable ASCII as it is, the rest as \xNN.
std::string escaped(std::string_view bytes);

// Whether a text field of the record holds a CR, an LF or a ^Z byte: a record
// with one cannot come back whole from its line in a text file.
bool holdsLineBreak(std::string_view text);
bool holdsLineBreak(const TTarsaRec &r);
bool holdsLineBreak(const TBatlerRec &r);
bool holdsLineBreak(const TTaikaiRec &r);
bool holdsLineBreak(const TMatchRec &r);

} // namespace movrek::fuzz
