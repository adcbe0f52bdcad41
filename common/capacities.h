// What one program holds of what another makes: the importer plans its
// schedule files and the builder's list within these, and the viewer and the
// builder size their tables by them.
#pragma once

namespace common {

// Stations on the air at once in one language that the viewer pages through
// (five pages of 20 result lines).
constexpr int maxPagedResults = 100;

// Station and frequency lines of one block that the viewer holds; the block
// end line takes one slot more.
constexpr int maxBlockLines = 198;

// Frequencies on the air at once that one result line of the viewer shows.
constexpr int maxOnAirInLine = 8;

// Entries of the frequency list that the builder makes.
constexpr int maxListEntries = 3000;

} // namespace common
