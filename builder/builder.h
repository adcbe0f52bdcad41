// The builder's operations, in the order of a run: the driver (start,
// command line, failures), the extraction of entries from the log files into
// the temporary file, then reading back, sorting, writing the frequency list
// and finishing.
#pragma once

#include <string>
#include <string_view>

#include "builder/state.h"

namespace builder {

// driver.cpp

// The whole program for one command tail; returns the exit status.
int runBuilder(BuilderState& b, std::string_view commandTail);

// Cuts the command tail into at most ten names, each with its separating
// blank.
void splitCommandLine(BuilderState& b, std::string_view commandTail);

// Shows the not-found line for name and the syntax line; ends the program.
[[noreturn]] void showSyntax(BuilderState& b, std::string_view name);

// Takes the lock on the current folder for the rest of the run, waiting
// (and saying so) while another run holds it.
void takeFolder(BuilderState& b);

// Takes a failure of a step. Returns only for a read of a log file or of
// the temporary file that finds no room for its line or no line at all,
// after which the caller ends that reading; every other failure (a device
// that fails a read among them) ends the program.
void handleBuilderError(BuilderState& b, int failure, int step);

// Closes every open file; a frequency list not yet complete is dropped.
void closeAllFiles(BuilderState& b);

// The text memory: what is free, and the stop when a text finds no room.
std::size_t freeTextMemory(const BuilderState& b);
void needTextRoom(BuilderState& b, std::size_t bytes);

// Makes slot hold text, accounting for it (stops when it finds no room).
void setSlotText(BuilderState& b, int slot, std::string_view text);

// Removes the blanks at the end of slot's text, in place.
void trimSlotText(BuilderState& b, int slot);

// The minute (pos 3) or second (pos 6) of a "hh:mm:ss" time.
int clockField(const std::string& time, std::size_t pos);

// A number as the builder's screen shows it: a blank (or "-") before it and
// one blank after it.
std::string screenNumber(double value);

// A heading: colour 20 on 1, label, then name followed by 20 blanks.
void showHeading(BuilderState& b, std::string_view label, std::string_view name);

// How one read went: a line to examine, the last line of the file (not to be
// examined), or a failure (already handled).
enum class ReadResult { line, last, failed };

// Reads the next line of input into slot (kept) or into b.line (transient
// when slot is 0); a line needs room in the text memory.
ReadResult readInto(BuilderState& b, common::LineReader& input, int slot, int step);

// extraction.cpp
void extractEntries(BuilderState& b, std::string_view name);
bool readStationBlock(BuilderState& b, common::LineReader& input, int slot);
void makeEntry(BuilderState& b, std::string_view frequencyLine, int slot);

// output.cpp

// Ends the temporary file, reads it back into the tables and shows each
// line as it is read, with the free text memory after it.
void readBackEntries(BuilderState& b);

// Removes a new list that was not put in place.
void dropFrequencyList(BuilderState& b);

// Shows each entry in the order read back, then sorts the tables.
void sortEntries(BuilderState& b);

// Puts slots 1 to entryCount in ascending order of value, entries of equal
// value in the order they stand; texts and values move together.
void orderByValue(BuilderState& b);

// Writes the entries in sorted order, leaving out near repeats, shows each
// one written, then puts the complete list in place of the old one.
void writeFrequencyList(BuilderState& b);
[[noreturn]] void finishRun(BuilderState& b);

// Deletes the temporary file this run made, once.
void deleteTemporaryFile(BuilderState& b);

// After the elapsed time: the entries past the capacity and the names past
// the tenth that the run left out, a line for each; true when there were.
bool showLeftOut(BuilderState& b);

} // namespace builder
