#include "importer/fetch.h"

#include <cstdlib>
#include <ostream>
#include <unistd.h>
#include <vector>

#include "common/season.h"
#include "common/text.h"
#include "importer/cache.h"
#include "importer/download.h"
#include "importer/list.h"

namespace importer {

namespace {

constexpr std::size_t shownWidth = 80;

struct Candidate {
    std::string address;
    std::string shown; // the address without a user name and password
    std::string name;  // in the cache
    std::string path;  // in the cache
};

// What every step of a fetch works with.
struct Fetching {
    std::string cache; // the cache folder
    std::string now;   // the time a fetch is kept as done at
    std::ostream& out; // where what was done is said
};

std::string fetchedWhen(const std::string& path) {
    CacheInfo info;
    return readCacheInfo(path, info) && !info.fetched.empty() ? info.fetched : "at a time unknown";
}

std::string sizeText(std::size_t bytes) {
    return std::to_string((bytes + 500) / 1000) + " kB";
}

// One line of what was done, folded to the width of a terminal.
void show(std::ostream& out, const std::string& text) {
    out << common::foldedText(text + "\n", shownWidth);
}

// The addresses to ask in turn: the one named, or for "current" the list of the
// import's season under TORV_EIBI_URL, then that of the season before, which serves
// while the new season's list is not published yet.
bool addressesToTry(const std::string& listPath, std::int64_t importDay,
                    std::vector<std::string>& addresses, std::string& message) {
    if (listPath != currentListWord) {
        addresses.push_back(listPath);
        return true;
    }
    const char* base = std::getenv("TORV_EIBI_URL");
    std::string folder = base && *base ? base : defaultListFolder;
    if (!isDownloadAddress(folder)) {
        message = "TORV_EIBI_URL must be an http:// or https:// address, not \"" +
                  shownAddress(folder) + "\"";
        return false;
    }
    if (folder.back() != '/') folder += '/';
    common::Season season = common::seasonOf(importDay);
    addresses.push_back(folder + common::seasonListName(season));
    addresses.push_back(folder + common::seasonListName(common::previousSeason(season)));
    return true;
}

// Each address with the name and path of its copy in the cache folder; false when an
// address names no file to keep a copy under.
bool cacheCandidates(const std::vector<std::string>& addresses, const std::string& cache,
                     std::vector<Candidate>& candidates, std::string& message) {
    for (const std::string& address : addresses) {
        Candidate c{address, shownAddress(address), {}, {}};
        if (!cacheNameOf(address, c.name)) {
            message = c.shown + " names no list file (the last part of its path must be a plain "
                                "file name such as sked-b26.csv)";
            return false;
        }
        c.path = cache + "/" + c.name;
        candidates.push_back(c);
    }
    return true;
}

// The request for a candidate; with a copy in the cache it asks whether the list has
// changed since that copy.
DownloadRequest requestFor(const Candidate& c, long timeoutSeconds, bool cached) {
    DownloadRequest request;
    request.url = c.address;
    request.timeoutSeconds = timeoutSeconds;
    request.progress = ::isatty(STDERR_FILENO) == 1;
    request.shownName = c.name;
    CacheInfo info;
    if (cached && readCacheInfo(c.path, info)) {
        request.etag = info.etag;
        request.lastModified = info.lastModified;
    }
    return request;
}

// Whether the server is gone or failing, so that a copy in the cache may stand in; a
// transfer that a limit of ours stopped is not the server's failure.
bool isServerFailing(const DownloadResult& answer) {
    return !answer.reached ? !answer.refused : answer.status >= 500;
}

// For a failing server: the copy kept of the candidate asked for, else of the ones
// after it (the season before).
bool useCachedCopy(Options& o, const std::vector<Candidate>& candidates, std::size_t asked,
                   const DownloadResult& answer, std::ostream& out, std::string& message) {
    const Candidate& c = candidates[asked];
    std::string reason =
        answer.reached ? "the server answered " + std::to_string(answer.status) : answer.reason;
    for (std::size_t j = asked; j < candidates.size(); ++j)
        if (isCachedFile(candidates[j].path)) {
            show(out, "torv-import: cannot fetch " + c.shown + ": " + reason + "; the copy of " +
                          candidates[j].name + " in the cache, fetched " +
                          fetchedWhen(candidates[j].path) + ", used (" + candidates[j].path + ")");
            o.listPath = candidates[j].path;
            return true;
        }
    message = "cannot fetch " + c.shown + ": " + reason + "; no copy in the cache (" + c.path + ")";
    return false;
}

// The rows of the copy in the cache, or -1 when there is none to read.
int cachedRowsOf(const std::string& path, bool cached) {
    std::string old;
    if (cached && readWholeFile(path, largestDownload, old)) return rowsOf(old);
    return -1;
}

// Why the answer of a working server is not kept, or empty when it is a list that may
// replace the copy held.
std::string answerFault(const Candidate& c, bool cached, const DownloadResult& answer) {
    if (!answer.reached)
        return "cannot fetch " + c.shown + ": " + answer.reason + "; nothing was written";
    if (answer.status != 200)
        return "cannot fetch " + c.shown + ": the server answered " +
               std::to_string(answer.status) + "; nothing was written";
    std::string refusal = refusalOf(answer.body, answer.contentType, cachedRowsOf(c.path, cached));
    if (!refusal.empty()) return c.shown + " refused: " + refusal + "; nothing was written";
    return {};
}

// The list that came, kept in the cache with its side file; o.listPath then names it.
bool storeAnswer(Options& o, const Candidate& c, const DownloadResult& answer, const Fetching& f,
                 std::string& message) {
    CacheInfo fresh{c.shown, f.now, answer.etag, answer.lastModified};
    std::string path;
    if (!storeInCache(f.cache, c.name, answer.body, fresh, path, message)) return false;
    show(f.out, "torv-import: fetched " + c.shown + " (" + sizeText(answer.body.size()) +
                    ") into " + path);
    o.listPath = path;
    return true;
}

// Asks for each candidate in turn, going on to the next only while the server has not
// published the one asked for; o.listPath then names the copy to import.
bool fetchFirstPublished(Options& o, const std::vector<Candidate>& candidates, const Fetching& f,
                         std::string& message) {
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Candidate& c = candidates[k];
        bool cached = isCachedFile(c.path);
        DownloadResult answer = download(requestFor(c, o.timeoutSeconds, cached));
        if (answer.reached && answer.status == 304 && cached) {
            show(f.out, "torv-import: " + c.name +
                            " unchanged on the server; the copy in the cache, fetched " +
                            fetchedWhen(c.path) + ", used (" + c.path + ")");
            o.listPath = c.path;
            return true;
        }
        if (answer.reached && answer.status == 404 && k + 1 < candidates.size()) {
            show(f.out, "torv-import: " + c.name + " is not published yet (" + c.shown +
                            " answered 404 Not Found); the previous season's " +
                            candidates[k + 1].name + " is used");
            continue;
        }
        if (isServerFailing(answer)) return useCachedCopy(o, candidates, k, answer, f.out, message);
        std::string fault = answerFault(c, cached, answer);
        if (!fault.empty()) {
            message = fault;
            return false;
        }
        return storeAnswer(o, c, answer, f, message);
    }
    message = "no list to fetch"; // not reached: the last candidate always ends the loop
    return false;
}

} // namespace

