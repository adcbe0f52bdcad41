// What a download brings in besides the list: the side file kept beside a
// cached list, the response header lines, the list's address and the answer
// itself. A side file that reads is written back as the same text and reads
// back the same; its values never hold a line break or a control byte. A
// header value has no blanks or line end around it. A cache name is a plain
// file name. An answer taken as a list has the list's header and enough rows.
#include <string>

#include "fuzz/support.h"
#include "importer/cache.h"
#include "importer/download.h"
#include "importer/fetch.h"
#include "importer/list.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

bool plain(const std::string& value) {
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(fuzzing::asText(data, size));

    importer::CacheInfo info;
    if (importer::cacheInfoOf(text, info)) {
        for (const std::string* value :
             {&info.address, &info.fetched, &info.etag, &info.lastModified})
            if (!plain(*value)) fail("a side file value holds a control byte: " + shown(*value));
        importer::CacheInfo again;
        if (!importer::cacheInfoOf(importer::cacheInfoText(info), again) ||
            again.address != info.address || again.fetched != info.fetched ||
            again.etag != info.etag || again.lastModified != info.lastModified)
            fail("a side file does not read back the same: " + shown(text));
    }

    std::string value;
    if (importer::headerValue(text, "ETag", value) && !value.empty()) {
        for (char end : {value.front(), value.back()})
            if (end == ' ' || end == '\t' || end == '\r' || end == '\n')
                fail("a header value keeps a blank at its end: " + shown(value));
    }

    std::string name;
    if (importer::cacheNameOf(text, name)) {
        if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
            name.size() > 200)
            fail("a cache name that is not a plain file name: " + shown(name));
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
                fail("a cache name with " + shown(std::string(1, c)));
    }

    if (importer::refusalOf(text, "", -1).empty()) {
        if (importer::rowsOf(text) < importer::fewestListRows)
            fail("an answer of too few rows taken as a list");
        std::string first = text.substr(0, text.find('\n'));
        if (!first.empty() && first.back() == '\r') first.pop_back();
        if (first.starts_with("\xEF\xBB\xBF")) first.erase(0, 3);
        if (!importer::isListHeader(first)) fail("an answer without the list's header taken");
    }
    return 0;
}
