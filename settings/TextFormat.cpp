#include "settings/TextFormat.h"

#include "settings/ResourceStrings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace {

TResourceString rsInvalidFormat{"textformat.rsinvalidformat", "Invalid format specifier : \"%s\""};
TResourceString rsArgumentMissing{"textformat.rsargumentmissing", "Missing argument in format \"%s\""};
TResourceString rsInvalidArgIndex{"textformat.rsinvalidargindex", "Invalid argument index in format \"%s\""};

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

// The limits of the float-to-text conversions.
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

// A negative value that fits in 32 bits is shown as its 32-bit two's complement, as 32-bit integers are.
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

// A width, precision or index as written: absent, digits, or "*" (taken from the arguments).
struct TCount {
    enum TKind {
        Absent,
        Number,
        Star
    };
    TKind Kind = Absent;
    int Value = 0;
};

// One placeholder as written: "%%", or "%[index:][-][width][.precision]type".
struct TPlaceholder {
    bool Percent = false;
    bool Indexed = false; // "index:" given; "%:s" is index 0
    TCount Index;
    bool LeftAligned = false;
    TCount Width;
    bool HasPrecision = false; // "." given; "%.s" is precision 0
    TCount Precision;
    char Type = 0; // upper case; checked where the argument is converted
};

// Reads the placeholders of a format one by one, and the literal text between them.
class TPlaceholderReader {
public:
    explicit TPlaceholderReader(std::string_view format)
        : FFormat(format)
    {
    }

    // Appends the literal text up to the next placeholder to literal; false at the end of the format.
    bool NextPlaceholder(std::string& literal)
    {
        const auto percent = FFormat.find('%', FPos);
        if (percent == std::string_view::npos) {
            literal += FFormat.substr(FPos);
            FPos = FFormat.size();
            return false;
        }
        literal += FFormat.substr(FPos, percent - FPos);
        FPos = percent + 1;
        FEndsInLonePercent = FPos == FFormat.size(); // a lone "%" at the very end is dropped
        return !FEndsInLonePercent;
    }

    // Whether the format ends in a "%" that begins no placeholder, once NextPlaceholder has returned false.
    bool EndsInLonePercent() const { return FEndsInLonePercent; }

    // The placeholder after the "%" just found; throws EConvertError when it is malformed.
    TPlaceholder Read()
    {
        TPlaceholder placeholder;
        if (Current() == '%') {
            ++FPos;
            placeholder.Percent = true;
            return placeholder;
        }
        TCount first = ReadCount();
        if (Current() == ':') {
            placeholder.Indexed = true;
            placeholder.Index = first;
            first = TCount{};
            ++FPos;
        }
        if (first.Kind == TCount::Absent && Current() == '-') {
            placeholder.LeftAligned = true;
            ++FPos;
        }
        placeholder.Width = first.Kind != TCount::Absent ? first : ReadCount();
        if (Current() == '.') {
            ++FPos;
            placeholder.HasPrecision = true;
            placeholder.Precision = ReadCount();
        }
        const char letter = Current();
        placeholder.Type = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        ++FPos;
        return placeholder;
    }

private:
    std::string_view FFormat;
    std::size_t FPos = 0;
    bool FEndsInLonePercent = false;

    char Current() const
    {
        if (FPos >= FFormat.size())
            FormatError(rsInvalidFormat, FFormat);
        return FFormat[FPos];
    }

    TCount ReadCount()
    {
        if (Current() == '*') {
            ++FPos;
            return {TCount::Star, 0};
        }
        TCount count;
        while (Current() >= '0' && Current() <= '9') {
            const int digit = Current() - '0';
            if (count.Value > (INT32_MAX - digit) / 10)
                FormatError(rsInvalidFormat, FFormat);
            count = {TCount::Number, count.Value * 10 + digit};
            ++FPos;
        }
        return count;
    }
};

// The kind of argument a placeholder type takes: 'i' integer, 'f' floating point, 's' text; 0 for a
// type that is not one.
char ArgumentKind(char type)
{
    switch (type) {
    case 'D':
    case 'U':
    case 'X':
        return 'i';
    case 'E':
    case 'F':
        return 'f';
    case 'S':
        return 's';
    default:
        return 0;
    }
}

class TFormatter {
public:
    TFormatter(std::string_view format, std::span<const TFormatArg> args)
        : FFormat(format),
          FReader(format),
          FArgs(args)
    {
    }

    std::string Run()
    {
        std::string result;
        while (FReader.NextPlaceholder(result))
            result += Placeholder(FReader.Read());
        return result;
    }

private:
    std::string_view FFormat;
    TPlaceholderReader FReader;
    std::span<const TFormatArg> FArgs;
    std::size_t FNextArg = 0;

