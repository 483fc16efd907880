// What a data file's values may be, and the one message that names a damaged file.
#include "app/data_faults.h"

#include <cctype>

#include "platform/numbers.h"

namespace {

// How many faults DamagedFileText writes out one by one; any past this count are summed up in one
// closing line.
constexpr size_t kFaultsShown = 5;

// The text followed by the bound's unit, when it has one.
std::string WithUnit(std::string text, const TBound& bound)
{
    // An empty unit adds nothing, so the text gets no trailing space.
    if (*bound.unit)
        text += std::string(" ") + bound.unit;
    return text;
}

}  // namespace

bool WithinBound(double value, const TBound& bound)
{
    // Both ends count as inside. A NaN value fails both comparisons, so it lies outside every
    // bound.
    return value >= bound.low && value <= bound.high;
}

bool WholeWithin(const std::string& text, const TBound& bound, int* value)
{
    long whole = 0;
    // The parsed long is checked against the bound before it is narrowed to int, so *value is only
    // written for a number within the bound.
    if (!plat_parse_int(text, &whole) || !WithinBound(double(whole), bound))
        return false;
    *value = int(whole);
    return true;
}

bool RealWithin(const std::string& text, const TBound& bound, double* value)
{
    double real = 0.0;
    if (!plat_parse_double(text, &real) || !WithinBound(real, bound))
        return false;
    *value = real;
    return true;
}

bool NumberWithin(const std::string& text, const TBound& bound, bool whole, double* value)
{
    if (!whole)
        return RealWithin(text, bound, value);
    int number = 0;
    if (!WholeWithin(text, bound, &number))
        return false;
    *value = number;
    return true;
}

std::string BoundLimits(const TBound& bound)
{
    // Written as a file would write them: 2000, 0.1, 1000000000.
    return plat_format("from %.15g to %.15g", bound.low, bound.high);
}

std::string BoundRange(const TBound& bound)
{
    return WithUnit(BoundLimits(bound), bound);
}

std::string NumberLimits(const TBound& bound, bool whole)
{
    // No unit is added here; NumberFault appends the unit through WithUnit.
    return std::string(whole ? "a whole number " : "a number ") + BoundLimits(bound);
}

std::string OutsideBound(const std::string& name, const std::string& text, const TBound& bound)
{
    return name + "=" + text + " is not " + bound.what + " " + BoundRange(bound);
}

std::string NumberFault(const std::string& name, const std::string& text, const TBound& bound, bool whole)
{
    double real = 0.0;
    // With whole set, text such as "2.5" that parses as a real within the bound fails only for not
    // being whole, and the message says so. Text that is not a number at all, or lies outside the
    // bound, gets OutsideBound's range message.
    if (whole && RealWithin(text, bound, &real))
        return WithUnit(name + "=" + text + " is not " + NumberLimits(bound, true), bound);
    return OutsideBound(name, text, bound);
}

std::string BoundFault(const std::string& name, const std::string& text, double value,
                       const TBound& bound)
{
    return WithinBound(value, bound) ? "" : OutsideBound(name, text, bound);
}

std::string LinesFault(const std::vector<int>& lines, const std::string& fault)
{
    std::string text = "line " + std::to_string(lines.front());
    if (lines.size() > 1)
        text += " (and " + std::to_string(lines.size() - 1) + " more)";
    return text + " " + fault;
}

std::string DamagedFileText(const std::string& file, const std::vector<std::string>& faults)
{
    std::string text = file + " is damaged: " + faults.front() + ".";
    // With seven faults, the first follows the colon, faults 2 to 5 each get a "\r" line, and "And
    // 2 more." closes the text.
    for (size_t i = 1; i < faults.size() && i < kFaultsShown; ++i) {
        // A fault on a line of its own begins as a sentence.
        std::string line = faults[i];
        // The unsigned char cast keeps bytes above 127 valid for toupper. The code reads line[0],
        // so every fault must be non-empty.
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        text += "\r" + line + ".";
    }
    if (faults.size() > kFaultsShown)
        text += "\rAnd " + std::to_string(faults.size() - kFaultsShown) + " more.";
    return text;
}
