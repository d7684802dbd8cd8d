/*
 * Turns composite format strings and boxed values into text. The FormatComposite overloads end in
 * the one taking a culture and a C string, which scans the format once, parses each braced item
 * and hands the argument to FormatArgument. That tries FormatBoxedValue first, where numbers are
 * written in invariant form and then given the culture's separators, and falls back on the
 * argument's own ToString. ValueType::ToString enters at FormatBoxedValue with an empty format.
 * Text is built as UTF-8 and becomes a String at the very end, and bad syntax at any stage raises
 * FormatException through ThrowBadFormat.
 */
#include "Platform/Orrery/ClassLibrary/Formatting.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/ClassLibrary/Globalization.h"
#include "Platform/Orrery/Metadata.h"

namespace orrery
{
namespace
{
[[noreturn]] void ThrowBadFormat()
{
    ThrowNew<FormatException>("Input string was not in a correct format.");
}

struct NumberFormat
{
    char kind = 'G';  // upper case
    // Kept because kind is folded to upper case; FormatInteger reads it to choose the letter case
    // of hexadecimal digits.
    bool lowerCase = false;
    int precision = -1;  // -1: the format's default
};

// Splits a format such as "x8" into kind 'X', lowerCase true and precision 8. An empty text keeps
// the defaults, which means 'G' with no precision. An unknown letter throws here, but a known
// letter may still be refused later by the formatter for the value's type.
NumberFormat ParseNumberFormat(const std::string& text)
{
    NumberFormat format;
    if (text.empty())
        return format;
    format.lowerCase = text[0] >= 'a' && text[0] <= 'z';
    format.kind = static_cast<char>(format.lowerCase ? text[0] - 'a' + 'A' : text[0]);
    if (std::strchr("FGREDXN", format.kind) == nullptr)
        ThrowBadFormat();
    if (text.size() > 1)
    {
        int precision = 0;
        auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), precision);
        // The number must run to the end of the text, so "F2a" is refused. The limit of 99 also
        // bounds the output that FormatFloat has to fit into its buffer.
        if (error != std::errc() || end != text.data() + text.size() || precision > 99)
            ThrowBadFormat();
        format.precision = precision;
    }
    return format;
}

// The "N" format's group separators: a comma before each three digits of the whole part.
std::string WithGroupSeparators(std::string text)
{
    // The sign is no digit: without this offset "-123" would become "-,123".
    const size_t first = text[0] == '-' ? 1 : 0;
    size_t end = text.find('.');
    if (end == std::string::npos)
        end = text.size();
    // Works from the right so that the positions still to be visited do not move. For
    // "-1234567.89" the point is at 8, so commas go in at 5 and then at 2, giving "-1,234,567.89".
    // The loop stops while at most three digits are left in front, so "999" stays as it is.
    for (size_t at = end; at > first + 3; at -= 3)
        text.insert(at - 3, 1, ',');
    return text;
}

// Writes a float or double in invariant form. NaN and the infinities are answered before the
// format kind is looked at, so they give the same text for every kind that ParseNumberFormat lets
// through, even D and X, which throw for finite values.
template<class F>
std::string FormatFloat(F value, const NumberFormat& format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The longest text is a double in fixed form at the highest precision: a sign, 309 whole
    // digits, the point and 99 decimals make 410 characters. Raising the precision limit in
    // ParseNumberFormat means checking this size again.
    char buffer[512];
    std::to_chars_result result{};
    switch (format.kind)
    {
        case 'F':
        case 'N':
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                   format.precision < 0 ? 2 : format.precision);
            if (format.kind == 'N')
                return WithGroupSeparators(std::string(buffer, result.ptr));
            break;
        case 'E':
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                   format.precision < 0 ? 6 : format.precision);
            break;
        case 'G':
            // Without a positive precision, G shares the code of R: to_chars with no precision
            // gives the shortest text that reads back as the same value, so 0.1 is written "0.1".
            if (format.precision > 0)
            {
                result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, format.precision);
                break;
            }
            [[fallthrough]];
        case 'R':
            result = std::to_chars(buffer, buffer + sizeof buffer, value);
            break;
        default:
            ThrowBadFormat();
    }
    return std::string(buffer, result.ptr);
}