    // The value of a count; "*" takes the next argument, which must be a 32-bit integer.
    std::optional<int> Resolve(const TCount& count)
    {
        switch (count.Kind) {
        case TCount::Absent:
            return std::nullopt;
        case TCount::Number:
            return count.Value;
        case TCount::Star:
            break;
        }
        if (FNextArg >= FArgs.size())
            FormatError(rsArgumentMissing, FFormat);
        const std::int64_t* value = FArgs[FNextArg++].AsInteger();
        if (value == nullptr || *value < INT32_MIN || *value > INT32_MAX)
            FormatError(rsInvalidFormat, FFormat);
        return static_cast<int>(*value);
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

    std::string Placeholder(const TPlaceholder& placeholder)
    {
        if (placeholder.Percent)
            return "%";
        if (placeholder.Indexed) {
            const int index = Resolve(placeholder.Index).value_or(0);
            if (index < 0)
                FormatError(rsInvalidArgIndex, FFormat);
            FNextArg = static_cast<std::size_t>(index);
        }
        const std::optional<int> width = Resolve(placeholder.Width);
        std::optional<int> precision;
        if (placeholder.HasPrecision)
            precision = Resolve(placeholder.Precision).value_or(0);

        std::string text = Convert(placeholder.Type, precision);
        if (width && static_cast<int>(text.size()) < *width) {
            const std::string padding(static_cast<std::size_t>(*width) - text.size(), ' ');
            text = placeholder.LeftAligned ? text + padding : padding + text;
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

// The kind of argument a "*" width or precision takes: an integer, kept apart from integers that are shown,
// so that a translation can neither drop a width nor turn a shown integer into one.
constexpr char WidthArgument = 'w';

// The arguments a format takes, as formatting would take them, and whether a translation may use it.
struct TFormatSignature {
    bool WellFormed = true;
    // No width or precision written above MaxTranslatedWidth, no index taken from the arguments, no
    // argument taken as two kinds.
    bool Bounded = true;
    std::map<std::size_t, char> ArgumentKinds; // argument index -> ArgumentKind or WidthArgument

    void Take(std::size_t argument, char kind)
    {
        const auto [taken, inserted] = ArgumentKinds.emplace(argument, kind);
        if (!inserted && taken->second != kind)
            Bounded = false;
    }
};

TFormatSignature Signature(std::string_view format)
{
    TFormatSignature signature;
    TPlaceholderReader reader(format);
    std::string literal;
    std::size_t nextArg = 0;
    // A width or precision: "*" takes the next argument, a number must stay within what a translation
    // may ask for.
    const auto takeCount = [&](const TCount& count) {
        if (count.Kind == TCount::Star)
            signature.Take(nextArg++, WidthArgument);
        else if (count.Value > MaxTranslatedWidth)
            signature.Bounded = false;
    };
    try {
        while (reader.NextPlaceholder(literal)) {
            const TPlaceholder placeholder = reader.Read();
            if (placeholder.Percent)
                continue;
            const char kind = ArgumentKind(placeholder.Type);
            if (kind == 0) {
                signature.WellFormed = false;
                break;
            }
            if (placeholder.Indexed) {
                // An index taken from the arguments leaves the rest of the format unknown.
                if (placeholder.Index.Kind == TCount::Star) {
                    signature.Bounded = false;
                    break;
                }
                nextArg = static_cast<std::size_t>(placeholder.Index.Value);
            }
            takeCount(placeholder.Width);
            takeCount(placeholder.Precision);
            signature.Take(nextArg++, kind);
        }
        if (reader.EndsInLonePercent()) // formatting would drop it, and msgfmt refuses it
            signature.WellFormed = false;
    } catch (const EConvertError&) {
        signature.WellFormed = false;
    }
    return signature;
}

} // namespace

std::string FormatText(std::string_view format, std::span<const TFormatArg> args)
{
    return TFormatter(format, args).Run();
}

std::string FormatText(std::string_view format, std::initializer_list<TFormatArg> args)
{
    return FormatText(format, std::span<const TFormatArg>(args.begin(), args.size()));
}

std::string FormatText(const TResourceString& text, std::span<const TFormatArg> args)
{
    try {
        return FormatText(text.Text(), args);
    } catch (const EConvertError&) {
        if (text.Text() == text.English())
            throw;
        return FormatText(text.English(), args);
    }
}

std::string FormatText(const TResourceString& text, std::initializer_list<TFormatArg> args)
{
    return FormatText(text, std::span<const TFormatArg>(args.begin(), args.size()));
}

bool PlaceholdersAgree(std::string_view english, std::string_view translation)
{
    const TFormatSignature expected = Signature(english);
    if (!expected.WellFormed || expected.ArgumentKinds.empty())
        return true; // only ever shown: any text fits
    const TFormatSignature given = Signature(translation);
    return given.WellFormed && given.Bounded && given.ArgumentKinds == expected.ArgumentKinds;
}
