// The stable insertion sort: order, stability, and no allocation while it
// exchanges entries and echoes them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "builder/builder.h"

namespace {
// Counts the calls of the replaced operator new in the whole test program. Its constant
// initializer sets the zero before any dynamic initialization, so objects built before main can
// already allocate.
std::atomic<long> allocations{0};
}

// A replacement operator new has to stand at global scope, hence the break between the two unnamed
// namespaces. Strings and vectors with the standard allocator come through here, and so does the
// default array form. A request for 0 bytes still needs a non-null pointer, so it asks malloc for
// 1.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may call the form with a size instead of the plain one. Both must give the block to
// free, because it came from malloc.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Puts the lines into slots 1 to n; slot 0 stays unused. The value is read from the first six
// characters, so "600   - C" gives 600 and "10000 - A" gives 10000. A line that doesn't begin with
// a number makes std::stod throw.
void fill(builder::BuilderState& b, const std::vector<std::string>& lines) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        b.entryLines[k + 1] = lines[k];
        b.entryValues[k + 1] = std::stod(lines[k].substr(0, 6));
    }
    b.entryCount = static_cast<int>(lines.size());
}

std::vector<std::string> sorted(const builder::BuilderState& b) {
    std::vector<std::string> lines;
    for (int i = 1; i <= b.entryCount; ++i)
        lines.emplace_back(b.entryLines[i]);
    return lines;
}

TEST(SortEntries, AscendingAndStable) {
    struct Case {
        const char* name;
        std::vector<std::string> lines, expected;
    } cases[] = {
        {"reverse order",
         {"9000  - C", "8000  - B", "7000  - A"},
         {"7000  - A", "8000  - B", "9000  - C"}},
        {"equal values keep their order",
         {"6000  - Z", "5000  - Q", "6000  - A", "6000  - M"},
         {"5000  - Q", "6000  - Z", "6000  - A", "6000  - M"}},
        {"the smallest goes to slot 1 and no further",
         {"2000  - B", "3000  - C", "1000  - A"},
         {"1000  - A", "2000  - B", "3000  - C"}},
        {"values, not texts",
         {"10000 - A", "9535  - B", "600   - C"},
         {"600   - C", "9535  - B", "10000 - A"}},
        {"one entry", {"6000  - A"}, {"6000  - A"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        builder::BuilderState b;
        std::string screen;
        b.screen.sink = &screen;
        fill(b, c.lines);
        builder::sortEntries(b);
        EXPECT_EQ(sorted(b), c.expected) << c.name;
        // The value and the text of an entry sit in two parallel arrays, so an exchange that moved
        // only one of them would show here.
        for (int i = 1; i <= b.entryCount; ++i)
            EXPECT_EQ(b.entryValues[i], std::stod(std::string(b.entryLines[i].substr(0, 6))))
                << c.name << ": values move with texts";
    }
}

TEST(SortEntries, ExchangesAndEchoesWithoutAllocating) {
    builder::BuilderState b;
    std::vector<std::string> lines;
    // Filled from the highest number down, each pair is out of order, the worst case for neighbour
    // exchanges: n entries need n(n-1)/2 of them.
    for (int k = builder::maxEntries; k >= 1; --k)
        lines.push_back(std::to_string(10000 + k) + " - Station number " + std::to_string(k));
    fill(b, lines);
    // The echo goes to a file that discards it. A string as sink would grow during the sort, and
    // its allocations would be counted too.
    b.screen.file = std::fopen("/dev/null", "w");
    ASSERT_NE(b.screen.file, nullptr);
    std::setvbuf(b.screen.file, nullptr, _IOFBF, 1 << 16);
    std::fputc(' ', b.screen.file); // let stdio make its buffer before counting
    // The setup has to be finished before this reading, and the assertions wait until the
    // difference is taken, since the strings they build allocate as well.
    long before = allocations;
    builder::sortEntries(b);
    long during = allocations - before;
    std::fclose(b.screen.file);
    EXPECT_EQ(during, 0);
    for (int i = 1; i <= builder::maxEntries; ++i)
        ASSERT_EQ(std::string_view(b.entryLines[i]),
                  std::to_string(10000 + i) + " - Station number " + std::to_string(i));
}

} // namespace

namespace {

// The order of the stable insertion sort by neighbour exchanges, the
// reference the builder's order must give exactly.
std::vector<std::pair<double, int>> insertionOrder(std::vector<std::pair<double, int>> entries) {
    // The strict comparison stops at an equal value, which keeps equal entries in their first
    // order: 6, 5, 6 becomes 5, 6, 6 with the first 6 still ahead.
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && entries[j].first < entries[j - 1].first; --j)
            std::swap(entries[j], entries[j - 1]);
    return entries;
}

TEST(OrderByValue, GivesTheInsertionSortsOrderForAnyValues) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int count;
        std::vector<double> values; // drawn from, at random
    } cases[] = {
        {"frequencies with many repeats", 3000, {6000, 9535, 11720, 5005, 7300, 15000, 600}},
        {"negative values, zero and minus zero", 500, {-1, -0.5, 0, -0.0, 0.5, -1e300, 1e-300}},
        {"infinities", 200, {infinity, -infinity, 3, -3, 0}},
        {"fractions close together", 1000, {9535.1, 9535.01, 9535.001, 9535, 9534.999}},
        {"all equal", 3000, {6000}},
        {"one", 1, {1}},
        {"none", 0, {1}},
    };
    // The fixed seed draws the same values on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        builder::BuilderState b;
        std::vector<std::pair<double, int>> entries;
        for (int k = 1; k <= c.count; ++k) {
            double value = c.values[random() % c.values.size()];
            entries.emplace_back(value, k);
            b.entryValues[k] = value;
            b.entryLines[k] = std::to_string(k); // the entry's place in the read-back order
        }
        b.entryCount = c.count;
        builder::orderByValue(b);
        std::vector<std::pair<double, int>> got;
        for (int i = 1; i <= b.entryCount; ++i)
            got.emplace_back(b.entryValues[i], std::stoi(std::string(b.entryLines[i])));
        // The place in each pair exposes a lost stability that values alone would hide. It also
        // tells 0 from -0.0, which compare equal and so must keep their read-back order.
        EXPECT_EQ(got, insertionOrder(entries)) << c.name;
    }
}

} // namespace
