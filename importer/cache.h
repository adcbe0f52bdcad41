// The copies of downloaded lists kept in the user's cache folder
// ($XDG_CACHE_HOME/torv, else ~/.cache/torv): each list under its own name,
// and beside it, in NAME.info, where and when it was fetched and what the
// server said of its version (ETag and Last-Modified), so that a later run
// can ask whether it changed.
#pragma once

#include <string>
#include <string_view>

namespace importer {

struct CacheInfo {
    std::string address;      // where the copy came from
    std::string fetched;      // "2026-12-31 17:50 UTC"
    std::string etag;         // as the server gave it, or empty
    std::string lastModified; // as the server gave it, or empty
};

// The cache folder from XDG_CACHE_HOME (when an absolute path) or HOME;
// empty when neither is set.
std::string cacheFolder();

// The name a list's address gives it in the cache: the last part of the
// address's path, which must be a plain file name (letters, digits, ".",
// "-" and "_", not starting with "."). False for an address without one.
bool cacheNameOf(const std::string& address, std::string& name);

// The side file's text of info, and info of such a text; false for a text
// that is not one (a missing line is left empty).
std::string cacheInfoText(const CacheInfo& info);
bool cacheInfoOf(std::string_view text, CacheInfo& info);

// Whether the cache holds a list at path: a plain file of exactly that name
// (the cache's names are its own, so they are not looked up ignoring case).
bool isCachedFile(const std::string& path);

// Reads the side file of a cached list; false when it is missing or unreadable.
bool readCacheInfo(const std::string& listPath, CacheInfo& info);

// Puts a list and its side file in the cache folder, each written whole
// beside its name, synced and renamed into place; false, with a message,
// when they cannot be written (the copy held before then stays, or is
// replaced whole). path is set to the list's place.
bool storeInCache(const std::string& folder, const std::string& name, std::string_view list,
                  const CacheInfo& info, std::string& path, std::string& message);

// The whole content of a file of at most limit bytes; false when it cannot be read.
bool readWholeFile(const std::string& path, std::size_t limit, std::string& content);

} // namespace importer
