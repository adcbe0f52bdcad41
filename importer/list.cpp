#include "importer/list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

#include "common/files.h"
#include "importer/names.h"
#include "importer/utility.h"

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
    fieldTarget,
    fieldRemarks,
    fieldPersistence,
    fieldStart,
    fieldStop
};

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void leaveOut(ImporterState& s, LeftOut reason) {
    ++s.leftOut[static_cast<int>(reason)];
}

void badRow(ImporterState& s, int line, std::string reason) {
    leaveOut(s, LeftOut::badRow);
    s.badRows.push_back({line, std::move(reason)});
}

// Whether the row has the list's fields (more only when they are empty).
bool hasListFields(ImporterState& s, const std::vector<std::string_view>& fields, int line) {
    bool extraFilled = false;
    for (std::size_t k = listFieldCount; k < fields.size(); ++k)
        if (!trimmed(fields[k]).empty()) extraFilled = true;
    if (fields.size() < listFieldCount || extraFilled) {
        badRow(s, line,
               std::to_string(fields.size()) + " fields, not " + std::to_string(listFieldCount));
        return false;
    }
    return true;
}

// The frequency and its field; false (the row refused) when either fails.
bool takeFrequency(ImporterState& s, const std::vector<std::string_view>& fields, Broadcast& b) {
    std::string_view khzText = trimmed(fields[fieldKhz]);
    if (!khzOf(khzText, b.khz)) {
        badRow(s, b.line, "frequency \"" + listTextToCp437(khzText) + "\" is not a number of kHz");
        return false;
    }
    b.frequencyField = frequencyFieldOf(b.khz);
    if (b.frequencyField.empty()) {
        badRow(s, b.line,
               "frequency " + std::string(khzText) + " kHz does not fit the frequency field");
        return false;
    }
    return true;
}

// The half hours, days and dates of the row, read once for all the rows that
// give them alike; false (the row refused) when the time is no range.
bool takeWhen(ImporterState& s, const std::vector<std::string_view>& fields, Broadcast& b) {
    std::string_view time = trimmed(fields[fieldTime]);
    std::string daysKey = std::string(time) + ';' + std::string(fields[fieldDays]) + ';' +
                          std::string(fields[fieldStart]) + ';' + std::string(fields[fieldStop]);
    auto when = s.rowDays.find(daysKey);
    if (when == s.rowDays.end()) {
        RowDays d;
        if (!daySlotsOfTimeRange(time, d.time)) {
            badRow(s, b.line, "time \"" + listTextToCp437(time) + "\" is not a range HHMM-HHMM");
            return false;
        }
        d.daysText = listTextToCp437(trimmed(fields[fieldDays]));
        d.days = dayRuleOf(fields[fieldDays]);
        d.limitsRead = dateLimitsOf(fields[fieldStart], fields[fieldStop], d.limits);
        d.limitsText = listTextToCp437(trimmed(fields[fieldStart])) + "-" +
                       listTextToCp437(trimmed(fields[fieldStop]));
        when = s.rowDays.emplace(std::move(daysKey), std::move(d)).first;
    }
    b.when = &when->second;
    b.slots = b.when->time.sameDay | b.when->time.nextDay;
    return true;
}

// The station's whole name, its country and target; false (the row refused)
// when it has no name.
bool takeStation(ImporterState& s, const std::vector<std::string_view>& fields,
                 const std::string& listName, Broadcast& b) {
    b.fullName = fullStationName(listName);
    if (b.fullName.empty()) {
        badRow(s, b.line, "no station name");
        return false;
    }
    b.country = withoutEndMarker(listTextToCp437(trimmed(fields[fieldCountry])));
    b.target = std::string(trimmed(fields[fieldTarget]));
    return true;
}

// The language codes kept; false when the row is left out for its languages.
// Utility codes stand for no language a listener picks, and a utility
// station told by its name and band is none either; with --utility they are
// kept as one more language. Codes in the PC character set too: they end up
// in language names.
bool takeLanguages(ImporterState& s, const std::vector<std::string_view>& fields,
                   const std::string& listName, Broadcast& b) {
    const Options& o = s.options;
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
    if (anyCode && isUtilityStation(listName, b.khz)) {
        s.utilityStations.insert(&b.fullName.str());
        if (!o.utility) {
            leaveOut(s, LeftOut::utility);
            return false;
        }
        kept.assign(1, std::string(utilityStationCode));
    }
    if (kept.empty()) {
        leaveOut(s, anyCode && anyUtility ? LeftOut::utility : LeftOut::noLanguage);
        return false;
    }
    b.languageCodes = std::move(kept);
    return true;
}

// Takes one row: a broadcast kept, or a reason for leaving it out.
void takeRow(ImporterState& s, std::string_view row, int lineNumber) {
    ++s.rowsRead;
    std::vector<std::string_view> fields = splitFields(row);
    if (!hasListFields(s, fields, lineNumber)) return;
    Broadcast b;
    b.line = lineNumber;
    if (!takeFrequency(s, fields, b) || !takeWhen(s, fields, b)) return;
    std::string listName = listTextToCp437(fields[fieldStation]);
    if (!takeStation(s, fields, listName, b)) return;
    if (!takeLanguages(s, fields, listName, b)) return;
    s.broadcasts.push_back(std::move(b));
}

