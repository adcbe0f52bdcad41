/*
 * Stores a downloaded list with a small side file of "key value" lines, and reads both back.
 * storeInCache makes the folder, removes the old side file, writes the list, then the new side
 * file, and syncs the folder last; that order ties a side file to its list. Reading goes from
 * readCacheInfo through readWholeFile to cacheInfoOf, which takes a text whole or not at all.
 * Failures come back as false, with a message from the storing functions.
 */
#include "importer/cache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files.h"

namespace importer {

namespace {

constexpr std::size_t longestInfo = 16 * 1024;

const char* const infoSuffix = ".info";

// Makes each parent in turn: "/a/b" gives "/a", then "/a/b". The search starts at 1 to skip the
// leading slash. An empty folder, as cacheFolder may return, fails at the first mkdir.
bool makeFolders(const std::string& folder, std::string& message) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            message = "cannot make the cache folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so only this check shows
    // that the path is a folder.
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        message = "the cache folder " + folder + " is not a folder";
        return false;
    }
    return true;
}

bool writeWhole(const std::string& path, std::string_view text, std::string& message) {
    common::LineWriter writer;
    int failure = common::openReplacement(writer, path);
    if (failure == 0) failure = common::writeText(writer, text);
    // Zero means success at each step; a failed opening or writing abandons the replacement
    // instead of committing it.
    if (failure == 0)
        failure = common::commitReplacement(writer);
    else
        common::abandonReplacement(writer);
    if (failure != 0) {
        message = "cannot write " + path + ": " + common::reasonOf(failure, writer.systemError);
        return false;
    }
    return true;
}

// A value the side file can hold and a request header can carry: printable
// text on one line.
bool plainValue(std::string_view value) {
    // A line break inside a value would start a new line in the side file. Bytes from 0x80 up
    // pass, and so does an empty value.
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

} // namespace

std::string cacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative value counts as unset, so the choice falls through to HOME.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/torv";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/torv";
    return {};
}

// Takes the part after the last slash of the path, without query or fragment: the path
// "/lists/a.csv?v=2" gives "a.csv". A path ending in a slash has no name, and name is left
// untouched on false.
bool cacheNameOf(const std::string& address, std::string& name) {
    std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) return false;
    std::size_t path = address.find('/', scheme + 3);
    if (path == std::string::npos) return false;
    std::size_t end = address.find_first_of("?#", path);
    std::string part = address.substr(path, end == std::string::npos ? end : end - path);
    std::string last = part.substr(part.find_last_of('/') + 1);
    // Refusing a leading dot also rules out "." and "..", which would lead out of the list's own
    // place.
    if (last.empty() || last.size() > 200 || last[0] == '.') return false;
    for (char c : last)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == '_'))
            return false;
    name = last;
    return true;
}

std::string cacheInfoText(const CacheInfo& info) {
    return "address " + info.address + "\nfetched " + info.fetched + "\netag " + info.etag +
           "\nlast-modified " + info.lastModified + "\n";
}

// Fills a local copy and assigns info only at the end, so a refused text leaves the caller's info
// unchanged. An unknown key refuses the text; of a repeated key the last value counts.
bool cacheInfoOf(std::string_view text, CacheInfo& info) {
    CacheInfo read;
    bool any = false;
    while (!text.empty()) {
        std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) return false; // cut short
        std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return false;
        // An empty value is written as "etag " with its blank, so it still splits here and reads
        // back as empty.
        std::string_view key = line.substr(0, blank), value = line.substr(blank + 1);
        if (!plainValue(value)) return false;
        std::string* into = key == "address"         ? &read.address
                            : key == "fetched"       ? &read.fetched
                            : key == "etag"          ? &read.etag
                            : key == "last-modified" ? &read.lastModified
                                                     : nullptr;
        if (!into) return false;
        *into = value;
        any = true;
    }
    if (!any) return false;
    info = read;
    return true;
}

bool readWholeFile(const std::string& path, std::size_t limit, std::string& content) {
    // O_NONBLOCK keeps the opening from waiting on a pipe without a writer; the fstat on the open
    // descriptor then refuses whatever is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::size_t>(info.st_size) <= limit;
    content.clear();
    char buffer[64 * 1024];
    while (ok) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
        // Checked again while reading, because the file can grow after fstat. On false, content
        // may hold a part of the file.
        ok = content.size() <= limit;
    }
    ::close(fd);
    return ok;
}

// stat follows links, so a link to a regular file counts as one.
bool isCachedFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readCacheInfo(const std::string& listPath, CacheInfo& info) {
    std::string text;
    return readWholeFile(listPath + infoSuffix, longestInfo, text) && cacheInfoOf(text, info);
}

bool storeInCache(const std::string& folder, const std::string& name, std::string_view list,
                  const CacheInfo& info, std::string& path, std::string& message) {
    if (!makeFolders(folder, message)) return false;
    // The name is joined as it stands, so it should be one that cacheNameOf accepted.
    path = folder + "/" + name;
    std::string infoPath = path + infoSuffix;
    // The old side file goes first, so that it never stands beside a list it
    // does not describe.
    if (::unlink(infoPath.c_str()) != 0 && errno != ENOENT) {
        message = "cannot replace " + infoPath + ": " + std::strerror(errno);
        return false;
    }
    if (!writeWhole(path, list, message)) return false;
    CacheInfo kept = info;
    // An unusable version value is dropped rather than failing the store; written out, it would
    // make cacheInfoOf refuse the whole side file.
    if (!plainValue(kept.etag)) kept.etag.clear();
    if (!plainValue(kept.lastModified)) kept.lastModified.clear();
    if (!writeWhole(infoPath, cacheInfoText(kept), message)) return false;
    int systemError = 0;
    // Comes after both writes so that one sync covers both directory entries. If it fails the
    // result is false, although both files are already written.
    if (int failure = common::syncFolderOf(path, systemError); failure != 0) {
        message = "cannot sync the cache folder " + folder + ": " +
                  common::reasonOf(failure, systemError);
        return false;
    }
    return true;
}

} // namespace importer
