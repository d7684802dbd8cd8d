#pragma once

// The text layout engine: a string, a font and fixed settings become four
// vertices per character (glyph quads textured from the font texture, empty
// quads for whitespace and tags), a cursor record per character, a record per
// line and the block's rectangle. Lines wrap at word starts and align on
// x = 0; y grows downward, the first baseline at the first line's ascent.
// One layout per call, main thread.

#include <bitset>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Text/RichTextMarkup.h"

namespace TextRendering
{
class Font;

// One generated vertex, exchanged field for field with managed code.
struct UIVertex
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, -1.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0.0f, 0.0f};
    Vector2f uv1{0.0f, 0.0f};
    Vector2f uv2{0.0f, 0.0f};
    Vector2f uv3{0.0f, 0.0f};
    Vector4f tangent{1.0f, 0.0f, 0.0f, -1.0f};
};

// What the layout writes of a vertex: its position, colour and first texture
// coordinate, in the order a text mesh interleaves them.
struct TextVertex
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0.0f, 0.0f};
};
static_assert(sizeof(TextVertex) == sizeof(Vector3f) + sizeof(ColorRGBA32) + sizeof(Vector2f));

// The cursor before a character (at the ascent of its size above its baseline) and its advance.
struct UICharInfo
{
    Vector2f position{0.0f, 0.0f};
    float width = 0.0f;
};

struct UILineInfo
{
    int32_t firstCharIndex = 0;
    int32_t height = 0;
    float top = 0.0f;
    float leading = 0.0f;
};

enum TextAlignment : int32_t
{
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 2,
};

// floor(v + 0.5): half up to a whole number.
inline float RoundToWholePixel(float value)
{
    return std::floor(value + 0.5f);
}

// At most this many materials (index lists) per text.
inline constexpr int32_t kMaxTextMaterials = 8;
// Characters beyond this do not fit 16-bit vertex indices.
inline constexpr int32_t kMaxTextCharacters = 16382;

struct TextLayoutSettings
{
    const uint16_t* text = nullptr;
    int32_t length = 0;
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    // 0: the font's size.
    int32_t baseSize = 0;
    // A best-fit trial size over the base size.
    float sizeRatio = 1.0f;
    float scaleFactor = 1.0f;
    int32_t fontStyle = 0;
    bool richText = false;
    bool pixelCorrect = false;
    float pixelUnit = 1.0f;
    float lineSpacing = 1.0f;
    int32_t alignment = kAlignLeft;
    int32_t tabSize = 4;
    // 0 or less: no wrapping.
    float maxWidth = 0.0f;
    float maxHeight = FLT_MAX;
    bool keepOverflowingLines = false;
    bool alignByGlyphBounds = false;
};

class TextLayout
{
public:
    // capacity vertices from output bound the characters laid out to
    // (capacity - 4) / 4; with room for less than one quad nothing is laid out.
    TextLayout(const TextLayoutSettings& settings, TextVertex* output, size_t capacity);

    // Parses the markup and caches the glyphs in the font texture.
    void Setup();
    // True when every line fits and no word had to be broken.
    bool Layout();

    // In layout coordinates (y down), rounded when pixel correct.
    Rectf GetTextRect() const;
    int32_t GetWorkingSize() const { return m_WorkingSize; }
    // Vertices written: 4 per laid-out character.
    int32_t GetVertexCount() const { return 4 * int32_t(m_Positions.size()); }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_Positions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    // Size and style overrides a static font did not honour (FontOverrideFlags).
    uint32_t GetFontFlags() const { return m_Flags; }
    // Room for the first material's indices, before Layout.
    void ReserveIndices(size_t count) { m_Indices[0].reserve(count); }

private:
    struct Metrics
    {
        float ascent;
        float descent;
        float lineHeight;
    };
    // What the font answers for a character, looked up once per layout for ASCII at the base format.
    struct Glyph
    {
        Rectf vert;
        Rectf uv;
        float advance;
        bool flipped;
    };
    // A glyph's quad beside the cursor: its rounded advance and edges, and its
    // texture rectangle (grown by half a texel with the edges when the font
    // has no padding).
    struct GlyphQuad
    {
        float advance;
        float left, right, top, bottom;
        Rectf uv;
        bool flipped;
    };
    static constexpr uint16_t kCachedGlyphs = 128;

