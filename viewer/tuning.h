// The radio in the viewer: the middle of the status line says what the radio
// is on and which stations of the results (or of the frequency list) are on
// that frequency, or that the radio failed; the frequency search tunes the
// radio; ] and [ tune it through the frequencies of the results shown. All of
// it reads the radio's last report and never waits for the radio itself.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "viewer/state.h"

namespace viewer {

constexpr int radioFailureSeconds = 5; // a failure stands on the status line this long
constexpr int radioTitleWidth = 47;    // the widest middle part the status line keeps whole
// A radio within this of a listed frequency is taken to be on it.
constexpr double onFrequencyKHz = 0.5;

// Reads TORV_RIG (unset or empty: no radio). Returns "" when there is no
// radio or it names one; otherwise the message that refuses the start.
std::string readRadioSetting(RigAddress& address, bool& wanted);

// Starts the radio's thread for address and hands the radio to the viewer.
void openRadio(ViewerState& v, const RigAddress& address);

// Ends the radio's thread when the viewer ends.
void closeRadio(ViewerState& v);

// The key loop's pass on a clock second asks the radio's thread for a
// reading; further passes in that second ask nothing. A reading that differs
// from the last wakes the key loop's wait, so the next pass shows it.
void askRadioOnTheSecond(ViewerState& v);

// The middle part of the status line while a radio is set: a failure of the
// last 5 seconds, or the radio's frequency with its stations; "" when the key
// and file are to stand there.
std::string radioTitle(ViewerState& v, const console::LocalTime& now);

// The stations of the results on a frequency, in the order of the results.
std::vector<std::string> resultStationsOn(ViewerState& v, double kHz);

// The stations of the frequency list on a frequency, once each; false when
// the list cannot be read.
bool listedStationsOn(const std::string& listName, double kHz, std::vector<std::string>& stations);

// "9740 kHz", "9740.5 kHz".
std::string kilohertzText(double kHz);

// The frequencies of the results, once each, from the lowest.
std::vector<double> resultFrequencies(ViewerState& v);

// The frequency search's Enter: the radio is tuned to the typed frequency.
void tuneToSearchedFrequency(ViewerState& v);

// ] and [: the next higher or lower frequency of the results, wrapping round;
// the page with its first station is to be shown.
Change tuneUpThroughResults(ViewerState& v);
Change tuneDownThroughResults(ViewerState& v);

} // namespace viewer
