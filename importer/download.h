// Fetching a schedule list over HTTP or HTTPS with libcurl: into memory, up
// to a size limit, within a time limit, following redirects only to http and
// https, asking whether a copy already held has changed.
#pragma once

#include <cstdint>
#include <string>

namespace importer {

constexpr std::int64_t largestDownload = 64LL * 1024 * 1024;
constexpr long connectSeconds = 10;
constexpr long defaultDownloadSeconds = 120;

struct DownloadRequest {
    std::string url;
    long timeoutSeconds = defaultDownloadSeconds; // the whole transfer
    std::string etag;                             // of the copy held: asked with If-None-Match
    std::string lastModified;                     // of the copy held: asked with If-Modified-Since
    bool progress = false;                        // a progress bar on standard error
    std::string shownName;                        // the name beside the progress bar
};

// How a download went. reached is false when no answer came (no
// connection, a time-out, a refused redirect); then reason says why.
struct DownloadResult {
    bool reached = false;
    long status = 0; // the HTTP status of the last answer
    std::string reason;
    bool refused = false; // the transfer was stopped by a limit of ours, not the network
    std::string body;
    std::string etag;
    std::string lastModified;
    std::string contentType;
};

// Whether text is an address that download takes: http:// or https://.
bool isDownloadAddress(const std::string& text);

// The address as it may be shown or kept: without the user name and
// password that an address may carry before its host ("user:secret@"),
// which go to the server only.
std::string shownAddress(const std::string& address);

DownloadResult download(const DownloadRequest& request);

// The progress bar's line for so many bytes of a total (0 when unknown),
// width columns wide.
std::string progressLine(const std::string& name, std::int64_t done, std::int64_t total,
                         std::size_t width);

// The value of a response header line for a header name (matched ignoring
// case), without the blanks and line end around it; false when the line is
// another header.
bool headerValue(const std::string& line, const char* name, std::string& value);

} // namespace importer
