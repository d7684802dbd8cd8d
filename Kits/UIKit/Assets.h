#pragma once

// The kit's atlases and fonts, components of (prefab) game objects whose
// fields the data builder fills from the content's atlas and font sources:
// an atlas (one texture holding many named sprites, each with its
// nine-slice borders) and a bitmap font (glyphs baked at one pixel size into
// one texture). Either may forward to a replacement (a reference atlas or
// font), which every user then draws with; setting one makes every widget
// rebuild.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Material.h"

namespace FenraUI
{
// One sprite of an atlas, in texture pixels from the bottom-left corner.
struct SpriteEntry
{
    orrery::String* name;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t borderLeft;
    int32_t borderBottom;
    int32_t borderRight;
    int32_t borderTop;
};

// One glyph: its texture rectangle (pixels from the bottom-left), the offset
// of its top-left corner from the pen on the baseline (y up) and the pen's advance.
struct GlyphEntry
{
    int32_t code;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
    int32_t advance;
};

class Atlas : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Material* material;
    orrery::List<SpriteEntry>* sprites;
    int32_t textureWidth;
    int32_t textureHeight;
    // World units per sprite pixel.
    float pixelSize;
    Atlas* replacement;

    void Construct();
    // The atlas drawn with: the end of the replacement chain.
    Atlas* Resolve();
    FenraEngine::Material* get_spriteMaterial() { return Resolve()->material; }
    Atlas* get_replacement() { return replacement; }
    // Refuses (logged) a replacement that would forward back to this atlas.
    void set_replacement(Atlas* value);
    // The named sprite of the atlas drawn with, or null.
    const SpriteEntry* FindSprite(orrery::String* name);
    bool HasSprite(orrery::String* name) { return FindSprite(name) != nullptr; }
};

class BitmapFont : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Material* material;
    // The pixel size the glyphs were baked at.
    int32_t size;
    int32_t lineHeight;
    // Pixels from the top of a line to its baseline.
    int32_t ascent;
    int32_t textureWidth;
    int32_t textureHeight;
    // By code, ascending (as the data builder writes them; sorted on first use otherwise).
    orrery::List<GlyphEntry>* glyphs;
    BitmapFont* replacement;

    BitmapFont* Resolve();
    FenraEngine::Material* get_material() { return Resolve()->material; }
    BitmapFont* get_replacement() { return replacement; }
    void set_replacement(BitmapFont* value);
    // The glyph of the code in this font (not its replacement), or null.
    const GlyphEntry* FindGlyph(int32_t code);

private:
    static constexpr int32_t kDirectCodes = 128;
    bool m_Sorted;
    // For codes below kDirectCodes: the glyph's index plus 1 (0: none), filled when sorted.
    int16_t m_DirectGlyphs[kDirectCodes];
};
}
