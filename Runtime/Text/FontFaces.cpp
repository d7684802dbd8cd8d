/*
 * Finds a FreeType face for a font name, style and character, renders glyphs from it as 8-bit
 * coverage and derives line metrics. RenderGlyph searches through FindFaceForCharacter, where a
 * name is looked up in the font's own FontFaceCache, then in its fallback fonts' caches, then
 * among the system's font files. One index of system files serves every font, while each cache
 * owns the faces it holds. InitializeFontClass has to run before a face can be opened, and the
 * caches must be gone before CleanupFontClass, which ends the library their faces belong to.
 */
#include "Runtime/Text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_MODULE_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"
#include "Runtime/Text/SystemFontService.h"
#include "Runtime/Utilities/StringFormat.h"

namespace TextRendering
{
namespace
{
constexpr size_t kFreeTypeAlignment = 16;
constexpr const char* kUnreadableFontName = "Unreadeable font name.";
constexpr const char* kFixedFallbackFamilies[] = {"Arial",          "Arial Unicode MS", "Helvetica Neue",
                                                  "Microsoft Sans Serif", "Microsoft YaHei", "Gulim",
                                                  "Malgun Gothic",  "MS Gothic",        "Nirmala UI"};

// Null until initialisation succeeds and again after cleanup; the functions that open faces check
// it and then report no face.
FT_Library s_Library = nullptr;
FT_Memory s_Memory = nullptr;
// One buffer shared by all fonts, so a converted glyph is overwritten by the next conversion.
FT_Bitmap s_ConversionBitmap;
bool s_ConversionBitmapReady = false;

// The system's font files by (family, style): the file and the face in it;
// an empty path records that the name is not available.
struct OSFontEntry
{
    core::string path;
    FT_Long faceIndex = 0;
};
struct OSFontIndex
{
    std::map<FaceKey, OSFontEntry, std::less<FaceKey>, stl_allocator<std::pair<const FaceKey, OSFontEntry>, kMemFontId>>
        entries;
    // Files already opened for their names, so a file that answers several requests is scanned
    // once.
    std::set<core::string, std::less<core::string>, stl_allocator<core::string, kMemFontId>> scannedFiles;
};
OSFontIndex* s_OSFontIndex = nullptr;
dynamic_array<core::string>* s_FallbackNames = nullptr;

OSFontIndex& GetOSFontIndex()
{
    if (s_OSFontIndex == nullptr)
        s_OSFontIndex = FENRA_NEW_ALIGNED(OSFontIndex, kMemFont, kFreeTypeAlignment)();
    return *s_OSFontIndex;
}

void* FreeTypeAllocate(FT_Memory, long size)
{
    return FENRA_MALLOC_ALIGNED(kMemFont, static_cast<size_t>(size), kFreeTypeAlignment);
}

void FreeTypeFree(FT_Memory, void* block)
{
    FENRA_FREE(kMemFont, block);
}

void* FreeTypeReallocate(FT_Memory, long, long newSize, void* block)
{
    return FENRA_REALLOC_ALIGNED(kMemFont, block, static_cast<size_t>(newSize), kFreeTypeAlignment);
}

// Like FT_Init_FreeType, with the engine's memory.
bool CreateFreeTypeLibrary()
{
    // The library keeps this pointer and frees through it, so the block must outlive s_Library.
    s_Memory = static_cast<FT_Memory>(FENRA_MALLOC_ALIGNED(kMemFont, sizeof(*s_Memory), kFreeTypeAlignment));
    if (s_Memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        return false;
    }
    s_Memory->user = nullptr;
    s_Memory->alloc = &FreeTypeAllocate;
    s_Memory->free = &FreeTypeFree;
    s_Memory->realloc = &FreeTypeReallocate;
    if (FT_New_Library(s_Memory, &s_Library) != 0)
    {
        // Both pointers go back to null, so a later InitializeFontClass starts afresh.
        FENRA_FREE(kMemFont, s_Memory);
        s_Memory = nullptr;
        s_Library = nullptr;
        return false;
    }
    // FT_New_Library registers no font drivers or renderers; without this step no font format
    // would open.
    FT_Add_Default_Modules(s_Library);
    return true;
}

// FreeType's style bits (0 italic, 1 bold) as FontStyle bits (0 bold, 1 italic).
int32_t FontStyleOfFreeTypeFlags(FT_Long styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) != 0 ? kStyleBold : 0) |
           ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0 ? kStyleItalic : 0);
}

