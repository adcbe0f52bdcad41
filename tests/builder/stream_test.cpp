// The builder's stream console: rows of 80 columns, print zones, CP437 out
// as UTF-8, ANSI colours only when asked for, and the key read.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/cp437.h"
#include "console/stream.h"

namespace {

struct StringStream {
    std::string out;
    console::Stream s;
    StringStream() { s.sink = &out; }
};

TEST(Stream, TextRunsOnToTheNextRowAfterColumn80) {
    struct Case {
        int written;      // characters written first
        bool lineEnd;     // then a line end
        std::string then; // then this text
        std::string expected;
        int column;
    } cases[] = {
        {79, false, "ab", std::string(79, 'x') + "a\nb", 2},
        {80, false, "a", std::string(80, 'x') + "\na", 2},
        {80, true, "a", std::string(80, 'x') + "\na", 2}, // a full row ends once
        {85, false, "", std::string(80, 'x') + "\nxxxxx", 6},
        {160, false, "", std::string(80, 'x') + "\n" + std::string(80, 'x'), 81},
        {0, true, "", "\n", 1},
    };
    for (const Case& c : cases) {
        StringStream t;
        console::writeText(t.s, std::string(c.written, 'x'));
        if (c.lineEnd) console::lineEnd(t.s);
        console::writeText(t.s, c.then);
        EXPECT_EQ(t.out, c.expected) << c.written << (c.lineEnd ? " + line end" : "");
        EXPECT_EQ(t.s.column, c.column) << c.written;
    }
}

TEST(Stream, PrintZonesAreFourteenColumnsWide) {
    struct Case {
        int column; // before
        std::string written;
        int after;
    } cases[] = {
        {1, std::string(14, ' '), 15},
        {2, std::string(13, ' '), 15},
        {14, " ", 15},
        {15, std::string(14, ' '), 29},
        {57, std::string(14, ' '), 71},
        {70, " ", 71},
        {71, "\n", 1},
        {80, "\n", 1},
        {81, "\n", 1},
    };
    for (const Case& c : cases) {
        StringStream t;
        t.s.column = c.column;
        console::nextPrintZone(t.s);
        EXPECT_EQ(t.out, c.written) << "from column " << c.column;
        EXPECT_EQ(t.s.column, c.after) << "from column " << c.column;
    }
}

TEST(Stream, Cp437LeavesAsUtf8AndControlBytesAsGraphics) {
    StringStream t;
    console::writeText(t.s, std::string("\xC9\xCD\xBB \x07\x1b[2J\x01\x82t\xE9", 13));
    EXPECT_EQ(t.out, "╔═╗ •←[2J☺étΘ");
    EXPECT_EQ(t.s.column, 14) << "a character is one column";
}

TEST(Stream, NamesAreShownAsTheTerminalsOwnText) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
        int column;
    } cases[] = {
        {"UTF-8 as it is", "\xC3\xA9.LOG", "\xC3\xA9.LOG", 6},
        {"four-byte characters", "\xF0\x9F\x93\xBB.LOG", "\xF0\x9F\x93\xBB.LOG", 6},
        {"a byte of no UTF-8 character: CP437", "\xE9.LOG", "\xCE\x98.LOG", 6},
        {"a cut character: CP437", "a\xC3", "a\xE2\x94\x9C", 3},
        {"an overlong form: CP437", "\xC0\xAF", "\xE2\x94\x94\xC2\xBB", 3},
        {"control characters are never sent", "\x1B[2J\x07", "\xE2\x86\x90[2J\xE2\x80\xA2", 6},
        {"C1 controls in UTF-8 are never sent",
         "\xC2\x9B"
         "2J",
         "\xE2\x94\xAC\xC2\xA2"
         "2J",
         5},
        {"a name across the row end", std::string(79, 'x') + "\xC3\xA9\xC3\xA9",
         std::string(79, 'x') + "\xC3\xA9\n\xC3\xA9", 2},
    };
    for (const Case& c : cases) {
        StringStream t;
        console::writeName(t.s, c.text);
        EXPECT_EQ(t.out, c.shown) << c.name;
        EXPECT_EQ(t.s.column, c.column) << c.name;
    }
}

