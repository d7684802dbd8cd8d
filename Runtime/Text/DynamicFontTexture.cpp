// A dynamic font's glyph texture: the characters a text asks for are
// rasterised and packed into square cells of an Alpha8 texture; a full
// texture grows by the area the characters need and is rebuilt with only
// what is needed now, and the font's users are told that it was rebuilt.
// Glyph pixels go straight to the device, or into the texture's image, which
// is applied once a request has added its glyphs, where the device's
// capabilities say that texture updates go through the image.

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"

namespace TextRendering
{
namespace
{
constexpr uint32_t kMaxFontTextureSide = 4096;
// Characters below this code a request remembers having asked for.
constexpr uint16_t kSeenCharacters = 128;

// Returns n itself when it is a power of two, and 1 for 0. n must not exceed 2^31, as the shift
// would then run out to zero and the loop would not end; GlyphCellSide keeps to this by clamping
// to the texture's width first.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint32_t power = 1;
    while (power < n)
        power <<= 1;
    return power;
}

// The cell side for glyphs of a pixel size: the power of two at or above the
// size times the factor, at most the texture's width (counted in 64 bits: a
// stored font size may be as large as its field holds).
uint32_t GlyphCellSide(int32_t pixelSize, int64_t factor, uint32_t textureWidth)
{
    // With a size of 20 and a factor of 4 this gives 80, which rounds up to a cell of 128.
    // Clamping below at 0 keeps a negative size from turning into a huge unsigned number in the
    // cast.
    const int64_t side = std::clamp<int64_t>(factor * pixelSize, 0, textureWidth);
    return std::min(textureWidth, NextPowerOfTwo(static_cast<uint32_t>(side)));
}

// The device's largest side, at most 4096 (4096 while no device reports one).
uint32_t FontTextureLimit()
{
    const int32_t deviceLimit = GetGraphicsCaps().maxTextureSize;
    return deviceLimit > 0 ? std::min(static_cast<uint32_t>(deviceLimit), kMaxFontTextureSide) : kMaxFontTextureSide;
}

int32_t FrameNow()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Rectangles are half open, so neighbours that only share an edge do not overlap: one covering x
// from 0 to 10 and one starting at x = 10 can both be placed. This lets PlaceRectangle pack them
// without gaps.
bool Overlaps(const RectInt& a, const RectInt& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool UpdatesThroughImage()
{
    return GetGraphicsCaps().updatesTexturesThroughImage;
}

// Gives null for an object that is gone and also for a live texture of another kind, so callers
// test the result before they write.
Texture2D* FindTexture2D(int32_t instanceID)
{
    return dynamic_cast<Texture2D*>(Object::FindLiveObject(instanceID));
}

// Writes a block of coverage bytes at (x, y) of the texture: into its image
// when updates go through it (to be applied), else to the device.
void WriteAlpha(Texture2D& texture, const uint8_t* pixels, int x, int y, int width, int height)
{
    if (UpdatesThroughImage())
    {
        // The source rows are described as width bytes long, so the pixels must be tightly packed;
        // AddCharacterToTexture removes the rasteriser's row pitch for this reason.
        ImageReference image;
        TextureImageData* data = texture.GetUnsharedImageData();
        if (data != nullptr && data->GetImageReference(image, 0, 0))
            BlitImage(image, x, y, ImageReference(width, height, width, kTexFormatAlpha8, const_cast<uint8_t*>(pixels)));
        return;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), pixels, width * height, 0, x, y, width, height,
                                              kTexFormatAlpha8);
}

// The characters a text asks for, each key once, in lookup order.
using RequestKeys = dynamic_array<CharacterInfo>;

// Equality is derived from the lookup order, so the duplicates dropped here are exactly the keys a
// lookup could not tell apart. Rectangles and advance play no part.
bool SameCharacterKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return !CharacterKeyLess(a, b) && !CharacterKeyLess(b, a);
}

