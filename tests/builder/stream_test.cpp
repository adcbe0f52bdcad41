// The builder's stream console: rows of 80 columns, print zones, CP437 out
// as UTF-8, ANSI colours only when asked for, and the key read.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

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
