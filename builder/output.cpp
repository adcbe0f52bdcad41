// The second phase of a run: the temporary file read back into the tables,
// the stable sort by value (the order of an insertion sort by neighbour
// exchanges, reached in time linear in the entries), the frequency list
// written without near repeats, and the end of the run with its elapsed
// time. Syncing the list to the disk takes longer than all the rest, so the
// list is written as soon as its order is known and goes to the disk while
// the screen shows reading back, sorting and writing; the list takes the
// old one's place only after the screen has got through them all. Failures
// met while writing it are shown where the screen comes to them.
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "builder/builder.h"
#include "common/process.h"
#include "common/signals.h"
#include "common/text.h"
#include "common/threads.h"

namespace builder {

namespace {

// Two empty lines: a line holding CR LF, then its own line end.
constexpr const char* trailerLine = "\r\n";
constexpr int sortEchoBlanks = 40;
constexpr int timeBlanks = 20;

// The free text memory after an entry, two print zones on.
void showFreeMemory(BuilderState& b) {
    console::nextPrintZone(b.screen);
    console::nextPrintZone(b.screen);
    std::string free = screenNumber(static_cast<double>(freeTextMemory(b)));
    needTextRoom(b, free.size());
    console::writeText(b.screen, free);
}

// A key whose unsigned order is the numeric order of the value: the sign
// bit turned over for positive numbers, every bit for negative ones (0 and
// -0 are the same value).
std::uint64_t orderKey(double value) {
    if (value == 0) value = 0;
    auto bits = std::bit_cast<std::uint64_t>(value);
    return bits >> 63 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The slots of the entries in ascending order of value, equal values in
// slot order: a radix sort by digits of the key, least significant first,
// each pass keeping the order of the one before.
void sortOrder(BuilderState& b) {
    const int n = b.entryCount;
    std::vector<std::uint32_t>& order = b.sortOrder;
    std::vector<std::uint32_t>& spare = b.sortSpare;
    auto key = [&b](std::uint32_t slot) { return orderKey(b.entryValues[slot]); };
    std::uint64_t differ = 0; // bits where some keys differ
    for (int i = 1; i <= n; ++i) {
        order[i - 1] = static_cast<std::uint32_t>(i);
        differ |= key(i) ^ key(1);
    }
    if (differ == 0) return; // one value: the slots stay in order
    // Passes of 11 bits over the bits that differ only: the frequencies of
    // a schedule differ in a dozen or two of the key's bits.
    constexpr int digitBits = 11;
    constexpr std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
    std::array<std::uint32_t, (1 << digitBits) + 1> start;
    const int highest = 63 - std::countl_zero(differ);
    for (int shift = std::countr_zero(differ); shift <= highest; shift += digitBits) {
        start.fill(0);
        for (int k = 0; k < n; ++k)
            ++start[((key(order[k]) >> shift) & digitMask) + 1];
        for (std::size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (int k = 0; k < n; ++k)
            spare[start[(key(order[k]) >> shift) & digitMask]++] = order[k];
        order.swap(spare);
    }
}

// Equal lines have equal values, and in sorted order the entries of one
// value stand together: the texts are compared only back to the first
// entry of another value. slotAt gives the slot of the entry at each place
// of the sorted order.
template <class SlotAt> bool isRepeat(const BuilderState& b, int i, SlotAt slotAt) {
    int at = slotAt(i);
    for (int j = 1; j <= duplicateWindow && i - j >= 1; ++j) {
        int before = slotAt(i - j);
        if (b.entryValues[at] != b.entryValues[before]) return false;
        if (b.entryLines[at] == b.entryLines[before]) return true;
    }
    return false;
}

int sameSlot(int i) {
    return i;
}

} // namespace

void orderByValue(BuilderState& b) {
    sortOrder(b);
    // Slot i is to receive the entry now in slot from(i). Each cycle of the
    // permutation is followed by exchanges, so the texts move as they are.
    std::vector<std::uint32_t>& from = b.sortSpare;
    for (int i = 1; i <= b.entryCount; ++i)
        from[i] = b.sortOrder[i - 1];
    for (int i = 1; i <= b.entryCount; ++i) {
        int j = i;
        while (static_cast<int>(from[j]) != i && static_cast<int>(from[j]) != j) {
            int next = static_cast<int>(from[j]);
            std::swap(b.entryLines[j], b.entryLines[next]);
            std::swap(b.entryValues[j], b.entryValues[next]);
            from[j] = static_cast<std::uint32_t>(j);
            j = next;
        }
        from[j] = static_cast<std::uint32_t>(j);
    }
}

void readBackEntries(BuilderState& b) {
    if (int failure = common::writeLine(b.tempFile, trailerLine))
        handleBuilderError(b, failure, stepWriteTrailer);
    // Read back through the descriptor it was written by: the name could
    // have been given to another file since.
    if (int failure = common::readBackWritten(b.tempFile, b.input))
        handleBuilderError(b, failure, stepCloseTempFile);
    std::vector<ReadBackStep>& steps = b.readBackSteps;
    steps.clear();
    steps.reserve(maxEntries + 2);
    int i = 1;
    while (i <= maxEntries) {
        ReadResult read = readInto(b, i, stepReadTempLine);
        if (read == ReadResult::failed) break;
        if (read == ReadResult::last || b.entryLines[i].empty()) {
            steps.push_back({0, 0, b.textHeld});
            if (read == ReadResult::last) break;
            continue;
        }
        auto shown = static_cast<std::uint32_t>(b.entryLines[i].size());
        trimSlotText(b, i);
        steps.push_back({static_cast<std::uint32_t>(i), shown, b.textHeld});
        b.entryValues[i] = common::numericValue(b.entryLines[i]);
        ++i;
    }
    common::closeReader(b.input);
    b.entryCount = i - 1;
}

void showReadingBack(BuilderState& b) {
    // The text memory shown is what was free at each line, not what is
    // free now.
    std::size_t held = b.textHeld;
    for (const ReadBackStep& step : b.readBackSteps) {
        if (step.slot == 0) {
            b.textHeld = step.held;
            showHeading(b, "READING -  ", b.tempFileName);
            continue;
        }
        // The line as read is its text now and the blanks that were removed.
        std::string_view line = b.entryLines[step.slot];
        std::size_t removed = step.shownLength - line.size();
        b.textHeld = step.held + removed;
        showHeading(b, "READING -  ", b.tempFileName);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, line);
        console::writeBlanks(b.screen, static_cast<int>(removed));
        b.textHeld = step.held;
        showFreeMemory(b);
    }
    b.textHeld = held;
}

void sortEntries(BuilderState& b) {
    showHeading(b, "SORTING..... ", "");
    // Each entry is shown as it comes to be placed, in the order read back.
    for (int i = 1; i <= b.entryCount; ++i) {
        needTextRoom(b, b.entryLines[i].size() + sortEchoBlanks);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
        console::writeBlanks(b.screen, sortEchoBlanks);
    }
    orderByValue(b);
}

namespace {

void openList(BuilderState& b) {
    b.listFailure = {};
    if (int failure = common::openReplacement(b.listFile, b.listFileName))
        b.listFailure = {failure, stepCreateList, 0};
}

// Writes the entries in the order the sort gives them (b.sortOrder), before
// they move, leaving out near repeats, then the trailer; false after a
// failure, which is kept for the screen.
bool writeListLines(BuilderState& b) {
    if (b.listFailure.step) return false;
    auto slotAt = [&b](int i) { return static_cast<int>(b.sortOrder[i - 1]); };
    for (int i = 1; i <= b.entryCount; ++i) {
        if (isRepeat(b, i, slotAt)) continue;
        if (int failure = common::writeLine(b.listFile, b.entryLines[slotAt(i)])) {
            b.listFailure = {failure, stepWriteList, i};
            return false;
        }
    }
    if (int failure = common::writeLine(b.listFile, trailerLine)) {
        b.listFailure = {failure, stepWriteListTrailer, 0};
        return false;
    }
    return true;
}

// The list's thread: makes the file, then syncs it once the run has
// written it. The file and listFailure are the thread's from its start
// until it has made the file, and again from the run's word until synced.
// Meanwhile the new file's name goes to the disk while the file is still
// empty (through its descriptor, which stays open until the thread is
// done), so that the sync of the written list has the lines alone to carry
// and takes a third less time; a failure of it fails that sync.
void syncListInBackground(BuilderState& b) {
    ListWriting& w = b.listWriting;
    openList(b);
    const int fd = b.listFailure.step ? -1 : b.listFile.fd;
    w.made.release();
    const int nameFailure = fd >= 0 ? common::syncDescriptor(fd) : 0;
    w.written.acquire();
    if (!w.cancelled) {
        if (nameFailure && !b.listFile.failure) b.listFile.failure = nameFailure;
        common::syncReplacement(b.listFile);
    }
    w.synced.release();
}

// Waits for the thread's last word: from then on the file is the run's.
void waitForListSync(BuilderState& b) {
    ListWriting& w = b.listWriting;
    if (!w.thread.running || w.syncedSeen) return;
    if (!w.writtenSent) {
        w.cancelled = w.writtenSent = true;
        w.written.release();
    }
    w.synced.acquire();
    w.syncedSeen = true;
}

} // namespace

void startListWriter(BuilderState& b) {
    ListWriting& w = b.listWriting;
    if (w.thread.running || !w.inBackground) return;
    w.cancelled = w.writtenSent = w.syncedSeen = false;
    // Without a thread the file is made when the list is written, and the
    // list is synced when it is put in place.
    common::startBackgroundThread(w.thread, [&b] { syncListInBackground(b); });
}

void orderFrequencyList(BuilderState& b) {
    sortOrder(b);
    ListWriting& w = b.listWriting;
    if (!w.thread.running) {
        openList(b);
        writeListLines(b);
        return;
    }
    w.made.acquire();
    bool written = writeListLines(b);
    w.cancelled = !written; // nothing to sync after a failure
    w.writtenSent = true;
    w.written.release();
}

void endListWriter(BuilderState& b) {
    waitForListSync(b);
    common::joinBackgroundThread(b.listWriting.thread);
}

void dropFrequencyList(BuilderState& b) {
    endListWriter(b);
    common::abandonReplacement(b.listFile);
}

void deleteTemporaryFile(BuilderState& b) {
    if (b.tempFileDeleted || b.tempFileName.empty()) return;
    if (common::fileExists(b.tempFileName)) common::deleteFile(b.tempFileName);
    common::keepOnEnd(b.tempFileMark);
    b.tempFileMark = -1;
    b.tempFileDeleted = true;
}

namespace {

// A line of its own after the elapsed time.
void showNotice(BuilderState& b, const std::string& text) {
    console::lineEnd(b.screen);
    console::setColour(b.screen, colourNotFound, backgroundBlue);
    console::writeName(b.screen, text);
}

} // namespace

bool showLeftOut(BuilderState& b) {
    bool leftOut = false;
    if (b.entryCount == maxEntries && b.entriesWritten > maxEntries) {
        // The files whose entries stand after the last one read back.
        std::string from;
        for (int n = 1; n <= b.inputCount; ++n) {
            if (b.entriesAfter[n] <= maxEntries || b.entriesAfter[n] == b.entriesAfter[n - 1])
                continue;
            std::string name = common::withoutTrailingBlanks(b.inputNames[n]);
            if ((" " + from + " ").find(" " + name + " ") != std::string::npos) continue;
            if (!from.empty()) from += ' ';
            from += name;
        }
        showNotice(b, " Left out: " + std::to_string(b.entriesWritten - maxEntries) +
                          " entries past the " + std::to_string(maxEntries) + "th (from " + from +
                          ")");
        leftOut = true;
    }
    if (!b.unreadNames.empty()) {
        showNotice(b, " Not read: the names after the tenth (" + b.unreadNames + ")");
        leftOut = true;
    }
    return leftOut;
}

void writeFrequencyList(BuilderState& b) {
    showHeading(b, "WRITING -  ", b.listFileName);
    // The temporary file is read back and nothing from here on stops the
    // run for memory, which would keep it: it goes now, while the list is
    // synced, rather than after.
    deleteTemporaryFile(b);
    const ListFailure failed = b.listFailure;
    if (failed.step == stepCreateList) handleBuilderError(b, failed.failure, stepCreateList);
    for (int i = 1; i <= b.entryCount; ++i) {
        if (isRepeat(b, i, sameSlot)) continue;
        if (failed.step == stepWriteList && failed.slot == i)
            handleBuilderError(b, failed.failure, stepWriteList);
        console::setColour(b.screen, colourEcho, backgroundBlue);
        console::writeText(b.screen, b.entryLines[i]);
    }
    if (failed.step == stepWriteListTrailer)
        handleBuilderError(b, failed.failure, stepWriteListTrailer);
    // The thread ends on its own once it has said so; it is joined with the
    // run's other ends.
    waitForListSync(b);
    if (int failure = common::commitReplacement(b.listFile))
        handleBuilderError(b, failure, stepCloseList);
}

void finishRun(BuilderState& b) {
    closeAllFiles(b);
    deleteTemporaryFile(b);
    int minute = clockField(b.timeOfDay(), 3);
    int second = clockField(b.timeOfDay(), 6);
    int seconds = second - b.startSecond;
    int minutes = minute - b.startMinute;
    if (seconds < 0) {
        seconds += 60;
        minutes -= 1;
    }
    if (minutes < 0) minutes += 60; // the hour is not read
    console::setColour(b.screen, colourHeading, backgroundBlue);
    console::writeText(b.screen, "Time -");
    console::writeText(b.screen, screenNumber(minutes));
    console::writeText(b.screen, "minutes and");
    console::writeText(b.screen, screenNumber(seconds));
    console::writeText(b.screen, "Seconds");
    console::writeBlanks(b.screen, timeBlanks);
    // A run that left something out is not complete.
    bool leftOut = showLeftOut(b);
    throw BuilderEnd{b.failed || leftOut ? common::exitFailure : common::exitNormal};
}

} // namespace builder
