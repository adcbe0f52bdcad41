// The viewer's configuration for the imported files: CONFIG.TRV with this
// computer's time zone, the schedule files on F1 to F9 (HELP on the free
// keys), the editor, and the 26 language lines, every setting explained in
// the comments above it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "importer/state.h"

namespace importer {

constexpr int blankDelayMinutes = 10;

// The zone label the viewer shows: the first three characters of the zone's
// abbreviation, filled with blanks to three.
std::string zoneLabelOf(std::string_view abbreviation);

// The viewer's offset for a zone that is utcOffsetSeconds east of UTC: the
// hours added to the local clock to get UTC, in at most three characters
// (the viewer reads no more), so zones with a half or quarter hour get the
// nearest value that fits. exact tells whether it is the zone's own offset.
std::string viewerOffsetOf(long utcOffsetSeconds, bool& exact);

// The text of setting 2 for --utc-offset HOURS: the hours added to the local
// clock to get UTC, a whole or half number written so that the viewer reads
// it whole from its first three characters ("-1", "8", "3.5", "-.5"). False
// for a text that is no such number.
bool fixedOffsetText(const std::string& hours, std::string& text);

// The editor command: VISUAL, else EDITOR, else the first common editor that
// onPath finds; blanks in a row made single (two would end the setting).
// Empty when there is none.
std::string editorCommandOf(const std::function<const char*(const char*)>& environment,
                            const std::function<bool(const std::string&)>& onPath);

// Whether a program of that name is on PATH.
bool programOnPath(const std::string& program);

// This computer's zone, for the first two settings and their comments, and
// its editor.
struct ZoneAndEditor {
    std::string zoneLabel; // three characters: of the zone's standard time
    std::string offset;    // the viewer's number nearest to the standard time
    bool offsetExact = true;
    std::string zoneOffset; // the standard time's own offset, "+0100"
    std::string editor;     // empty: none found
    std::string zoneNow;    // the zone as it is now, "CEST, UTC+0200"
};

// This computer's zone and editor.
ZoneAndEditor zoneAndEditorHere();

// The whole CONFIG.TRV, lines ended with CR LF.
std::string configurationText(const ImporterState& s, const ZoneAndEditor& here,
                              const std::string& listName);

} // namespace importer