bool HasCharacter(FontFace face, uint32_t code)
{
    return face != nullptr && FT_Get_Char_Index(face, code) != 0;
}

// The name without the first occurrence of the word, and whether it was there.
bool StripWord(core::string& name, const char* word)
{
    // Callers pass the word with its leading space, so a family that begins with "Bold" keeps its
    // name.
    const size_t at = name.find(word);
    if (at == core::string::npos)
        return false;
    name.erase(at, std::strlen(word));
    return true;
}

FT_Int32 LoadFlagsOfRenderingMode(int32_t mode)
{
    switch (mode)
    {
        case 0:
        case 3:
            return FT_LOAD_NO_HINTING;
        case 1:
            return FT_LOAD_DEFAULT;
        case 2:
            // Yields one bit per pixel, which AsEightBitGrey then widens to coverage bytes.
            return FT_LOAD_TARGET_MONO;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

// A bitmap that is not 8-bit grey, as 8-bit coverage in the conversion bitmap.
const FT_Bitmap& AsEightBitGrey(const FT_Bitmap& bitmap)
{
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256)
        return bitmap;
    if (!s_ConversionBitmapReady)
    {
        FT_Bitmap_Init(&s_ConversionBitmap);
        s_ConversionBitmapReady = true;
    }
    // The 4 pads each row to a multiple of four bytes: a glyph 10 pixels wide gets a pitch of 12,
    // so readers must step by pitch and not by width.
    FT_Bitmap_Convert(s_Library, &bitmap, &s_ConversionBitmap, 4);
    const int grays = s_ConversionBitmap.num_grays;
    // Converted pixels may hold grey levels instead of coverage. A mono glyph has 2 levels, so its
    // value 1 becomes 1 / (2 - 1) * 255 = 255 and 0 stays 0. A single level is left alone, as it
    // would divide by zero.
    if (grays != 256 && grays > 1)
    {
        // Counts whole rows with their padding; the pitch is negative for bitmaps stored bottom
        // up, hence the abs.
        const size_t bytes = static_cast<size_t>(s_ConversionBitmap.rows) * std::abs(s_ConversionBitmap.pitch);
        for (size_t i = 0; i < bytes; ++i)
            s_ConversionBitmap.buffer[i] =
                static_cast<uint8_t>(1.0f / static_cast<float>(grays - 1) * 255.0f * s_ConversionBitmap.buffer[i]);
    }
    return s_ConversionBitmap;
}
}

FontFaceCache::~FontFaceCache()
{
    // The cache owns its faces, so a face may stand under one key of one cache only; a second
    // entry would close it twice. Null entries record failed opens.
    for (auto& [key, face] : m_Faces)
        if (face != nullptr)
            FT_Done_Face(face);
}

FontFace FontFaceCache::Find(const FaceKey& key) const
{
    // Null means either an unknown key or a face that failed to open; Contains tells the two
    // apart.
    const auto found = m_Faces.find(key);
    return found != m_Faces.end() ? found->second : nullptr;
}

void FontFaceCache::Add(const FaceKey& key, FontFace face)
{
    // An existing key keeps its old face and the new one is not taken over, so callers add only
    // keys that are absent.
    m_Faces.emplace(key, face);
}

void InitializeFontClass()
{
    if (s_Library == nullptr && !CreateFreeTypeLibrary())
        ErrorString("Could not initialize FreeType");
    RegisterFieldRename("CharacterInfo", "width", "advance");
}

void CleanupFontClass()
{
    // The order matters: the bitmap's buffer is released through the library, and the library
    // through s_Memory, so the memory record goes last.
    if (s_ConversionBitmapReady)
    {
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
        s_ConversionBitmapReady = false;
    }
    if (s_Library != nullptr)
    {
        FT_Done_Library(s_Library);
        s_Library = nullptr;
    }
    if (s_Memory != nullptr)
    {
        FENRA_FREE(kMemFont, s_Memory);
        s_Memory = nullptr;
    }
    FENRA_DELETE(s_OSFontIndex, kMemFont);
    s_OSFontIndex = nullptr;
    FENRA_DELETE(s_FallbackNames, kMemFont);
    s_FallbackNames = nullptr;
}

