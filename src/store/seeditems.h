#pragma once
// The two items the program writes itself into a new default category: the maker's home page and catalogue.

#include <QStringList>

class Clock;

namespace seeditems {
// The first wording of the home page's description is written on a first run, the second by every later
// re-creation of a missing category file.
enum class Wording { FirstRun, Recreated };

// The two seed lines, without the closing "!"; each date read from the clock separately.
QStringList lines(Wording wording, Clock& clock);

inline const QString defaultCategory = QStringLiteral("~default");
} // namespace seeditems
