// Printing the schedule: a short header that repeats the program, the
// language and the status line, then every result line as it is held.
#pragma once

#include <string>
#include <vector>

#include "viewer/state.h"

namespace viewer {

inline const std::string printingMessage = " Printing......";

// The lines of the printout, in the PC character set: six header lines, then
// resultLines 1 to resultCount, each whole and filled with blanks to the 75
// columns that the screen shows of it, whichever pages have been viewed.
std::vector<std::string> printoutLines(const ViewerState& v);

// The title of the print job, in the PC character set: the program, the
// language, the schedule file and the search time ("TORV18: English, 31M.LOG,
// 1310 UTC"), so that the spooler's queue says what each printout is.
std::string printJobTitle(const ViewerState& v);

// Selects the broadcasts again when the results are not those of the
// language and search time chosen now, shows " Printing......" and sends the
// printout to the printer. A printer failure goes to the error handler,
// which abandons the rest of it.
Change printSchedule(ViewerState& v);

} // namespace viewer
