#pragma once

// The "TextRendering" engine module: its interface object for the rest of
// the engine, the per-frame collection of the text mesh cache and the flushes
// after scene loads and device clean-up.

#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Objects/Modules/ITextRendering.h"

namespace TextRendering
{
// Position, colour and first texture coordinate: what text meshes carry.
inline constexpr uint32_t kTextVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

class TextRenderingModule : public ITextRendering
{
public:
    TextMeshGenerator* GetTextMeshGenerator(const uint16_t* text, int32_t length, Font& font, int32_t anchor,
                                            int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                            int32_t fontSize, float wrapWidth, float tabSize, float lineSpacing,
                                            float pixelScale, int32_t fontStyle) override;
    Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index) override;
    int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                     const Vector2f& point) override;
    void FlushTextMeshGenerators() override;
    int32_t GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style,
                                     float width) override;

    // The module's callbacks (registered by RegisterModule_TextRendering).
    static void Initialize();
    static void Cleanup();
};
}

// Adds the module's initialize and clean-up functions to the engine's module lists.
void RegisterModule_TextRendering();
