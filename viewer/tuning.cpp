/*
 * Turns the radio's last report into the middle text of the status line, and turns key commands or
 * a searched frequency into tuning requests. For the text, a recent failure comes first; otherwise
 * the reported frequency is matched against the result lines and, when none fits, against the
 * frequency list. For tuning, the frequencies of the results are sorted, the neighbour of the
 * reported one is chosen and the page moves to its first station. v.radio is null before openRadio
 * and after closeRadio, and the functions that need it then return early.
 */
#include "viewer/tuning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/files.h"
#include "common/text.h"
#include "viewer/freqsearch.h"
#include "viewer/keyloop.h"
#include "viewer/logload.h"
#include "viewer/pager.h"

namespace viewer {

namespace {

constexpr int secondsPerDay = 24 * 60 * 60;
constexpr int stopWaitMs = 500;      // a radio call still running when the viewer ends
constexpr int listStationColumn = 9; // of an entry line of the frequency list
constexpr double hzPerKHz = 1000;

int secondOfDay(const console::LocalTime& t) {
    return (t.hour * 60 + t.minute) * 60 + t.second;
}

// The limit itself is outside: with 9740 listed, a radio on 9740.4 matches and one on 9740.5 does
// not. Fields of zero or less match nothing.
bool onFrequency(double listed, double kHz) {
    return listed > 0 && std::fabs(listed - kHz) < onFrequencyKHz;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The frequencies of one result line, each field as its number.
template <typename Each> void eachResultFrequency(const std::string& line, Each each) {
    // A line that ends before its first frequency field yields no call at all, and substr cuts a
    // short last field at the line's end.
    std::size_t start = stationNameWidth + stationSeparator.size();
    for (std::size_t at = start; at < line.size(); at += frequencyWidth)
        each(common::numericValue(std::string_view(line).substr(at, frequencyWidth)));
}

// The stations of the frequency list on the radio's frequency: looked up
// when the radio comes to another frequency. False when the list cannot be
// read.
bool lookUpListed(ViewerState& v, double kHz) {
    RadioShown& shown = v.radioShown;
    // A failed lookup is remembered too, so an unreadable list is not opened again on each pass,
    // only when the frequency changes.
    if (shown.listedKHz == kHz) return shown.listReadable;
    shown.listedKHz = kHz;
    shown.listReadable = listedStationsOn(frequencyListFile, kHz, shown.listedStations);
    return shown.listReadable;
}

std::string heardTitle(ViewerState& v, double kHz) {
    std::vector<std::string> stations = resultStationsOn(v, kHz);
    if (stations.empty()) {
        if (!lookUpListed(v, kHz)) return kilohertzText(kHz); // no list: the frequency alone
        stations = v.radioShown.listedStations;
    }
    if (stations.empty()) return ""; // not a listed frequency: the key and file
    return kilohertzText(kHz) + ": " + joined(stations);
}

Change tuneThroughResults(ViewerState& v, int direction) {
    // While help is shown pageTop belongs to the help text, so a result page must not be written
    // to it.
    if (v.radio == nullptr || v.view.helpMode) return Change::nothing;
    std::vector<double> frequencies = resultFrequencies(v);
    if (frequencies.empty()) return Change::nothing;
    RadioReport report = radioReport(*v.radio);
    // The wrap-round target is set first and stands when no neighbour is found. With 6000, 9740
    // and 11800, going up from 11800 finds nothing at or above 11800.5 and lands on 6000. With
    // nothing heard yet, up starts at the lowest and down at the highest.
    double target = direction > 0 ? frequencies.front() : frequencies.back();
    if (report.heard) {
        double kHz = report.frequencyHz / hzPerKHz;
        if (direction > 0) {
            auto next = std::find_if(frequencies.begin(), frequencies.end(),
                                     [&](double f) { return f >= kHz + onFrequencyKHz; });
            if (next != frequencies.end()) target = *next;
        } else {
            auto next = std::find_if(frequencies.rbegin(), frequencies.rend(),
                                     [&](double f) { return f <= kHz - onFrequencyKHz; });
            if (next != frequencies.rend()) target = *next;
        }
    }
    tuneRadio(*v.radio, target * hzPerKHz);
    for (int i = 1; i <= v.results.resultCount; ++i) {
        bool here = false;
        // Exact comparison works here because target is a copy of a number read from these same
        // fields.
        eachResultFrequency(v.results.resultLines[i],
                            [&](double f) { here = here || f == target; });
        if (!here) continue;
        // Integer division rounds down to the top of a page: if a page had 20 lines, result 20
        // would give 0 and result 21 would give 20.
        v.view.pageTop = (i - 1) / pageLines * pageLines;
        break;
    }
    return Change::page;
}

} // namespace

// wanted stays true when a message is returned, so the caller has to test the message before it
// opens the radio.
std::string readRadioSetting(RigAddress& address, bool& wanted) {
    const char* value = std::getenv(radioVariable);
    wanted = value != nullptr && *value != '\0';
    if (!wanted) return "";
    std::string why = parseRigAddress(value, address);
    if (why.empty()) why = checkRigModel(address);
    if (why.empty()) return "";
    // A value with control characters is not echoed onto the terminal.
    std::string name = radioVariable;
    // The start of the reason decides the wording: "holds " leaves the value out, a leading blank
    // continues the sentence after the quoted value, and other reasons follow a colon.
    if (why.rfind("holds ", 0) == 0) return name + " " + why;
    if (why[0] == ' ') return name + " '" + value + "'" + why;
    return name + " '" + value + "': " + why;
}

void openRadio(ViewerState& v, const RigAddress& address) {
    auto* radio = new Radio;
    radio->name = address.text;
    startRadio(*radio, hamlibLink(address, radio->timing.callTimeoutMs));
    v.radio = radio;
    console::wakeOnDescriptor(v.console, radio->reportFd);
}

// The console stops watching the descriptor before the Radio can be deleted. If the thread has not
// stopped in time the Radio stays allocated, since the thread may still use it; v.radio becomes
// null either way.
void closeRadio(ViewerState& v) {
    if (v.radio == nullptr) return;
    console::wakeOnDescriptor(v.console, -1);
    // A thread still in a call to the radio ends with the program.
    if (stopRadio(*v.radio, stopWaitMs)) delete v.radio;
    v.radio = nullptr;
}

void askRadioOnTheSecond(ViewerState& v) {
    if (v.radio == nullptr) return;
    int second = v.view.clockMinute * secondsPerMinute + v.view.clockSecond;
    if (second == v.radioShown.askedAt) return;
    v.radioShown.askedAt = second;
    askForReading(*v.radio);
}

std::string radioTitle(ViewerState& v, const console::LocalTime& now) {
    if (v.radio == nullptr) return "";
    RadioReport report = radioReport(*v.radio);
    RadioShown& shown = v.radioShown;
    // The count is compared, not the text, so the same failure happening again starts a new
    // display time.
    if (report.failureCount != shown.failuresSeen) {
        shown.failuresSeen = report.failureCount;
        shown.failureText = report.failureText;
        shown.failureSince = secondOfDay(now);
    }
    std::string title;
    // Adding a day before the remainder carries the age over midnight: shown at second 86398 and
    // now at second 1, the age is 3.
    if (!shown.failureText.empty() &&
        (secondOfDay(now) - shown.failureSince + secondsPerDay) % secondsPerDay <
            radioFailureSeconds) {
        title = shown.failureText;
    } else {
        // Without this the old text would come back a day later, when the age modulo one day is
        // small again.
        shown.failureText.clear();
        if (report.heard) title = heardTitle(v, report.frequencyHz / hzPerKHz);
    }
    if (title.size() > static_cast<std::size_t>(radioTitleWidth)) title.resize(radioTitleWidth);
    return title;
}

std::vector<std::string> resultStationsOn(ViewerState& v, double kHz) {
    std::vector<std::string> stations;
    for (int i = 1; i <= v.results.resultCount; ++i) {
        const std::string& line = v.results.resultLines[i];
        // One flag for the whole line names a station once even when two of its fields match; a
        // station with two matching lines appears twice.
        bool on = false;
        eachResultFrequency(line, [&](double f) { on = on || onFrequency(f, kHz); });
        if (on) stations.push_back(common::withoutTrailingBlanks(line.substr(0, stationNameWidth)));
    }
    return stations;
}

bool listedStationsOn(const std::string& listName, double kHz, std::vector<std::string>& stations) {
    stations.clear();
    common::LineReader reader;
    if (common::openForReading(reader, listName) != 0) return false;
    std::string line;
    bool reachedEnd = false;
    while (!reachedEnd && common::readLine(reader, line, reachedEnd) == 0) {
        double listed = common::numericValue(line);
        if (listed >= kHz + onFrequencyKHz) break; // the list is sorted
        // The length test also keeps substr below from starting beyond the end of a short line,
        // which would throw.
        if (!onFrequency(listed, kHz) || line.size() < listStationColumn) continue;
        std::string name = common::withoutTrailingBlanks(line.substr(listStationColumn - 1));
        if (std::find(stations.begin(), stations.end(), name) == stations.end())
            stations.push_back(name);
    }
    common::closeReader(reader);
    return true;
}

std::string kilohertzText(double kHz) {
    char text[48];
    // The test for a whole number is exact, so 9740.04 takes the other branch and reads "9740.0
    // kHz".
    if (kHz == std::floor(kHz)) {
        std::snprintf(text, sizeof text, "%.0f kHz", kHz);
    } else {
        std::snprintf(text, sizeof text, "%.1f kHz", kHz);
    }
    return text;
}

std::vector<double> resultFrequencies(ViewerState& v) {
    std::vector<double> frequencies;
    for (int i = 1; i <= v.results.resultCount; ++i)
        eachResultFrequency(v.results.resultLines[i], [&](double f) {
            if (f > 0) frequencies.push_back(f);
        });
    // unique drops only adjacent repeats, so the sort must come first; tuneThroughResults also
    // relies on the ascending order for its search and its wrap.
    std::sort(frequencies.begin(), frequencies.end());
    frequencies.erase(std::unique(frequencies.begin(), frequencies.end()), frequencies.end());
    return frequencies;
}

void tuneToSearchedFrequency(ViewerState& v) {
    // Written as !(value > 0), the test turns away NaN as well as zero and negative numbers;
    // isfinite turns away infinity.
    if (v.radio == nullptr || !(v.search.searchValue > 0) || !std::isfinite(v.search.searchValue))
        return;
    tuneRadio(*v.radio, static_cast<double>(v.search.searchValue) * hzPerKHz);
}

Change tuneUpThroughResults(ViewerState& v) {
    return tuneThroughResults(v, +1);
}

Change tuneDownThroughResults(ViewerState& v) {
    return tuneThroughResults(v, -1);
}

} // namespace viewer