// Texts are scanned for plain characters in blocks: one byte of another
// kind at any place of a text of any length shows as it does alone, and a
// stream into a file sends the same bytes as one into a string.
TEST(Stream, ACharacterShowsTheSameAtAnyPlaceOfAText) {
    const char others[] = {'\x7f', '\x1f', '\0', '\x80', '\xb3', '\xff'};
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; ++at) { // at == length: all plain
            for (char other : others) {
                std::string text(length, 'a');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('!' + (i * 7) % 94);
                if (at < length) text[at] = other;
                StringStream whole, oneByOne;
                console::writeText(whole.s, text);
                for (char c : text)
                    console::writeText(oneByOne.s, std::string(1, c));
                std::string name = "length " + std::to_string(length) + ", byte " +
                                   std::to_string(static_cast<unsigned char>(other)) + " at " +
                                   std::to_string(at);
                ASSERT_EQ(whole.out, oneByOne.out) << name;
                ASSERT_EQ(whole.s.column, oneByOne.s.column) << name;

                std::FILE* file = std::tmpfile();
                ASSERT_NE(file, nullptr);
                console::Stream toFile;
                toFile.file = file;
                console::writeText(toFile, text);
                console::writeText(toFile, text); // a second piece after the first
                console::endStream(toFile);
                std::string sent(4 * whole.out.size() + 8, '\0');
                std::rewind(file);
                sent.resize(std::fread(sent.data(), 1, sent.size(), file));
                std::fclose(file);
                StringStream twice;
                console::writeText(twice.s, text);
                console::writeText(twice.s, text);
                console::endStream(twice.s);
                ASSERT_EQ(sent, twice.out) << name;
            }
        }
    }
}

// What a text shows from a column, made the plain way: one character at a
// time, a new row before a character when the row is full.
std::string rowsOf(const std::vector<std::string>& characters, int& column) {
    std::string out;
    for (const std::string& character : characters) {
        if (column > console::streamColumns) {
            out += '\n';
            column = 1;
        }
        out += character;
        ++column;
    }
    return out;
}

// The bytes a stream into a file sends for write, its buffer first filled
// to within room bytes of its end, and the cursor after it.
std::pair<std::string, int> sentToFile(int column, std::size_t room,
                                       const std::function<void(console::Stream&)>& write) {
    std::FILE* file = std::tmpfile();
    if (!file) return {"no temporary file", 0};
    console::Stream s;
    s.file = file;
    s.column = column;
    std::size_t before = s.pending.size() - room;
    std::fill_n(s.pending.begin(), before, '.');
    s.pendingSize = before;
    write(s);
    int after = s.column;
    s.column = 1; // no row end added
    console::endStream(s);
    std::string sent(before + 4096, '\0');
    std::rewind(file);
    sent.resize(std::fread(sent.data(), 1, sent.size(), file));
    std::fclose(file);
    return {sent.size() >= before ? sent.substr(before) : "short", after};
}