const dynamic_array<core::string>& GetFallbackFontNames()
{
    // Built at the first call and kept until CleanupFontClass, so the returned reference holds
    // until then. The order is the search order: fixed families, the platform's names, then
    // "LastResort".
    if (s_FallbackNames == nullptr)
    {
        s_FallbackNames = FENRA_NEW(dynamic_array<core::string>, kMemFont)(kMemFont);
        for (const char* name : kFixedFallbackFamilies)
            s_FallbackNames->push_back(core::string(name));
        for (const char* const* name = ServiceRegistry::Get<SystemFontService>().GetPlatformFallbackFontNames();
             name != nullptr && *name != nullptr; ++name)
            s_FallbackNames->push_back(core::string(*name));
        s_FallbackNames->push_back(core::string("LastResort"));
    }
    return *s_FallbackNames;
}

void ScanFontFile(const char* path)
{
    if (s_Library == nullptr)
        return;
    OSFontIndex& index = GetOSFontIndex();
    // The real count is known only once a face is open. A collection of 4 raises it to 4 at index
    // 0; if index 0 fails to open, the loop ends there.
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount; ++i)
    {
        FT_Face face = nullptr;
        if (FT_New_Face(s_Library, path, i, &face) != 0)
            continue;
        faceCount = face->num_faces;
        // Fonts with bitmaps only are left out, since glyphs are asked at arbitrary sizes.
        if (face->family_name != nullptr && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
        {
            const FaceKey key(core::string(face->family_name), FontStyleOfFreeTypeFlags(face->style_flags));
            // The first file found for a family and style stays; later ones with the same key are
            // ignored.
            index.entries.emplace(key, OSFontEntry{core::string(path), i});
        }
        FT_Done_Face(face);
    }
}

FontFace LoadOSFontFace(FontFaceCache& cache, const FaceKey& key)
{
    OSFontIndex& index = GetOSFontIndex();
    auto entry = index.entries.find(key);
    if (entry == index.entries.end())
    {
        const OSFontDescriptor match = ServiceRegistry::Get<SystemFontService>().GetOSFontDescriptor(
            key.first, (key.second & kStyleBold) != 0, (key.second & kStyleItalic) != 0);
        // No file from the service leads to an empty entry, so the service is not asked for this
        // key again.
        if (!match.filePath.empty())
        {
            if (index.scannedFiles.insert(match.filePath).second)
                ScanFontFile(match.filePath.c_str());
            if (key.first == match.familyName)
            {
                // The scan may have added the key. If the file has the family but not this style,
                // the style is recorded as unavailable, and FaceWithCharacter goes on to ask for
                // style 0.
                entry = index.entries.find(key);
                if (entry == index.entries.end())
                    entry = index.entries.emplace(key, OSFontEntry()).first;
            }
            else
            {
                // The service answered with another family. Its entry is copied under the asked
                // key: if "Foo" is matched by "Arial", then "Foo" points at Arial's file and face
                // index from now on.
                const FaceKey matched(match.familyName,
                                      (match.bold ? kStyleBold : 0) | (match.italic ? kStyleItalic : 0));
                const auto other = index.entries.find(matched);
                if (other != index.entries.end())
                    entry = index.entries.emplace(key, other->second).first;
                else
                {
                    // The file did not hold the promised face either, so both names are recorded
                    // as unavailable.
                    index.entries.emplace(matched, OSFontEntry());
                    entry = index.entries.emplace(key, OSFontEntry()).first;
                }
            }
        }
        else
            entry = index.entries.emplace(key, OSFontEntry()).first;
    }
    if (entry->second.path.empty())
        return nullptr;
    FT_Face face = nullptr;
    if (s_Library == nullptr || FT_New_Face(s_Library, entry->second.path.c_str(), entry->second.faceIndex, &face) != 0)
        face = nullptr;
    // A null face is stored too, so this cache does not try the failing file again. From here the
    // cache owns the face.
    cache.Add(key, face);
    return face;
}

FontFace GetFaceForFontName(FontFaceCache& cache, const FaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks)
{
    // Contains and not Find decides here, so a remembered failure ends the search instead of
    // reaching the file again.
    if (cache.Contains(key))
        return cache.Find(key);
    for (const PPtr<Font>& fallback : fallbacks)
    {
        Font* font = fallback;
        // The face is borrowed and must not be added to this cache, as the fallback font closes
        // it. Only faces already in the fallback's cache count; nothing is opened on its behalf.
        if (font != nullptr && font->GetImpl().faceCache->Contains(key))
            return font->GetImpl().faceCache->Find(key);
    }
    return LoadOSFontFace(cache, key);
}

