#include "Runtime/Text/RichTextMarkup.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "Runtime/Utilities/HexString.h"

namespace TextRendering
{
namespace
{
struct TagName
{
    const char* name;
    int32_t openFlags;
    int32_t closeFlags;
};

enum TagIndex
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount,
};

// In matching order; the last four name a quad's attributes and unbalance any markup met as tags.
constexpr TagName kTagNames[kTagCount] = {
    {"b", kFormatBold, kFormatClose | kFormatBold},
    {"i", kFormatItalic, kFormatClose | kFormatItalic},
    {"color", kFormatColor, kFormatClose | kFormatColor},
    {"size", kFormatSize, kFormatClose | kFormatSize},
    {"material", kFormatMaterial, kFormatClose | kFormatMaterial},
    {"quad", kFormatQuad, kFormatClose | kFormatQuad},
    {"x", kFormatClose, kFormatClose},
    {"y", kFormatClose, kFormatClose},
    {"width", kFormatClose, kFormatClose},
    {"height", kFormatClose, kFormatClose},
};

struct NamedColor
{
    const char* name;
    ColorRGBA32 color;
};
constexpr NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},        {"cyan", {0, 255, 255, 255}},       {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},   {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},   {"lime", {0, 255, 0, 255}},         {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},  {"silver", {192, 192, 192, 255}},   {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},     {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},     {"green", {0, 128, 0, 255}},        {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},       {"teal", {0, 128, 128, 255}},       {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

char FoldedLetter(uint16_t unit)
{
    const char c = static_cast<char>(unit & 0xFF);
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the name's letters stand at p (never past the end); its end in end.
bool NameAt(const uint16_t* text, int32_t length, int32_t p, const char* name, int32_t& end)
{
    int32_t q = p;
    for (const char* letter = name; *letter != '\0'; ++letter, ++q)
        if (q >= length || FoldedLetter(text[q]) != *letter)
            return false;
    end = q;
    return true;
}

// A tag's name after "<" or "</" at p: its index, or -1; p moves past the name.
int ParseTagName(const uint16_t* text, int32_t length, int32_t& p, bool& closing)
{
    if (text[p] != '<' || p + 1 >= length)
        return -1;
    closing = text[p + 1] == '/';
    const int32_t nameStart = p + (closing ? 2 : 1);
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        int32_t end = 0;
        if (!NameAt(text, length, nameStart, kTagNames[tag].name, end) || end >= length)
            continue;
        const uint16_t after = text[end];
        if (after == '>' || (after == '=' && !closing) || (after == ' ' && tag == kTagQuad && !closing))
        {
            p = end;
            return tag;
        }
    }
    return -1;
}

// The value after "=" at p up to ">" (or a space for quad attributes), one
// byte per unit, its matching quotes removed; p stays on the terminator.
std::string ParseTagValue(const uint16_t* text, int32_t length, int32_t& p, bool spaceEnds)
{
    std::string value;
    if (p >= length || text[p] != '=')
        return value;
    for (++p; p < length && text[p] != '>' && !(spaceEnds && text[p] == ' '); ++p)
        value += static_cast<char>(text[p] & 0xFF);
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

int32_t ParseInteger(const std::string& value)
{
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

void ParseQuadAttributes(const uint16_t* text, int32_t length, int32_t& p, TextFormatChange& change)
{
    while (p < length && text[p] != '>')
    {
        int attribute = -1;
        for (int tag = 0; tag < kTagCount && attribute < 0; ++tag)
        {
            int32_t end = 0;
            if (NameAt(text, length, p, kTagNames[tag].name, end) && end < length && text[end] == '=')
            {
                attribute = tag;
                if (tag == kTagColor || tag == kTagSize || tag == kTagMaterial || tag >= kTagX)
                    p = end;
            }
        }
        const bool isAttribute =
            attribute == kTagColor || attribute == kTagSize || attribute == kTagMaterial || attribute >= kTagX;
        if (!isAttribute)
        {
            ++p;
            continue;
        }
        const std::string value = ParseTagValue(text, length, p, true);
        const float number = std::strtof(value.c_str(), nullptr);
        switch (attribute)
        {
            case kTagColor:
                change.flags |= kFormatColor;
                ParseColorString(value.c_str(), change.color);
                break;
            case kTagSize:
                change.flags |= kFormatSize;
                change.size = ParseInteger(value);
                break;
            case kTagMaterial:
                change.flags |= kFormatMaterial;
                change.material = ParseInteger(value);
                break;
            case kTagX: change.quadX = number; break;
            case kTagY: change.quadY = number; break;
            case kTagWidth: change.quadWidth = number; break;
            default: change.quadHeight = number; break;
        }
    }
}

bool MarkupIsBalanced(const TextFormatChanges& changes)
{
    dynamic_array<int32_t> open(kMemTempAlloc);
    for (const TextFormatChange& change : changes)
    {
        if (!change.IsClosing())
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClose))
            return false;
        open.pop_back();
    }
    return open.empty();
}
}

bool ParseColorString(const char* value, ColorRGBA32& color)
{
    color = ColorRGBA32(255, 255, 255, 255);
    if (value[0] == '#')
    {
        const char* digits = value + 1;
        const size_t count = std::strlen(digits);
        if (count != 3 && count != 4 && count != 6 && count != 8)
            return false;
        for (size_t i = 0; i < count; ++i)
            if (HexDigitValue(digits[i]) < 0)
                return false;
        ColorRGBA32 parsed(0, 0, 0, 255);
        const bool single = count <= 4;
        for (size_t channel = 0; channel < (single ? count : count / 2); ++channel)
            parsed[int(channel)] = single ? uint8_t(HexDigitValue(digits[channel]) * 17)
                                          : uint8_t(HexDigitValue(digits[2 * channel]) * 16 + HexDigitValue(digits[2 * channel + 1]));
        color = parsed;
        return true;
    }
    for (const NamedColor& named : kNamedColors)
        if (strcasecmp(named.name, value) == 0)
        {
            color = named.color;
            return true;
        }
    return false;
}

FormatStack::FormatStack(const TextFormat& base) : m_Entries(kMemTempAlloc)
{
    m_Entries.push_back(base);
}

void FormatStack::Apply(const TextFormatChange& change)
{
    if (change.IsClosing())
    {
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    TextFormat format = m_Entries.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.material;
    m_Entries.push_back(format);
}

void ParseRichTextMarkup(const uint16_t* text, int32_t length, TextFormatChanges& changes)
{
    changes.clear();
    for (int32_t p = 0; p < length;)
    {
        const int32_t start = p;
        bool closing = false;
        const int tag = ParseTagName(text, length, p, closing);
        if (tag < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change;
        change.start = start;
        change.flags = closing ? kTagNames[tag].closeFlags : kTagNames[tag].openFlags;
        if (!closing)
        {
            if (tag == kTagColor)
                ParseColorString(ParseTagValue(text, length, p, false).c_str(), change.color);
            else if (tag == kTagSize)
                change.size = ParseInteger(ParseTagValue(text, length, p, false));
            else if (tag == kTagMaterial)
                change.material = ParseInteger(ParseTagValue(text, length, p, false));
            else if (tag == kTagQuad)
                ParseQuadAttributes(text, length, p, change);
        }
        change.length = (p < length ? p + 1 : length) - start;
        changes.push_back(change);
        if (change.IsOpeningQuad())
        {
            TextFormatChange closingHalf = change;
            closingHalf.flags |= kFormatClose;
            closingHalf.length = 0;
            changes.push_back(closingHalf);
        }
        p = start + change.length;
    }
    if (!MarkupIsBalanced(changes))
        changes.clear();
}
}
