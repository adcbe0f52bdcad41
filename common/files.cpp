#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/signals.h"
#include "common/text.h"

namespace common {

namespace {

// Files are written in large pieces: a whole frequency list in a few writes.
constexpr std::size_t writeBufferSize = 1 << 16;

// The writer's buffer, made at the file's first write and given back when
// it closes, so that the memory serves whatever the program makes next (a
// file opened early takes memory only once it is written, from what the
// program has given back by then).
void giveBuffer(LineWriter& writer) {
    if (writer.buffer.size() != writeBufferSize) writer.buffer.resize(writeBufferSize);
}

// Hands size bytes to the file in as many writes as it takes; 0 or a
// failure code, with the errno behind it in error.
int writeOut(int fd, const char* bytes, std::size_t size, int& error) {
    while (size > 0) {
        ssize_t sent = ::write(fd, bytes, size);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) {
            error = errno;
            return failureOfErrno(errno);
        }
        if (sent == 0) return failDeviceIo;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return 0;
}

// Hands what the buffer holds to the file; the first failure stays with
// the writer.
int flushWriter(LineWriter& writer) {
    if (writer.failure || writer.used == 0) return writer.failure;
    writer.synced = false;
    int failure = writeOut(writer.fd, writer.buffer.data(), writer.used, writer.systemError);
    writer.used = 0;
    return writer.failure = failure;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && toCapitals(a) == toCapitals(b);
}

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The failure of opening path: a missing file whose directory is missing
// too is a missing directory.
int failureOfOpen(const std::string& path, int error) {
    if (error == ENOENT) {
        std::size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0 && !exists(path.substr(0, slash)))
            return failMissingDirectory;
    }
    return failureOfErrno(error);
}

// A file nobody may write, as the PC's read-only attribute: refused even to
// the superuser, who passes every access check.
bool isReadOnly(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace

int failureOfErrno(int error) {
    switch (error) {
    case ENOENT:
        return failMissingFile;
    case ENOTDIR:
        return failMissingDirectory;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return failPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return failDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return failBadName;
    case EMFILE:
    case ENFILE:
        return failTooManyFiles;
    default:
        return failDeviceIo;
    }
}

std::string reasonOf(int failure, int systemError) {
    if (systemError) return std::strerror(systemError);
    switch (failure) {
    case 0:
        return "no failure";
    case failMissingFile:
        return std::strerror(ENOENT);
    case failMissingDirectory:
        return std::strerror(ENOTDIR);
    case failPermission:
        return std::strerror(EACCES);
    case failDiskFull:
        return std::strerror(ENOSPC);
    case failBadName:
        return "bad file name";
    case failTooManyFiles:
        return std::strerror(EMFILE);
    case failPastEnd:
        return "input past the end of the file";
    case failTextSpace:
        return "line too long";
    case failDeviceIo:
        return std::strerror(EIO);
    default:
        return "failure " + std::to_string(failure);
    }
}

namespace {

// The entry of directory whose name matches part ignoring letter case (the
// first in name order), or the empty text when none does.
std::string matchIgnoringCase(const std::string& directory, const std::string& part) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return "";
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view found = entry->d_name;
        if (sameIgnoringCase(found, part) && (best.empty() || found < best)) best = found;
    }
    ::closedir(dir);
    return best;
}

} // namespace

std::string resolveFileName(std::string_view name) {
    std::string path = withoutTrailingBlanks(name);
    if (path.empty() || exists(path)) return path;
    // Part by part: the folder found so far, then each further part as it
    // stands or by its match ignoring case.
    std::string found = path[0] == '/' ? "/" : "";
    std::size_t from = found.size();
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(from, slash - from);
        std::string tail = slash < path.size() ? "/" : "";
        if (!part.empty() && part != "." && part != ".." && !exists(found + part)) {
            std::string match = matchIgnoringCase(found, part);
            if (match.empty()) return found + path.substr(from); // the rest as written
            part = match;
        }
        found += part + tail;
        from = slash + 1;
    }
    return found;
}