// Sorts and drops repeated keys; sums the area and finds the largest size of what is left.
void SortRequestKeys(RequestKeys& keys, uint64_t& neededArea, int32_t& largestSize)
{
    // std::unique drops only neighbouring repeats, so the sort has to come first. It also leaves
    // the keys in a fixed order, whatever order the text named them in.
    std::sort(keys.begin(), keys.end(), &CharacterKeyLess);
    keys.erase(std::unique(keys.begin(), keys.end(), &SameCharacterKey), keys.end());
    neededArea = 0;
    largestSize = 0;
    for (const CharacterInfo& key : keys)
    {
        // Widened before the multiplication, so the square of a large size does not overflow 32
        // bits.
        neededArea += static_cast<uint64_t>(key.size) * key.size;
        largestSize = std::max(largestSize, key.size);
    }
}
}

uint32_t Font::GetTextureWidth() const
{
    return m_Impl->textureWidth;
}

uint32_t Font::GetTextureHeight() const
{
    return m_Impl->textureHeight;
}

uint32_t Font::GetCellSize() const
{
    return m_Impl->cellSize;
}

// Starts an empty cell whose one free point is its origin. Clearing the points invalidates
// currentPoint, so it is set again here; PlaceRectangle would otherwise go on from a dead
// iterator. The cell index is left to the caller.
void Font::ResetPacking()
{
    m_Impl->placedRectangles.clear();
    m_Impl->freePoints.clear();
    m_Impl->currentPoint = m_Impl->freePoints.insert(PackingPoint{0, 0}).first;
}

// Coordinates are relative to the current cell, not to the texture, and placedRectangles holds the
// rectangles of that cell alone. Negative positions are refused, which is what ends the sliding
// loops in PlaceRectangle.
bool Font::RectFitsInCell(const RectInt& rect) const
{
    const int32_t cell = static_cast<int32_t>(m_Impl->cellSize);
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > cell || rect.y + rect.height > cell)
        return false;
    return std::none_of(m_Impl->placedRectangles.begin(), m_Impl->placedRectangles.end(),
                        [&](const RectInt& placed) { return Overlaps(rect, placed); });
}

// Doubles the shorter side, or the height when both are equal: 256x256 becomes 256x512 and then
// 512x512. Only the numbers change here. The texture object follows in ResetCachedTexture, which
// also refuses a side above the limit, so each growth has to be followed by that call.
void Font::GrowTexture(int32_t pixelSize)
{
    FontImpl& impl = *m_Impl;
    if (impl.textureWidth < impl.textureHeight)
        impl.textureWidth *= 2;
    else
        impl.textureHeight *= 2;
    // The cell grows to hold larger glyphs but does not shrink for smaller ones, and it stays
    // within the width, because PlaceRectangle lays cells out in rows across the texture.
    impl.cellSize = std::min(impl.textureWidth, std::max(impl.cellSize, GlyphCellSide(pixelSize, 4, impl.textureWidth)));
}

