#pragma once

// The text rendering module's interface (GetITextRendering,
// Runtime/Objects/ModuleInterfaces.h), present while the module is loaded:
// cached text meshes with their cursor queries for GUI text.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace TextRendering
{
class Font;
class TextMeshGenerator;
}

class ITextRendering
{
public:
    using Font = TextRendering::Font;
    using TextMeshGenerator = TextRendering::TextMeshGenerator;

    virtual ~ITextRendering() = default;
    // The font must not be null.
    virtual TextMeshGenerator* GetTextMeshGenerator(const uint16_t* text, int32_t length, Font& font, int32_t anchor,
                                                    int32_t alignment, bool richText, bool pixelCorrect,
                                                    ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize,
                                                    float lineSpacing, float pixelScale, int32_t fontStyle) = 0;
    virtual Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index) = 0;
    virtual int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                             const Vector2f& point) = 0;
    virtual void FlushTextMeshGenerators() = 0;
    // The first character whose running advance exceeds width, -1 at one without advance, the length when all fit.
    virtual int32_t GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                             int32_t style, float width) = 0;
};
