// Files as the PC's programs saw them: names are looked up with their
// trailing blanks removed and, when no file has exactly that name, by a
// case-insensitive match in the same directory. Every operation reports a
// failure code (0 for success) instead of throwing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// Failure codes of the file operations.
constexpr int failDeviceIo = 57;
constexpr int failDiskFull = 61;
constexpr int failPastEnd = 62;
constexpr int failBadName = 64;
constexpr int failTooManyFiles = 67;
constexpr int failPermission = 70;
constexpr int failMissingFile = 53;
constexpr int failMissingDirectory = 76;

// The failure code for an errno value of a file operation.
int failureOfErrno(int error);

// The path that a name opens: trailing blanks removed; if no file of exactly
// that name exists, the one file of the same directory whose name matches
// ignoring letter case (the first in name order when several do); otherwise
// the name as written.
std::string resolveFileName(std::string_view name);

// A file opened for reading by lines. Each read tells whether it reached the
// end of the file, so that callers can leave the last line unexamined.
struct LineReader {
    int fd = -1;
    std::string buffer;    // bytes read from the file and not yet consumed
    std::size_t start = 0; // first unconsumed byte of buffer
    bool drained = false;  // the file has no bytes beyond buffer
    bool atEnd = false;    // no byte follows the last line read
};

// Opens name for reading; 0 or a failure code.
int openForReading(LineReader& reader, std::string_view name);

// Reads the next line (without its CR LF or LF) into line. reachedEnd is set
// when no byte follows it. Reading at the end of the file fails with
// failPastEnd; an empty file therefore fails at its first read.
int readLine(LineReader& reader, std::string& line, bool& reachedEnd);

void closeReader(LineReader& reader);

// A file opened for writing. A writer made by openReplacement writes to a new
// file in the same directory and puts it in place of the named file only at
// commitReplacement, so a failed run leaves the old file as it was.
struct LineWriter {
    std::FILE* file = nullptr;
    std::string path;       // the file being written
    std::string targetPath; // for a replacement: the file it will replace
    int failure = 0;        // first failure of a write, kept until close
};

// Creates or empties name and opens it for writing; 0 or a failure code. A
// read-only file (no write permission bit, or not writable by this user)
// fails with failPermission, as the PC refused its read-only files.
int createForWriting(LineWriter& writer, std::string_view name);

// Opens a replacement for name (see LineWriter); 0 or a failure code. An
// existing read-only file fails with failPermission, as createForWriting.
int openReplacement(LineWriter& writer, std::string_view name);

// Writes text as it stands; 0 or a failure code.
int writeText(LineWriter& writer, std::string_view text);

// Writes text followed by CR LF; 0 or a failure code.
int writeLine(LineWriter& writer, std::string_view text);

// Flushes and closes; 0 or the failure code of any write or of the close.
int closeWriter(LineWriter& writer);

// Closes a replacement and renames it over its target; 0 or a failure code.
// On failure the new file is removed and the target is untouched.
int commitReplacement(LineWriter& writer);

// Closes and removes a replacement that will not be committed.
void abandonReplacement(LineWriter& writer);

// Deletes name; 0 or a failure code (failMissingFile when it does not exist).
int deleteFile(std::string_view name);

bool fileExists(std::string_view name);

// Tests make writes fail with failDiskFull once this many more bytes have
// been written by any writer; a negative limit (the default) means none.
void limitWrittenBytesForTesting(std::int64_t bytes);

} // namespace common
