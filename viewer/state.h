// The viewer's state: a few plain structs, each written by the file of its
// work, gathered in ViewerState, every value with its start value. The
// scratch of one operation lives in its locals. Tables that the viewer
// numbers from 1 keep that numbering: slot 0 of each array is unused.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/capacities.h"
#include "common/configuration.h"
#include "common/files.h"
#include "console/console.h"
#include "viewer/radio.h"

namespace viewer {

constexpr int configCount = common::settingCount; // values read from the configuration file
constexpr int languageCount = common::languageLetterCount; // language letters A to Z
constexpr int resultCapacity = 120;                        // slots of resultLines
constexpr int logCapacity = common::maxBlockLines + 2;     // slots of logLines; 1 to 199 are used
constexpr int maxShownLines = common::maxPagedResults;     // result lines that can be paged
constexpr int helpCapacity = 65;                           // slots of helpLines
constexpr int builtInHelpLines = 60;
constexpr int lastColumnIndex = 80;   // columnTime covers columns 0 to 80
constexpr double noColumnTime = -1;   // a column that stands for no half hour
constexpr int searchWindowSlots = 10; // lines of the frequency search box

// Box characters and other special characters of the PC character set.
inline constexpr const char* boxTopLeft = "\xC9";      // ╔
inline constexpr const char* boxTopRight = "\xBB";     // ╗
inline constexpr const char* boxBottomLeft = "\xC8";   // ╚
inline constexpr const char* boxBottomRight = "\xBC";  // ╝
inline constexpr const char* boxHorizontal = "\xCD";   // ═
inline constexpr const char* boxVertical = "\xBA";     // ║
inline constexpr const char* tagLeft = "\xB5";         // ╡
inline constexpr const char* tagRight = "\xC6";        // ╞
inline constexpr const char* currentFileMark = "\xAF"; // »

// Fixed texts.
inline const std::string versionText = "TORV ver. 1.8";
inline const std::string frameTitle = std::string(tagLeft) + " " + versionText + " " + tagRight;
inline const std::string creditLine =
    std::string(tagLeft) + " Shortwave schedules by the half hour, UTC " + tagRight;
inline const std::string loadingTitle = " Loading ";
inline const std::string updatingTitle = " Updating ";
inline const std::string fileMessageStart = " File ";
inline const std::string fileMessageEnd = " Not found.....";
inline const std::string initializingMessage = "Initializing.....";
inline const std::string exitHint = "ESCape to Exit";
inline const std::string helpHint = "  INSert for Help";
// The message line while the help view opens: 31 blanks, "-- HELP --", 23
// blanks, "ESC to Exit".
inline const std::string helpBanner =
    std::string(31, ' ') + "-- HELP --" + std::string(23, ' ') + "ESC to Exit";

// The half hour that each column of a frequency line stands for.
using ColumnTimes = std::array<double, lastColumnIndex + 1>;

// What the monitor shows: the working page, the black page, or the black
// page with the status line that the clock phase of each minute brings.
enum class ScreenState { normal, blanked, blankedClock };

// What a command changed that it has not shown itself, for the key loop to
// show once the command has run: nothing, the page at pageTop (results or
// help), the whole view (which a box or a child program covered, or help
// left), the results, to be selected anew, or the results just selected, to
// be shown from their first page.
enum class Change { nothing, page, view, results, selected };

// The settings fixed at start-up: the configuration and what is derived
// from it (startup.cpp, configuration.cpp, logload.cpp's columnTime).
struct Settings {
    std::array<std::string, configCount + 1> configLines;
    std::array<int, configCount + 1> configFileLines{}; // file line of each value, for messages
    std::array<std::string, languageCount + 1> languageNames;
    ColumnTimes columnTime{};
    double utcOffset = 0;
    // Setting 1 or 2 says TZ: the label is the zone's abbreviation of each
    // clock reading, and UTC is the moment of each reading, both from the C
    // library, instead of the fixed label and number.
    bool zoneLabelFromClock = false;
    bool utcFromClock = false;
    double blankDelayMinutes = 0;
};

// The search time and the snapshot that tells whether the results are still
// those of the clock and the settings (searchtime.cpp, logload.cpp).
struct SearchTime {
    double timeShift = 0;
    double shownShift = 0;      // the shift of resultLines; 30 forces a new selection
    bool redrawPending = false; // select again even when the shift is unchanged
    double searchHour = 0;
    int snapshotHour = 0;
    int snapshotHalfHour = 0;
    std::string snapshotLetter;
    int selectedHalfHour = 0; // the clock's half hour (0 to 47) of the last selection or refresh
    std::string dayTag;
    std::string searchTimeText;
    std::string shiftLabel;
};

// The file shown, the language chosen and the broadcasts selected from them
// (logload.cpp; the letter keys choose the language).
struct Results {
    std::string logFileName;
    std::string languageLetter;
    std::string languageName;
    std::string editorCommand;
    std::array<std::string, resultCapacity + 1> resultLines;
    int resultCount = 0;
    bool anyOnAir = false;      // a frequency on the air was found in the last load
    double selectedHour = -1;   // the searchHour that resultLines were selected for
    std::string selectedLetter; // and the language letter
    std::array<std::string, logCapacity + 1> logLines; // the block being read; kept for its buffers
};

// What the screen shows: the view, its page, the texts of the frame and of
// row 24 (keyloop.cpp, screen.cpp, pager.cpp, help.cpp).
struct View {
    bool displayStarted = false;   // the first result page has been shown
    bool startupFrameDone = false; // the start-up frame is drawn: no more credit line
    bool helpMode = false;         // the help view is shown, not the schedule
    ScreenState screenState = ScreenState::normal;
    bool resultShown = false; // a result page has been shown since the last load began
    int pageTop = 0;
    int lastLine = 0;
    int pageDirection = 0; // of the next Enter: 1 forward, 0 back
    int savedPageTop = 0;  // the schedule's pageTop while help is shown
    std::string pageMarker;
    std::array<std::string, helpCapacity + 1> helpLines;
    int helpLineCount = builtInHelpLines;
    std::string statusMessage = initializingMessage;
    std::string titleText;
    std::string zoneLabel;
    std::string languageTag;
    std::string statusLine;
    int clockMinute = 0;
    int clockSecond = 0;
};

// The frequency search (freqsearch.cpp).
struct FrequencySearch {
    std::string frequencyListName;
    std::string searchText;
    float searchValue = 0;
    bool matchSeen = false; // the place of searchValue in the list has been found
    std::array<std::string, searchWindowSlots + 1> searchWindow;
};

// The radio as the status line shows it: the failure being reported, and the
// stations of the frequency list on the radio's frequency, looked up once
// for each frequency the radio is on (tuning.cpp).
struct RadioShown {
    int askedAt = -1; // the clock second (minute * 60 + second) a reading was last asked on
    int failuresSeen = 0;
    int failureSince = 0; // second of the day the failure was first shown
    std::string failureText;
    double listedKHz = -1;
    bool listReadable = false;
    std::vector<std::string> listedStations;
};

// The key loop's key and its counts (keyloop.cpp).
struct KeyLoop {
    std::string keyText;
    int idleMinutes = 0;
    int idleTickSecond = 0;
    int refreshMinute = 0;
};

struct ViewerState {
    console::Console console;
    Settings settings;
    SearchTime searchTime;
    Results results;
    View view;
    FrequencySearch search;
    KeyLoop keys;
    bool printerFailed = false; // a printer failure is being reported (errors.cpp)
    // The radio, when TORV_RIG names one; without it the viewer never
    // mentions a radio (tuning.cpp).
    Radio* radio = nullptr;
    RadioShown radioShown;
};

} // namespace viewer
