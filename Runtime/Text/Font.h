#pragma once

// The font asset: a named object that maps characters to rectangles on its
// font texture and in layout space, with an advance each and the line
// metrics text layout needs. A static font carries a fixed character table
// and a texture that already holds the glyphs; a dynamic font (convert case
// -2) carries a font file and face names, and rasterises characters into its
// texture on demand (DynamicFontTexture.cpp) from FreeType faces
// (FontFaces.cpp).

#include <cstdint>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Text/CharacterInfo.h"
#include "Runtime/Text/RichTextMarkup.h"

class ClassTypeRegistry;
struct RectInt;
class Material;
class Texture;

namespace TextRendering
{
struct FontImpl;
class FontFaceCache;

inline constexpr int16_t kFontVersion = 5;
inline constexpr int32_t kDynamicFontConvertCase = -2;
// Pixel sizes asked of fonts are capped here.
inline constexpr int32_t kMaxFontPixelSize = 500;
// Bits of the lookups' flags word: an override a static font did not honour.
enum FontOverrideFlags : uint32_t
{
    kSizeOverrideIgnored = 1u << 0,
    kStyleOverrideIgnored = 1u << 1,
};

// One rasterised glyph (RenderGlyph): 8-bit coverage rows, valid until the next render.
struct RenderedGlyph
{
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const uint8_t* pixels = nullptr;
    Rectf vert{0, 0, 0, 0};
    float advance = 0.0f;
};

class Font : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    // Reports a stored size that the read found outside the int range.
    void CheckConsistency() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    bool IsDynamic() const;
    // The texture's instance id, else the default material's "_MainTex", else 0.
    int32_t GetTexture() const;
    int32_t GetMaterial() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetTexture(const PPtr<Texture>& texture) { m_Texture = texture; }
    void SetMaterial(const PPtr<Material>& material) { m_DefaultMaterial = material; }
    int32_t GetFontSize() const { return m_FontSize; }
    void SetFontSize(int32_t size) { m_FontSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    float GetAscent() const;
    float GetDescent() const;
    const dynamic_array<core::string>& GetFontNames() const;
    const dynamic_array<CharacterInfo>& GetCharacterRects() const;

    // Case conversion (mode 1 upper, 2 lower), then minus the ASCII start offset.
    uint32_t ConvertCharacterCode(uint32_t code) const;
    // Static fonts: an override of the size or style becomes 0 and is reported in flags.
    void AdjustSizeAndStyle(int32_t& size, int32_t& style, uint32_t* flags) const;
    // Found: its vert, uv and flipped (and its advance, as GetCharacterAdvance
    // gives it); absent: both rectangles zero, not flipped, advance 0.
    bool GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                                uint32_t* flags = nullptr, float scale = 1.0f, float* advance = nullptr);
    // Found: stamped used this frame.
    bool HasCharacterInTexture(uint32_t code, int32_t size, int32_t style, uint32_t* flags = nullptr,
                               float scale = 1.0f);
    // Dynamic fonts: any code from 32 on, without touching the texture.
    bool HasCharacter(uint32_t code);
    // The advance times the tracking; 0 when absent.
    float GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* flags = nullptr,
                              float scale = 1.0f);
    // The index of the first character whose running advance exceeds width,
    // -1 at a character without advance, the count when all fit.
    int32_t GetCharacterIndexFittingWidth(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                                          float width);
    void SetupCharacterLookup();

    // The dynamic glyph texture (DynamicFontTexture.cpp). True when every
    // character of the text is in the texture afterwards. With format changes
    // each character is asked at the size and style in force and tags are skipped.
    bool CacheFontForText(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale,
                          const TextFormatChanges* formats = nullptr);
    bool ResetCachedTexture();
    bool AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float scale);
    void AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size,
                          int32_t style, float advance, float scale);
    void GrowTexture(int32_t pixelSize);
    // Packs a rectangle into the current cell, or the next cells when it is
    // full; its texture position, or false when no cell is left.
    bool PlaceRectangle(int32_t width, int32_t height, int32_t& x, int32_t& y);
    void ResetPacking();
    // Inside the current cell and over no placed rectangle (touching edges do not overlap).
    bool RectFitsInCell(const RectInt& rect) const;
    uint32_t GetTextureWidth() const;
    uint32_t GetTextureHeight() const;
    uint32_t GetCellSize() const;

    // The faces (FontFaces.cpp): opens the embedded font file, fixes the
    // names and derives the line metrics when the asset has none.
    void LoadFontData();
    // False: no face has the character (the glyph is left untouched).
    bool RenderGlyph(uint32_t code, int32_t size, float scale, int32_t style, RenderedGlyph& glyph);
    void SetFontData(const uint8_t* bytes, size_t size);

    // Raises the managed texture-rebuilt callbacks of the font.
    void InvokeManagedTextureRebuilt();

    FontImpl& GetImpl() { return *m_Impl; }
    const FontImpl& GetImpl() const { return *m_Impl; }

private:
    template<typename TransferFunction>
    void TransferLegacyGrid(TransferFunction& transfer);
    // Points into the lookup at the character's record, or null.
    CharacterInfo* FindCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale);
    void ConvertLegacyGrid();
    void InsertIntoLookup(const CharacterInfo& info);

    float m_LineSpacing = 0.1f;
    int32_t m_FontSize = 0;
    // Of the last read (not stored): bit 0, the size was outside the int range and took the default.
    ReplacedOnRead m_ReplacedOnRead;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    FontImpl* m_Impl;
};

// Every text user lays its text out again with the new texture coordinates.
void NotifyFontTextureRebuilt();
// After the device was made again: every font's texture anew, then one notification.
void ResetAllFontTextures();
// The built-in "Arial.ttf" font, or null.
Font* GetBuiltinFont();
}

void RegisterClass_Font(ClassTypeRegistry& registry);