// Finds room for a rectangle and returns its corner in texture coordinates. It tries the free
// points of the current cell from currentPoint on, then once more from the first point, and only
// then moves to the next cell. A cell that has been left is not visited again before a reset.
// False means that the last cell is full too, and nothing has been placed.
bool Font::PlaceRectangle(int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    FontImpl& impl = *m_Impl;
    for (;;)
    {
        // Noted before the search: a failed pass that began at the first point has tried them all,
        // while one that began further on still owes the earlier points a try. If the last point
        // was used up, currentPoint is the end, which equals the beginning only when no point is
        // left.
        const bool fromFirst = impl.currentPoint == impl.freePoints.begin();
        for (auto point = impl.currentPoint; point != impl.freePoints.end(); ++point)
        {
            RectInt candidate{point->x, point->y, width, height};
            if (!RectFitsInCell(candidate))
                continue;
            // The comma moves the rectangle first and tests it afterwards, so candidate keeps the
            // last position that fitted. Sliding left and then down closes gaps that a free point
            // leaves beside shorter neighbours.
            for (RectInt left = candidate; --left.x, RectFitsInCell(left);)
                candidate = left;
            for (RectInt down = candidate; --down.y, RectFitsInCell(down);)
                candidate = down;
            impl.placedRectangles.push_back(candidate);
            // Erasing returns the point after the used one, where the next search goes on. The
            // corners to the right of and above the new rectangle become free points, unless they
            // lie on the cell's edge, where nothing could fit.
            impl.currentPoint = impl.freePoints.erase(point);
            const int32_t cell = static_cast<int32_t>(impl.cellSize);
            if (candidate.x + width < cell)
                impl.freePoints.insert(PackingPoint{candidate.x + width, candidate.y});
            if (candidate.y + height < cell)
                impl.freePoints.insert(PackingPoint{candidate.x, candidate.y + height});
            // Cells are numbered row by row. With a width of 256 and cells of 128, cell 3 starts
            // at 384, which gives an x offset of 384 % 256 = 128 and a y offset of 128 * (384 /
            // 256) = 128. This needs a cell side that divides the width, as powers of two do.
            const uint32_t cellStart = impl.cellSize * impl.cellIndex;
            x = candidate.x + static_cast<int32_t>(cellStart % impl.textureWidth);
            y = candidate.y + static_cast<int32_t>(impl.cellSize * (cellStart / impl.textureWidth));
            return true;
        }
        if (fromFirst)
        {
            // A 256x256 texture with cells of 128 has 4 cells, so the search gives up at index 3.
            const uint32_t cells = (impl.textureHeight / impl.cellSize) * (impl.textureWidth / impl.cellSize);
            if (impl.cellIndex + 1 >= cells)
                return false;
            ++impl.cellIndex;
            ResetPacking();
        }
        else
            impl.currentPoint = impl.freePoints.begin();
    }
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, uint32_t code, bool flipped, int32_t size,
                            int32_t style, float advance, float scale)
{
    CharacterInfo info;
    // Stored in the form ConvertCharacterCode gives, less the start offset, so that FindCharacter
    // builds the same key. The subtraction is unsigned and may wrap, which CacheFontForText undoes
    // by adding the offset again.
    info.index = code - static_cast<uint32_t>(m_Impl->m_AsciiStartOffset);
    info.uv = uv;
    info.vert = vert;
    info.advance = advance;
    info.size = size == 0 ? m_FontSize : size;
    info.style = style;
    info.scale = scale;
    info.lastUsedFrame = FrameNow();
    info.flipped = flipped;
    m_Impl->m_CharacterRects.push_back(info);
    InsertIntoLookup(info);
}

