#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "importer/cache.h"
#include "importer/download.h"
#include "importer/fetch.h"

namespace {

const char* const header = "kHz:75;Time(UTC):93;Days:59;ITU:49;Station:201;Lng:49;Target:62;"
                           "Remarks:135;P:35;Start:60;Stop:60;\n";

std::string listOfRows(int rows) {
    std::string text = header;
    for (int k = 0; k < rows; ++k)
        text += std::to_string(5000 + k) + ";0000-0100;;D;Station;E;Eu;;1;;\n";
    return text;
}

TEST(CacheName, ThePlainFileNameThatEndsTheAddressOrNone) {
    struct Case {
        const char* address;
        const char* name; // nullptr: refused
    } cases[] = {
        {"http://www.example.org/dx/sked-b26.csv", "sked-b26.csv"},
        {"https://mirror.example.org/lists/sked-a27.csv?fresh=1#top", "sked-a27.csv"},
        {"http://127.0.0.1:8080/x/list_2.CSV", "list_2.CSV"},
        {"http://www.example.org/dx/", nullptr},
        {"http://www.example.org", nullptr},
        {"http://www.example.org/dx/..", nullptr},
        {"http://www.example.org/.hidden", nullptr},
        {"http://www.example.org/dx/..%2F..%2Fbashrc", nullptr},
        {"http://www.example.org/a%20b.csv", nullptr},
        {"http://www.example.org/dx/a\\b.csv", nullptr},
        {"sked-b26.csv", nullptr},
    };
    for (const Case& c : cases) {
        std::string name = "unchanged";
        bool named = importer::cacheNameOf(c.address, name);
        EXPECT_EQ(named, c.name != nullptr) << c.address;
        EXPECT_EQ(name, c.name ? c.name : "unchanged") << c.address;
    }
}

TEST(CacheInfo, ItsTextReadsBackAndBrokenTextsAreRefused) {
    importer::CacheInfo info{"http://h/dx/sked-b26.csv", "2026-12-31 17:50 UTC", "\"abc 1\"",
                             "Thu, 31 Dec 2026 17:00:00 GMT"};
    importer::CacheInfo read;
    ASSERT_TRUE(importer::cacheInfoOf(importer::cacheInfoText(info), read));
    EXPECT_EQ(read.address, info.address);
    EXPECT_EQ(read.fetched, info.fetched);
    EXPECT_EQ(read.etag, info.etag);
    EXPECT_EQ(read.lastModified, info.lastModified);
    for (const char* broken :
         {"", "address x", "address x\nwhat y\n", "novalue\n", "etag a\rb\n", "etag a\x01\n"}) {
        importer::CacheInfo untouched;
        untouched.etag = "kept";
        EXPECT_FALSE(importer::cacheInfoOf(broken, untouched)) << broken;
        EXPECT_EQ(untouched.etag, "kept");
    }
}

TEST(CacheFolder, XdgCacheHomeWhenAbsoluteElseHome) {
    struct Case {
        const char* xdg; // nullptr: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/tmp/c", "/home/u", "/tmp/c/torv"},
        {nullptr, "/home/u", "/home/u/.cache/torv"},
        {"relative", "/home/u", "/home/u/.cache/torv"},
        {nullptr, nullptr, ""},
    };
    std::string xdg = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        c.xdg ? ::setenv("XDG_CACHE_HOME", c.xdg, 1) : ::unsetenv("XDG_CACHE_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(importer::cacheFolder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
    xdg.empty() ? ::unsetenv("XDG_CACHE_HOME") : ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    home.empty() ? ::unsetenv("HOME") : ::setenv("HOME", home.c_str(), 1);
}

TEST(Refusal, AnswersThatAreNoList) {
    std::string list = listOfRows(1000);
    struct Case {
        std::string body;
        const char* contentType;
        int cachedRows;
        const char* refusal; // a part of it; "" for a list taken
    } cases[] = {
        {list, "text/csv", -1, ""},
        {"\xEF\xBB\xBF" + list, "text/plain", -1, ""},
        {list, "text/csv", 2000, ""},
        {list, "text/csv", 2001, "fewer than half the 2001"},
        {list, "text/html; charset=utf-8", -1, "a web page"},
        {"  \r\n<!DOCTYPE html><html></html>", "", -1, "a web page"},
        {"404 Not Found\n", "text/plain", -1, "does not name the list's fields"},
        {"", "", -1, "does not name the list's fields"},
        {listOfRows(999), "text/csv", -1, "only 999 rows"},
        {listOfRows(999) + "\n\n \n", "text/csv", -1, "only 999 rows"},
    };
    for (const Case& c : cases) {
        std::string refusal = importer::refusalOf(c.body, c.contentType, c.cachedRows);
        if (*c.refusal == '\0')
            EXPECT_EQ(refusal, "") << c.body.substr(0, 40);
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    }
}

TEST(Download, AddressesAndHeaders) {
    for (const char* address : {"http://h/x.csv", "HTTPS://h/x.csv"})
        EXPECT_TRUE(importer::isDownloadAddress(address)) << address;
    for (const char* other : {"ftp://h/x.csv", "file:///etc/passwd", "http://", "sked-b26.csv"})
        EXPECT_FALSE(importer::isDownloadAddress(other)) << other;
    std::string value;
    ASSERT_TRUE(importer::headerValue("etag:  \"a-1\" \r\n", "ETag", value));
    EXPECT_EQ(value, "\"a-1\"");
    EXPECT_FALSE(importer::headerValue("ETagged: x\r\n", "ETag", value));
    EXPECT_FALSE(importer::headerValue("ETag\r\n", "ETag", value));
}

TEST(ProgressBar, FillsWithTheBytesAndFitsItsWidth) {
    std::string half = importer::progressLine("sked-b26.csv", 500000, 1000000, 60);
    EXPECT_EQ(half.size(), 60u);
    EXPECT_NE(half.find(" 50% of 1.0 MB"), std::string::npos) << half;
    std::size_t open = half.find('['), close = half.find(']');
    ASSERT_LT(open, close);
    std::string bar = half.substr(open + 1, close - open - 1);
    EXPECT_EQ(bar.find_first_not_of('#'), bar.size() / 2) << bar;
    EXPECT_NE(importer::progressLine("x.csv", 2500000, 0, 60).find("2.5 MB"), std::string::npos);
    EXPECT_EQ(importer::progressLine(std::string(100, 'n'), 1, 2, 40).size(), 40u);
}

} // namespace
