#include "importer/list.h"

#include <array>
#include <cstdlib>

#include "common/files.h"
#include "importer/names.h"

namespace importer {

namespace {

constexpr std::array<std::string_view, listFieldCount> fieldNames = {
    "kHz", "Time(UTC)", "Days", "ITU", "Station", "Lng", "Target", "Remarks", "P", "Start", "Stop"};

enum Field {
    fieldKhz,
    fieldTime,
    fieldDays,
    fieldCountry,
    fieldStation,
    fieldLanguage,
    fieldTarget
};

constexpr std::array<std::string_view, 7> dayNames = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
constexpr int minutesPerDay = 24 * 60;
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr int minutesPerSlot = 30;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The weekday named at the start of text, or -1.
int dayAt(std::string_view text) {
    for (int d = 0; d < 7; ++d)
        if (text.substr(0, 2) == dayNames[d]) return d;
    return -1;
}

// Minutes of "HHMM", or -1; allowAllDay admits "2400".
int minutesOf(std::string_view text, bool allowAllDay) {
    for (char c : text)
        if (!isDigit(c)) return -1;
    int hours = (text[0] - '0') * 10 + (text[1] - '0');
    int minutes = (text[2] - '0') * 10 + (text[3] - '0');
    if (minutes > 59) return -1;
    if (hours == 24 && minutes == 0 && allowAllDay) return minutesPerDay;
    if (hours > 23) return -1;
    return hours * 60 + minutes;
}

void markRange(Slots& slots, int from, int to) {
    for (int s = 0; s < halfHours; ++s)
        if (s * minutesPerSlot < to && (s + 1) * minutesPerSlot > from) slots.set(s);
}

void leaveOut(ImporterState& s, LeftOut reason) {
    ++s.leftOut[static_cast<int>(reason)];
}

void badRow(ImporterState& s, int line, std::string reason) {
    leaveOut(s, LeftOut::badRow);
    s.badRows.push_back({line, std::move(reason)});
}

// Takes one row: a broadcast kept, or a reason for leaving it out.
void takeRow(ImporterState& s, std::string_view row, int lineNumber) {
    ++s.rowsRead;
    std::vector<std::string_view> fields = splitFields(row);
    bool extraFilled = false;
    for (std::size_t k = listFieldCount; k < fields.size(); ++k)
        if (!trimmed(fields[k]).empty()) extraFilled = true;
    if (fields.size() < listFieldCount || extraFilled) {
        badRow(s, lineNumber,
               std::to_string(fields.size()) + " fields, not " + std::to_string(listFieldCount));
        return;
    }
    Broadcast b;
    b.line = lineNumber;
    std::string_view khzText = trimmed(fields[fieldKhz]);
    if (!khzOf(khzText, b.khz)) {
        badRow(s, lineNumber,
               "frequency \"" + listTextToCp437(khzText) + "\" is not a number of kHz");
        return;
    }
    b.frequencyField = frequencyFieldOf(b.khz);
    if (b.frequencyField.empty()) {
        badRow(s, lineNumber,
               "frequency " + std::string(khzText) + " kHz does not fit the frequency field");
        return;
    }
    std::string_view time = trimmed(fields[fieldTime]);
    if (!slotsOfTimeRange(time, b.slots)) {
        badRow(s, lineNumber, "time \"" + listTextToCp437(time) + "\" is not a range HHMM-HHMM");
        return;
    }
    b.stationName = readableStationName(listTextToCp437(fields[fieldStation]));
    if (b.stationName.empty()) {
        badRow(s, lineNumber, "no station name");
        return;
    }
    b.country = withoutEndMarker(listTextToCp437(trimmed(fields[fieldCountry])));
    b.target = std::string(trimmed(fields[fieldTarget]));

    const Options& o = s.options;
    if (o.khzFilter && (b.khz < o.lowKhz || b.khz > o.highKhz)) {
        leaveOut(s, LeftOut::outsideKhz);
        return;
    }
    // Utility codes stand for no language a listener picks; with --utility
    // they are kept as one more language.
    // Codes in the PC character set too: they end up in language names.
    std::vector<std::string> codes = languageCodesOf(listTextToCp437(fields[fieldLanguage]));
    bool anyCode = !codes.empty();
    bool anyUtility = false;
    std::vector<std::string> kept;
    for (std::string& code : codes) {
        if (isUtilityCode(code)) {
            anyUtility = true;
            if (!o.utility) continue;
        }
        kept.push_back(std::move(code));
    }
    if (kept.empty()) {
        leaveOut(s, anyCode && anyUtility ? LeftOut::utility : LeftOut::noLanguage);
        return;
    }
    if (o.dayFilter && !weekdaysOf(trimmed(fields[fieldDays])).test(o.weekday)) {
        leaveOut(s, LeftOut::dayFilter);
        return;
    }
    b.languageCodes = std::move(kept);
    s.broadcasts.push_back(std::move(b));
}

} // namespace

bool isListHeader(std::string_view line) {
    std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < listFieldCount) return false;
    for (int k = 0; k < listFieldCount; ++k) {
        std::string_view field = trimmed(fields[k]);
        std::size_t colon = field.find(':');
        if (field.substr(0, colon) != fieldNames[k]) return false;
    }
    return true;
}

