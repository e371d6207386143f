#pragma once
// Formats a text with placeholders, in the notation the program's texts and their translations share:
//   %[index:][-][width][.precision]type   with type d, u, x, e, f, s (upper or lower case), and %% for "%".
// width and precision may be "*" (taken from the next integer argument). An index ("%1:s") picks the
// argument; the next placeholder without one takes the argument after it.
//   d, u   integer; precision = minimum number of digits (zeros inserted after the sign)
//   x      integer in upper-case hexadecimal; precision = minimum number of digits; a negative value
//          is shown as its two's complement (8 digits within 32 bits, else 16)
//   f      floating point, fixed, precision decimals (2 when none is given)
//   e      floating point, "d.ddddE+ddd" with precision significant digits (15 when none is given)
//   s      text; precision = maximum number of bytes kept
// Halves are rounded away from zero in the decimal digits (0.125 with "%.2f" gives "0.13"), and a value
// that rounds to zero shows no minus sign. The decimal separator is always ".".
// Arguments must match their placeholders: an integer for %f, or a text for %d, is an error.
#include "settings/ResourceStrings.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

// A placeholder that is malformed, lacks its argument or does not fit it. The message names the format.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFormatArg {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TFormatArg(T value)
        : FValue(static_cast<std::int64_t>(value))
    {
    }
    template <std::floating_point T>
    TFormatArg(T value)
        : FValue(static_cast<double>(value))
    {
    }
    TFormatArg(const char* value)
        : FValue(std::string(value))
    {
    }
    TFormatArg(std::string_view value)
        : FValue(std::string(value))
    {
    }
    TFormatArg(const std::string& value)
        : FValue(value)
    {
    }

    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&FValue); }
    const double* AsFloat() const { return std::get_if<double>(&FValue); }
    const std::string* AsText() const { return std::get_if<std::string>(&FValue); }

private:
    std::variant<std::int64_t, double, std::string> FValue;
};

// Throws EConvertError when a placeholder is malformed, lacks its argument or does not fit it.
std::string FormatText(std::string_view format, std::span<const TFormatArg> args);
std::string FormatText(std::string_view format, std::initializer_list<TFormatArg> args);

// Formats a registered text in the language in use. A translation that does not fit the arguments gives
// the English text formatted instead: the check below keeps such translations out when a .po file is
// read and applied, and this keeps a translation from ever stopping the program should one slip through.
std::string FormatText(const TResourceString& text, std::span<const TFormatArg> args);
std::string FormatText(const TResourceString& text, std::initializer_list<TFormatArg> args);

// Widths and precisions a translation may give: enough for any layout, too little to exhaust memory.
constexpr int MaxTranslatedWidth = 1000;

// Whether translation may stand in for english, following how the program uses the text. The program
// formats a registered text exactly when its English text takes arguments (every FormatText call passes
// such a text, and every such text is passed to one); any other text is only shown.
//  - An English text that takes no argument (no placeholder but "%%", or no well-formed format at all:
//    a caption such as "Ratio (%)", a Qt text with "%1") is only shown: any translation fits it.
//  - An English text that takes arguments is formatted: its translation must be a well-formed format
//    (which a lone "%" at its end, dropped when formatting, makes it not) that takes the same arguments
//    (by position, or by index) of the same kinds (integer, floating point, text), with no width or
//    precision written above MaxTranslatedWidth. An argument that a "*" takes as a width or precision is a
//    kind of its own: a translation takes it so exactly where the English text does, so that it neither
//    drops a width nor turns a shown integer into one.
bool PlaceholdersAgree(std::string_view english, std::string_view translation);
