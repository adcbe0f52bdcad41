/*
 * Classifies schedule lines by their first byte and converts between fixed columns and separate
 * fields. Reading and writing both place cells through cellColumn, so a line built by
 * frequencyLineText gives the same cells back through cellOf.
 */
#include "common/schedule.h"

#include "common/text.h"

namespace common {

namespace {

constexpr unsigned char lastFrequencyCode = 57; // codes below ":" begin frequency lines
constexpr unsigned char lastOtherCode = 64;     // codes above "@" begin station lines

} // namespace

LineKind lineKind(std::string_view line) {
    if (line.empty()) return LineKind::empty;
    // Unsigned, so that bytes above 127 count as station lines instead of turning negative and
    // passing for frequencies.
    auto code = static_cast<unsigned char>(line[0]);
    if (code == ':') return LineKind::comment;
    // Tested before the station range, because "~" has code 126 and would otherwise be taken for a
    // station.
    if (code == blockEndLine[0]) return LineKind::blockEnd;
    if (code > lastOtherCode) return LineKind::station;
    if (code <= lastFrequencyCode) return LineKind::frequency;
    return LineKind::other;
}

bool endsFrequencyLines(LineKind kind) {
    return kind == LineKind::station || kind == LineKind::blockEnd;
}

bool beginsWithBlank(std::string_view line) {
    return !line.empty() && line[0] == ' ';
}

std::string stationNameField(std::string_view stationLine) {
    std::string field;
    assignStationNameField(field, stationLine);
    return field;
}

void assignStationNameField(std::string& field, std::string_view stationLine) {
    field.assign(stationLine.substr(0, stationFieldWidth));
    // Pads a short name and leaves a full one alone, so the field is 21 bytes even for an empty
    // line.
    field.resize(stationFieldWidth, ' ');
}

std::string frequencyField(std::string_view frequencyLine) {
    return fixedField(frequencyLine, frequencyFieldWidth);
}

char cellOf(std::string_view frequencyLine, int halfHour) {
    // Half hour 3 (01:30) gives 8 + 1 * 3 + 1 = column 12, which is index 11.
    auto column = static_cast<std::size_t>(cellColumn(halfHour));
    return column <= frequencyLine.size() ? frequencyLine[column - 1] : ' ';
}

std::string frequencyLineText(std::string_view frequency, std::string_view cells) {
    std::string text(static_cast<std::size_t>(lastGridColumn), ' ');
    text.replace(0, frequencyFieldWidth, fixedField(frequency, frequencyFieldWidth));
    // Cells beyond the 48th are dropped, which keeps the index inside the 78 columns; missing ones
    // stay blank.
    for (std::size_t s = 0; s < cells.size() && s < halfHoursOfDay; ++s)
        text[static_cast<std::size_t>(cellColumn(static_cast<int>(s))) - 1] = cells[s];
    return text;
}

bool holdsEndMarker(std::string_view line) {
    return line.find(endMarker) != std::string_view::npos;
}

} // namespace common
