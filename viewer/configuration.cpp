// The configuration file: comment lines (":") and empty lines do not count;
// counting line n gives configLines(n); the last line of the file is never
// used; a value keeps the blank that ends it.
#include "viewer/configuration.h"

#include "viewer/errors.h"

namespace viewer {

std::string configValue(std::string_view line) {
    std::size_t pair = line.find("  ");
    if (pair == std::string_view::npos) return "";
    return std::string(line.substr(0, pair + 1));
}

bool saysTimeZone(std::string_view value) {
    return value.size() == 3 && (value[0] == 'T' || value[0] == 't') &&
           (value[1] == 'Z' || value[1] == 'z') && value[2] == ' ';
}

void readConfiguration(ViewerState& v, const std::string& fileName) {
    common::LineReader reader;
    int code = common::openForReading(reader, fileName);
    if (code != 0) {
        handleError(v, code, stepOpenConfiguration, fileName);
        return;
    }
    std::string line;
    int fileLine = 0;
    int n = 1;
    while (n <= configCount) {
        bool reachedEnd = false;
        code = common::readLine(reader, line, reachedEnd);
        ++fileLine;
        if (code != 0) handleError(v, code, stepReadConfiguration);
        if (reachedEnd) break;
        if (line.empty() || line[0] == ':') continue;
        v.settings.configLines[n] = configValue(line);
        v.settings.configFileLines[n] = fileLine;
        ++n;
    }
}

} // namespace viewer
