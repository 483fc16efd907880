// What a data file's values may be, and the one message that names a damaged file.
#pragma once
#include <string>
#include <vector>

// A range that every real vehicle, train or route lies within, and how a message names it.
struct TBound {
    const char* what;  // "a mass"
    double low;
    double high;
    const char* unit;  // "t"; "" for none
};

bool WithinBound(double value, const TBound& bound);
// The text as a whole number within the bound; false (value untouched) otherwise.
bool WholeWithin(const std::string& text, const TBound& bound, int* value);
// The text as a number within the bound; false (value untouched) otherwise.
bool RealWithin(const std::string& text, const TBound& bound, double* value);
// The text as a number within the bound, whole when whole is set; false (value untouched)
// otherwise.
bool NumberWithin(const std::string& text, const TBound& bound, bool whole, double* value);
// "from <low> to <high>"
std::string BoundLimits(const TBound& bound);
// "from <low> to <high> <unit>"
std::string BoundRange(const TBound& bound);
// "a whole number from <low> to <high>", or "a number ..." when whole is not set.
std::string NumberLimits(const TBound& bound, bool whole);
// "<name>=<text> is not <what> from <low> to <high> <unit>", text being the value as the file
// gives it.
std::string OutsideBound(const std::string& name, const std::string& text, const TBound& bound);
// Why text is not a number within the bound, whole when whole is set: OutsideBound's text, but
// "<name>=<text> is not a whole number from <low> to <high> <unit>" for a number within the bound
// that a whole one is wanted for.
std::string NumberFault(const std::string& name, const std::string& text, const TBound& bound, bool whole);
// "" when value lies within the bound, else OutsideBound's text.
std::string BoundFault(const std::string& name, const std::string& text, double value,
                       const TBound& bound);
// "line <first> <fault>", with " (and N more)" after the number when more lines (numbered from
// 1) hold it.
std::string LinesFault(const std::vector<int>& lines, const std::string& fault);
// "<file> is damaged: <fault>." with each further fault on a line of its own, begun in capitals;
// past the fifth, one line counts the rest. Faults are not empty, and there is at least one.
std::string DamagedFileText(const std::string& file, const std::vector<std::string>& faults);