// Writes an integer as decimal or hexadecimal digits. F, N and E are passed to FormatFloat as a
// double; the other kinds work on the digits of an unsigned magnitude, with sign and zero padding
// added afterwards.
template<class I>
std::string FormatInteger(I value, const NumberFormat& format)
{
    char buffer[80];
    const bool hex = format.kind == 'X';
    if (format.kind == 'F' || format.kind == 'N' || format.kind == 'E')
        return FormatFloat(static_cast<double>(value), format);
    using Unsigned = std::make_unsigned_t<I>;
    // Hexadecimal shows the bit pattern, so it has no sign: an int16_t of -1 gives "FFFF".
    const bool negative = !hex && value < 0;
    // The subtraction is done unsigned because negating the lowest value would overflow its signed
    // type. For int32_t, -2147483648 gives the magnitude 2147483648.
    Unsigned magnitude = negative ? static_cast<Unsigned>(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, hex ? 16 : 10);
    std::string digits(buffer, result.ptr);
    // to_chars writes hexadecimal digits in lower case, so only the upper-case form needs a pass.
    if (hex && !format.lowerCase)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
    // The precision is a least number of digits and does not count the sign, which is why padding
    // comes before the minus: -42 with "D5" gives "-00042". A number that is already longer is
    // left whole.
    if ((format.kind == 'D' || hex) && format.precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(format.precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// Encodes one UTF-16 unit as one, two or three bytes. The no-break space U+00A0 takes the middle
// case: 0xC0 | 2 and 0x80 | 0x20 give the bytes C2 A0.
void AppendUtf8(std::string& text, char16_t c)
{
    if (c < 0x80)
        text += static_cast<char>(c);
    else if (c < 0x800)
        text += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    else
        text += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
}

// An invariant number's text written with the culture's separators (none: the invariant culture's).
std::string WithSeparatorsOf(const CultureInfo* culture, const std::string& number)
{
    // The formatters already write the invariant separators, so no culture means no work.
    if (culture == nullptr)
        return number;
    std::string text;
    // Commas and points are exchanged in one pass into a new string. Replacing one kind and then
    // the other would mix them up where a culture swaps them: "1,234.5" in German has to become
    // "1.234,5".
    for (const char c : number)
        if (c == ',')
            AppendUtf8(text, culture->get_NumberGroupSeparator());
        else if (c == '.')
            AppendUtf8(text, culture->get_NumberDecimalSeparator());
        else
            text += c;
    return text;
}

// The text of a boxed number or boolean, or of a value type with its own
// registered ToString; false for any other object. Numbers are written with
// the culture's separators.
bool FormatBoxedValue(Object* box, const std::string& formatText, const CultureInfo* culture, std::string& text)
{
    // The branches compare the exact class, and the pointer cast in each relies on that match. A
    // new number type needs its own branch here, or it is handled as a value type with its own
    // ToString.
    Class* klass = box->GetClass();
    void* value = UnboxAddress(box);
    if (klass == ClassOf<float>())
        text = FormatFloat(*static_cast<float*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<double>())
        text = FormatFloat(*static_cast<double*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<int32_t>())
        text = FormatInteger(*static_cast<int32_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<uint32_t>())
        text = FormatInteger(*static_cast<uint32_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<int64_t>())
        text = FormatInteger(*static_cast<int64_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<uint64_t>())
        text = FormatInteger(*static_cast<uint64_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<int16_t>())
        text = FormatInteger(*static_cast<int16_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<uint8_t>())
        text = FormatInteger(*static_cast<uint8_t*>(value), ParseNumberFormat(formatText));
    else if (klass == ClassOf<bool>())
    {
        // Returns at once, so neither the format text nor the culture has a say in a boolean.
        text = *static_cast<bool*>(value) ? "True" : "False";
        return true;
    }
    else
    {
        // Boxes share their base's vtable: a value type's own ToString is a registered method.
        const Method* own = klass->IsValueType() ? FindMethodInHierarchy(klass, "ToString", 0) : nullptr;
        // Only a ToString declared by the class itself counts. An inherited one is refused, and
        // the caller falls back on its own default.
        if (own == nullptr || own->owner != klass)
            return false;
        // The method gets the address of the value inside the box, not the box. A null result is
        // taken as empty text.
        String* result = static_cast<String*>(own->invoker(own, value, nullptr));
        text = result != nullptr ? result->ToUtf8() : std::string();
        return true;
    }
    // Reached by the number branches only; the others have returned, so a custom ToString keeps
    // its commas and points.
    text = WithSeparatorsOf(culture, text);
    return true;
}

std::string FormatArgument(Object* argument, const std::string& formatText, const CultureInfo* culture)
{
    if (argument == nullptr)
        return std::string();
    std::string text;
    if (FormatBoxedValue(argument, formatText, culture, text))
        return text;
    // Reference objects, and value types without a ToString of their own, answer through the
    // virtual call. A null result becomes empty text.
    String* own = argument->ToString();
    return own != nullptr ? own->ToUtf8() : std::string();
}

// Reads decimal digits from position and leaves position on the first character after them. At
// least one digit is required, so "{}" and "{ 0}" both throw. The result is never negative, and
// callers deal with a minus sign themselves.
int ParseNumber(const std::string& text, size_t& position)
{
    const size_t start = position;
    long number = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9')
    {
        number = number * 10 + (text[position] - '0');
        // Tested after each digit, so the number cannot overflow however many digits follow.
        // 1000000 itself still passes, which bounds the padding one item can ask for.
        if (number > 1000000)
            ThrowBadFormat();
        ++position;
    }
    if (position == start)
        ThrowBadFormat();
    return static_cast<int>(number);
}

void SkipBlanks(const std::string& text, size_t& position)
{
    while (position < text.size() && text[position] == ' ')
        ++position;
}
}

String* FormatComposite(const CultureInfo* culture, const char* format, ArrayOf<Object*>* arguments)
{
    if (format == nullptr)
        Throw(MakeArgumentNullException("format"));
    if (arguments == nullptr)
        Throw(MakeArgumentNullException("args"));
    const std::string text(format);
    std::string output;
    size_t position = 0;
    while (position < text.size())
    {
        // The scan goes byte by byte. That works for UTF-8 because every byte of a multi-byte
        // character is 0x80 or above and cannot be taken for a brace.
        const char c = text[position++];
        // A closing brace of an item is consumed by the item code below, so one met here must be
        // the first of a "}}" pair.
        if (c == '}')
        {
            if (position < text.size() && text[position] == '}')
            {
                output += '}';
                ++position;
                continue;
            }
            ThrowBadFormat();
        }
        if (c != '{')
        {
            output += c;
            continue;
        }
        if (position < text.size() && text[position] == '{')
        {
            output += '{';
            ++position;
            continue;
        }
        // From here an item is read in fixed order: index, alignment, format, closing brace. With
        // 2.5 as the argument, "{0,-5:F1}" gives index 0, alignment -5 and format "F1", so the
        // output is "2.5" followed by two blanks.
        const int index = ParseNumber(text, position);
        SkipBlanks(text, position);
        int alignment = 0;
        if (position < text.size() && text[position] == ',')
        {
            ++position;
            SkipBlanks(text, position);
            const bool left = position < text.size() && text[position] == '-';
            if (left)
                ++position;
            alignment = ParseNumber(text, position);
            if (left)
                alignment = -alignment;
            SkipBlanks(text, position);
        }
        std::string itemFormat;
        if (position < text.size() && text[position] == ':')
        {
            // The first closing brace ends the format, so a format cannot contain one. Position is
            // left on that brace for the common check below.
            const size_t end = text.find('}', ++position);
            if (end == std::string::npos)
                ThrowBadFormat();
            itemFormat = text.substr(position, end - position);
            position = end;
        }
        if (position >= text.size() || text[position] != '}')
            ThrowBadFormat();
        ++position;
        // ParseNumber gives no negative index, so the upper bound is enough.
        if (index >= arguments->GetLength())
            ThrowBadFormat();
        std::string item = FormatArgument((*arguments)[index], itemFormat, culture);
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // A positive alignment pads in front and a negative one behind. Text wider than the field
        // is never cut, and alignment 0 gives width 0, which adds nothing.
        if (item.size() < width)
            item.insert(alignment > 0 ? 0 : item.size(), width - item.size(), ' ');
        output += item;
    }
    return String::New(output.c_str(), output.size());
}

String* FormatComposite(const CultureInfo* culture, String* format, ArrayOf<Object*>* arguments)
{
    if (format == nullptr)
        Throw(MakeArgumentNullException("format"));
    // The temporary UTF-8 text lives until the call has returned, so the pointer stays valid
    // throughout. Being a C string, it selects the overload that does the work.
    return FormatComposite(culture, format->ToUtf8().c_str(), arguments);
}

String* FormatComposite(const char* format, ArrayOf<Object*>* arguments)
{
    return FormatComposite(nullptr, format, arguments);
}

String* FormatComposite(String* format, ArrayOf<Object*>* arguments)
{
    return FormatComposite(nullptr, format, arguments);
}

String* ValueType::ToString()
{
    std::string text;
    // The fallback names Object::ToString explicitly. A virtual call would come straight back
    // here.
    return FormatBoxedValue(this, std::string(), nullptr, text) ? String::New(text.c_str()) : Object::ToString();
}
}