int openForReading(LineReader& reader, std::string_view name) {
    closeReader(reader);
    reader.systemError = 0;
    std::string path = resolveFileName(name);
    if (path.empty()) return failMissingFile;
    // Only a plain file is opened: a FIFO would wait for a writer, a device
    // might never end, and a folder holds no lines.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) reader.systemError = EISDIR;
        return failMissingFile;
    }
    reader.fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (reader.fd < 0) {
        reader.systemError = errno;
        return failureOfOpen(path, reader.systemError);
    }
    // The name may have been given to something else in the meantime.
    if (::fstat(reader.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        closeReader(reader);
        return failMissingFile;
    }
    ::fcntl(reader.fd, F_SETFL, ::fcntl(reader.fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
}

namespace {

constexpr std::size_t readChunk = 1 << 16;

// Reads the next piece of the file into the buffer, in place of what was
// there; false at the end of the file. A read error is reported through
// failure.
bool fillBuffer(LineReader& reader, int& failure) {
    reader.start = reader.end = 0;
    if (reader.drained) return false;
    if (!reader.buffer) reader.buffer = std::make_unique_for_overwrite<char[]>(readChunk);
    ssize_t got;
    do {
        got = ::read(reader.fd, reader.buffer.get(), readChunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        reader.systemError = errno;
        failure = failureOfErrno(errno);
        if (failure == failMissingFile) failure = failDeviceIo;
        got = 0;
    }
    reader.end = static_cast<std::size_t>(got);
    if (got == 0) reader.drained = true;
    return got > 0;
}

// After a line: whether a byte follows it, which may take reading the next
// piece of the file.
int endLine(LineReader& reader, bool& reachedEnd) {
    int failure = 0;
    if (reader.start >= reader.end && !fillBuffer(reader, failure)) reader.atEnd = true;
    if (failure) return failure;
    reachedEnd = reader.atEnd;
    return 0;
}

// Whether every field of the size bytes at begin (cut at separator) holds
// at most limit bytes.
bool fieldsFit(const char* begin, std::size_t size, char separator, std::size_t limit) {
    while (size > limit) {
        const void* found = std::memchr(begin, separator, limit + 1);
        if (!found) return false;
        auto field = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        begin += field + 1;
        size -= field + 1;
    }
    return true;
}

// A line being gathered piece by piece, cut by fields: each field keeps one
// byte over its limit until its end is seen, as that byte may be the CR
// before the line end.
template <class Text> struct FieldCutting {
    Text& line;
    char separator;
    std::size_t fieldLimit;
    std::size_t room;      // the line keeps no more bytes than this
    std::size_t kept = 0;  // bytes of the current field kept
    std::size_t seen = 0;  // bytes of the current field read
    bool overRoom = false; // a byte was dropped for the line's room
    char lastByte = 0;

    void endField() {
        if (kept > fieldLimit) line.resize(line.size() - (kept - fieldLimit));
        kept = seen = 0;
    }
    void take(const char* bytes, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) {
            char c = bytes[k];
            lastByte = c;
            if (c == separator) {
                endField();
            } else if (++seen > fieldLimit + 1) {
                continue; // past the field's limit: read past
            }
            if (line.size() >= room) {
                overRoom = true;
                continue;
            }
            line.push_back(c);
            if (c != separator) ++kept;
        }
    }
    // At the line's end: a CR before the LF is no part of it, then the
    // last field is cut.
    void end(bool ended) {
        if (ended && lastByte == '\r' && kept == seen && kept > 0) {
            line.pop_back();
            --kept;
        }
        endField();
    }
};

// Takes the next line in one copy when it stands whole in the buffer and
// within the limits, as most lines do; false when it does not.
template <class Text> bool takeWholeLine(LineReader& reader, Text& line) {
    const char* begin = reader.buffer.get() + reader.start;
    const void* found = std::memchr(begin, '\n', reader.end - reader.start);
    if (!found) return false;
    auto piece = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    std::size_t length = piece > 0 && begin[piece - 1] == '\r' ? piece - 1 : piece;
    if (length > reader.lineLimit) return false;
    if (reader.fieldSeparator != 0 &&
        !fieldsFit(begin, length, reader.fieldSeparator, reader.fieldLimit))
        return false;
    line.assign(begin, length);
    reader.start += piece + 1;
    return true;
}

// Gathers the next line piece by piece from the buffer, reading on through
// the file; beyond the limit (and the one byte a CR before the LF takes)
// nothing more is kept. 0 or a failure code.
template <class Text> int gatherLine(LineReader& reader, Text& line) {
    const bool byFields = reader.fieldSeparator != 0;
    std::size_t room = reader.lineLimit + 1;
    FieldCutting<Text> fields{line, reader.fieldSeparator, reader.fieldLimit, room};
    bool cut = false;
    bool ended = false;
    for (;;) {
        const char* begin = reader.buffer.get() + reader.start;
        std::size_t size = reader.end - reader.start;
        const void* found = std::memchr(begin, '\n', size);
        std::size_t piece =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - begin) : size;
        if (byFields) {
            fields.take(begin, piece);
            cut = fields.overRoom;
        } else {
            std::size_t kept = std::min(piece, room - line.size());
            line.append(begin, kept);
            if (kept < piece) cut = true;
        }
        if (cut && !reader.cutLongLines) {
            line.clear();
            return failTextSpace;
        }
        reader.start += found ? piece + 1 : piece;
        if (found) {
            ended = true;
            break;
        }
        int failure = 0;
        if (!fillBuffer(reader, failure)) {
            if (failure) return failure;
            break; // the last line has no line end
        }
    }
    if (byFields)
        fields.end(ended && !cut);
    else if (ended && !cut && !line.empty() && line.back() == '\r')
        line.pop_back();
    return 0;
}

// Cuts a gathered line to the reader's limit, or fails with failTextSpace
// when the reader does not cut long lines.
template <class Text> int keepWithinLimit(const LineReader& reader, Text& line) {
    if (line.size() <= reader.lineLimit) return 0;
    if (!reader.cutLongLines) {
        line.clear();
        return failTextSpace;
    }
    line.resize(reader.lineLimit);
    return 0;
}

template <class Text> int readLineInto(LineReader& reader, Text& line, bool& reachedEnd) {
    line.clear();
    reachedEnd = false;
    if (reader.fd < 0) return failBadName;
    int failure = 0;
    if (reader.start >= reader.end && !fillBuffer(reader, failure)) {
        reader.atEnd = reachedEnd = true;
        return failure ? failure : failPastEnd;
    }
    if (!takeWholeLine(reader, line)) {
        if (int gathering = gatherLine(reader, line)) return gathering;
        if (int limit = keepWithinLimit(reader, line)) return limit;
    }
    return endLine(reader, reachedEnd);
}

} // namespace

int readLine(LineReader& reader, std::string& line, bool& reachedEnd) {
    return readLineInto(reader, line, reachedEnd);
}

void closeReader(LineReader& reader) {
    closeDescriptor(reader.fd);
    reader.start = reader.end = 0;
    reader.drained = false;
    reader.atEnd = false;
    reader.buffer.reset();
}

LineWriter::~LineWriter() {
    abandonReplacement(*this);
}

int createForWriting(LineWriter& writer, std::string_view name) {
    abandonReplacement(writer);
    std::string path = resolveFileName(name);
    if (path.empty()) return failBadName;
    struct stat info;
    bool found = ::lstat(path.c_str(), &info) == 0;
    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    if (found && !S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode)) {
        // A device is written where it stands (a FIFO only when read).
        if (S_ISDIR(info.st_mode)) return failPermission;
        flags |= O_NONBLOCK;
    } else {
        // A file or a link of that name is removed and the file made anew,
        // so no write ever goes through a link or into a second name.
        if (found && S_ISREG(info.st_mode) && isReadOnly(path)) return failPermission;
        if (found && ::unlink(path.c_str()) != 0 && errno != ENOENT)
            return failureOfOpen(path, errno);
        flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_CREAT | O_EXCL;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return failureOfOpen(path, errno);
    if (flags & O_NONBLOCK) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    writer.fd = Descriptor(fd);
    writer.used = 0;
    writer.path = path;
    writer.targetPath.clear();
    writer.failure = 0;
    writer.systemError = 0;
    return 0;
}

namespace {

// The file that path leads to when it is a link (links of links followed,
// a relative link read from the link's own folder); path itself otherwise.
// The file need not exist: a dangling link leads to the file it names.
std::string linkTarget(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> text(4096);
        ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return path;
        std::string next(text.data(), static_cast<std::size_t>(length));
        std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return path;
}

} // namespace

int openReplacement(LineWriter& writer, std::string_view name) {
    abandonReplacement(writer);
    std::string target = resolveFileName(name);
    if (target.empty()) return failBadName;
    target = linkTarget(target);
    writer.systemError = 0;
    if (isReadOnly(target)) {
        writer.systemError = EACCES;
        return failPermission;
    }
    std::string pattern = target + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = -1;
    {
        // Made and marked for removal in one step, so that no signal finds
        // the new file made but not yet marked.
        EndingSignalsHeld held;
        fd = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (fd < 0) {
            writer.systemError = errno;
            return failureOfOpen(target, writer.systemError);
        }
        writer.removalMark = removeOnEnd(buffer.data());
    }
    // The new list gets the permissions a newly created file would get, or
    // those of the file it replaces.
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        ::fchmod(fd, info.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    writer.fd = Descriptor(fd);
    writer.used = 0;
    writer.path = buffer.data();
    writer.targetPath = target;
    writer.failure = 0;
    return 0;
}

int writeText(LineWriter& writer, std::string_view text) {
    if (writer.fd < 0) return failBadName;
    if (writer.failure) return writer.failure;
    if (DiskRoom* room = writer.room; room && room->bytes >= 0) {
        if (static_cast<std::int64_t>(text.size()) > room->bytes) {
            room->bytes = 0;
            return writer.failure = failDiskFull;
        }
        room->bytes -= static_cast<std::int64_t>(text.size());
    }
    // Into the buffer; a text larger than the buffer goes out straight.
    if (writer.buffer.empty()) giveBuffer(writer);
    if (writer.used + text.size() > writer.buffer.size()) {
        if (int failure = flushWriter(writer)) return failure;
        if (text.size() >= writer.buffer.size())
            return writer.failure =
                       writeOut(writer.fd, text.data(), text.size(), writer.systemError);
    }
    std::memcpy(writer.buffer.data() + writer.used, text.data(), text.size());
    writer.used += text.size();
    return 0;
}

int writeLine(LineWriter& writer, std::string_view text) {
    if (int failure = writeText(writer, text)) return failure;
    return writeText(writer, "\r\n");
}

int closeWriter(LineWriter& writer) {
    if (writer.fd < 0) return 0;
    int failure = flushWriter(writer);
    if (int error = closeDescriptor(writer.fd); error != 0 && !failure) {
        writer.systemError = error;
        failure = failureOfErrno(error);
    }
    std::vector<char>().swap(writer.buffer);
    writer.failure = 0;
    return failure;
}

int readBackWritten(LineWriter& writer, LineReader& reader) {
    closeReader(reader);
    if (writer.fd < 0) return failBadName;
    int failure = flushWriter(writer);
    struct stat info;
    if (!failure && (::fstat(writer.fd, &info) != 0 || !S_ISREG(info.st_mode)))
        failure = failMissingFile;
    if (!failure && ::lseek(writer.fd, 0, SEEK_SET) != 0) failure = failureOfErrno(errno);
    if (failure) {
        closeWriter(writer);
        return failure;
    }
    reader.fd = std::move(writer.fd);
    std::vector<char>().swap(writer.buffer);
    writer.used = 0;
    return 0;
}

int syncDescriptor(int fd) {
    return ::fsync(fd) == 0 ? 0 : failureOfErrno(errno);
}

void syncReplacement(LineWriter& writer) {
    if (writer.fd < 0 || flushWriter(writer)) return;
    if (int failure = syncDescriptor(writer.fd)) {
        writer.systemError = errno;
        writer.failure = failure;
        return;
    }
    writer.synced = true;
}

int commitReplacement(LineWriter& writer) {
    bool open = writer.fd >= 0;
    int failure = open ? flushWriter(writer) : writer.failure;
    // The new file is on the disk before it takes the old one's name: a power
    // loss just after the run finds the old list or the new one, never an
    // empty file. Only a file that was written, synced and closed without a
    // failure is put in place.
    if (open && !failure && !writer.synced) {
        failure = syncDescriptor(writer.fd);
        if (failure) writer.systemError = errno;
    }
    int closeFailure = closeWriter(writer);
    if (!failure) failure = closeFailure;
    if (!failure && ::rename(writer.path.c_str(), writer.targetPath.c_str()) != 0) {
        writer.systemError = errno;
        failure = failureOfErrno(errno);
    }
    if (failure) ::unlink(writer.path.c_str());
    keepOnEnd(writer.removalMark);
    writer.removalMark = -1;
    writer.path.clear();
    writer.targetPath.clear();
    return failure;
}

void abandonReplacement(LineWriter& writer) {
    closeWriter(writer);
    if (!writer.path.empty() && !writer.targetPath.empty()) {
        ::unlink(writer.path.c_str());
        keepOnEnd(writer.removalMark);
        writer.removalMark = -1;
    }
    writer.path.clear();
    writer.targetPath.clear();
}

int syncFolderOf(std::string_view path, int& systemError) {
    std::string name(path);
    std::size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : name.substr(0, slash);
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A file system that cannot sync a folder (EINVAL) keeps its names its
    // own way; that is no failure of this write.
    if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
        systemError = errno;
        return failureOfErrno(errno);
    }
    return 0;
}

int deleteFile(std::string_view name) {
    std::string path = resolveFileName(name);
    if (path.empty()) return failMissingFile;
    if (::unlink(path.c_str()) != 0) return failureOfOpen(path, errno);
    return 0;
}

bool fileExists(std::string_view name) {
    std::string path = resolveFileName(name);
    return !path.empty() && exists(path);
}

LockResult lockFolder(FolderLock& lock, const char* folder, bool wait) {
    unlockFolder(lock);
    lock.fd = Descriptor(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.fd < 0) return LockResult::unlockable;
    int result;
    do {
        result = ::flock(lock.fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return LockResult::taken;
    LockResult why = errno == EWOULDBLOCK ? LockResult::busy : LockResult::unlockable;
    unlockFolder(lock);
    return why;
}

void unlockFolder(FolderLock& lock) {
    closeDescriptor(lock.fd);
}

} // namespace common
