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
#include <memory_resource>
#include <semaphore>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/threads.h"
#include "console/stream.h"

namespace builder {

constexpr int maxInputNames = 10;
constexpr int maxEntries = 3000;
constexpr int duplicateWindow = 10;

// Room for 3000 entry lines many times over, and for the longest lines of
// any ordinary schedule file; only abnormal input (a line of hundreds of
// kilobytes) runs out of it.
constexpr std::size_t defaultTextBudget = 512 * 1024;

// The first piece of room for the entry texts: the table and 3000 entry
// lines; more is taken as it is needed.
constexpr std::size_t textRoomSize = 256 * 1024;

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

// What reading back one line of the temporary file showed on the screen,
// noted so that the screen can be shown while the list goes to the disk:
// the heading alone (slot 0: an empty line, or the end of the file), or the
// heading, the line as read (its text in slot, then blanks up to
// shownLength) and the free text memory. held is the text held when the
// free memory was shown (for the heading alone: when it was shown).
struct ReadBackStep {
    std::uint32_t slot;
    std::uint32_t shownLength;
    std::size_t held;
};

// A failure met while the list was written, shown when the screen reaches
// it: the step, and for an entry line its slot in sorted order.
struct ListFailure {
    int failure = 0;
    int step = 0;
    int slot = 0;
};

// The list's own thread and what it and the run tell each other: it makes
// the new list's file while the log files are read, and once the run has
// written the list into it, syncs it to the disk while the screen shows the
// rest of the run.
struct ListWriting {
    common::BackgroundThread thread;
    std::binary_semaphore made{0};    // the thread has made the file (or failed to)
    std::binary_semaphore written{0}; // the run has written the list, or ends without one
    std::binary_semaphore synced{0};  // the thread is done with the file: its last word
    bool cancelled = false;           // nothing is to be synced
    bool writtenSent = false;         // the run's view: written was released
    bool syncedSeen = false;          // the run's view: synced was acquired
    bool inBackground = true;         // tests turn it off: the list is then made in place
};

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
    // The room the entry texts are made in: handed out piece after piece and
    // given back only with the state, so that making a text costs no more
    // than moving a pointer, and the texts lie together. Exchanging two
    // texts of the room swaps them as they are.
    std::pmr::monotonic_buffer_resource textRoom{textRoomSize};
    std::pmr::vector<std::pmr::string> entryLines{maxEntries + 1, &textRoom};
    std::vector<double> entryValues = std::vector<double>(maxEntries + 1);
    int entryCount = 0;
    // Room for the sort's work, made with the tables: the order of the
    // slots and the order being built.
    std::vector<std::uint32_t> sortOrder = std::vector<std::uint32_t>(maxEntries + 1);
    std::vector<std::uint32_t> sortSpare = std::vector<std::uint32_t>(maxEntries + 1);
    std::vector<ReadBackStep> readBackSteps; // what reading back showed, line by line
    ListFailure listFailure;                 // what went wrong while the list was written
    ListWriting listWriting;

    std::size_t textBudget = defaultTextBudget; // tests make it small
    std::size_t textHeld = 0;                   // bytes of the texts in entryLines

    console::Stream screen;
    std::function<std::string()> timeOfDay = console::timeOfDayNow; // "hh:mm:ss"

    common::LineReader input; // the log file or temporary file being read
    common::LineWriter tempFile;
    common::LineWriter listFile;                 // a replacement, put in place when complete
    std::string line;                            // the line just read, before it is kept
    std::string entry;                           // the entry line being made
    std::string heading = std::string(128, ' '); // the heading being shown (room made once)
    std::string logFileName;                     // the name extractEntries is reading, as given
    bool failed = false;                         // a general error ends this run
};

} // namespace builder