int rowsOf(const std::string& text) {
    int rows = 0;
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
        if (!first && !blank) ++rows;
        first = false;
        start = end + 1;
    }
    return rows;
}

std::string refusalOf(const std::string& body, const std::string& contentType, int cachedRows) {
    std::size_t first = body.find_first_not_of(" \t\r\n");
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) first = body.find_first_not_of(" \t\r\n", 3);
    std::string type = contentType;
    for (char& c : type)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (type.find("html") != std::string::npos ||
        (first != std::string::npos && body[first] == '<'))
        return "the answer is a web page, not an EiBi list";
    std::string firstLine = body.substr(0, body.find('\n'));
    if (!firstLine.empty() && firstLine.back() == '\r') firstLine.pop_back();
    if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.erase(0, 3);
    if (!isListHeader(firstLine))
        return "the answer is not an EiBi list: its first line does not name the list's fields";
    int rows = rowsOf(body);
    if (rows < fewestListRows)
        return "the answer holds only " + std::to_string(rows) +
               " rows, too few for an EiBi list (" + std::to_string(fewestListRows) + " at least)";
    if (cachedRows >= 0 && rows < (cachedRows + 1) / 2)
        return "the answer holds " + std::to_string(rows) + " rows, fewer than half the " +
               std::to_string(cachedRows) + " of the copy it would replace";
    return {};
}

bool namesListToFetch(const Options& o) {
    return o.listPath == currentListWord || isDownloadAddress(o.listPath);
}

bool fetchList(Options& o, std::int64_t importDay, const std::string& now, std::ostream& out,
               std::string& message) {
    std::vector<std::string> addresses;
    if (!addressesToTry(o.listPath, importDay, addresses, message)) return false;
    Fetching f{cacheFolder(), now, out};
    if (f.cache.empty()) {
        message = "no cache folder for the list: neither XDG_CACHE_HOME nor HOME is set";
        return false;
    }
    std::vector<Candidate> candidates;
    if (!cacheCandidates(addresses, f.cache, candidates, message)) return false;
    return fetchFirstPublished(o, candidates, f, message);
}

} // namespace importer
