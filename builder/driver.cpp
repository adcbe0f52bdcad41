// The builder's frame: the start of a run, the command line, the text
// memory account and the handling of failures.
#include <string>

#include "builder/builder.h"
#include "common/process.h"
#include "common/signals.h"
#include "common/text.h"

namespace builder {

namespace {

constexpr const char* tempName = "TEMP.$$$";
constexpr int headingBlanks = 20;

// Start of a run: the program's name, the start time, a clear screen and
// empty tables.
void startRun(BuilderState& b) {
    b.builderName = "KORVELIN";
    b.failed = false;
    b.tempFileDeleted = false;
    b.startMinute = clockField(b.timeOfDay(), 3);
    b.startSecond = clockField(b.timeOfDay(), 6);
    console::clearScreen(b.screen);
    for (int i = 1; i <= maxEntries; ++i) {
        b.entryLines[i].clear();
        b.entryValues[i] = 0;
    }
    b.textHeld = 0;
    b.entryCount = 0;
    b.entriesWritten = 0;
    b.entriesAfter.fill(0);
    b.unreadNames.clear();
    b.tempFileName.clear(); // named when this run makes it
}

[[noreturn]] void stopForMemory(BuilderState& b) {
    console::writeText(b.screen, "Too many entries - reduce number of .LOG files");
    closeAllFiles(b);
    deleteTemporaryFile(b);
    throw BuilderEnd{common::exitFailure};
}

void showGeneralError(BuilderState& b, int failure, int step) {
    console::setColour(b.screen, colourError, backgroundBlue);
    console::writeText(b.screen, "ERROR #");
    console::writeText(b.screen, screenNumber(failure));
    console::writeText(b.screen, "IN LINE #");
    console::writeText(b.screen, screenNumber(step));
    console::lineEnd(b.screen);
}

} // namespace

int runBuilder(BuilderState& b, std::string_view commandTail) {
    try {
        startRun(b);
        if (commandTail.empty()) showSyntax(b, "");
        splitCommandLine(b, commandTail);
        takeFolder(b);
        b.tempFileName = tempName;
        b.listFileName = b.builderName + ".DAT";
        b.tempFile.room = b.listFile.room = b.diskRoom;
        if (int failure = common::createForWriting(b.tempFile, b.tempFileName))
            handleBuilderError(b, failure, stepCreateTempFile);
        // Like every other end of the run, one by a signal removes it.
        b.tempFileMark = common::removeOnEnd(b.tempFile.path.c_str());
        for (int n = 1; n <= b.inputCount; ++n) {
            extractEntries(b, b.inputNames[n]);
            b.entriesAfter[n] = b.entriesWritten;
        }
        readBackEntries(b);
        sortEntries(b);
        writeFrequencyList(b);
        finishRun(b);
    } catch (const BuilderEnd& end) {
        closeAllFiles(b);
        common::unlockFolder(b.folderLock);
        console::endStream(b.screen);
        return end.status;
    }
}

void splitCommandLine(BuilderState& b, std::string_view commandTail) {
    std::string_view rest = commandTail;
    b.inputCount = 0;
    for (int n = 1; n <= maxInputNames && !rest.empty(); ++n) {
        std::size_t blank = rest.find(' ');
        std::size_t length = blank == std::string_view::npos ? rest.size() : blank + 1;
        b.inputNames[n] = rest.substr(0, length);
        rest.remove_prefix(length);
        b.inputCount = n;
    }
    b.unreadNames = common::withoutTrailingBlanks(rest);
}

void takeFolder(BuilderState& b) {
    // Where the folder cannot be locked at all the run goes on without:
    // it still reads back only what it wrote and replaces the list whole.
    if (common::lockFolder(b.folderLock, ".", false) != common::LockResult::busy) return;
    console::setColour(b.screen, colourHeading, backgroundBlue);
    console::writeText(b.screen,
                       " Waiting for another " + b.builderName + " run in this folder......");
    console::lineEnd(b.screen);
    console::flushStream(b.screen);
    common::lockFolder(b.folderLock, ".", true);
}

void showSyntax(BuilderState& b, std::string_view name) {
    closeAllFiles(b);
    deleteTemporaryFile(b);
    console::setColour(b.screen, colourNotFound, backgroundBlue);
    console::writeText(b.screen, " Input File - ");
    console::writeName(b.screen, name);
    console::writeText(b.screen, " - Not Found");
    console::lineEnd(b.screen);
    console::setColour(b.screen, colourSyntax, backgroundBlue);
    console::writeText(b.screen, " Syntax:  ");
    console::writeText(b.screen, b.builderName);
    console::writeText(b.screen, " file1.log [file2.log]....[file9.log]");
    throw BuilderEnd{common::exitFailure};
}

void handleBuilderError(BuilderState& b, int failure, int step) {
    if (step == stepOpenLogFile) showSyntax(b, b.logFileName);
    // A line with no room ends the reading of its file, as does a read
    // past the end; a device that fails is no end of a file.
    bool fileEnds = failure == failTextMemory || failure == common::failPastEnd;
    if ((step == stepReadLogLine || step == stepReadTempLine) && fileEnds) return;
    if (failure == failTextMemory) stopForMemory(b);
    b.failed = true;
    // A half-written list goes at once: it is never committed now, and on a
    // full disk it would keep the disk full while the key is awaited.
    dropFrequencyList(b);
    showGeneralError(b, failure, step);
    // The key only lets the user read the line: awaited only when the line
    // is shown where the user sees it.
    if (b.screen.keyWait) console::readKey(b.screen);
    finishRun(b);
}

void closeAllFiles(BuilderState& b) {
    common::closeWriter(b.tempFile);
    dropFrequencyList(b);
}

std::size_t freeTextMemory(const BuilderState& b) {
    return b.textHeld < b.textBudget ? b.textBudget - b.textHeld : 0;
}

void needTextRoom(BuilderState& b, std::size_t bytes) {
    if (bytes > freeTextMemory(b)) handleBuilderError(b, failTextMemory, anyStep);
}

void setSlotText(BuilderState& b, int slot, std::string_view text) {
    needTextRoom(b, text.size()); // the new text is made while the old one is held
    std::string& held = b.entryLines[slot];
    b.textHeld = b.textHeld - held.size() + text.size();
    held.assign(text);
}

void trimSlotText(BuilderState& b, int slot) {
    std::string& held = b.entryLines[slot];
    std::size_t kept = common::lengthWithoutTrailingBlanks(held);
    b.textHeld -= held.size() - kept;
    held.resize(kept);
}

std::string screenNumber(double value) {
    std::string text = common::numberText(value);
    text += ' ';
    return text;
}

int clockField(const std::string& time, std::size_t pos) {
    return static_cast<int>(common::numericValue(time.substr(pos, 2)));
}

void showHeading(BuilderState& b, std::string_view label, std::string_view name) {
    std::size_t size = label.size() + name.size() + headingBlanks;
    needTextRoom(b, size);
    console::setColour(b.screen, colourHeading, backgroundBlue);
    console::writeText(b.screen, label);
    console::writeName(b.screen, name);
    console::writeBlanks(b.screen, headingBlanks);
}

ReadResult readInto(BuilderState& b, common::LineReader& input, int slot, int step) {
    if (input.fd < 0) return ReadResult::failed; // the file has ended already
    bool reachedEnd = false;
    // A line longer than the free text memory (the slot's old text still
    // held) is not read in whole: its read fails as one that finds no room.
    input.lineLimit = freeTextMemory(b);
    input.cutLongLines = false;
    // A kept line is read straight into its slot, which drops the old text.
    int failure;
    if (slot > 0) {
        std::string& into = b.entryLines[slot];
        std::size_t dropped = into.size();
        failure = common::readLine(input, into, reachedEnd);
        b.textHeld = b.textHeld - dropped + into.size();
    } else {
        failure = common::readLine(input, b.line, reachedEnd);
    }
    if (failure) {
        // The file ends here: every later read of it fails at once.
        common::closeReader(input);
        handleBuilderError(b, failure, step);
        return ReadResult::failed;
    }
    return reachedEnd ? ReadResult::last : ReadResult::line;
}

} // namespace builder
