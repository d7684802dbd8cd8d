/*
 * Cuts text at a separator byte and trims characters from its ends. Split walks one pointer across
 * the text, skipping runs of separators before each piece; SplitString wraps it with a fresh array
 * and no limit on pieces.
 */
#include "Runtime/Utilities/StringSplit.h"

#include <cstring>

void Split(const core::string& text, char separator, dynamic_array<core::string>& out, int maxParts)
{
    const char* position = text.c_str();
    const char* end = position + text.size();
    int pieces = 0;
    while (position < end)
    {
        while (position < end && *position == separator)
            ++position;
        if (position == end)
            break;
        // For "a,b,,c" with maxParts 2, "a" is split off and the last piece is "b,,c": separators
        // inside the rest are kept.
        if (maxParts > 0 && pieces == maxParts - 1)
        {
            out.emplace_back(position, static_cast<size_t>(end - position), kMemString);
            return;
        }
        const char* pieceEnd = static_cast<const char*>(std::memchr(position, separator, static_cast<size_t>(end - position)));
        if (pieceEnd == nullptr)
            pieceEnd = end;
        out.emplace_back(position, static_cast<size_t>(pieceEnd - position), kMemString);
        ++pieces;
        position = pieceEnd;
    }
}

dynamic_array<core::string> SplitString(const char* text, size_t length, char separator)
{
    dynamic_array<core::string> pieces(kMemString);
    Split(core::string(text, length, kMemString), separator, pieces);
    return pieces;
}

namespace
{
bool IsInSet(char c, const char* characters)
{
    // strchr also matches the set's own terminator, so a zero byte in the text has to be excluded
    // first.
    return c != '\0' && std::strchr(characters, c) != nullptr;
}
}

core::string Trim(const core::string& text, const char* characters)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsInSet(text[first], characters))
        ++first;
    while (last > first && IsInSet(text[last - 1], characters))
        --last;
    return text.substr(first, last - first);
}
