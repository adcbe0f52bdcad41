#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "importer/cache.h"
#include "importer/download.h"
#include "importer/fetch.h"
#include "importer/importer.h"
#include "tests/support/files.h"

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

// A user name and password in an address go to the server only: what is
// shown or kept in the cache's side file is the address without them.
TEST(Download, AnAddressIsShownWithoutItsUserAndPassword) {
    struct Case {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://user:secret@mirror.example/dx/sked-b26.csv",
         "http://mirror.example/dx/sked-b26.csv"},
        {"https://user@h:8080/sked-b26.csv", "https://h:8080/sked-b26.csv"},
        {"http://a@b:c@h/x.csv", "http://h/x.csv"},
        {"http://h/dx/sked-b26.csv", "http://h/dx/sked-b26.csv"},
        {"http://h/mail@home/x.csv", "http://h/mail@home/x.csv"},
        {"http://h/x.csv?who=me@there", "http://h/x.csv?who=me@there"},
        {"http://user:secret@h", "http://h"},
        {"sked-b26.csv", "sked-b26.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importer::shownAddress(c.address), c.shown) << c.address;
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

TEST(Options, TheTimeoutOfADownload) {
    struct Case {
        std::vector<std::string> arguments;
        long seconds; // 0: refused
    } cases[] = {
        {{"current"}, 120},
        {{"--timeout", "3", "current"}, 3},
        {{"--timeout=3600", "http://h/x.csv"}, 3600},
        {{"--timeout", "0", "current"}, 0},
        {{"--timeout", "3601", "current"}, 0},
        {{"--timeout", "-5", "current"}, 0},
        {{"--timeout", "2.5", "current"}, 0},
        {{"--timeout=", "current"}, 0},
        {{"current", "--timeout"}, 0},
    };
    for (const Case& c : cases) {
        importer::Options o;
        std::string message;
        bool help = false, version = false;
        bool valid = importer::parseOptions(c.arguments, o, message, help, version);
        EXPECT_EQ(valid, c.seconds != 0) << c.arguments[0] << " " << message;
        if (valid)
            EXPECT_EQ(o.timeoutSeconds, c.seconds);
        else
            EXPECT_NE(message.find("--timeout"), std::string::npos) << message;
    }
}

// A scratch folder of the test's own, removed at its end.
struct Scratch {
    std::string path = testfiles::makeScratchFolder("torv-cache-");
    ~Scratch() { testfiles::removeFolder(path); }
};

TEST(CacheStore, TheListAndItsSideFileWholeAndReplacedWhole) {
    Scratch scratch;
    std::string folder = scratch.path + "/deeper/torv", path, message;
    importer::CacheInfo info{"http://h/dx/sked-b26.csv", "2026-12-31 17:50 UTC", "\"1\"", ""};
    ASSERT_TRUE(importer::storeInCache(folder, "sked-b26.csv", "first", info, path, message))
        << message;
    EXPECT_EQ(path, folder + "/sked-b26.csv");
    std::string text;
    ASSERT_TRUE(importer::readWholeFile(path, 100, text));
    EXPECT_EQ(text, "first");
    EXPECT_FALSE(importer::readWholeFile(path, 4, text)); // over the limit
    importer::CacheInfo read;
    ASSERT_TRUE(importer::readCacheInfo(path, read));
    EXPECT_EQ(read.etag, "\"1\"");

    // A value the side file cannot hold is left out, the rest kept.
    info.etag = "\"2\"\r\nX-Injected: 1";
    info.lastModified = "Thu, 31 Dec 2026 17:00:00 GMT";
    ASSERT_TRUE(importer::storeInCache(folder, "sked-b26.csv", "second", info, path, message));
    ASSERT_TRUE(importer::readWholeFile(path, 100, text));
    EXPECT_EQ(text, "second");
    ASSERT_TRUE(importer::readCacheInfo(path, read));
    EXPECT_EQ(read.etag, "");
    EXPECT_EQ(read.lastModified, info.lastModified);
    EXPECT_TRUE(importer::isCachedFile(path));
    EXPECT_FALSE(importer::isCachedFile(folder));

    // Nothing beside them but the two files.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"sked-b26.csv", "sked-b26.csv.info"}));

    // A cache folder that cannot be made: the reason, nothing written.
    std::string blocked = scratch.path + "/file";
    ASSERT_TRUE(importer::storeInCache(scratch.path, "file", "x", info, path, message));
    EXPECT_FALSE(
        importer::storeInCache(blocked + "/torv", "sked-b26.csv", "x", info, path, message));
    EXPECT_NE(message.find("cache folder"), std::string::npos) << message;
}

} // namespace
