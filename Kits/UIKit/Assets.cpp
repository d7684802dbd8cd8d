/*
 * Looks up sprites and glyphs by name or code and follows the replacement links between atlases or
 * fonts. Both classes share the templates that walk and set those links. FindSprite searches the
 * atlas at the end of the chain, whereas FindGlyph searches the font it is called on, so its
 * callers resolve first.
 */
#include "Kits/UIKit/Assets.h"

#include <algorithm>

#include "Kits/UIKit/Panel.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraUI
{
namespace
{
// Longer chains than this are taken for a loop that slipped past the setters.
constexpr int kMaxReplacementChain = 16;

template<class Asset>
Asset* EndOfChain(Asset* asset)
{
    for (int i = 0; i < kMaxReplacementChain && FenraEngine::Object::op_Implicit(asset->replacement); ++i)
        asset = asset->replacement;
    return asset;
}

// Refuses (logged) a replacement that would forward back to the asset; a set one makes every widget rebuild.
template<class Asset>
void Replace(Asset* asset, Asset* value, const char* loopMessage)
{
    // The walk begins at the new value itself, so an asset set as its own replacement is caught on
    // the first turn. Null skips the loop and clears the link.
    Asset* from = value;
    for (int i = 0; i < kMaxReplacementChain && FenraEngine::Object::op_Implicit(from); ++i, from = from->replacement)
        if (from == asset)
        {
            FenraEngine::Debug::LogError(orrery::String::New(loopMessage));
            return;
        }
    asset->replacement = value;
    Panel::MarkAllWidgetsChanged();
}

bool SameName(orrery::String* a, orrery::String* b)
{
    // A null name matches nothing, not even another null.
    if (a == nullptr || b == nullptr)
        return false;
    return a->GetLength() == b->GetLength() && std::equal(a->GetChars(), a->GetChars() + a->GetLength(), b->GetChars());
}
}

void Atlas::Construct()
{
    pixelSize = 1.0f;
}

Atlas* Atlas::Resolve()
{
    return EndOfChain(this);
}

void Atlas::set_replacement(Atlas* value)
{
    Replace(this, value, "An atlas cannot forward to itself through its replacements");
}

const SpriteEntry* Atlas::FindSprite(orrery::String* name)
{
    Atlas* drawn = Resolve();
    if (drawn->sprites == nullptr)
        return nullptr;
    // A linear search in which the first of several equal names wins. The result points into the
    // list, so it should not be kept across changes to it.
    for (const SpriteEntry& sprite : *drawn->sprites)
        if (SameName(sprite.name, name))
            return &sprite;
    return nullptr;
}

BitmapFont* BitmapFont::Resolve()
{
    return EndOfChain(this);
}

void BitmapFont::set_replacement(BitmapFont* value)
{
    Replace(this, value, "A font cannot forward to itself through its replacements");
}

const GlyphEntry* BitmapFont::FindGlyph(int32_t code)
{
    // Returns before m_Sorted is set, so a list that is filled later still gets sorted.
    if (glyphs == nullptr || glyphs->get_Count() == 0)
        return nullptr;
    auto byCode = [](const GlyphEntry& a, const GlyphEntry& b) { return a.code < b.code; };
    if (!m_Sorted)
    {
        if (!std::is_sorted(glyphs->begin(), glyphs->end(), byCode))
            std::stable_sort(glyphs->begin(), glyphs->end(), byCode);
        std::fill(std::begin(m_DirectGlyphs), std::end(m_DirectGlyphs), int16_t{0});
        const int32_t count = std::min(glyphs->get_Count(), static_cast<int32_t>(INT16_MAX));
        // Runs downwards so that the first of several equal codes is written last and wins, as it
        // does in the binary search below. Code 65 at index 3 is stored as 4.
        for (int32_t i = count - 1; i >= 0; --i)
            if (const int32_t glyphCode = glyphs->begin()[i].code; glyphCode >= 0 && glyphCode < kDirectCodes)
                m_DirectGlyphs[glyphCode] = static_cast<int16_t>(i + 1);
        m_Sorted = true;
    }
    if (code >= 0 && code < kDirectCodes)
        return m_DirectGlyphs[code] != 0 ? glyphs->begin() + (m_DirectGlyphs[code] - 1) : nullptr;
    const GlyphEntry key{code, 0, 0, 0, 0, 0, 0, 0};
    const GlyphEntry* found = std::lower_bound(glyphs->begin(), glyphs->end(), key, byCode);
    return found != glyphs->end() && found->code == code ? found : nullptr;
}
}
