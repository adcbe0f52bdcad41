// The builder's screen: a stream of text on standard output (or any FILE*,
// or a string for tests) that keeps track of the cursor column itself, as on
// an 80-column screen. A text runs on to the next row after column 80; the
// print zones start at the columns 14 k + 1. Texts are CP437 and leave as
// UTF-8, control bytes as their graphic forms, so a file's bytes are always
// shown and never obeyed by the terminal; names of files, which the system
// gives in the terminal's own UTF-8, are shown as they are. Colours become
// ANSI codes only when the stream is a terminal that wants colours. A screen
// that goes away (a closed pipe, a lost terminal) ends the output, nothing
// else: the program goes on without it.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace console {

constexpr int streamColumns = 80;
constexpr int printZoneWidth = 14;

struct Stream {
    std::FILE* file = nullptr;   // where the stream goes ...
    std::string* sink = nullptr; // ... or, when set, appended here instead
    bool terminal = false;       // the output is a terminal: clearing is sent
    bool colours = false;        // ANSI colours are sent
    int column = 1;              // cursor column, from 1 (81: the row is full)
    int foreground = 7;          // colour asked for (PC numbers, 16-31 blinking)
    int background = 0;
    int sentForeground = -1; // colour last sent as ANSI codes (-1: none yet)
    int sentBackground = -1;
    int keyInput = -1;    // descriptor keys come from (-1: as readKey says)
    bool keyWait = false; // the screen is seen: a key may be waited for
    bool gone = false;    // a write failed: nothing more is sent
    // Bytes for file not yet handed on: they leave in large writes, when the
    // buffer is full, before a key is read and at the end. Left unfilled
    // until used: only its first pendingSize bytes are ever read. 16 KiB
    // makes few writes of the builder's largest screen (640 KB) and few
    // fresh pages for a run to touch (measured a little faster than 64 KiB).
    std::array<char, 16384> pending;
    std::size_t pendingSize = 0;
};

// Makes s the stream on standard output, in place (its buffer is large): a
// terminal gets the clearing, colours unless NO_COLOR is set (not empty), and the key
// waits. Installs the handlers that put the terminal back (colours, key
// mode) when a signal ends the program, and makes a broken pipe a failed
// write rather than the end of the program.
void startStandardStream(Stream& s);

// Blanks the screen (on a terminal) and puts the cursor in column 1.
void clearScreen(Stream& s);

// Foreground 0 to 15, or 16 to 31 for the colour of the number minus 16
// blinking; background 0 to 7. Takes effect with the next text.
inline void setColour(Stream& s, int foreground, int background) {
    s.foreground = foreground;
    s.background = background;
}

// Writes text at the cursor; after column 80 it goes on in column 1 of the
// next row.
void writeText(Stream& s, std::string_view text);

// Writes a file name as the terminal's own text: UTF-8 characters as they
// are, a byte that is no part of one (or a control character) as its CP437
// graphic form.
void writeName(Stream& s, std::string_view name);

// Writes count blanks.
void writeBlanks(Stream& s, int count);

// Ends the current row.
void lineEnd(Stream& s);

// Moves to the next column of the form 14 k + 1, or to the next row when
// the current one has no further zone.
void nextPrintZone(Stream& s);

// Hands what the stream holds on to its file now (before the program
// waits for something other than a key).
void flushStream(Stream& s);

// Waits for one key, without echo: from the terminal in raw mode (restored
// afterwards): standard input when it is one, else /dev/tty when the stream
// goes to a terminal; otherwise one byte of standard input (the end of the
// input counts as a key).
void readKey(Stream& s);

// The end of the program's output: colours reset, the row ended so that the
// shell's prompt starts on a row of its own, everything flushed.
void endStream(Stream& s);

// The local time of day as "hh:mm:ss", read through the C library (so TZ
// and libfaketime set it).
std::string timeOfDayNow();

} // namespace console
