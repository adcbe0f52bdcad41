// How a run puts its files in place: what --force removes of the import it
// replaces (and what it never touches), and what a failure says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "../viewer/support.h"
#include "common/files.h"
#include "support.h"

namespace {

using importertest::exists;
using importertest::readFile;
using importertest::row;
using importertest::writeFile;

constexpr const char* mark = ": Made by torv-import from OLD.CSV on 2024-10-01 12:00 UTC.";

// Rows on the tropical bands, 49 m and 31 m.
void writeTestList(const std::string& path = "LIST.CSV") {
    importertest::writeList(path, {
                                      row("4800", "1200-1300", "", "G", "Radio Tropic", "E"),
                                      row("6000", "1200-1300", "", "G", "Radio Six", "E"),
                                      row("9500", "1200-1300", "", "G", "Radio Nine", "E"),
                                  });
}

// A schedule file as torv-import writes them (its mark on the second line),
// or one of the user's own.
std::string scheduleFile(bool marked) {
    return std::string(": OLD.LOG - old\r\n") + (marked ? mark : ": my own") +
           "\r\nRadio Old\r\n6000   ........................................\r\n~\r\n=End=\r\n";
}

// A CONFIG.TRV naming files on F1 to F10 (HELP after them), with or without
// torv-import's mark.
std::string configNaming(const std::vector<std::string>& names, bool marked = true) {
    std::string text = ": CONFIG.TRV - settings\r\n" + std::string(marked ? mark : ": mine") +
                       "\r\nUTC  zone\r\n0  offset\r\n10  blank\r\nE  language\r\n";
    for (std::size_t k = 0; k < 10; ++k)
        text += (k < names.size() ? names[k] : "HELP") + "  F" + std::to_string(k + 1) + "\r\n";
    text += "vi  editor\r\n(none)\r\n";
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        text += std::string(1, letter) + "=(none)  none\r\n";
    return text + ": end\r\n";
}

// The summary as one line a paragraph: it is shown folded to 80 columns,
// the rest of a line indented by four blanks.
std::string unfolded(std::string text) {
    for (std::size_t at = text.find("\n    "); at != std::string::npos; at = text.find("\n    "))
        text.replace(at, 5, " ");
    return text;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct WritingTest : testing::Test {
    viewertest::ScratchFolder folder;
};

TEST_F(WritingTest, ForceRemovesTheFilesOfTheImportItReplaces) {
    writeTestList();
    importertest::Run first;
    ASSERT_EQ(first.run({"--khz", "4000-7000", "LIST.CSV", "OUT"}), 0) << first.err.str();
    EXPECT_EQ(namesIn("OUT"), (std::vector<std::string>{"49M.LOG", "CONFIG.TRV", "TROPICAL.LOG"}));
    writeFile("OUT/NOTES.TXT", "mine\r\n");

    importertest::Run second;
    ASSERT_EQ(second.run({"--force", "--khz", "6000-9600", "LIST.CSV", "OUT"}), 0)
        << second.err.str();
    EXPECT_EQ(namesIn("OUT"),
              (std::vector<std::string>{"31M.LOG", "49M.LOG", "CONFIG.TRV", "NOTES.TXT"}));
    EXPECT_NE(unfolded(second.out.str())
                  .find("Removed, as the replaced CONFIG.TRV named them and the new "
                        "one does not: TROPICAL.LOG\n"),
              std::string::npos)
        << second.out.str();
    EXPECT_EQ(readFile("OUT/NOTES.TXT"), "mine\r\n");

    // Nothing to remove: the summary says nothing of it.
    importertest::Run third;
    ASSERT_EQ(third.run({"--force", "--khz", "6000-9600", "LIST.CSV", "OUT"}), 0);
    EXPECT_EQ(third.out.str().find("Removed"), std::string::npos) << third.out.str();
}

TEST_F(WritingTest, OnlyPlainNamesOfItsOwnFilesInTheFolderAreEverRemoved) {
    // The replaced CONFIG.TRV in OUT names each of these; the new import
    // writes 49M.LOG and CONFIG.TRV.
    std::string here = std::filesystem::current_path().string();
    ASSERT_EQ(::mkdir("OUT", 0755), 0);
    ASSERT_EQ(::mkdir("OUT/SUB", 0755), 0);
    struct Case {
        std::string named; // as the old CONFIG.TRV names it
        std::string path;  // what stands there
        std::function<void()> make;
        bool removed;
    } cases[] = {
        {"OLD.LOG", "OUT/OLD.LOG", [] { writeFile("OUT/OLD.LOG", scheduleFile(true)); }, true},
        {"OTHER.LOG", "OUT/other.log", [] { writeFile("OUT/other.log", scheduleFile(true)); },
         true}, // found as the viewer would find it, ignoring case
        {"MINE.LOG", "OUT/MINE.LOG", [] { writeFile("OUT/MINE.LOG", scheduleFile(false)); },
         false}, // not written by torv-import
        {"LINK.LOG", "OUT/LINK.LOG",
         [] {
             writeFile("TARGET.LOG", scheduleFile(true));
             ASSERT_EQ(::symlink("../TARGET.LOG", "OUT/LINK.LOG"), 0);
         },
         false},
        {"SUB/IN.LOG", "OUT/SUB/IN.LOG", [] { writeFile("OUT/SUB/IN.LOG", scheduleFile(true)); },
         false},
        {"../UP.LOG", "UP.LOG", [] { writeFile("UP.LOG", scheduleFile(true)); }, false},
        {here + "/ABS.LOG", "ABS.LOG", [] { writeFile("ABS.LOG", scheduleFile(true)); }, false},
        {"DIR.LOG", "OUT/DIR.LOG", [] { ASSERT_EQ(::mkdir("OUT/DIR.LOG", 0755), 0); }, false},
        {"LIST.CSV", "OUT/LIST.CSV",
         [] {
             // The list being read, even one that looks like torv-import's.
             writeTestList("OUT/LIST.CSV");
             std::string list = readFile("OUT/LIST.CSV");
             writeFile("OUT/LIST.CSV",
                       list.insert(list.find("\r\n") + 2, std::string(mark) + "\r\n"));
         },
         false},
    };
    std::vector<std::string> named;
    for (const Case& c : cases) {
        c.make();
        named.push_back(c.named);
    }
    // Ten keys: the last one names the file the new import writes too.
    named.push_back("49m.log");
    writeFile("OUT/49m.log", scheduleFile(true));
    writeFile("OUT/CONFIG.TRV", configNaming(named));

    importertest::Run run;
    ASSERT_EQ(run.run({"--force", "--khz", "5900-6100", "OUT/LIST.CSV", "OUT"}), 0)
        << run.err.str();
    for (const Case& c : cases) {
        struct stat info;
        EXPECT_EQ(::lstat(c.path.c_str(), &info) != 0, c.removed) << c.named;
    }
    EXPECT_TRUE(exists("TARGET.LOG"));
    EXPECT_NE(readFile("OUT/49m.log").find("Radio Six"), std::string::npos) << "replaced";
    std::string out = unfolded(run.out.str());
    EXPECT_NE(out.find("not: OLD.LOG other.log\n"), std::string::npos) << out;
    EXPECT_NE(out.find("as torv-import did not write them: MINE.LOG\n"), std::string::npos) << out;

    // A CONFIG.TRV that torv-import did not write leaves what it names.
    writeFile("OUT/OLD.LOG", scheduleFile(true));
    writeFile("OUT/CONFIG.TRV", configNaming({"OLD.LOG"}, false));
    importertest::Run again;
    ASSERT_EQ(again.run({"--force", "--khz", "5900-6100", "OUT/LIST.CSV", "OUT"}), 0);
    EXPECT_TRUE(exists("OUT/OLD.LOG"));
}

TEST_F(WritingTest, AFailureNamesTheFileAndTheSystemsReason) {
    writeTestList();
    ASSERT_EQ(::mkdir("LISTDIR", 0755), 0);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void()> make; // in the fresh folder OUT
        std::int64_t diskRoom;      // bytes written before the disk is full, or -1
        std::string said;
    } cases[] = {
        {"a folder in place of CONFIG.TRV",
         {"--force", "LIST.CSV", "OUT"},
         [] { ASSERT_EQ(::mkdir("OUT/CONFIG.TRV", 0755), 0); },
         -1,
         "cannot put OUT/CONFIG.TRV in place: Is a directory; no file was changed"},
        {"a folder in place of a schedule file",
         {"--force", "LIST.CSV", "OUT"},
         [] { ASSERT_EQ(::mkdir("OUT/49M.LOG", 0755), 0); },
         -1,
         "cannot put OUT/49M.LOG in place: Is a directory; no file was changed"},
        {"a full disk",
         {"LIST.CSV", "OUT"},
         [] {},
         100,
         "cannot write OUT/TROPICAL.LOG: No space left on device; no file was changed"},
        {"a list that is missing",
         {"MISSING.CSV", "OUT"},
         [] {},
         -1,
         "cannot open MISSING.CSV: No such file or directory"},
        {"a list that is a folder",
         {"LISTDIR", "OUT"},
         [] {},
         -1,
         "cannot open LISTDIR: Is a directory"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("OUT");
        ASSERT_EQ(::mkdir("OUT", 0755), 0);
        c.make();
        std::vector<std::string> before = namesIn("OUT");
        common::DiskRoom room{c.diskRoom};
        importertest::Run run;
        run.s.diskRoom = &room;
        int status = run.run(c.arguments);
        EXPECT_EQ(status, 1) << c.name;
        EXPECT_EQ(run.err.str(), "torv-import: " + c.said + "\n") << c.name;
        EXPECT_EQ(namesIn("OUT"), before) << c.name << ": nothing written, nothing left";
    }
}

} // namespace
