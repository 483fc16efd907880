// printf, scanf and number parsing in the C locale, whatever locale the process uses.
#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// Built once, on first use, and shared by every call below; it is never freed.
locale_t c_locale()
{
    static locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Switches the calling thread to the C locale for its lifetime.
class c_locale_scope {
public:
    // uselocale changes only the calling thread's locale, so other threads keep formatting in
    // their own; the destructor puts back whatever was there before.
    c_locale_scope() : previous_(::uselocale(c_locale())) {}
    ~c_locale_scope() { ::uselocale(previous_); }
    c_locale_scope(const c_locale_scope&) = delete;
    c_locale_scope& operator=(const c_locale_scope&) = delete;

private:
    locale_t previous_;
};

// A fixed set rather than isspace, so which characters count as blanks does not depend on the
// locale; vertical tab and form feed are not blanks.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims blanks and one leading '+' that starts a number.
std::string_view number_text(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    // from_chars refuses a leading '+', so one is stripped here. "+-5", "++5" and a lone "+" keep
    // it, which makes the parsers refuse them. For example, "  +7 " becomes "7".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

}  // namespace

// Taking the locale here is enough for plat_snprintf and plat_format as well, since both come
// through this function.
int plat_vsnprintf(char* buffer, size_t size, const char* format, va_list args)
{
    c_locale_scope scope;
    return std::vsnprintf(buffer, size, format, args);
}

int plat_snprintf(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = plat_vsnprintf(buffer, size, format, args);
    va_end(args);
    return written;
}

std::string plat_format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass with no buffer measures the text; it uses a copy because one pass consumes a
    // va_list. A length of 0, or a negative one on an encoding error, gives an empty string.
    // Otherwise the buffer gets one extra byte for the NUL that vsnprintf writes, then drops it:
    // "%d" with 42 measures 2, writes into 3 bytes and returns "42".
    int length = plat_vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        out.resize(static_cast<size_t>(length) + 1);
        plat_vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return out;
}

int plat_fprintf(FILE* file, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    c_locale_scope scope;
    int written = std::vfprintf(file, format, args);
    va_end(args);
    return written;
}

int plat_sscanf(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    c_locale_scope scope;
    int read = std::vsscanf(text, format, args);
    va_end(args);
    return read;
}

bool plat_parse_double(std::string_view text, double* out)
{
    text = number_text(text);
    if (text.empty() || !out)
        return false;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan", which isfinite then refuses, and reports values beyond
    // double as an error. Stopping early also fails, so "1.5x" is refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

bool plat_parse_int(std::string_view text, long* out)
{
    text = number_text(text);
    if (text.empty() || !out)
        return false;
    long value = 0;
    // Base 10 only: "12.5" stops at the '.', so it is refused, and a value beyond long's range is
    // reported as an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    *out = value;
    return true;
}

double plat_strtod(const char* text, char** end)
{
    // The locale is passed to the call, so the thread's locale is not switched.
    return ::strtod_l(text, end, c_locale());
}

const char* plat_strtod_within(const char* first, const char* last, double* out)
{
    if (first >= last)
        return first;
    // Plain decimals, by far the most common, without a copy; from_chars rounds as strtod does.
    if (*first == '-' || *first == '.' || (*first >= '0' && *first <= '9')) {
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars reads "0x10" as 0 and stops at the 'x'. Such cases fall through, so that
        // strtod reads the hexadecimal value, 16.
        if (error == std::errc() && !(end < last && (*end == 'x' || *end == 'X'))) {
            *out = value;
            return end;
        }
    }
    // Blanks, '+', hexadecimals and values beyond the range: strtod itself, on a terminated copy.
    constexpr size_t longest = 512;
    // The copy starts at first, so an end offset inside it maps straight back onto the caller's
    // range. A number longer than 512 characters is read only up to that cap.
    const std::string copy(first, std::min(static_cast<size_t>(last - first), longest));
    char* end = nullptr;
    const double value = plat_strtod(copy.c_str(), &end);
    // Nothing could be read: *out is left as it was.
    if (end == copy.c_str())
        return first;
    *out = value;
    return first + (end - copy.c_str());
}
