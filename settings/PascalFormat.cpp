#include "settings/PascalFormat.h"

#include "settings/ResourceStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

TResourceString rsInvalidFormat{"sysconst.sinvalidformat", "Invalid format specifier : \"%s\""};
TResourceString rsArgumentMissing{"sysconst.sargumentmissing", "Missing argument in format \"%s\""};
TResourceString rsInvalidArgIndex{"sysconst.sinvalidargindex", "Invalid argument index in format \"%s\""};

// The error texts hold one "%s" for the format; filled in by hand so that a broken translation of
// them can never recurse into the formatter.
[[noreturn]] void FormatError(const TResourceString& text, std::string_view format)
{
    std::string message = text.Text();
    const auto at = message.find("%s");
    if (at != std::string::npos)
        message.replace(at, 2, format);
    throw EConvertError(message);
}

// Pascal clamps these as its float-to-text routines do.
constexpr int DefaultFixedDecimals = 2;
constexpr int MaxFixedDecimals = 18;
constexpr int MaxExponentDigits = 15;
constexpr int MinExponentWidth = 3;

// Extra digits printed beyond the ones kept: enough that the printed digits are a tie ("5" then zeros)
// exactly when the double is one, so rounding the printed text half away from zero rounds the value so.
constexpr int GuardDigits = 25;

// Adds one to the decimal number in digits (only '0'..'9' and at most one '.'); may grow it by a digit.
void IncrementDecimal(std::string& digits)
{
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Keeps `kept` characters of the unsigned decimal text, rounding on the first dropped digit (half away
// from zero: the dropped text is exact enough that "5" and zeros means a true tie).
std::string RoundDecimalText(std::string text, std::size_t kept)
{
    std::size_t firstDropped = kept;
    if (firstDropped < text.size() && text[firstDropped] == '.')
        ++firstDropped;
    const bool roundUp = firstDropped < text.size() && text[firstDropped] >= '5';
    text.resize(kept);
    if (roundUp)
        IncrementDecimal(text);
    return text;
}

bool AllZeroDigits(const std::string& text) { return text.find_first_not_of("0.") == std::string::npos; }

std::optional<std::string> NonFiniteText(double value)
{
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    return std::nullopt;
}

std::string FormatFixed(double value, int decimals)
{
    if (auto text = NonFiniteText(value))
        return *text;
    // Room for the 309 integer digits of the largest double, the point and the decimals with guards.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + GuardDigits, std::fabs(value));
    std::string digits(buffer);
    const auto point = digits.find('.');
    digits = RoundDecimalText(std::move(digits), point + (decimals > 0 ? 1 + decimals : 0));
    if (value < 0 && !AllZeroDigits(digits))
        digits.insert(digits.begin(), '-');
    return digits;
}

std::string FormatExponent(double value, int significantDigits)
{
    if (auto text = NonFiniteText(value))
        return *text;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1 + GuardDigits, std::fabs(value));
    std::string text(buffer);
    const auto e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string mantissa = text.substr(0, e);
    const std::size_t kept = significantDigits == 1 ? 1 : 1 + significantDigits;
    mantissa = RoundDecimalText(std::move(mantissa), kept);
    if (mantissa.size() > kept) { // 9.99 rounded up to 10.0: one digit more, one power of ten up
        mantissa = significantDigits == 1
            ? "1"
            : "1." + std::string(static_cast<std::size_t>(significantDigits - 1), '0');
        ++exponent;
    }
    if (AllZeroDigits(mantissa))
        exponent = 0;
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < MinExponentWidth)
        exponentDigits.insert(0, MinExponentWidth - exponentDigits.size(), '0');
    return std::string(value < 0 ? "-" : "") + mantissa + (exponent < 0 ? "E-" : "E+") + exponentDigits;
}

// Pascal's integers are 32-bit: a negative value that fits is shown as its 32-bit two's complement.
std::uint64_t AsUnsigned(std::int64_t value)
{
    if (value < 0 && value >= INT32_MIN)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    return static_cast<std::uint64_t>(value);
}

// Inserts zeros after any minus sign so that the digits number at least `minimum`.
std::string PadDigits(std::string text, int minimum)
{
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const auto digits = static_cast<int>(text.size() - sign);
    if (minimum > digits)
        text.insert(sign, static_cast<std::size_t>(minimum - digits), '0');
    return text;
}

std::string Hex(std::uint64_t value)
{
    static const char HexDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), HexDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    return text;
}

class TFormatter {
public:
    TFormatter(std::string_view format, std::span<const TFormatArg> args)
        : FFormat(format),
          FArgs(args)
    {
    }

