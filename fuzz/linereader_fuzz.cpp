// The line reader on any bytes, delivered by any split into reads, with the
// usual line limit or a small one: the lines, the end-of-file flag and the
// failure after the end agree with a plain reading of the same bytes (lines
// end at LF, a CR before the LF is not part of the line, a line over the
// limit is cut to it or fails its read, the flag is set on the line after
// which no byte follows; when cut by fields, each field between semicolons
// keeps its first bytes up to the field limit first). The bytes come either from a file, opened by
// a name in other letter case and with trailing blanks, or through a socket whose reads return one
// fuzzed chunk each.
#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/files.h"
#include "fuzz/support.h"

namespace {

using fuzzing::fail;
using fuzzing::shown;

struct Line {
    std::string text;
    bool last;
};

// How long a line the reader keeps, and whether a longer one is cut or
// fails its read.
struct Limit {
    std::size_t length = common::longestKeptLine;
    bool cut = true;
    std::size_t fieldLength = 0; // 0: lines are not cut by fields
};

// A line with each field between semicolons cut to length.
std::string cutFields(const std::string& line, std::size_t length) {
    std::string cut;
    std::size_t start = 0;
    for (;;) {
        std::size_t semicolon = line.find(';', start);
        std::size_t end = semicolon == std::string::npos ? line.size() : semicolon;
        cut += line.substr(start, std::min(end - start, length));
        if (semicolon == std::string::npos) return cut;
        cut += ';';
        start = semicolon + 1;
    }
}

std::vector<Line> referenceLines(const std::string& bytes) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t newline = bytes.find('\n', start);
        std::size_t end = newline == std::string::npos ? bytes.size() : newline;
        std::size_t next = newline == std::string::npos ? bytes.size() : newline + 1;
        if (newline != std::string::npos && end > start && bytes[end - 1] == '\r') --end;
        lines.push_back(Line{bytes.substr(start, end - start), next >= bytes.size()});
        start = next;
    }
    return lines;
}

void checkReading(common::LineReader& reader, const std::string& bytes, Limit limit) {
    reader.lineLimit = limit.length;
    reader.cutLongLines = limit.cut;
    if (limit.fieldLength) {
        reader.fieldSeparator = ';';
        reader.fieldLimit = limit.fieldLength;
    }
    std::vector<Line> expected = referenceLines(bytes);
    if (limit.fieldLength)
        for (Line& l : expected)
            l.text = cutFields(l.text, limit.fieldLength);
    std::string line;
    bool reachedEnd = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        int code = common::readLine(reader, line, reachedEnd);
        if (expected[i].text.size() > limit.length) {
            if (!limit.cut) {
                if (code != common::failTextSpace)
                    fail("line " + std::to_string(i + 1) + " over the limit gives " +
                         std::to_string(code));
                return; // the caller ends its reading here
            }
            expected[i].text.resize(limit.length);
        }
        if (code != 0)
            fail("line " + std::to_string(i + 1) + " fails with " + std::to_string(code));
        if (line != expected[i].text)
            fail("line " + std::to_string(i + 1) + " is '" + shown(line) + "', not '" +
                 shown(expected[i].text) + "'");
        if (reachedEnd != expected[i].last)
            fail("end flag wrong after line " + std::to_string(i + 1));
    }
    for (int after = 0; after < 2; ++after) {
        int code = common::readLine(reader, line, reachedEnd);
        if (code != common::failPastEnd || !line.empty() || !reachedEnd)
            fail("a read past the end gives " + std::to_string(code));
    }
}

void readFromFile(const std::string& bytes, Limit limit) {
    fuzzing::writeFile("LINES.TXT", bytes);
    common::LineReader reader;
    if (int code = common::openForReading(reader, "lines.txt  "))
        fail("open fails with " + std::to_string(code));
    checkReading(reader, bytes, limit);
    common::closeReader(reader);
}

// Each chunk is one packet, so each read of the reader returns one chunk.
void readFromSocket(const std::string& bytes, const std::vector<std::size_t>& chunks, Limit limit) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) fail("no socket pair");
    // The writer stops quietly when the reader has ended its reading early.
    std::thread writer([&] {
        std::size_t at = 0;
        for (std::size_t chunk : chunks) {
            if (::send(ends[1], bytes.data() + at, chunk, MSG_NOSIGNAL) !=
                static_cast<ssize_t>(chunk))
                break;
            at += chunk;
        }
        ::close(ends[1]);
    });
    // The reader is opened on an empty file as usual; the socket then takes
    // the place of that file under the same descriptor.
    fuzzing::writeFile("SOCKET.TXT", "");
    common::LineReader reader;
    if (int code = common::openForReading(reader, "SOCKET.TXT"))
        fail("open fails with " + std::to_string(code));
    if (::dup2(ends[0], reader.fd) < 0) fail("dup2");
    ::close(ends[0]);
    checkReading(reader, bytes, limit);
    common::closeReader(reader);
    writer.join();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::uint8_t choices = provider.ConsumeIntegral<std::uint8_t>();
    bool fromFile = choices & 1;
    Limit limit;
    if (choices & 2)
        limit = Limit{provider.ConsumeIntegralInRange<std::size_t>(0, 100), (choices & 4) != 0};
    if (choices & 8) limit.fieldLength = provider.ConsumeIntegralInRange<std::size_t>(1, 40);
    std::string bytes;
    std::vector<std::size_t> chunks;
    while (provider.remaining_bytes() > 0) {
        std::size_t wanted = provider.ConsumeIntegralInRange<std::size_t>(1, 64);
        std::string chunk = provider.ConsumeBytesAsString(wanted);
        if (chunk.empty()) break;
        bytes += chunk;
        chunks.push_back(chunk.size());
    }
    if (fromFile) {
        readFromFile(bytes, limit);
    } else {
        readFromSocket(bytes, chunks, limit);
    }
    return 0;
}
