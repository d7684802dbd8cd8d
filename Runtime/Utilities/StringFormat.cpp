/*
 * Formats values into engine strings, mostly by printing into a fixed stack buffer with vsnprintf
 * and copying the result. Numbers use a small buffer and general text a large one; a formatting
 * error gives an empty string. Brace arguments are expanded by a scanner that runs twice, first to
 * measure and then to write, while the joining functions append to a new string.
 */
#include "Runtime/Utilities/StringFormat.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr size_t kFormatBufferSize = 10240;
// Ample for the integer forms, whose longest output is 20 characters.
constexpr size_t kNumberBufferSize = 255;
constexpr int kMaxNamedArguments = 10;

core::string FormatNumber(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string FormatNumber(const char* format, ...)
{
    char buffer[kNumberBufferSize];
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return written < 0 ? core::string() : core::string(buffer);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Writes the expansion into out (when out is set) and returns its length.
size_t ExpandNamedArguments(const char* format, const char* const* arguments, int argumentCount, char* out)
{
    size_t length = 0;
    auto put = [&](const char* text, size_t count) {
        // length grows in both passes, so the measuring run returns exactly the number of bytes
        // the writing run stores.
        if (out != nullptr)
            std::memcpy(out + length, text, count);
        length += count;
    };

    const char* at = format;
    while (*at != 0)
    {
        // Doubled braces are tested before a single one, so "{{0}" gives "{0}" and not an
        // argument.
        if (at[0] == '{' && at[1] == '{')
        {
            put("{", 1);
            at += 2;
        }
        else if (at[0] == '}' && at[1] == '}')
        {
            put("}", 1);
            at += 2;
        }
        else if (at[0] == '{')
        {
            // An unclosed brace ends the expansion: "a{0" gives "a".
            const char* close = std::strchr(at + 1, '}');
            if (close == nullptr)
                break;
            if (IsDigit(at[1]))
            {
                // Only the one character after the brace selects the argument, so "{1:x}" takes
                // argument 1.
                int index = at[1] - '0';
                if (index < argumentCount)
                    put(arguments[index], std::strlen(arguments[index]));
                else
                    put(at, static_cast<size_t>(close - at) + 1);
            }
            at = close + 1;
        }
        else
        {
            put(at, 1);
            ++at;
        }
    }
    return length;
}
}

core::string FormatStringV(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    return written < 0 ? core::string() : core::string(buffer);
}

core::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    core::string result = FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

int FormatToBufferV(char* buffer, size_t bufferSize, const char* format, va_list arguments)
{
    return std::vsnprintf(buffer, bufferSize, format, arguments);
}

int FormatToBuffer(char* buffer, size_t bufferSize, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int result = std::vsnprintf(buffer, bufferSize, format, arguments);
    va_end(arguments);
    return result;
}

core::string IntToString(int32_t value)
{
    return FormatNumber("%i", value);
}

core::string UnsignedIntToString(uint32_t value)
{
    return FormatNumber("%u", value);
}

core::string Int64ToString(int64_t value)
{
    return FormatNumber("%lli", static_cast<long long>(value));
}

core::string UInt64ToString(uint64_t value)
{
    return FormatNumber("%llu", static_cast<unsigned long long>(value));
}

core::string DoubleToString(double value)
{
    return FormatNumber("%f", value);
}

core::string FormatBytes(int64_t bytes)
{
    if (bytes < 0)
        return core::string("Unknown");
    // Each unit starts at half of itself, so 512 bytes already read "0.5 KB". For the larger units
    // whole kilobytes or megabytes are taken first: 1,600,000 bytes become 1562 KB, then 1562 /
    // 1024.0, printed as "1.5 MB".
    if (bytes < 512)
        return FormatString("%lld B", static_cast<long long>(bytes));
    if (bytes < 512 * 1024)
        return FormatString("%01.1f KB", bytes / 1024.0);
    if (bytes < 512 * 1024 * 1024)
        return FormatString("%01.1f MB", (bytes / 1024) / 1024.0);
    return FormatString("%01.2f GB", (bytes / (1024 * 1024)) / 1024.0);
}

core::string FormatNamedArguments(const char* format, ...)
{
    const char* arguments[kMaxNamedArguments];
    int argumentCount = 0;
    va_list list;
    va_start(list, format);
    // Ten arguments fill the array and end the loop before the null pointer is read; further ones
    // are ignored.
    while (argumentCount < kMaxNamedArguments)
    {
        const char* argument = va_arg(list, const char*);
        if (argument == nullptr)
            break;
        arguments[argumentCount++] = argument;
    }
    va_end(list);

    // This path skips the scanner, so doubled braces stay doubled.
    if (argumentCount == 0)
        return core::string(format);

    core::string result;
    // Both calls need the same inputs, as the writing pass does no bounds check. "{0}-{1}" with
    // "ab" and "c" measures 4 and then fills 4.
    result.resize(ExpandNamedArguments(format, arguments, argumentCount, nullptr));
    ExpandNamedArguments(format, arguments, argumentCount, result.data());
    return result;
}

core::string ConcatCStrings(const char* a, const char* b)
{
    size_t aLength = std::strlen(a);
    size_t bLength = std::strlen(b);
    core::string result;
    result.reserve(aLength + bLength);
    result.assign(a, aLength);
    result.append(b, bLength);
    return result;
}

core::string AppendCString(const core::string& text, const char* suffix)
{
    core::string result(text, kMemString);
    result.append(suffix);
    return result;
}

core::string JoinWithSeparator(const core::string& a, const char* separator, const core::string& b)
{
    core::string result;
    // Room is reserved for the separator even when an empty side leaves it out.
    result.reserve(a.size() + std::strlen(separator) + b.size());
    result.append(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}