// Rasterises one character, finds room for it, writes its pixels and records it. False means only
// that there was no room, and nothing is recorded then, so the caller can enlarge the texture and
// ask again.
bool Font::AddCharacterToTexture(uint32_t code, int32_t size, int32_t style, float scale)
{
    FontImpl& impl = *m_Impl;
    RenderedGlyph glyph;
    // A character that cannot be rasterised goes on as an empty glyph without advance. It still
    // gets a record, so later requests find it instead of trying to rasterise it again.
    const bool rendered = RenderGlyph(code, size, scale, style | static_cast<int32_t>(impl.m_DefaultStyle), glyph);
    if (!rendered || (glyph.pixels == nullptr && glyph.width * glyph.rows != 0))
    {
        const float advance = rendered && glyph.width * glyph.rows == 0 ? glyph.advance : 0.0f;
        glyph = RenderedGlyph();
        glyph.advance = advance;
    }

    // A glyph wider than tall is stored rotated; rows are copied tightly.
    int32_t storedWidth = glyph.width;
    int32_t storedHeight = glyph.rows;
    const bool flipped = glyph.rows < glyph.width;
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    if (glyph.pixels != nullptr)
    {
        stored.resize_uninitialized(static_cast<size_t>(glyph.width) * glyph.rows);
        for (int j = 0; j < glyph.rows; ++j)
            for (int i = 0; i < glyph.width; ++i)
            {
                const uint8_t value = glyph.pixels[static_cast<size_t>(j) * glyph.pitch + i];
                // Rotating by a quarter turn and mirroring sends the first pixel to the end: in a
                // glyph 3 wide and 2 high, pixel (0, 0) goes to 2 * 2 + 1 = 5 and pixel (2, 1) to
                // 0. The stored block is then 2 wide and 3 high.
                if (flipped)
                    stored[static_cast<size_t>(glyph.width - 1 - i) * glyph.rows + (glyph.rows - 1 - j)] = value;
                else
                    stored[static_cast<size_t>(j) * glyph.width + i] = value;
            }
    }
    if (flipped)
        std::swap(storedWidth, storedHeight);

    const int32_t padding = impl.m_CharacterPadding;
    // Uses the unrotated glyph size, since layout does not know of the rotation. Pixels are
    // divided by the scale to get layout units: a glyph of 10 by 12 with a padding of 1 and a
    // scale of 2 becomes 6 wide and -7 high.
    const Rectf vert(glyph.vert.x - padding / scale, glyph.vert.y + padding / scale,
                     (glyph.width + 2 * padding) / scale, -(glyph.rows + 2 * padding) / scale);
    int32_t x = 0;
    int32_t y = 0;
    // The spacing is reserved with the rectangle but enters neither vert nor uv, so it only keeps
    // neighbours apart, whereas the padding is part of the drawn quad.
    if (!PlaceRectangle(impl.m_CharacterSpacing + storedWidth + 2 * padding,
                        impl.m_CharacterSpacing + storedHeight + 2 * padding, x, y))
        return false;
    if (!stored.empty())
        if (Texture2D* texture = FindTexture2D(GetTexture()))
            WriteAlpha(*texture, stored.data(), x + padding, y + padding, storedWidth, storedHeight);

    const float width = static_cast<float>(impl.textureWidth);
    const float height = static_cast<float>(impl.textureHeight);
    // Starts at the upper edge and runs down. At (0, 0) in a 256x256 texture, a stored glyph of 8
    // by 14 with a padding of 1 gets y = 16 / 256 = 0.0625 and a height of -0.0625. The values are
    // normalised by the present size, so growing the texture makes them useless, which is why a
    // reset drops the records.
    const Rectf uv(x / width, (y + storedHeight + 2 * padding) / height, (storedWidth + 2 * padding) / width,
                   -(storedHeight + 2 * padding) / height);
    AddCharacterInfo(uv, vert, code, flipped, size, style, glyph.advance, scale);
    return true;
}

// Empties the character tables and makes the texture match textureWidth and textureHeight, cleared
// and with packing at the first cell. Fonts that are not dynamic have nothing to rebuild and
// succeed at once. The caller must request its characters again and tell the font's users.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    FontImpl& impl = *m_Impl;
    const uint32_t limit = FontTextureLimit();
    // Tested before the tables are cleared, so a request that is too large leaves the recorded
    // characters in place.
    if (impl.textureWidth > limit || impl.textureHeight > limit)
    {
        ErrorStringWithInstanceID(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do "
                                               "not fit onto a single texture (max size %i). Try using less text or a "
                                               "smaller font size.",
                                               GetName(), static_cast<int>(limit))
                                      .c_str(),
                                  GetInstanceID());
        // Brought back to the limit, so that a later reset passes the test above instead of
        // failing each time.
        impl.textureWidth = limit;
        impl.textureHeight = limit;
        return false;
    }
    impl.m_CharacterRects.clear_dealloc();
    impl.lookup.clear_dealloc();

    Texture2D* texture = FindTexture2D(GetTexture());
    if (texture == nullptr)
        return false;
    // Through the image the texture keeps it; else its contents live on the device only.
    const bool throughImage = UpdatesThroughImage();
    if (throughImage)
        texture->SetIsReadable(true);
    else
        texture->MarkNonReadable();
    const int width = static_cast<int>(impl.textureWidth);
    const int height = static_cast<int>(impl.textureHeight);
    // With a real renderer the texture is made anew at every reset. Without a device, or with the
    // null one, it is kept as long as its size and state still match.
    const bool alwaysRecreate = IsGfxDeviceCreated() && GetGfxDevice().GetRenderer() != kGfxRendererNull;
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() ||
        alwaysRecreate || (throughImage && texture->GetImageData() == nullptr))
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1, 1, 0, kTexDim2D))
            return false;
        // Through the image, the cleared image below is the one upload.
        if (!throughImage)
            texture->Apply(false, false);
    }
    // AddCharacterToTexture writes only the glyph itself, so the padding around it shows whatever
    // this clearing leaves there.
    dynamic_array<uint8_t> zeros(kMemTempAlloc);
    zeros.resize_fill(static_cast<size_t>(width) * height, 0);
    WriteAlpha(*texture, zeros.data(), 0, 0, width, height);
    if (throughImage)
        texture->Apply(false, false);

    ResetPacking();
    impl.cellIndex = 0;
    // A font size of 16 gives 16 * 8 = 128 as the smallest cell side. A larger side reached by
    // growth is kept, as long as it fits the width.
    impl.cellSize = std::min(impl.textureWidth, std::max(impl.cellSize, GlyphCellSide(m_FontSize, 8, impl.textureWidth)));
    return true;
}