FontFace FaceWithCharacter(FontFaceCache& cache, const FaceKey& key, const dynamic_array<PPtr<Font>>& fallbacks,
                           uint32_t code)
{
    FontFace face = GetFaceForFontName(cache, key, fallbacks);
    if (HasCharacter(face, code))
        return face;
    if (key.second == 0)
        return nullptr;
    // The regular face stands in when the styled one is missing or lacks the character;
    // RenderGlyph then adds the missing bold or italic itself.
    face = GetFaceForFontName(cache, FaceKey(key.first, 0), fallbacks);
    return HasCharacter(face, code) ? face : nullptr;
}

FontFace FindFaceForCharacter(FontFaceCache& cache, const dynamic_array<core::string>& names,
                              const dynamic_array<PPtr<Font>>& fallbacks, int32_t style, uint32_t code)
{
    for (const core::string& name : names)
    {
        if (FontFace face = FaceWithCharacter(cache, FaceKey(name, style), fallbacks, code))
            return face;
        // A full face name is split into family and style: "Foo Bold Italic" asked with style 0 is
        // tried as it stands, then as "Foo" with bold and italic set. The style asked for is kept
        // and only added to.
        core::string stripped = name;
        int32_t strippedStyle = style;
        if (StripWord(stripped, " Bold"))
            strippedStyle |= kStyleBold;
        if (StripWord(stripped, " Italic"))
            strippedStyle |= kStyleItalic;
        if (FontFace face = FaceWithCharacter(cache, FaceKey(stripped, strippedStyle), fallbacks, code))
            return face;
    }
    // Reached only when none of the font's own names has the character, so an earlier name wins
    // even with just its regular face.
    for (const core::string& name : GetFallbackFontNames())
        if (FontFace face = FaceWithCharacter(cache, FaceKey(name, style), fallbacks, code))
            return face;
    return nullptr;
}

bool GetFontMetricsFromFaces(FontFaceCache& cache, const dynamic_array<core::string>& names, int32_t pixelSize,
                             const dynamic_array<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const core::string& name : names)
    {
        FontFace face = GetFaceForFontName(cache, FaceKey(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        // A height of 0 means the same as the width. The size stays set on the face, so
        // RenderGlyph sets its own each time.
        FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelSize), 0);
        // Converts font design units to pixels. At 16 pixels and 2048 units per em the factor is
        // 1/128, so an ascender of 1536 gives 12 and a height of 2304 gives 18.
        const float pixelsPerUnit =
            face->units_per_EM != 0 ? static_cast<float>(face->size->metrics.y_ppem) / face->units_per_EM : 0.0f;
        ascent = face->ascender * pixelsPerUnit;
        lineSpacing = face->height * pixelsPerUnit;
        return true;
    }
    return false;
}

FontFace OpenMemoryFace(const dynamic_array<char>& bytes)
{
    // FreeType reads from the bytes for as long as the face is open and does not copy them, so the
    // array must neither change nor move before the face is closed.
    FT_Face face = nullptr;
    if (s_Library == nullptr || bytes.empty() ||
        FT_New_Memory_Face(s_Library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()),
                           0, &face) != 0)
        return nullptr;
    return face;
}

const char* GetFaceFamilyName(FontFace face)
{
    return face->family_name;
}

int32_t GetFaceStyle(FontFace face)
{
    return FontStyleOfFreeTypeFlags(face->style_flags);
}

