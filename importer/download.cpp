#include "importer/download.h"

#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

#include "common/process.h"

namespace importer {

namespace {

struct Transfer {
    const DownloadRequest* request = nullptr;
    DownloadResult* result = nullptr;
    std::string location; // of the last answer, for a refused redirect's message
    bool tooLarge = false;
    bool barShown = false;
    std::int64_t shownBytes = -1;
};

std::size_t bodyArrives(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (static_cast<std::int64_t>(t.result->body.size() + bytes) > largestDownload) {
        t.tooLarge = true;
        return 0; // ends the transfer
    }
    t.result->body.append(data, bytes);
    return bytes;
}

std::size_t headerArrives(char* data, std::size_t size, std::size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    std::string line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // Each answer of a redirect's chain starts anew.
        t.result->etag.clear();
        t.result->lastModified.clear();
        t.result->contentType.clear();
        t.location.clear();
    }
    headerValue(line, "ETag", t.result->etag) ||
        headerValue(line, "Last-Modified", t.result->lastModified) ||
        headerValue(line, "Content-Type", t.result->contentType) ||
        headerValue(line, "Location", t.location);
    return size * count;
}

int progressArrives(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    Transfer& t = *static_cast<Transfer*>(user);
    if (done == t.shownBytes || done == 0) return 0;
    t.shownBytes = done;
    std::string line = "\r" + progressLine(t.request->shownName, done, total, 79);
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return 0;
    t.barShown = true;
    return 0;
}

std::string megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

// The questions that let the server answer 304 when the copy held is still the list.
curl_slist* conditionHeaders(const DownloadRequest& request) {
    curl_slist* headers = nullptr;
    if (!request.etag.empty())
        headers = curl_slist_append(headers, ("If-None-Match: " + request.etag).c_str());
    if (!request.lastModified.empty())
        headers =
            curl_slist_append(headers, ("If-Modified-Since: " + request.lastModified).c_str());
    return headers;
}

// The address and the limits of a transfer: http and https only, redirects included,
// within the time and size limits; failure receives libcurl's text of what went wrong.
// libcurl copies the strings it is given, so the agent's text need not outlive this.
void setTransferOptions(CURL* curl, const DownloadRequest& request, long timeout,
                        curl_slist* headers, char* failure) {
    std::string agent = "torv-import/" + std::string(common::packageVersion);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(connectSeconds, timeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(largestDownload));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, failure);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
}

// The functions that take the body, the headers and, when asked for, the progress.
void setCallbacks(CURL* curl, Transfer& t) {
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, bodyArrives);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerArrives);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    if (t.request->progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressArrives);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    }
}

// Ends the progress bar's line, so that what follows stands on a line of its own.
void endProgressBar(const Transfer& t) {
    if (t.barShown && ::write(STDERR_FILENO, "\n", 1) < 0) {
        // Standard error is gone: there is no one to show the line end to.
    }
}

// Whether an answer came, and if not why: a limit of ours that stopped the transfer,
// the time limit, or the network's failure in libcurl's words. The body of a transfer
// that did not end is not kept.
void recordOutcome(CURLcode code, const Transfer& t, long timeout, const char* failure,
                   DownloadResult& result) {
    if (code == CURLE_OK) {
        result.reached = true;
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.refused = true;
        result.reason =
            "the answer is larger than " + std::to_string(largestDownload >> 20) + " MiB";
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && !t.location.empty()) {
        result.refused = true;
        result.reason =
            "the server redirected to " + t.location + ", which is not an http or https address";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.reason = "no complete answer within " + std::to_string(timeout) + " s";
    } else {
        result.reason = failure[0] ? failure : curl_easy_strerror(code);
    }
    if (!result.reached) result.body.clear();
}

} // namespace

bool isDownloadAddress(const std::string& text) {
    auto startsWith = [&](const char* scheme) {
        std::string s = scheme;
        if (text.size() <= s.size()) return false;
        for (std::size_t k = 0; k < s.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(text[k])) != s[k]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::string shownAddress(const std::string& address) {
    std::size_t scheme = address.find("://");
    if (scheme == std::string::npos) return address;
    std::size_t host = scheme + 3;
    std::size_t hostEnd = address.find_first_of("/?#", host);
    if (hostEnd == std::string::npos) hostEnd = address.size();
    std::size_t at = address.rfind('@', hostEnd == 0 ? 0 : hostEnd - 1);
    if (at == std::string::npos || at < host) return address;
    return address.substr(0, host) + address.substr(at + 1);
}

bool headerValue(const std::string& line, const char* name, std::string& value) {
    std::string n = name;
    if (line.size() <= n.size() || line[n.size()] != ':') return false;
    for (std::size_t k = 0; k < n.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(line[k])) !=
            std::tolower(static_cast<unsigned char>(n[k])))
            return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t from = n.size() + 1, to = line.size();
    while (from < to && blank(line[from]))
        ++from;
    while (to > from && blank(line[to - 1]))
        --to;
    value = line.substr(from, to - from);
    return true;
}

std::string progressLine(const std::string& name, std::int64_t done, std::int64_t total,
                         std::size_t width) {
    std::string line = name + " ";
    if (total > 0 && done <= total) {
        std::string tail = " " + std::to_string(done * 100 / total) + "% of " + megabytes(total);
        std::size_t room =
            width > line.size() + tail.size() + 2 ? width - line.size() - tail.size() - 2 : 0;
        std::size_t filled = static_cast<std::size_t>(
            static_cast<double>(room) * static_cast<double>(done) / static_cast<double>(total));
        line += "[" + std::string(filled, '#') + std::string(room - filled, '.') + "]" + tail;
    } else {
        line += megabytes(done);
    }
    if (line.size() > width) line.resize(width);
    return line + std::string(width - line.size(), ' ');
}

DownloadResult download(const DownloadRequest& request) {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    DownloadResult result;
    CURL* curl = ready ? curl_easy_init() : nullptr;
    if (!curl) {
        result.reason = "the download library cannot start";
        return result;
    }
    Transfer t{&request, &result, {}, false, false, -1};
    char failure[CURL_ERROR_SIZE] = {};
    long timeout = std::max(1L, request.timeoutSeconds);
    curl_slist* headers = conditionHeaders(request);
    setTransferOptions(curl, request, timeout, headers, failure);
    setCallbacks(curl, t);
    CURLcode code = curl_easy_perform(curl);
    endProgressBar(t);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    recordOutcome(code, t, timeout, failure, result);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace importer
