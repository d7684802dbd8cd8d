#pragma once

// Rich-text markup inside laid-out strings: the tags "b", "i", "color",
// "size", "material" and "quad" parsed into format changes, the check that
// they nest, and the stack of formats the layout reads for each character.
// Tag characters stay in the string; unbalanced markup yields no changes.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"

namespace TextRendering
{
// Flags of a format change: what an opening tag sets; a closing tag adds kFormatClose.
enum TextFormatFlags : int32_t
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatQuad = 0x20,
    kFormatClose = 0x8000,
};

// One parsed tag.
struct TextFormatChange
{
    // Index of the tag's "<" and the characters it covers (0 for a quad's closing half).
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    // Markup size until the layout converts it to pixels.
    int32_t size = 0;
    int32_t material = 0;
    // A quad's texture rectangle.
    float quadX = 0.0f;
    float quadY = 0.0f;
    float quadWidth = 1.0f;
    float quadHeight = 1.0f;
    int32_t flags = 0;

    bool IsClosing() const { return (flags & kFormatClose) != 0; }
    bool IsOpeningQuad() const { return (flags & (kFormatQuad | kFormatClose)) == kFormatQuad; }
};
using TextFormatChanges = dynamic_array<TextFormatChange>;

// The format in force: FontStyle bits, colour, pixel size and material index.
struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};

class FormatStack
{
public:
    explicit FormatStack(const TextFormat& base);
    const TextFormat& Current() const { return m_Entries.back(); }
    // A closing change pops (never the base); any other pushes the current format with its values.
    void Apply(const TextFormatChange& change);

private:
    dynamic_array<TextFormat> m_Entries;
};

// Replaces changes with the text's tags in order; empties it when they do not nest.
void ParseRichTextMarkup(const uint16_t* text, int32_t length, TextFormatChanges& changes);
// "#" and 3, 4, 6 or 8 hexadecimal digits, or one of the named colours (any case); false: white.
bool ParseColorString(const char* value, ColorRGBA32& color);
}