void Font::LoadFontData()
{
    FontImpl& impl = *m_Impl;
    // The embedded file is opened only while the cache is empty, so a repeated call adds no second
    // face.
    if (!impl.m_FontData.empty() && impl.faceCache->empty())
    {
        FontFace face = OpenMemoryFace(impl.m_FontData);
        if (face == nullptr)
            ErrorStringWithInstanceID(FormatString("Failed to load font from memory (font '%s')", GetName()), GetInstanceID());
        else
        {
            const core::string family(GetFaceFamilyName(face) != nullptr ? GetFaceFamilyName(face) : kUnreadableFontName);
            // The embedded family goes first because names are searched in order; the font's own
            // file then wins over system fonts.
            if (impl.m_FontNames.empty() || impl.m_FontNames[0] != family)
                impl.m_FontNames.insert(impl.m_FontNames.begin(), family);
            const int32_t style = GetFaceStyle(face);
            impl.faceCache->Add(FaceKey(family, style), face);
            // A bold or italic file is also entered as style 0, the key that the metrics and the
            // regular retry ask for. It needs a face of its own because the cache closes each
            // entry.
            if (style != 0)
                impl.faceCache->Add(FaceKey(family, 0), OpenMemoryFace(impl.m_FontData));
        }
    }
    // An ascent of 0 means that no metrics are known yet. The calls run in order and stop at the
    // first success: own names, fallback names, then the built-in font's values. A nonzero stored
    // ascent leaves the line spacing untouched as well.
    if (impl.m_Ascent == 0.0f &&
        !GetFontMetricsFromFaces(*impl.faceCache, impl.m_FontNames, m_FontSize, impl.m_FallbackFonts, impl.m_Ascent,
                                 m_LineSpacing) &&
        !GetFontMetricsFromFaces(*impl.faceCache, GetFallbackFontNames(), m_FontSize, impl.m_FallbackFonts,
                                 impl.m_Ascent, m_LineSpacing))
    {
        if (const Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != this)
        {
            impl.m_Ascent = builtin->GetAscent();
            m_LineSpacing = builtin->GetLineSpacing();
        }
    }
}

bool Font::RenderGlyph(uint32_t code, int32_t size, float scale, int32_t style, RenderedGlyph& glyph)
{
    if (size == 0)
        size = m_FontSize;
    FontImpl& impl = *m_Impl;
    FontFace face = FindFaceForCharacter(*impl.faceCache, impl.m_FontNames, impl.m_FallbackFonts, style, code);
    if (face == nullptr)
    {
        // The built-in font is searched with its own names and fallbacks; the test against this
        // keeps it from searching itself twice.
        Font* builtin = GetBuiltinFont();
        if (builtin == nullptr || builtin == this)
            return false;
        FontImpl& builtinImpl = builtin->GetImpl();
        face = FindFaceForCharacter(*builtinImpl.faceCache, builtinImpl.m_FontNames, builtinImpl.m_FallbackFonts,
                                    style, code);
        if (face == nullptr)
            return false;
    }

    // Synthetic bold stretches, synthetic italic slants (16.16 fixed point).
    const int32_t faceStyle = GetFaceStyle(face);
    // The matrix changes only what was asked for and the face lacks: 81920 / 65536 widens by 1.25,
    // and 16384 / 65536 shifts a point right by a quarter of its height. It is set for every
    // glyph, plain ones included, because the face keeps the last transform.
    FT_Matrix matrix;
    matrix.xx = (style & kStyleBold) != 0 && (faceStyle & kStyleBold) == 0 ? 81920 : 65536;
    matrix.xy = (style & kStyleItalic) != 0 && (faceStyle & kStyleItalic) == 0 ? 16384 : 0;
    matrix.yx = 0;
    matrix.yy = 65536;
    FT_Set_Transform(face, &matrix, nullptr);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel: size 16 at scale 2 gives 2048,
    // which is 32 pixels.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(static_cast<float>(size) * scale * 64.0f), 72, 72);

    const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return false;
    // The mode is this font's own, even when the face came from the built-in font.
    const FT_Int32 loadFlags = LoadFlagsOfRenderingMode(impl.m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph loaded as an embedded bitmap needs no rasterising; outlines are rendered in the mode
    // that the load flags carry.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(loadFlags))) != 0)
        return false;

    const FT_Bitmap& bitmap = AsEightBitGrey(slot->bitmap);
    // Layout values are divided by the scale again, so a larger rendering gives a sharper glyph
    // and not a larger one.
    const float s = 1.0f / scale;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.pitch = bitmap.pitch;
    // A blank such as a space has no pixels but still succeeds, since its advance is needed. The
    // pointer leads into the face's slot or the shared conversion bitmap and is not the caller's
    // to free.
    glyph.pixels = bitmap.rows * bitmap.width != 0 ? bitmap.buffer : nullptr;
    // The rectangle starts at the top edge and has a negative height. At scale 2, a 20 by 24
    // bitmap with left 2 and top 24 gives x 1, y 12, width 10, height -12.
    glyph.vert = Rectf(slot->bitmap_left * s, slot->bitmap_top * s, bitmap.width * s, -(bitmap.rows * s));
    // The advance is in 1/64 pixels and is rounded to a whole unit after the scale is removed:
    // 1184 at scale 2 is 9.25 and becomes 9.
    glyph.advance = std::floor(s * static_cast<float>(slot->metrics.horiAdvance) / 64.0f + 0.5f);
    return true;
}
}