std::vector<std::string_view> splitFields(std::string_view row) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t semicolon = row.find(';', start);
        if (semicolon == std::string_view::npos) {
            fields.push_back(row.substr(start));
            return fields;
        }
        fields.push_back(row.substr(start, semicolon - start));
        start = semicolon + 1;
    }
}

bool slotsOfTimeRange(std::string_view text, Slots& slots) {
    slots.reset();
    if (text.size() != 9 || text[4] != '-') return false;
    int from = minutesOf(text.substr(0, 4), false);
    int to = minutesOf(text.substr(5, 4), true);
    if (from < 0 || to < 0) return false;
    if (to > from) {
        markRange(slots, from, to);
    } else if (to == from) {
        slots.set(); // once round the clock
    } else {
        markRange(slots, from, minutesPerDay);
        markRange(slots, 0, to);
    }
    return true;
}

std::bitset<7> weekdaysOf(std::string_view days) {
    std::bitset<7> set;
    if (days.empty()) return set.set();
    bool allDigits = true;
    for (char c : days)
        if (c < '1' || c > '7') allDigits = false;
    if (allDigits) {
        for (char c : days)
            set.set(c - '1');
        return set;
    }
    for (std::size_t i = 0; i < days.size();) {
        int day = dayAt(days.substr(i));
        if (day < 0) {
            ++i;
            continue;
        }
        i += 2;
        int last = day;
        if (i < days.size() && days[i] == '-') {
            int end = dayAt(days.substr(i + 1));
            if (end >= 0) {
                last = end;
                i += 3;
            }
        }
        for (int d = day;; d = (d + 1) % 7) {
            set.set(d);
            if (d == last) break;
        }
    }
    return set;
}

bool khzOf(std::string_view text, double& khz) {
    bool digits = false, point = false;
    for (char c : text) {
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    khz = std::strtod(std::string(text).c_str(), nullptr);
    return khz > 0;
}

std::vector<std::string> languageCodesOf(std::string_view text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        std::string_view code = trimmed(text.substr(start, comma - start));
        if (!code.empty()) codes.emplace_back(code);
        if (comma == std::string_view::npos) return codes;
        start = comma + 1;
    }
}

bool isUtilityCode(std::string_view code) {
    return !code.empty() && code[0] == '-';
}

bool readList(ImporterState& s, std::string& message) {
    common::LineReader reader;
    // A row is read whatever its length: a long field is cut (no field the
    // importer uses is anywhere near the limit) and the fields after it kept.
    reader.fieldSeparator = ';';
    reader.fieldLimit = longestListField;
    const std::string& path = s.options.listPath;
    if (int failure = common::openForReading(reader, path)) {
        message = "cannot open " + path + ": " + common::reasonOf(failure, reader.systemError);
        return false;
    }
    std::string line;
    bool reachedEnd = false;
    int lineNumber = 0;
    bool header = false;
    int failure = 0;
    while ((failure = common::readLine(reader, line, reachedEnd)) == 0) {
        ++lineNumber;
        if (lineNumber == 1) {
            // A list saved again as UTF-8 may begin with a byte order mark.
            if (line.rfind(utf8ByteOrderMark, 0) == 0) line.erase(0, utf8ByteOrderMark.size());
            header = isListHeader(line);
            if (!header) break;
        } else if (!trimmed(line).empty()) {
            takeRow(s, line, lineNumber);
        }
        if (reachedEnd) break;
    }
    common::closeReader(reader);
    // A read that fails is no end of the list: what was read is not the list.
    if (failure && failure != common::failPastEnd) {
        message = "cannot read " + path + ": " + common::reasonOf(failure, reader.systemError) +
                  "; no file was written";
        return false;
    }
    if (!header) {
        message = path + " is not an EiBi schedule list: its first line must name the fields " +
                  "kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop";
        return false;
    }
    return true;
}

} // namespace importer
