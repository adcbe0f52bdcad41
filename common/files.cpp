#include "common/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/text.h"

namespace common {

namespace {

std::int64_t writeAllowance = -1;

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

std::string resolveFileName(std::string_view name) {
    std::string path = withoutTrailingBlanks(name);
    if (path.empty() || exists(path)) return path;
    std::size_t slash = path.rfind('/');
    std::string directory =
        slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return path;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir))
        if (sameIgnoringCase(entry->d_name, base)) matches.emplace_back(entry->d_name);
    ::closedir(dir);
    if (matches.empty()) return path;
    std::sort(matches.begin(), matches.end());
    return slash == std::string::npos ? matches.front()
                                      : path.substr(0, slash + 1) + matches.front();
}

int openForReading(LineReader& reader, std::string_view name) {
    closeReader(reader);
    std::string path = resolveFileName(name);
    if (path.empty()) return failMissingFile;
    reader.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader.fd < 0) return failureOfOpen(path, errno);
    struct stat info;
    if (::fstat(reader.fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        closeReader(reader);
        return failMissingFile;
    }
    return 0;
}

namespace {

constexpr std::size_t readChunk = 1 << 16;

// Reads more of the file into the buffer; false at the end of the file.
// A read error is reported through failure.
bool fillBuffer(LineReader& reader, int& failure) {
    if (reader.drained) return false;
    if (reader.start > 0) {
        reader.buffer.erase(0, reader.start);
        reader.start = 0;
    }
    std::size_t had = reader.buffer.size();
    reader.buffer.resize(had + readChunk);
    ssize_t got;
    do {
        got = ::read(reader.fd, reader.buffer.data() + had, readChunk);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        failure = failureOfErrno(errno);
        if (failure == failMissingFile) failure = failDeviceIo;
        got = 0;
    }
    reader.buffer.resize(had + static_cast<std::size_t>(got));
    if (got == 0) reader.drained = true;
    return got > 0;
}

} // namespace

int readLine(LineReader& reader, std::string& line, bool& reachedEnd) {
    line.clear();
    reachedEnd = false;
    if (reader.fd < 0) return failBadName;
    int failure = 0;
    if (reader.start >= reader.buffer.size() && !fillBuffer(reader, failure)) {
        reader.atEnd = reachedEnd = true;
        return failure ? failure : failPastEnd;
    }
    std::size_t scanned = reader.start;
    std::size_t newline;
    for (;;) {
        const char* begin = reader.buffer.data();
        const void* found = std::memchr(begin + scanned, '\n', reader.buffer.size() - scanned);
        if (found) {
            newline = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
            break;
        }
        std::size_t consumedBefore = reader.start;
        std::size_t size = reader.buffer.size();
        if (!fillBuffer(reader, failure)) {
            if (failure) return failure;
            newline = reader.buffer.size();
            break;
        }
        scanned = size - consumedBefore; // the buffer was shifted to start at 0
    }
    std::size_t lineEnd = newline;
    if (newline < reader.buffer.size() && lineEnd > reader.start &&
        reader.buffer[lineEnd - 1] == '\r')
        --lineEnd;
    line.assign(reader.buffer, reader.start, lineEnd - reader.start);
    reader.start = newline < reader.buffer.size() ? newline + 1 : newline;
    if (reader.start >= reader.buffer.size() && !fillBuffer(reader, failure)) reader.atEnd = true;
    if (failure) return failure;
    reachedEnd = reader.atEnd;
    return 0;
}

void closeReader(LineReader& reader) {
    if (reader.fd >= 0) ::close(reader.fd);
    reader.fd = -1;
    reader.buffer.clear();
    reader.start = 0;
    reader.drained = false;
    reader.atEnd = false;
}

int createForWriting(LineWriter& writer, std::string_view name) {
    closeWriter(writer);
    std::string path = resolveFileName(name);
    if (path.empty()) return failBadName;
    if (isReadOnly(path)) return failPermission;
    writer.file = std::fopen(path.c_str(), "wb");
    if (!writer.file) return failureOfOpen(path, errno);
    writer.path = path;
    writer.targetPath.clear();
    writer.failure = 0;
    return 0;
}

int openReplacement(LineWriter& writer, std::string_view name) {
    closeWriter(writer);
    std::string target = resolveFileName(name);
    if (target.empty()) return failBadName;
    if (isReadOnly(target)) return failPermission;
    std::string pattern = target + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) return failureOfOpen(target, errno);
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
    writer.file = ::fdopen(fd, "wb");
    if (!writer.file) {
        int error = errno;
        ::close(fd);
        ::unlink(buffer.data());
        return failureOfErrno(error);
    }
    writer.path = buffer.data();
    writer.targetPath = target;
    writer.failure = 0;
    return 0;
}

int writeText(LineWriter& writer, std::string_view text) {
    if (!writer.file) return failBadName;
    if (writer.failure) return writer.failure;
    if (writeAllowance >= 0) {
        if (static_cast<std::int64_t>(text.size()) > writeAllowance) {
            writeAllowance = 0;
            return writer.failure = failDiskFull;
        }
        writeAllowance -= static_cast<std::int64_t>(text.size());
    }
    if (std::fwrite(text.data(), 1, text.size(), writer.file) != text.size())
        return writer.failure = failureOfErrno(errno);
    return 0;
}

int writeLine(LineWriter& writer, std::string_view text) {
    if (int failure = writeText(writer, text)) return failure;
    return writeText(writer, "\r\n");
}

int closeWriter(LineWriter& writer) {
    if (!writer.file) return 0;
    int failure = writer.failure;
    if (std::fflush(writer.file) != 0 && !failure) failure = failureOfErrno(errno);
    if (std::fclose(writer.file) != 0 && !failure) failure = failureOfErrno(errno);
    writer.file = nullptr;
    writer.failure = 0;
    return failure;
}

int commitReplacement(LineWriter& writer) {
    std::FILE* file = writer.file;
    int failure = writer.failure;
    if (file && !failure && std::fflush(file) != 0) failure = failureOfErrno(errno);
    if (file && !failure && ::fsync(::fileno(file)) != 0) failure = failureOfErrno(errno);
    int closeFailure = closeWriter(writer);
    if (!failure) failure = closeFailure;
    if (!failure && ::rename(writer.path.c_str(), writer.targetPath.c_str()) != 0)
        failure = failureOfErrno(errno);
    if (failure) ::unlink(writer.path.c_str());
    writer.path.clear();
    writer.targetPath.clear();
    return failure;
}

void abandonReplacement(LineWriter& writer) {
    closeWriter(writer);
    if (!writer.path.empty() && !writer.targetPath.empty()) ::unlink(writer.path.c_str());
    writer.path.clear();
    writer.targetPath.clear();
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

void limitWrittenBytesForTesting(std::int64_t bytes) {
    writeAllowance = bytes;
}

} // namespace common