// A utility station told by its name and band on one of its frequencies is
// one on all of them: a coast station's rows outside the mobile bands
// ("Tallinn Radio" on 3310 kHz) go with the others.
void takeUtilityStationsWhole(ImporterState& s) {
    if (s.utilityStations.empty()) return;
    bool keep = s.options.utility;
    auto isUtility = [&](const Broadcast& b) {
        return s.utilityStations.count(&b.fullName.str()) > 0;
    };
    if (keep) {
        for (Broadcast& b : s.broadcasts)
            if (isUtility(b)) b.languageCodes = {std::string(utilityStationCode)};
        return;
    }
    auto end = std::remove_if(s.broadcasts.begin(), s.broadcasts.end(), isUtility);
    s.leftOut[static_cast<int>(LeftOut::utility)] +=
        static_cast<int>(std::distance(end, s.broadcasts.end()));
    s.broadcasts.erase(end, s.broadcasts.end());
}

// Why a broadcast is not on the air on the day imported, or LeftOut::count
// when it is; its half hours of that day go into slots.
LeftOut dayOf(const Options& o, Broadcast& b) {
    const RowDays& d = *b.when;
    if (o.dayChoice == DayChoice::any) {
        b.slots = d.time.sameDay | d.time.nextDay;
        return LeftOut::count;
    }
    if (d.days.form == DayForm::malformed || (o.dayChoice == DayChoice::date && !d.limitsRead))
        return LeftOut::badRow;
    if (d.days.form == DayForm::irregular && !o.irregular) return LeftOut::irregular;
    // The hours before midnight belong to the day the broadcast starts, those
    // after it to the next day: the day imported gets the first of its own
    // broadcasts and the second of those that started the day before.
    bool today, yesterday, todayByDays, yesterdayByDays;
    if (o.dayChoice == DayChoice::weekday) {
        today = todayByDays = onWeekday(d.days, o.weekday, o.irregular);
        yesterday = yesterdayByDays = onWeekday(d.days, (o.weekday + 6) % 7, o.irregular);
    } else {
        todayByDays = onDate(d.days, o.date, o.irregular);
        yesterdayByDays = onDate(d.days, o.date - 1, o.irregular);
        today = todayByDays && withinLimits(d.limits, o.date);
        yesterday = yesterdayByDays && withinLimits(d.limits, o.date - 1);
    }
    b.slots.reset();
    if (today) b.slots |= d.time.sameDay;
    if (yesterday) b.slots |= d.time.nextDay;
    if (b.slots.any()) return LeftOut::count;
    bool byDays =
        (todayByDays && d.time.sameDay.any()) || (yesterdayByDays && d.time.nextDay.any());
    return byDays ? LeftOut::outsideDates : LeftOut::dayFilter;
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
    DaySlots day;
    bool read = daySlotsOfTimeRange(text, day);
    slots = day.sameDay | day.nextDay;
    return read;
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
    takeUtilityStationsWhole(s);
    nameStations(s);
    if (!header) {
        message = path + " is not an EiBi schedule list: its first line must name the fields " +
                  "kHz;Time(UTC);Days;ITU;Station;Lng;Target;Remarks;P;Start;Stop";
        return false;
    }
    return true;
}

void nameStations(ImporterState& s) {
    // Each whole name once, read where the broadcasts share it; the field
    // goes into the pool beside it.
    std::vector<std::string_view> fullNames;
    std::unordered_map<const std::string*, std::uint32_t> indexOf;
    for (const Broadcast& b : s.broadcasts)
        if (indexOf.emplace(&b.fullName.str(), static_cast<std::uint32_t>(fullNames.size())).second)
            fullNames.push_back(b.fullName.str());
    std::vector<SharedText> fields;
    {
        std::vector<std::string> texts = distinctStationFields(fullNames);
        fields.reserve(texts.size());
        for (const std::string& text : texts)
            fields.emplace_back(text);
    }
    for (Broadcast& b : s.broadcasts)
        b.stationName = fields[indexOf.at(&b.fullName.str())];
}

void keepTheDay(ImporterState& s) {
    const Options& o = s.options;
    // The kept ones move up in place: a second copy of the list would double
    // the run's memory.
    std::size_t kept = 0;
    for (Broadcast& b : s.broadcasts) {
        if (o.khzFilter && (b.khz < o.lowKhz || b.khz > o.highKhz)) {
            leaveOut(s, LeftOut::outsideKhz);
            continue;
        }
        LeftOut reason = dayOf(o, b);
        if (reason == LeftOut::badRow) {
            badRow(s, b.line,
                   b.when->days.form == DayForm::malformed
                       ? "days \"" + b.when->daysText + "\" cannot be read"
                       : "Start and Stop \"" + b.when->limitsText + "\" are no dates DDMM");
            continue;
        }
        if (reason != LeftOut::count) {
            leaveOut(s, reason);
            continue;
        }
        Broadcast& place = s.broadcasts[kept++];
        if (&place != &b) place = std::move(b);
    }
    s.broadcasts.resize(kept);
    std::stable_sort(s.badRows.begin(), s.badRows.end(),
                     [](const BadRow& a, const BadRow& b) { return a.line < b.line; });
}

} // namespace importer