    float Round(float value) const;
    // Rounded metrics; the size last asked for answers from the cache.
    Metrics MetricsAt(int32_t size) const { return size == m_MetricsSize ? m_Metrics : ComputeMetrics(size, true); }
    Metrics ComputeMetrics(int32_t size, bool rounded) const;
    // Whether the character's glyph and quad are kept in the tables below.
    bool IsCached(uint16_t character, const TextFormat& format) const
    {
        return character < kCachedGlyphs && format.size == m_WorkingSize && format.style == m_Settings.fontStyle;
    }
    // Valid until the next look-up.
    const Glyph& LookUpGlyph(uint16_t character, const TextFormat& format)
    {
        return IsCached(character, format) && m_KnownGlyphs[character] ? m_Glyphs[character]
                                                                      : AskFontForGlyph(character, format);
    }
    const Glyph& AskFontForGlyph(uint16_t character, const TextFormat& format);
    const GlyphQuad& LookUpGlyphQuad(uint16_t character, const TextFormat& format)
    {
        return IsCached(character, format) && m_KnownQuads[character] ? m_GlyphQuads[character]
                                                                     : MakeGlyphQuad(character, format);
    }
    const GlyphQuad& MakeGlyphQuad(uint16_t character, const TextFormat& format);
    TextVertex* Quad(int32_t index) { return m_Output + size_t(4 * index); }
    void WriteDegenerateQuad(int32_t index, float x, float y);
    void AddTriangles(int32_t index, int32_t material);
    void StartWordIfWhitespacePending(int32_t index);

    bool ApplyFormatChanges(int32_t& index);
    bool EmitQuad(int32_t index, const TextFormatChange& change);
    bool EmitGlyph(int32_t index, uint16_t character, const TextFormat& format);
    void EmitSpace(int32_t index, const TextFormat& format);
    bool EmitTab(int32_t index);
    bool NewLine(int32_t index);
    bool WrapWord(int32_t index);
    // The line's advance, or false when it was dropped at the height limit.
    bool FinishLine(int32_t first, int32_t last, float& advance);
    // How far a line's baseline lies below the one before (the first: its ascent).
    float LineAdvance(const Metrics& metrics) const;
    // The y of the current line's characters as they are placed.
    float PlacedY() const { return m_CursorY + m_LineDrop; }
    void AlignLine(int32_t first, int32_t last, int32_t end);
    void MoveCharacters(int32_t first, int32_t last, float dx, float dy);

    TextLayoutSettings m_Settings;
    TextVertex* m_Output;
    size_t m_Capacity;
    TextFormatChanges m_Changes;
    FormatStack m_Formats;
    size_t m_NextChange = 0;
    int32_t m_WorkingSize = 0;
    int32_t m_CharacterCount = 0;
    float m_TabWidth = 0.0f;
    uint32_t m_Flags = 0;

    int32_t m_LineStart = 0;
    int32_t m_WordStart = 0;
    int32_t m_WordEnd = 0;
    int32_t m_PendingWhitespace = 0;
    float m_CursorX = 0.0f;
    float m_CursorY = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_WordStartX = 0.0f;
    float m_LargestLineWidth = 0.0f;
    float m_Top = FLT_MAX;
    float m_Bottom = 0.0f;
    float m_PreviousDescent = 0.0f;
    // Where every sum of the layout is exact (whole or half pixels, one size)
    // a line's characters are placed at its expected baseline at once, so that
    // finishing the line moves none of them; else they are placed at the
    // previous baseline (drop 0) and moved down when the line is finished.
    bool m_PlaceAtExpectedBaseline = false;
    float m_LineDrop = 0.0f;
    int32_t m_PreviousCharacter = -1;
    bool m_Fits = true;

    dynamic_array<Vector2f> m_Positions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_Sizes;
    dynamic_array<UILineInfo> m_Lines;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    int32_t m_MaterialCount = 1;
    // Filled as characters are met; an entry is read only once known.
    Glyph m_Glyphs[kCachedGlyphs];
    GlyphQuad m_GlyphQuads[kCachedGlyphs];
    std::bitset<kCachedGlyphs> m_KnownGlyphs;
    std::bitset<kCachedGlyphs> m_KnownQuads;
    // What an uncached look-up answers.
    Glyph m_UncachedGlyph;
    GlyphQuad m_UncachedQuad;
    // The font has kerning pairs.
    bool m_Kerns = false;
    // The run of the font's sorted kerning pairs that start with an ASCII character, found once a layout.
    struct KerningRun
    {
        uint32_t begin, end;
    };
    const KerningRun& KerningRunOf(uint16_t first)
    {
        return m_KnownKerningRuns[first] ? m_KerningRuns[first] : FindKerningRun(first);
    }
    const KerningRun& FindKerningRun(uint16_t first);
    KerningRun m_KerningRuns[kCachedGlyphs];
    std::bitset<kCachedGlyphs> m_KnownKerningRuns;
    // Without character padding the quads grow by half a pixel and their
    // texture rectangles by half a texel of the font texture (0 when it has no size).
    bool m_GrowQuads = false;
    Vector2f m_Texel{0.0f, 0.0f};
    // The rounded metrics of the size last asked for.
    mutable int32_t m_MetricsSize = -1;
    mutable Metrics m_Metrics{0.0f, 0.0f, 0.0f};
};
}
