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

std::string fetchedWhen(const std::string& path) {
    CacheInfo info;
    return readCacheInfo(path, info) && !info.fetched.empty() ? info.fetched : "at a time unknown";
}

std::string sizeText(std::size_t bytes) {
    return std::to_string((bytes + 500) / 1000) + " kB";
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
    if (o.listPath == currentListWord) {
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
    } else {
        addresses.push_back(o.listPath);
    }
    std::string cache = cacheFolder();
    if (cache.empty()) {
        message = "no cache folder for the list: neither XDG_CACHE_HOME nor HOME is set";
        return false;
    }
    std::vector<Candidate> candidates;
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
    std::string said;
    auto shown = [&](const std::string& text) {
        out << common::foldedText(text + "\n", shownWidth);
    };
    auto useCached = [&](const Candidate& c) {
        o.listPath = c.path;
        return true;
    };
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const Candidate& c = candidates[k];
        bool cached = isCachedFile(c.path);
        DownloadRequest request;
        request.url = c.address;
        request.timeoutSeconds = o.timeoutSeconds;
        request.progress = ::isatty(STDERR_FILENO) == 1;
        request.shownName = c.name;
        CacheInfo info;
        if (cached && readCacheInfo(c.path, info)) {
            request.etag = info.etag;
            request.lastModified = info.lastModified;
        }
        DownloadResult answer = download(request);
        if (answer.reached && answer.status == 304 && cached) {
            shown("torv-import: " + c.name +
                  " unchanged on the server; the copy in the cache, "
                  "fetched " +
                  fetchedWhen(c.path) + ", used (" + c.path + ")");
            return useCached(c);
        }
        if (answer.reached && answer.status == 404 && k + 1 < candidates.size()) {
            shown("torv-import: " + c.name + " is not published yet (" + c.shown +
                  " answered 404 Not Found); the previous season's " + candidates[k + 1].name +
                  " is used");
            continue;
        }
        bool serverFailing = !answer.reached ? !answer.refused : answer.status >= 500;
        if (serverFailing) {
            std::string reason = answer.reached
                                     ? "the server answered " + std::to_string(answer.status)
                                     : answer.reason;
            // The copy kept of this season, else of the one before it.
            for (std::size_t j = k; j < candidates.size(); ++j)
                if (isCachedFile(candidates[j].path)) {
                    shown("torv-import: cannot fetch " + c.shown + ": " + reason +
                          "; the copy of " + candidates[j].name + " in the cache, fetched " +
                          fetchedWhen(candidates[j].path) + ", used (" + candidates[j].path + ")");
                    return useCached(candidates[j]);
                }
            message = "cannot fetch " + c.shown + ": " + reason + "; no copy in the cache (" +
                      c.path + ")";
            return false;
        }
        if (!answer.reached) {
            message = "cannot fetch " + c.shown + ": " + answer.reason + "; nothing was written";
            return false;
        }
        if (answer.status != 200) {
            message = "cannot fetch " + c.shown + ": the server answered " +
                      std::to_string(answer.status) + "; nothing was written";
            return false;
        }
        int cachedRows = -1;
        std::string old;
        if (cached && readWholeFile(c.path, largestDownload, old)) cachedRows = rowsOf(old);
        old = std::string();
        std::string refusal = refusalOf(answer.body, answer.contentType, cachedRows);
        if (!refusal.empty()) {
            message = c.shown + " refused: " + refusal + "; nothing was written";
            return false;
        }
        CacheInfo fresh{c.shown, now, answer.etag, answer.lastModified};
        std::string path;
        if (!storeInCache(cache, c.name, answer.body, fresh, path, message)) return false;
        shown("torv-import: fetched " + c.shown + " (" + sizeText(answer.body.size()) + ") into " +
              path);
        o.listPath = path;
        return true;
    }
    message = "no list to fetch"; // not reached: the last candidate always ends the loop
    return false;
}

} // namespace importer
