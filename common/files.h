// Files as the PC's programs saw them: names are looked up with their
// trailing blanks removed and, part by part, by a case-insensitive match
// where no file or folder has exactly that name. Only plain files are read:
// a folder, a FIFO or a device of that name counts as no file, and opening
// never waits. Every operation reports a failure code (0 for success)
// instead of throwing. Readers and writers close themselves when they go.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/descriptor.h"

namespace common {

// Failure codes of the file operations.
constexpr int failTextSpace = 14; // a line longer than the reader may hold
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

// The reason of a failure in the system's words: the text of the errno
// value that caused it when there is one ("Is a directory"), else that of
// the failure code ("No space left on device" for a full disk).
std::string reasonOf(int failure, int systemError);

// The path that a name opens: trailing blanks removed, then each part of the
// path in turn (folders and the file) as it stands when that exists, else
// the one entry of its folder whose name matches ignoring letter case (the
// first in name order when several do). From the first part that matches
// nothing on, the rest of the name stays as written.
std::string resolveFileName(std::string_view name);

// The longest line a reader holds unless told otherwise: longer than any
// line the programs use, so a longer one is cut to it.
constexpr std::size_t longestKeptLine = 64 * 1024;

// A file opened for reading by lines, through a buffer of fixed size. Each
// read tells whether it reached the end of the file, so that callers can
// leave the last line unexamined. A line longer than lineLimit is never
// held whole: it is cut to lineLimit and the rest of it read past, or, when
// cutLongLines is false, its read fails with failTextSpace at once.
// With a fieldSeparator, a line is cut field by field first: each field
// between separators keeps its first fieldLimit bytes, the rest of it is
// read past, so one long field does not cost the fields after it.
struct LineReader {
    Descriptor fd;
    // The read buffer, of a fixed size: made at the first read (left
    // unfilled: only the bytes read into it are ever looked at) and given
    // back at the close, so that the memory serves whatever comes next.
    std::unique_ptr<char[]> buffer;
    std::size_t start = 0; // first unconsumed byte of buffer
    std::size_t end = 0;   // end of the bytes read into buffer
    bool drained = false;  // the file has no bytes beyond buffer
    bool atEnd = false;    // no byte follows the last line read
    std::size_t lineLimit = longestKeptLine;
    bool cutLongLines = true;
    char fieldSeparator = 0; // 0: lines are not cut by fields
    std::size_t fieldLimit = longestKeptLine;
    int systemError = 0; // errno of the last failed read, 0 when none
};

// Opens name for reading; 0 or a failure code. A name that is not a plain
// file (a folder, a FIFO, a device) fails with failMissingFile, without
// waiting for a writer or a device.
int openForReading(LineReader& reader, std::string_view name);

// Reads the next line (without its CR LF or LF) into line. reachedEnd is set
// when no byte follows it. Reading at the end of the file fails with
// failPastEnd; an empty file therefore fails at its first read. A line over
// the reader's limit is cut, or fails with failTextSpace (see LineReader),
// after which the caller ends its reading of the file.
int readLine(LineReader& reader, std::string& line, bool& reachedEnd);

void closeReader(LineReader& reader);

// The room left on a disk that a test fills: a writer given one fails with
// failDiskFull at the write that would pass it, and the writers given the
// same one share it. A negative room is no limit.
struct DiskRoom {
    std::int64_t bytes = -1;
};

// A file opened for writing. A writer made by openReplacement writes to a new
// file in the same directory and puts it in place of the named file only at
// commitReplacement, so a failed run leaves the old file as it was.
// A writer that goes without being committed abandons its replacement.
struct LineWriter {
    Descriptor fd;
    std::string path;         // the file being written
    std::string targetPath;   // for a replacement: the file it will replace
    int failure = 0;          // first failure of a write, kept until close
    std::vector<char> buffer; // what is written goes out through it, in large writes
    std::size_t used = 0;     // bytes of buffer not yet handed to the file
    bool synced = false;      // everything handed to the file is on the disk
    int systemError = 0;      // errno of the first failure, 0 when none or no system call's
    int removalMark = -1;     // for a replacement: its mark for removal on a signal's end
    DiskRoom* room = nullptr; // the disk as a test fills it; none: the real disk

    LineWriter() = default;
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
};

// Creates name afresh and opens it for writing (and, a file made anew, for
// reading it back through readBackWritten); 0 or a failure code. An
// existing file or link of that name is removed first, so nothing is ever
// written through a link; a device is written in place. A read-only file
// (no write permission bit, or not writable by this user) fails with
// failPermission, as the PC refused its read-only files.
int createForWriting(LineWriter& writer, std::string_view name);

// Flushes a file made by createForWriting and hands its descriptor, back at
// the start of the file, from writer to reader, so that what was written is
// read back from the very file written, whatever its name has come to mean
// meanwhile; 0 or a failure code (a device fails with failMissingFile, as
// openForReading has it).
int readBackWritten(LineWriter& writer, LineReader& reader);

// Opens a replacement for name (see LineWriter); 0 or a failure code. When
// name is a link, the replacement is made beside the file the link leads to
// and takes its place, so the link stays and shows the new file. An
// existing read-only file fails with failPermission, as createForWriting.
// Until it is committed or abandoned, a signal that ends the program
// removes it.
int openReplacement(LineWriter& writer, std::string_view name);

// Writes text as it stands; 0 or a failure code.
int writeText(LineWriter& writer, std::string_view text);

// Writes text followed by CR LF; 0 or a failure code.
int writeLine(LineWriter& writer, std::string_view text);

// Flushes and closes; 0 or the failure code of any write or of the close.
int closeWriter(LineWriter& writer);

// Flushes a replacement and syncs it to the disk ahead of its commit, which
// then only puts it in place; a failure shows at the commit.
void syncReplacement(LineWriter& writer);

// Syncs a file to the disk through its descriptor; 0 or a failure code.
int syncDescriptor(int fd);

// Flushes a replacement, syncs it to the disk (unless syncReplacement has
// done so since its last write), closes it and renames it over its target;
// 0 or a failure code. On failure the new file is removed and the target is
// untouched.
int commitReplacement(LineWriter& writer);

// Closes and removes a replacement that will not be committed.
void abandonReplacement(LineWriter& writer);

// Syncs the folder that holds path to the disk, so that the names given in
// it (a replacement put in place, a file removed) stay after a power loss;
// 0 or a failure code.
int syncFolderOf(std::string_view path, int& systemError);

// Deletes name; 0 or a failure code (failMissingFile when it does not exist).
int deleteFile(std::string_view name);

bool fileExists(std::string_view name);

// An exclusive lock on a folder, taken on the folder itself, so that no file
// is made for it and readers of the folder's files never wait. It goes with
// the object, or with the process.
struct FolderLock {
    Descriptor fd;
};

// How taking a folder's lock went.
enum class LockResult {
    taken,
    busy,      // another holds it (only when not waiting)
    unlockable // the folder cannot be opened or its file system has no such locks
};

// Takes the lock on folder, waiting for another holder to let it go when
// wait is set.
LockResult lockFolder(FolderLock& lock, const char* folder, bool wait);

void unlockFolder(FolderLock& lock);

} // namespace common
