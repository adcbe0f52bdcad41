// The builder's state: the names of its files, the log file names of its
// command line, the start time, and the two tables of entry texts and values
// (slots 1 to maxEntries; slot 0 is unused so that code and tables count
// alike). The texts of the table are accounted against a fixed text budget:
// what is left of it is the free text memory the builder shows, and running
// out of it stops the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/files.h"
#include "console/stream.h"

namespace builder {

constexpr int maxInputNames = 10;
constexpr int maxEntries = common::maxListEntries;
constexpr int duplicateWindow = 10;

// Room for 3000 entry lines many times over, and for the longest lines of
// any ordinary schedule file; only abnormal input (a line of hundreds of
// kilobytes) runs out of it.
constexpr std::size_t defaultTextBudget = 512 * 1024;

// The failure code of a text that finds no room in the budget.
constexpr int failTextMemory = common::failTextSpace;

// The steps that can fail, as numbered in the general error line.
constexpr int anyStep = 0;              // where texts find no room
constexpr int stepCreateTempFile = 190; // runBuilder: create the temporary file
constexpr int stepOpenLogFile = 200;    // extractEntries: open a log file
constexpr int stepReadLogLine = 210;    // extractEntries, readStationBlock: read a line
constexpr int stepWriteEntry = 250;     // makeEntry: write to the temporary file
constexpr int stepWriteTrailer = 300;   // readBackEntries: end the temporary file
constexpr int stepCloseTempFile = 305;  // readBackEntries: end it and turn to reading it
constexpr int stepReadTempLine = 320;   // readBackEntries: read a line back
constexpr int stepCreateList = 400;     // writeFrequencyList: create the list
constexpr int stepWriteList = 410;      // writeFrequencyList: write an entry line
constexpr int stepWriteListTrailer = 420;
constexpr int stepCloseList = 430; // writeFrequencyList: put the complete list in place

// Screen colours (PC numbers; 16 to 31 blink) on the builder's blue.
constexpr int colourNotFound = 19; // also what a run left unread
constexpr int colourHeading = 20;
constexpr int colourSyntax = 21;
constexpr int colourEcho = 23;
constexpr int colourError = 24;
constexpr int backgroundBlue = 1;

// How a run ends: thrown by the operations that end the program and caught
// only by runBuilder, which closes the files and returns the status.
struct BuilderEnd {
    int status;
};

struct BuilderState {
    std::string builderName;
    std::array<std::string, maxInputNames + 1> inputNames; // slots 1 to inputCount
    int inputCount = 0;
    std::string unreadNames; // what the command tail holds after the tenth name
    // entriesAfter[n]: the entries written to the temporary file by the
    // first n log files.
    std::array<int, maxInputNames + 1> entriesAfter{};
    int entriesWritten = 0;
    common::FolderLock folderLock; // the current folder, held for the run
    std::string tempFileName;
    bool tempFileDeleted = false; // the run has deleted it already
    int tempFileMark = -1;        // its mark for removal by an end by signal
    std::string listFileName;
    int startMinute = 0;
    int startSecond = 0;
    std::vector<std::string> entryLines = std::vector<std::string>(maxEntries + 1);
    std::vector<double> entryValues = std::vector<double>(maxEntries + 1);
    int entryCount = 0;
    // Room for the sort's work, made with the tables, so that sorting
    // takes no memory: the slots in sorted order, and the place of each
    // slot's entry in that order.
    std::vector<std::uint32_t> sortOrder = std::vector<std::uint32_t>(maxEntries + 1);
    std::vector<std::uint32_t> sortPlace = std::vector<std::uint32_t>(maxEntries + 1);

    std::size_t textBudget = defaultTextBudget; // tests make it small
    std::size_t textHeld = 0;                   // bytes of the texts in entryLines

    console::Stream screen;
    std::function<std::string()> timeOfDay = console::timeOfDayNow; // "hh:mm:ss"

    common::LineWriter tempFile;
    common::LineWriter listFile;          // a replacement, put in place when complete
    common::DiskRoom* diskRoom = nullptr; // given to both files: tests fill the disk
    std::string line;                     // the line just read, before it is kept
    std::string logFileName;              // the name extractEntries is reading, as given
    bool failed = false;                  // a general error ends this run
};

} // namespace builder
