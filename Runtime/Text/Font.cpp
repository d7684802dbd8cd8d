/*
 * Answers questions about a font's characters and reads, writes and mends its stored form. The
 * transfer fills the fields; AwakeAfterLoad then converts old grid records, builds the sorted
 * lookup and prepares a dynamic font's texture, and character queries depend on that. Queries for
 * a recorded character go through FindCharacter, which builds the same kind of key as the texture
 * code. A font that is not dynamic answers from its stored table, while a dynamic one knows only
 * what CacheFontForText has rasterised, so a text has to be cached before it is measured.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/FontImpl.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace TextRendering
{
namespace
{
// Versions whose stored forms the converting read mends.
constexpr int16_t kLastVersionWithLineSpacingOneShort = 1;
constexpr int16_t kLastVersionWithoutDescent = 4;
constexpr int16_t kLastVersionWithGridFonts = 3;
constexpr int32_t kConvertToUpperCase = 1;
constexpr int32_t kConvertToLowerCase = 2;

int32_t CurrentFrame()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void InitializeClass()
{
    InitializeFontClass();
}

void CleanupClass()
{
    CleanupFontClass();
}
}

// constinit guarantees that the record is initialised at compile time, so it does not depend on
// the order in which static objects are constructed.
constinit ClassTypeRecord Font::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                  .factory = &ObjectFactory<Font>,
                                                  .className = "Font",
                                                  .classNamespace = "TextRendering",
                                                  .module = "TextRendering",
                                                  .persistentTypeID = 128,
                                                  .size = sizeof(Font)};

FontImpl::FontImpl(MemLabelId label, Font& font)
    : m_KerningValues{dynamic_array<SerializedPair<SerializedPair<uint16_t, uint16_t>, float>>(label)},
      m_CharacterRects(label),
      lookup(kMemFont),
      owner(&font),
      m_FontData(label),
      m_FontNames(label),
      m_FallbackFonts(label),
      faceCache(FENRA_NEW(FontFaceCache, kMemFont)())
{
    // Packing needs a first free point and a valid iterator to it, even before the first
    // ResetPacking.
    freePoints.insert(PackingPoint{0, 0});
    currentPoint = freePoints.begin();
}

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Impl(FENRA_NEW_ALIGNED(FontImpl, label, 16)(label, *this))
{
}

Font::~Font()
{
    // The faces opened from the font file close before its bytes go.
    FENRA_DELETE(m_Impl->faceCache, kMemFont);
    FENRA_DELETE(m_Impl, GetMemoryLabel());
}

void Font::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    // The tracking is a factor on each advance handed out, so 1 leaves the advances as recorded.
    m_Impl->m_Tracking = 1.0f;
    m_Impl->m_AsciiStartOffset = 0;
    m_Impl->m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

void Font::CheckConsistency()
{
    NamedObject::CheckConsistency();
    // The position in this list is the number that TransferFields passes to m_ReplacedOnRead, so
    // m_FontSize has to stay at 0.
    static constexpr const char* kReplacedFieldNames[] = {"m_FontSize"};
    StoredFloatRepair(*this).Report(m_ReplacedOnRead, kReplacedFieldNames);
}

bool Font::IsDynamic() const
{
    // The mark shares its field with the case conversion. TransferFields therefore has to transfer
    // m_ConvertCase before it can decide what to do with the character table.
    return m_Impl->m_ConvertCase == kDynamicFontConvertCase;
}

float Font::GetAscent() const
{
    return m_Impl->m_Ascent;
}

float Font::GetDescent() const
{
    return m_Impl->m_Descent;
}

const dynamic_array<core::string>& Font::GetFontNames() const
{
    return m_Impl->m_FontNames;
}

const dynamic_array<CharacterInfo>& Font::GetCharacterRects() const
{
    return m_Impl->m_CharacterRects;
}

// The font's own texture comes first, then the main texture of its default material. The result is
// 0 when neither is there, and it is an instance ID, so users have to look the object up again and
// cope with its absence.
int32_t Font::GetTexture() const
{
    if (const Texture* texture = m_Texture.Resolve())
        return texture->GetInstanceID();
    if (Material* material = m_DefaultMaterial.Resolve())
    {
        static const int mainTexture = FastPropertyName::GetID("_MainTex");
        const Texture* texture = material->GetTexture(mainTexture);
        return texture != nullptr ? texture->GetInstanceID() : 0;
    }
    return 0;
}

// Maps a character code to a table index: with upper-case conversion and a start offset of 32, 'a'
// (97) becomes 'A' (65) and then 33. Only ASCII letters change case. A code below the offset wraps
// round to a very large index instead of a negative one.
uint32_t Font::ConvertCharacterCode(uint32_t code) const
{
    if (m_Impl->m_ConvertCase == kConvertToUpperCase && code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    else if (m_Impl->m_ConvertCase == kConvertToLowerCase && code >= 'A' && code <= 'Z')
        code += 'a' - 'A';
    return code - static_cast<uint32_t>(m_Impl->m_AsciiStartOffset);
}

// A dynamic font rasterises the size and style it is asked for, so nothing is adjusted there.
// flags may be null; its bits are added with an or, so a caller can collect them over many
// characters.
void Font::AdjustSizeAndStyle(int32_t& size, int32_t& style, uint32_t* flags) const
{
    if (IsDynamic())
        return;
    if (size != m_FontSize)
    {
        size = 0;
        if (flags != nullptr)
            *flags |= kSizeOverrideIgnored;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= kStyleOverrideIgnored;
    }
}

// Returns null when there is no record for the key. The pointer leads into the sorted lookup
// array, so it must not be kept across an insertion or a reset of the texture.
CharacterInfo* Font::FindCharacter(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    CharacterInfo key;
    key.index = ConvertCharacterCode(code);
    // The default is filled in before AdjustSizeAndStyle compares sizes, so asking for size 0 does
    // not count as an override. The cap matches the one applied to requested characters.
    if (size == 0)
        size = m_FontSize;
    size = std::min(size, kMaxFontPixelSize);
    AdjustSizeAndStyle(size, style, flags);
    key.size = size;
    key.style = style;
    key.scale = scale;
    dynamic_array<CharacterInfo>& lookup = m_Impl->lookup;
    CharacterInfo* found = std::lower_bound(lookup.begin(), lookup.end(), key, &CharacterKeyLess);
    // lower_bound yields the first entry that is not less than the key, which may be a different,
    // larger one; the second comparison rules that out.
    return found != lookup.end() && !CharacterKeyLess(key, *found) ? found : nullptr;
}

// A missing character still sets all outputs, to empty rectangles and a zero advance, so a caller
// that ignores the result draws nothing. The advance includes the tracking, unlike the one in the
// record.
bool Font::GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv, bool& flipped,
                                  uint32_t* flags, float scale, float* advance)
{
    const CharacterInfo* info = FindCharacter(code, size, style, flags, scale);
    vert = info != nullptr ? info->vert : Rectf(0, 0, 0, 0);
    uv = info != nullptr ? info->uv : Rectf(0, 0, 0, 0);
    flipped = info != nullptr && info->flipped;
    if (advance != nullptr)
        *advance = info != nullptr ? info->advance * m_Impl->m_Tracking : 0.0f;
    return info != nullptr;
}

bool Font::HasCharacterInTexture(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    CharacterInfo* info = FindCharacter(code, size, style, flags, scale);
    if (info == nullptr)
        return false;
    info->lastUsedFrame = CurrentFrame();
    return true;
}

bool Font::HasCharacter(uint32_t code)
{
    // A dynamic font answers without rasterising anything, by the same limit of 32 that
    // CacheFontForText uses, so true does not mean that the character is in the texture already.
    return IsDynamic() ? code >= 32 : HasCharacterInTexture(code, 0, 0, nullptr, 1.0f);
}

// Zero stands both for a missing character and for one without advance; the caller cannot tell
// them apart.
float Font::GetCharacterAdvance(uint32_t code, int32_t size, int32_t style, uint32_t* flags, float scale)
{
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    float advance = 0.0f;
    GetCharacterRenderInfo(code, size, style, vert, uv, flipped, flags, scale, &advance);
    return advance;
}

// Returns how many leading characters fit: with advances of 10 each and a width of 25, the sum
// reaches 30 at index 2, so the result is 2. A sum equal to the width still fits. The first
// character with a zero advance ends the search with -1. The text is cached first, because a
// dynamic font has no advances for characters it has not rasterised.
int32_t Font::GetCharacterIndexFittingWidth(const uint16_t* text, int32_t count, int32_t size, int32_t style,
                                            float width)
{
    CacheFontForText(text, count, size, style, 1.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, nullptr, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > width)
            return i;
    }
    return count;
}

// Inserts at the sorted position, which the binary search in FindCharacter relies on. If the key
// is there already, the first record stays and the new one is ignored.
void Font::InsertIntoLookup(const CharacterInfo& info)
{
    dynamic_array<CharacterInfo>& lookup = m_Impl->lookup;
    CharacterInfo* at = std::lower_bound(lookup.begin(), lookup.end(), info, &CharacterKeyLess);
    if (at == lookup.end() || CharacterKeyLess(info, *at))
        lookup.insert(at, info);
}

void Font::SetupCharacterLookup()
{
    m_Impl->lookup.clear();
    dynamic_array<CharacterInfo>& rects = m_Impl->m_CharacterRects;
    for (size_t i = 0; i < rects.size(); ++i)
    {
        // Index and size are part of the key, so both are completed before the insertion: record 5
        // with the placeholder gets index 5, and a size of 0, which is what a read leaves since
        // sizes are not stored, becomes the font's size.
        if (rects[i].index == kIndexIsPosition)
            rects[i].index = static_cast<uint32_t>(i);
        if (rects[i].size == 0)
            rects[i].size = m_FontSize;
        InsertIntoLookup(rects[i]);
    }
}

// Turns grid records, measured in cells, into pixels, once the texture's width can be known. With
// 16 columns on a texture 256 wide, m_PixelScale is -16 and s becomes 16 / 256 = 0.0625; a cell is
// then 16 by -16, an advance of 1 becomes 16 and a line spacing of 1.1 becomes 17.6. Without a
// texture, s is 1 and the sizes stay in cells.
void Font::ConvertLegacyGrid()
{
    const Texture* texture = static_cast<const Texture*>(Object::FindLiveObject(GetTexture()));
    const float s =
        texture == nullptr || texture->GetDataWidth() == 0 ? 1.0f : -m_Impl->m_PixelScale / texture->GetDataWidth();
    // Now positive, so AwakeAfterLoad does not convert the same records a second time.
    m_Impl->m_PixelScale = s;
    for (CharacterInfo& info : m_Impl->m_CharacterRects)
    {
        info.vert = Rectf(0, 0, 1.0f / s, -1.0f / s);
        info.advance /= s;
    }
    m_LineSpacing /= s;
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // Has to come before the lookup is built, so that the lookup takes in the converted records.
    if (m_Impl->m_PixelScale < 0.0f)
        ConvertLegacyGrid();
    SetupCharacterLookup();
    if (IsDynamic())
    {
        if (m_Impl->m_FontNames.empty())
        {
            ErrorStringWithInstanceID("Font does not contain font names!", GetInstanceID());
            // The list is given one name after the error, so what follows does not have to deal
            // with an empty one.
            m_Impl->m_FontNames.push_back(core::string("Arial"));
        }
        LoadFontData();
        ResetCachedTexture();
        // For a dynamic font, mode 0 brings both notifications, a mode with bit 1 set only the
        // managed one, and any other mode only the flush of laid-out text below.
        if (mode == 0 || (mode & 1) != 0)
            InvokeManagedTextureRebuilt();
    }
    if ((mode & 1) == 0)
        NotifyFontTextureRebuilt();
}

// Does nothing when the method or the font's managed object is missing, so it may be called where
// scripting is not available.
void Font::InvokeManagedTextureRebuilt()
{
    ScriptingMethodPtr method = GetTextRenderingScriptingClasses()->invokeTextureRebuilt;
    if (method == nullptr)
        return;
    ScriptingObjectPtr managed = GetOrCreateScriptingObject(this);
    if (managed == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.AddObject(managed);
    invocation.logContextInstanceID = GetInstanceID();
    invocation.Invoke();
}

void Font::SetFontData(const uint8_t* bytes, size_t size)
{
    m_Impl->m_FontData.assign(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(bytes) + size);
}

// Grid fonts (version 3 and older): one character per cell of a grid over the texture.
template<typename TransferFunction>
void Font::TransferLegacyGrid(TransferFunction& transfer)
{
    // Does nothing for a font of an old version that is not a grid font. Otherwise it adds one
    // record per cell, in units of a cell, and leaves the conversion to pixels to
    // ConvertLegacyGrid.
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int32_t countX = 0;
    int32_t countY = 0;
    SerializedMap<int32_t, float> perCharacterKerning;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    transfer.Transfer(perCharacterKerning.entries, "m_PerCharacterKerning");
    // Multiplied in 64 bits, so two large counts cannot overflow and slip past the bound. The loop
    // below can then count in 32 bits.
    if (countX <= 0 || countY <= 0 || static_cast<int64_t>(countX) * countY > 65536)
    {
        ErrorStringWithInstanceID("The grid font's cell counts are out of range.", GetInstanceID());
        return;
    }
    // The negative sign marks the records as unconverted, and the amount keeps the column count
    // for ConvertLegacyGrid.
    m_Impl->m_PixelScale = -static_cast<float>(countX);
    for (int32_t i = 0; i < countX * countY; ++i)
    {
        const int16_t column = static_cast<int16_t>(i % countX);
        const int16_t row = static_cast<int16_t>(i / countX);
        CharacterInfo info;
        info.index = static_cast<uint32_t>(i);
        // Rows count from the top, while v grows upwards. In a 4 by 4 grid, cell 5 is column 1 of
        // row 1 and gets x = 0.25 and y = 1 - 0.25 - 0.25 = 0.5, its lower edge.
        info.uv = Rectf(static_cast<float>(column) / countX,
                        1.0f - static_cast<float>(row) / countY - 1.0f / countY, 1.0f / countX, 1.0f / countY);
        info.vert = Rectf(0, 0, 1, -1);
        info.advance = 1.0f;
        // The entries are keyed by character code: with a start offset of 32, the entry for 65
        // sets the advance of cell 33. If a code is listed twice, the later entry counts.
        for (const auto& pair : perCharacterKerning.entries)
            if (pair.first - m_Impl->m_AsciiStartOffset == i)
                info.advance = pair.second;
        m_Impl->m_CharacterRects.push_back(info);
    }
}

template<typename TransferFunction>
void Font::TransferFields(TransferFunction& transfer)
{
    // Some steps use fields transferred before them: the character table needs m_ConvertCase, the
    // grid needs m_AsciiStartOffset, and the descent needs m_Ascent and the line spacing. Moving a
    // field has to respect this.
    FontImpl& impl = *m_Impl;
    transfer.SetVersion(kFontVersion);
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // Held as a whole number, stored as a float.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    if constexpr (TransferFunction::IsReading())
    {
        // A stored size that is no whole number of the int range takes the default, reported by the check.
        const bool representable = fontSize >= -2147483648.0f && fontSize < 2147483648.0f;
        // The range is tested first because converting a float outside it to int is undefined; NaN
        // fails both comparisons as well. So 12.7 becomes 12, while 3e9 becomes 0 and is noted for
        // CheckConsistency.
        m_FontSize = representable ? static_cast<int32_t>(fontSize) : 0;
        if (!representable)
            m_ReplacedOnRead.Note(0);
    }
    transfer.Transfer(m_Texture, "m_Texture", kAlignBytesFlag);
    transfer.Transfer(impl.m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(impl.m_Tracking, "m_Tracking");
    transfer.Transfer(impl.m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(impl.m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(impl.m_ConvertCase, "m_ConvertCase");
    // A dynamic font's table is what it rasterised: it is neither stored nor read.
    if (IsDynamic())
    {
        // An empty table is transferred in its place, so the field itself is still there for
        // either kind of font.
        dynamic_array<CharacterInfo> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CharacterRects", kAlignBytesFlag);
    }
    else
        transfer.Transfer(impl.m_CharacterRects, "m_CharacterRects", kAlignBytesFlag);
    transfer.Transfer(impl.m_KerningValues, "m_KerningValues");
    transfer.Transfer(impl.m_PixelScale, "m_PixelScale", kAlignBytesFlag);
    transfer.Transfer(impl.m_FontData, "m_FontData", kAlignBytesFlag);
    transfer.Transfer(impl.m_Ascent, "m_Ascent");
    transfer.Transfer(impl.m_Descent, "m_Descent");
    transfer.Transfer(impl.m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(impl.m_FontNames, "m_FontNames", kAlignBytesFlag);
    transfer.Transfer(impl.m_FallbackFonts, "m_FallbackFonts", kAlignBytesFlag);
    transfer.Transfer(impl.m_FontRenderingMode, "m_FontRenderingMode");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Comes after m_CharacterRects and m_PixelScale, because it appends to the one and
        // overwrites the other; a later transfer of either could undo its work.
        if (transfer.IsVersionAtMost(kLastVersionWithGridFonts))
            TransferLegacyGrid(transfer);
    }
    transfer.Transfer(impl.m_UseLegacyBoundsCalculation, "m_UseLegacyBoundsCalculation");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // The oldest versions pass through both corrections, and the descent is worked out from
        // the line spacing, so the spacing is corrected first: 0.1 becomes 1.1. For the descent,
        // an ascent of 14 and a spacing of 16 give -2, below the base line.
        if (transfer.IsVersionAtMost(kLastVersionWithLineSpacingOneShort))
            m_LineSpacing += 1.0f;
        if (transfer.IsVersionAtMost(kLastVersionWithoutDescent))
            impl.m_Descent = impl.m_Ascent - m_LineSpacing;
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Font, NamedObject)

void NotifyFontTextureRebuilt()
{
    // Laid-out text holds texture coordinates of the old texture.
    TextMeshGenerator::Flush();
}

// Drops the rasterised characters of the dynamic fonts found; each text brings its own back with
// its next CacheFontForText. Other fonts are left as they are. The laid-out text is flushed once,
// after the last font, because its coordinates refer to the old textures.
void ResetAllFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfClass(Font::s_ClassTypeRecord, fonts, false);
    for (Object* font : fonts)
        static_cast<Font*>(font)->ResetCachedTexture();
    NotifyFontTextureRebuilt();
}

// Returns null while there is no resource manager. The cast relies on the resource being requested
// by Font's own class record.
Font* GetBuiltinFont()
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    return resources != nullptr ? static_cast<Font*>(resources->GetResource(Font::s_ClassTypeRecord, "Arial.ttf"))
                                : nullptr;
}
}

void RegisterClass_Font(ClassTypeRegistry& registry)
{
    registry.RegisterClass({.record = &TextRendering::Font::s_ClassTypeRecord,
                            .initialize = &TextRendering::InitializeClass,
                            .cleanup = &TextRendering::CleanupClass});
}
