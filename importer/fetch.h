// The list named by an address (http:// or https://) or by "current" (the
// list of the season of the import's date, under TORV_EIBI_URL): fetched
// into the cache when the server has a newer one that is really a list,
// else the copy the cache holds, so that the import reads a file as always.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "importer/state.h"

namespace importer {

constexpr const char* currentListWord = "current";
constexpr const char* defaultListFolder = "http://www.eibispace.de/dx/";
constexpr int fewestListRows = 1000;

// Why an answer is not an EiBi list, or empty when it is one. cachedRows
// is the row count of the copy it would replace (-1 when there is none).
std::string refusalOf(const std::string& body, const std::string& contentType, int cachedRows);

// The rows of a list's text: its lines after the first, blank ones not counted.
int rowsOf(const std::string& text);

// Whether the options name a list to fetch rather than a file.
bool namesListToFetch(const Options& o);

// Fetches the list that the options name, or takes it from the cache, and
// points o.listPath at its copy; what was done goes to out. importDay is the
// day the season is chosen by, now the time a fetch is kept as done at
// ("2026-12-31 17:50 UTC"). False, with a message, when there is no list.
bool fetchList(Options& o, std::int64_t importDay, const std::string& now, std::ostream& out,
               std::string& message);

} // namespace importer