// Makes sure that each printable character of the text is in the texture at its size, style and
// scale. It collects the distinct keys, adds the missing ones and, when room runs out, rebuilds
// the texture and starts over. False means that the texture could not be made or would exceed the
// size limit. Text coordinates fetched before the call may be stale after it.
bool Font::CacheFontForText(const uint16_t* text, int32_t count, int32_t size, int32_t style, float scale,
                            const TextFormatChanges* formats)
{
    if (!IsDynamic())
        return true;
    FontImpl& impl = *m_Impl;
    if (Object::FindLiveObject(GetTexture()) == nullptr && !ResetCachedTexture())
        return false;

    RequestKeys requested(kMemTempAlloc);
    uint64_t neededArea = 0;
    int32_t largestSize = 0;
    const auto request = [&](const CharacterInfo& key) { requested.push_back(key); };
    std::bitset<kSeenCharacters> seen;
    const auto requestCharacter = [&](uint16_t character, const TextFormat& format) {
        CharacterInfo key;
        key.index = ConvertCharacterCode(character);
        // The same default and the same cap as in FindCharacter; if the two differed, a cached
        // character would not be found again.
        key.size = std::min(format.size == 0 ? m_FontSize : format.size, kMaxFontPixelSize);
        key.style = format.style;
        key.scale = scale;
        request(key);
    };
    if (formats == nullptr || formats->empty())
    {
        // The whole text in the requested size and style.
        // ASCII characters are gathered in two bit masks first (the keys are sorted afterwards).
        const TextFormat format{style, ColorRGBA32(255, 255, 255, 255), size, 0};
        static_assert(kSeenCharacters == 128);
        // Two masks held apart, so that each character costs one register OR.
        uint64_t lowMask = 0;
        uint64_t highMask = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const uint16_t character = text[i];
            // The character 'A', code 65, sets bit 65 & 63 = 1 of the high mask. The loop below
            // reads it back as 64 * 1 + 1 = 65, and mask & (mask - 1) then clears that lowest bit.
            const uint64_t bit = uint64_t(1) << (character & 63);
            lowMask |= character < 64 ? bit : 0;
            highMask |= character >= 64 && character < kSeenCharacters ? bit : 0;
            if (character >= kSeenCharacters)
                requestCharacter(character, format);
        }
        const uint64_t asciiMasks[2] = {lowMask, highMask};
        for (uint16_t half = 0; half < 2; ++half)
            for (uint64_t mask = asciiMasks[half]; mask != 0; mask &= mask - 1)
                requestCharacter(uint16_t(64 * half + std::countr_zero(mask)), format);
    }
    else
    {
        FormatStack inForce(TextFormat{style, ColorRGBA32(255, 255, 255, 255), size, 0});
        size_t nextFormat = 0;
        int32_t tagEnd = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            // Relies on the changes being sorted by start. Several may start at or before the same
            // character, and they are applied in turn before it is looked at.
            for (; nextFormat < formats->size() && (*formats)[nextFormat].start <= i; ++nextFormat)
            {
                const TextFormatChange& change = (*formats)[nextFormat];
                inForce.Apply(change);
                // The characters of a tag are not drawn and so not requested: a change at 3 with
                // length 3 skips characters 3, 4 and 5. The maximum keeps a shorter change from
                // ending a longer one early.
                tagEnd = std::max(tagEnd, change.start + change.length);
            }
            if (i < tagEnd)
                continue;
            const TextFormat& format = inForce.Current();
            // Most characters of a text are ASCII at the requested size and style, asked for again and again.
            const bool baseAscii = text[i] < kSeenCharacters && format.size == size && format.style == style;
            if (baseAscii && seen[text[i]])
                continue;
            if (baseAscii)
                seen[text[i]] = true;
            requestCharacter(text[i], format);
        }
    }

    SortRequestKeys(requested, neededArea, largestSize);
    bool rebuilt = false;
    bool failedBefore = false;
    bool added = false;
    for (auto key = requested.begin(); key != requested.end();)
    {
        // Turns the key's index back into a character code by adding the offset that
        // ConvertCharacterCode took off. Codes below 32 are control characters and get no glyph.
        const uint32_t code = (key->index + static_cast<uint32_t>(impl.m_AsciiStartOffset)) & 0xFFFFu;
        if (code < 32 || HasCharacterInTexture(code, key->size, key->style, nullptr, key->scale))
        {
            ++key;
            continue;
        }
        if (AddCharacterToTexture(code, key->size, key->style, key->scale))
        {
            added = true;
            ++key;
            continue;
        }
        // Reads largestSize by reference, so it sees the value of the second sort. The scale turns
        // it into pixels, rounded: 20 at a scale of 1.5 gives 30.
        const auto growthSize = [&] { return static_cast<int32_t>(std::floor(largestSize * scale + 0.5f)); };
        if (!failedBefore)
        {
            // Grow by the area the characters need at the density the texture reached, with 10 % slack.
            failedBefore = true;
            uint64_t cachedArea = 0;
            const int32_t frame = FrameNow();
            for (const CharacterInfo& cached : impl.m_CharacterRects)
            {
                cachedArea += static_cast<uint64_t>(cached.size) * cached.size;
                if (cached.lastUsedFrame == frame)
                    request(cached);
            }
            SortRequestKeys(requested, neededArea, largestSize);
            const double textureArea = static_cast<double>(impl.textureWidth) * impl.textureHeight;
            // If squares of 32768 filled a 256x256 texture, the density is 0.5, and a needed area
            // of 40000 asks for 40000 / 0.5 * 1.1 = 88000 texels, so one doubling to 131072 is
            // enough. An empty cache has no density to measure and takes 2. The size may also stay
            // as it is, and the rebuild then only frees room; should that fail too, the texture
            // doubles at each further failure.
            const double density = cachedArea > 0 ? static_cast<double>(cachedArea) / textureArea : 2.0;
            const uint64_t needed = static_cast<uint64_t>(static_cast<double>(neededArea) / density * 1.1 + 0.5);
            const uint32_t limit = FontTextureLimit();
            // Stops as soon as a side passes the limit, so that ResetCachedTexture reports the
            // error instead of the loop growing on.
            while (static_cast<uint64_t>(impl.textureWidth) * impl.textureHeight < needed &&
                   impl.textureWidth <= limit && impl.textureHeight <= limit)
                GrowTexture(growthSize());
        }
        else
            GrowTexture(growthSize());
        if (!ResetCachedTexture())
            return false;
        rebuilt = true;
        // The reset dropped the records, so every key has to be added again. The old iterator
        // could not be used anyway, since requesting and sorting have changed the array.
        key = requested.begin();
    }

    if (added && UpdatesThroughImage())
        if (Texture2D* texture = FindTexture2D(GetTexture()))
            texture->Apply(false, false);
    if (rebuilt)
    {
        // Should the notification lead to another rebuild of this font, the inner call sees a
        // count above zero and leaves the managed callback to the outermost one, which then makes
        // it once.
        ++impl.rebuildNesting;
        NotifyFontTextureRebuilt();
        --impl.rebuildNesting;
        if (impl.rebuildNesting == 0)
            InvokeManagedTextureRebuilt();
    }
    return true;
}
}