// Texts take a short way when they fit the rest of the row and are plain
// ASCII, and print-zone blanks another into the buffer: from every column,
// for lengths around the row and block sizes, plain or not, into a string
// or into a nearly full file buffer, the bytes are those of one character
// at a time.
TEST(Stream, TextsFromAnyColumnShowAsOneCharacterAtATime) {
    struct Kind {
        const char* name;
        char first, last; // put at the ends of the text (0: left plain)
    } kinds[] = {{"plain", 0, 0},
                 {"box at the end", 0, '\xCD'},
                 {"control first", '\x07', 0},
                 {"DEL at the end", 0, '\x7F'}};
    const int columns[] = {1, 2, 14, 15, 50, 52, 66, 67, 79, 80, 81};
    const std::size_t lengths[] = {0,  1,  2,  7,  8,  9,  14, 15, 16, 17,
                                   29, 31, 32, 33, 39, 40, 79, 80, 81, 161};
    const std::size_t rooms[] = {0, 1, 13, 14, 15, 40, 80, 200};
    for (const Kind& kind : kinds) {
        for (int column : columns) {
            for (std::size_t length : lengths) {
                std::string text(length, ' ');
                for (std::size_t i = 0; i < length; ++i)
                    text[i] = static_cast<char>('!' + (i * 5 + column) % 94);
                if (length > 0 && kind.first) text.front() = kind.first;
                if (length > 0 && kind.last) text.back() = kind.last;
                std::vector<std::string> characters;
                for (char c : text)
                    characters.push_back(common::cp437ToUtf8(std::string(1, c)));
                int expectedColumn = column;
                std::string expected = rowsOf(characters, expectedColumn);
                std::string name = std::string(kind.name) + ", length " + std::to_string(length) +
                                   " from column " + std::to_string(column);

                StringStream t;
                t.s.column = column;
                console::writeText(t.s, text);
                ASSERT_EQ(t.out, expected) << name;
                ASSERT_EQ(t.s.column, expectedColumn) << name;
                for (std::size_t room : rooms) {
                    auto [sent, after] = sentToFile(
                        column, room, [&](console::Stream& s) { console::writeText(s, text); });
                    ASSERT_EQ(sent, expected) << name << ", room " << room;
                    ASSERT_EQ(after, expectedColumn) << name << ", room " << room;
                }
                if (kind.first || kind.last) continue;

                // A plain name and blanks show alike.
                StringStream named;
                named.s.column = column;
                console::writeName(named.s, text);
                ASSERT_EQ(named.out, expected) << "name: " << name;
                int blankColumn = column;
                std::string blanks = rowsOf(std::vector<std::string>(length, " "), blankColumn);
                for (std::size_t room : rooms) {
                    auto [sent, after] = sentToFile(column, room, [&](console::Stream& s) {
                        console::writeBlanks(s, static_cast<int>(length));
                    });
                    ASSERT_EQ(sent, blanks) << "blanks: " << name << ", room " << room;
                    ASSERT_EQ(after, blankColumn) << "blanks: " << name << ", room " << room;
                }
            }
        }
    }
}

TEST(Stream, PrintZonesIntoANearlyFullBufferSendTheSameBlanks) {
    const std::size_t rooms[] = {0, 1, 5, 13, 14, 15, 100};
    for (int column = 1; column <= 81; ++column) {
        StringStream t;
        t.s.column = column;
        console::nextPrintZone(t.s);
        for (std::size_t room : rooms) {
            auto [sent, after] =
                sentToFile(column, room, [](console::Stream& s) { console::nextPrintZone(s); });
            EXPECT_EQ(sent, t.out) << "from column " << column << ", room " << room;
            EXPECT_EQ(after, t.s.column) << "from column " << column << ", room " << room;
        }
    }
}

// A name of UTF-8 characters from any column: each character is one column,
// a row ends between characters, never inside one.
TEST(Stream, NamesFromAnyColumnBreakBetweenCharacters) {
    struct Case {
        const char* name;
        std::vector<std::string> characters;
    } cases[] = {
        {"two-byte", std::vector<std::string>(30, "\xC3\xA9")},
        {"mixed", {"a", "\xC3\xA9", "b", "\xF0\x9F\x93\xBB", "c", "\xE2\x82\xAC", "d", "e", "f"}},
        {"long plain then two-byte",
         [] {
             std::vector<std::string> c(78, "x");
             c.insert(c.end(), 4, "\xC3\xA9");
             return c;
         }()},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& character : c.characters)
            text += character;
        for (int column = 1; column <= 81; ++column) {
            int expectedColumn = column;
            std::string expected = rowsOf(c.characters, expectedColumn);
            StringStream t;
            t.s.column = column;
            console::writeName(t.s, text);
            ASSERT_EQ(t.out, expected) << c.name << " from column " << column;
            ASSERT_EQ(t.s.column, expectedColumn) << c.name << " from column " << column;
        }
    }
}