    std::string Run()
    {
        std::string result;
        while (FPos < FFormat.size()) {
            const auto percent = FFormat.find('%', FPos);
            if (percent == std::string_view::npos) {
                result += FFormat.substr(FPos);
                break;
            }
            result += FFormat.substr(FPos, percent - FPos);
            FPos = percent + 1;
            if (FPos >= FFormat.size())
                break; // Pascal drops a lone "%" at the very end
            result += Placeholder();
        }
        return result;
    }

private:
    std::string_view FFormat;
    std::span<const TFormatArg> FArgs;
    std::size_t FPos = 0;
    std::size_t FNextArg = 0;

    char Current() const
    {
        if (FPos >= FFormat.size())
            FormatError(rsInvalidFormat, FFormat);
        return FFormat[FPos];
    }

    // Digits, or "*" taking the next integer argument; nothing gives no value.
    std::optional<int> ReadNumber()
    {
        if (Current() == '*') {
            ++FPos;
            if (FNextArg >= FArgs.size())
                FormatError(rsArgumentMissing, FFormat);
            const std::int64_t* value = FArgs[FNextArg++].AsInteger();
            if (value == nullptr || *value < INT32_MIN || *value > INT32_MAX)
                FormatError(rsInvalidFormat, FFormat);
            return static_cast<int>(*value);
        }
        std::optional<int> number;
        while (Current() >= '0' && Current() <= '9') {
            const int digit = Current() - '0';
            if (number.value_or(0) > (INT32_MAX - digit) / 10)
                FormatError(rsInvalidFormat, FFormat);
            number = number.value_or(0) * 10 + digit;
            ++FPos;
        }
        return number;
    }

    const TFormatArg& NextArg()
    {
        if (FNextArg >= FArgs.size())
            FormatError(rsInvalidArgIndex, FFormat);
        return FArgs[FNextArg++];
    }

    template <typename T> const T& Require(const T* value)
    {
        if (value == nullptr)
            FormatError(rsInvalidArgIndex, FFormat);
        return *value;
    }

    std::string Placeholder()
    {
        if (Current() == '%') {
            ++FPos;
            return "%";
        }
        std::optional<int> number = ReadNumber();
        if (Current() == ':') {
            FNextArg = static_cast<std::size_t>(number.value_or(0)); // Pascal takes "%:s" as index 0
            if (number && *number < 0)
                FormatError(rsInvalidArgIndex, FFormat);
            ++FPos;
            number.reset();
        }
        bool leftAligned = false;
        if (!number && Current() == '-') {
            leftAligned = true;
            ++FPos;
        }
        const std::optional<int> width = number ? number : ReadNumber();
        std::optional<int> precision;
        if (Current() == '.') {
            ++FPos;
            precision = ReadNumber().value_or(0);
        }
        const char letter = Current();
        const char type = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        ++FPos;

        std::string text = Convert(type, precision);
        if (width && static_cast<int>(text.size()) < *width) {
            const std::string padding(static_cast<std::size_t>(*width) - text.size(), ' ');
            text = leftAligned ? text + padding : padding + text;
        }
        return text;
    }

    std::string Convert(char type, std::optional<int> precision)
    {
        switch (type) {
        case 'D':
            return PadDigits(std::to_string(Require(NextArg().AsInteger())), precision.value_or(0));
        case 'U':
            return PadDigits(
                std::to_string(AsUnsigned(Require(NextArg().AsInteger()))), precision.value_or(0));
        case 'X':
            return PadDigits(Hex(AsUnsigned(Require(NextArg().AsInteger()))), precision.value_or(0));
        case 'F': {
            const int decimals = std::clamp(precision.value_or(DefaultFixedDecimals), 0, MaxFixedDecimals);
            return FormatFixed(Require(NextArg().AsFloat()), decimals);
        }
        case 'E': {
            const int digits = precision.value_or(MaxExponentDigits);
            return FormatExponent(Require(NextArg().AsFloat()),
                digits < 1 || digits > MaxExponentDigits ? MaxExponentDigits : digits);
        }
        case 'S': {
            std::string text = Require(NextArg().AsText());
            if (precision && *precision >= 0 && text.size() > static_cast<std::size_t>(*precision))
                text.resize(*precision);
            return text;
        }
        default:
            FormatError(rsInvalidFormat, FFormat);
        }
    }
};

} // namespace

std::string PascalFormat(std::string_view format, std::span<const TFormatArg> args)
{
    return TFormatter(format, args).Run();
}

std::string PascalFormat(std::string_view format, std::initializer_list<TFormatArg> args)
{
    return PascalFormat(format, std::span<const TFormatArg>(args.begin(), args.size()));
}