TEST(Stream, AScreenThatGoesAwayEndsTheOutputOnly) {
    std::signal(SIGPIPE, SIG_IGN); // as the builder's stream does
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]); // nobody reads
    console::Stream s;
    s.file = ::fdopen(pipeEnds[1], "w");
    ASSERT_NE(s.file, nullptr);
    for (int i = 0; i < 1000 && !s.gone; ++i)
        console::writeText(s, std::string(100, 'x'));
    console::endStream(s);
    EXPECT_TRUE(s.gone);
    console::writeText(s, "more"); // nothing is sent, nothing fails
    EXPECT_EQ(s.pendingSize, 0u);
    EXPECT_EQ(s.column, 5) << "the cursor is still followed";
    std::fclose(s.file);
}

TEST(Stream, ColoursBecomeAnsiCodesOnlyWhenAsked) {
    struct Case {
        int foreground, background;
        std::string codes;
    } cases[] = {
        {7, 0, "\x1b[0;37;40m"},    {1, 0, "\x1b[0;34;40m"},    {4, 1, "\x1b[0;31;44m"},
        {6, 3, "\x1b[0;33;46m"},    {14, 4, "\x1b[0;93;41m"},   {8, 7, "\x1b[0;90;47m"},
        {19, 1, "\x1b[0;5;36;44m"}, {20, 1, "\x1b[0;5;31;44m"}, {21, 1, "\x1b[0;5;35;44m"},
        {23, 1, "\x1b[0;5;37;44m"}, {24, 1, "\x1b[0;5;90;44m"}, {31, 5, "\x1b[0;5;97;45m"},
    };
    for (const Case& c : cases) {
        StringStream coloured;
        coloured.s.colours = true;
        console::setColour(coloured.s, c.foreground, c.background);
        console::writeText(coloured.s, "a");
        console::setColour(coloured.s, c.foreground, c.background);
        console::writeText(coloured.s, "b"); // the same colour is not sent again
        EXPECT_EQ(coloured.out, c.codes + "ab") << c.foreground << " on " << c.background;

        StringStream plain;
        console::setColour(plain.s, c.foreground, c.background);
        console::writeText(plain.s, "a");
        EXPECT_EQ(plain.out, "a");
    }
}

TEST(Stream, ClearAndEnd) {
    StringStream terminal;
    terminal.s.terminal = terminal.s.colours = true;
    terminal.s.column = 30;
    console::clearScreen(terminal.s);
    console::setColour(terminal.s, 20, 1);
    console::writeText(terminal.s, "x");
    console::endStream(terminal.s);
    EXPECT_EQ(terminal.out, "\x1b[H\x1b[2J\x1b[0;5;31;44mx\x1b[0m\n");

    StringStream file; // no terminal: nothing but the text
    console::clearScreen(file.s);
    console::writeText(file.s, "x");
    console::lineEnd(file.s);
    console::endStream(file.s);
    EXPECT_EQ(file.out, "x\n");
}

TEST(Stream, ReadKeyTakesOneByteWithoutATerminal) {
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ASSERT_EQ(::write(keys[1], "ab", 2), 2);
    ::close(keys[1]);
    console::Stream s;
    s.keyInput = keys[0];
    console::readKey(s);
    char left[4];
    EXPECT_EQ(::read(keys[0], left, sizeof left), 1);
    EXPECT_EQ(left[0], 'b');
    console::readKey(s); // the end of the input counts as a key
    ::close(keys[0]);
}

TEST(Stream, TimeOfDayIsHhMmSs) {
    std::string t = console::timeOfDayNow();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
}

} // namespace
