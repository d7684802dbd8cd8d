/*
 * Turns strings with layout settings into meshes and keeps them in one shared list, so that an
 * equal request gets the earlier result without a second layout. Get builds a key and searches the
 * list in order with Matches; on a miss it creates a generator, runs Generate and appends it.
 * Generate fills the mesh and stores the text rectangle and the cursor positions, which the offset
 * and cursor queries read afterwards. Each use stamps the generator with the frame number, by
 * which GarbageCollect picks the ones to delete. The list owns its generators and each generator
 * owns its mesh, so deleting a generator also ends its mesh.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextRenderingModule.h"

namespace TextRendering
{
namespace
{
using GeneratorList = dynamic_array<TextMeshGenerator*>;
// Null until the first request and again after clean-up. Flush and GetCacheSize test it directly
// so that they don't create a list just to find it empty.
GeneratorList* s_Generators = nullptr;
// Generators unused for more frames than this are collected.
constexpr int32_t kUnusedFramesKept = 5;

GeneratorList& Generators()
{
    if (s_Generators == nullptr)
        s_Generators = FENRA_NEW(GeneratorList, kMemFont)(kMemFont);
    return *s_Generators;
}

void DestroyGeneratorCache(void*)
{
    if (s_Generators == nullptr)
        return;
    // The list holds plain pointers, so the generators must go first; deleting only the list would
    // leave them and their meshes behind.
    TextMeshGenerator::Flush();
    FENRA_DELETE(s_Generators, kMemFont);
    // Back to null, so a later Flush finds nothing to do and a later request makes a new list.
    s_Generators = nullptr;
}

// Only a clean-up function is given, since the list is created on first use.
const RegisterRuntimeInitializeAndCleanup s_GeneratorCacheInitializer(nullptr, &DestroyGeneratorCache);

// Copies laid-out vertices into the mesh's position, colour and texture coordinate channels.
void CopyTextVertices(const TextVertex* source, uint32_t count, uint8_t* position, size_t positionStep, uint8_t* color,
                      size_t colorStep, uint8_t* uv, size_t uvStep)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(position + i * positionStep, &source[i].position, sizeof(Vector3f));
        std::memcpy(color + i * colorStep, &source[i].color, sizeof(ColorRGBA32));
        std::memcpy(uv + i * uvStep, &source[i].uv0, sizeof(Vector2f));
    }
}

// The mesh's text channels: interleaved as a TextVertex is, or each with its own step.
struct TextChannels
{
    // Declared first: the pointers' initializers set them.
    int positionStride = 0, colorStride = 0, uvStride = 0;
    uint8_t* position;
    uint8_t* color;
    uint8_t* uv;

    explicit TextChannels(VertexData& data)
        : position(data.GetChannelPointer(kShaderChannelVertex, 0, positionStride)),
          color(data.GetChannelPointer(kShaderChannelColor, 0, colorStride)),
          uv(data.GetChannelPointer(kShaderChannelTexCoord0, 0, uvStride))
    {
    }
    // The vertices as TextVertex records, or null when the channels are laid out otherwise.
    TextVertex* Interleaved() const
    {
        // The null test comes first, as the offsets mean nothing without a position pointer.
        // Offsets and strides must all agree with TextVertex, otherwise writing whole records
        // would hit the wrong bytes.
        const bool interleaved = position != nullptr && color == position + offsetof(TextVertex, color) &&
                                 uv == position + offsetof(TextVertex, uv0) && positionStride == sizeof(TextVertex) &&
                                 colorStride == sizeof(TextVertex) && uvStride == sizeof(TextVertex);
        return interleaved ? reinterpret_cast<TextVertex*>(position) : nullptr;
    }
};

// Without a time manager each stamp is 0 and the collection limit is 0 - 5 = -5, so nothing
// stamped this way is collected.
int32_t FrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

}

// Copies the text but lays out nothing; Get calls Generate right after construction.
TextMeshGenerator::TextMeshGenerator(const TextMeshKey& key, const uint16_t* text, int32_t length)
    : m_Key(key), m_Text(kMemFont), m_CursorPositions(kMemFont)
{
    m_Text.assign(text, text + length);
}

TextMeshGenerator::~TextMeshGenerator()
{
    DestroyObjectImmediate(GetMesh(), true);
}

// The mesh is held by instance ID and looked up on each call, so a mesh destroyed elsewhere gives
// null and not a dangling pointer. The type test guards the cast in case the ID belongs to another
// kind of object.
Mesh* TextMeshGenerator::GetMesh() const
{
    Object* mesh = m_MeshID != 0 ? Object::FindLiveObject(m_MeshID) : nullptr;
    return mesh != nullptr && mesh->IsDerivedFrom(Mesh::s_ClassTypeRecord) ? static_cast<Mesh*>(mesh) : nullptr;
}

// A key with kAnyAnchor accepts a generator of whatever anchor and alignment; otherwise both must
// be equal. Floats are compared exactly, so wrap widths 100 and 100.5 are separate entries. The
// length is tested before the characters, which keeps std::equal from reading past the end of the
// given text.
bool TextMeshGenerator::Matches(const TextMeshKey& key, const uint16_t* text, int32_t length) const
{
    const TextMeshKey& own = m_Key;
    return own.font == key.font && (key.anchor == kAnyAnchor || (own.anchor == key.anchor && own.alignment == key.alignment)) &&
           own.wrapWidth == key.wrapWidth && own.tabSize == key.tabSize && own.lineSpacing == key.lineSpacing &&
           own.fontSize == key.fontSize && own.pixelScale == key.pixelScale && own.fontStyle == key.fontStyle &&
           own.richText == key.richText && own.pixelCorrect == key.pixelCorrect && own.color == key.color &&
           int32_t(m_Text.size()) == length && std::equal(m_Text.begin(), m_Text.end(), text);
}

TextMeshGenerator* TextMeshGenerator::Get(const uint16_t* text, int32_t length, Font* font, int32_t anchor,
                                          int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                          int32_t fontSize, float wrapWidth, float tabSize, float lineSpacing,
                                          float pixelScale, int32_t fontStyle)
{
    if (font == nullptr)
    {
        static PPtr<Font> s_BuiltinFont;
        // The reference is kept between calls and looked up again only when it no longer resolves
        // to a font.
        if (s_BuiltinFont.Resolve() == nullptr)
            s_BuiltinFont = PPtr<Font>(GetBuiltinFont());
        font = s_BuiltinFont.Resolve();
        if (font == nullptr)
            return nullptr;
    }
    const bool dynamic = font->IsDynamic();
    TextMeshKey key;
    key.font = font->GetInstanceID();
    key.anchor = anchor;
    // The remainder is the anchor's column: anchor 5 (middle right) gives 5 % 3 = 2, right. The
    // result is stored in the key, so asking for the column's alignment outright finds the same
    // entry.
    key.alignment = alignment == kAlignFromAnchor && anchor >= 0 && anchor <= 8 ? anchor % 3 : alignment;
    key.wrapWidth = wrapWidth;
    key.lineSpacing = lineSpacing;
    key.tabSize = tabSize;
    key.pixelCorrect = pixelCorrect;
    key.richText = richText;
    // Size and style are zeroed for fonts that aren't dynamic, so requests that differ only in
    // these share one entry.
    key.fontSize = dynamic ? std::min(fontSize, kMaxFontPixelSize) : 0;
    key.pixelScale = pixelScale;
    key.fontStyle = dynamic ? fontStyle : 0;
    key.color = color;

    GeneratorList& generators = Generators();
    for (TextMeshGenerator* generator : generators)
        if (generator->Matches(key, text, length))
        {
            // Renewing the stamp on a hit is what keeps a text in use from being collected.
            generator->m_LastUsedFrame = FrameCount();
            return generator;
        }

    // Tests the arguments, because the key already holds zeros here. Being after the search, the
    // warning appears when an entry is created and not on each hit.
    if (!dynamic && (fontStyle != 0 || fontSize != 0))
        WarningStringWithInstanceID("Font size and style overrides are only supported for dynamic fonts.", key.font);
    // kAnyAnchor serves only the search. A stored key needs a real anchor, since GetTextOffset
    // ignores the rectangle for values outside 0 to 8.
    if (key.anchor == kAnyAnchor)
        key.anchor = 0;
    auto* generator = FENRA_NEW(TextMeshGenerator, kMemFont)(key, text, length);
    generator->Generate();
    generator->m_LastUsedFrame = FrameCount();
    generators.push_back(generator);
    return generator;
}

void TextMeshGenerator::Generate()
{
    // If the font is gone, the function leaves before touching the mesh, the rectangle or the
    // cursor positions; the cursor queries cope with an empty position list.
    Font* font = PPtr<Font>(m_Key.font).Resolve();
    if (font == nullptr)
        return;
    TextLayoutSettings settings;
    settings.text = m_Text.data();
    settings.length = int32_t(m_Text.size());
    settings.font = font;
    settings.color = m_Key.color;
    settings.baseSize = m_Key.fontSize;
    settings.fontStyle = m_Key.fontStyle;
    settings.richText = m_Key.richText;
    settings.pixelCorrect = m_Key.pixelCorrect;
    settings.pixelUnit = m_Key.pixelScale;
    settings.lineSpacing = m_Key.lineSpacing;
    settings.alignment = m_Key.alignment;
    settings.tabSize = static_cast<int32_t>(m_Key.tabSize);
    settings.maxWidth = m_Key.wrapWidth;
    settings.maxHeight = FLT_MAX;

    Mesh* mesh = GetMesh();
    // A mesh is created on the first run or after the old one was destroyed; a live one is emptied
    // and reused under the same ID.
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(
            Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->ResetToDefaults();
        mesh->AwakeAfterLoad(kAwakeAfterCreation);
        mesh->SetHideFlags(kTextMeshHideFlags);
        mesh->SetName("TextMesh");
        m_MeshID = mesh->GetInstanceID();
    }
    else
        mesh->Clear(false);

    // Four vertices a character and four for the closing line break. A text
    // within the mesh's limit is laid out straight into the mesh's vertices
    // when they are interleaved as the layout writes them; otherwise into a
    // scratch block copied over afterwards (a longer text is cut by the layout).
    const size_t wanted = 4 * m_Text.size() + 4;
    // The limit of 65532 vertices admits up to 16382 characters: 4 x 16382 + 4 = 65532. One more
    // character wants 65536 and goes through the scratch block.
    const bool fitsMesh = wanted <= kMaxTextMeshVertices;
    TextVertex* direct = nullptr;
    if (fitsMesh)
    {
        // Every vertex the layout hands on is written by it.
        mesh->ResizeVerticesWithFormats(uint32_t(wanted), kTextVertexChannels, kDefaultVertexChannelFormats, false);
        // Taken after the resize, because the pointer leads into the mesh's current vertex data.
        direct = TextChannels(mesh->GetWritableSharedData().vertexData).Interleaved();
    }
    dynamic_array<TextVertex> scratch(kMemTempAlloc);
    if (direct == nullptr)
        scratch.resize_uninitialized(wanted);
    TextLayout layout(settings, direct != nullptr ? direct : scratch.data(), wanted);
    // Six indices are two triangles for each character's four vertices, so 10 characters reserve
    // 60.
    layout.ReserveIndices(6 * m_Text.size());
    layout.Setup();
    layout.Layout();
    m_TextRect = layout.GetTextRect();

    const uint32_t count = std::min<uint32_t>(uint32_t(layout.GetVertexCount()), kMaxTextMeshVertices);
    // For a text over the limit this is the first sizing. For one laid out directly it trims the
    // tail the layout left unused, say from 44 vertices to 40, and relies on the vertices already
    // written being kept.
    if (!fitsMesh || count != wanted)
        mesh->ResizeVerticesWithFormats(count, kTextVertexChannels, kDefaultVertexChannelFormats, false);
    if (direct == nullptr)
    {
        // The channels are fetched anew because the resize above may have moved them. An over-long
        // text can still find them interleaved and is then copied in one block.
        const TextChannels channels(mesh->GetWritableSharedData().vertexData);
        if (TextVertex* to = channels.Interleaved())
            std::memcpy(to, scratch.data(), count * sizeof(TextVertex));
        else
            CopyTextVertices(scratch.data(), count, channels.position, size_t(channels.positionStride), channels.color,
                             size_t(channels.colorStride), channels.uv, size_t(channels.uvStride));
    }
    // One submesh for each material, set up before the loop fills them by material index. A
    // material without indices keeps an empty submesh.
    mesh->SetSubMeshCount(uint32_t(layout.GetMaterialCount()), false);
    const uint32_t indexFlags = kMeshIndicesSource16Bit | kMeshIndicesDontRecalculateBounds;
    for (int32_t material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const dynamic_array<uint16_t>& indices = layout.GetIndices(material);
        if (indices.empty())
            continue;
        if (count == uint32_t(layout.GetVertexCount()))
        {
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), uint32_t(material), kPrimitiveTriangles, indexFlags);
            continue;
        }
        // A text cut at the mesh's limit keeps the triangles of the vertices it kept.
        dynamic_array<uint16_t> kept(kMemTempAlloc);
        // A triangle stays only if all three of its vertices were kept; one index at or past count
        // would point outside the mesh.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            if (indices[i] < count && indices[i + 1] < count && indices[i + 2] < count)
                kept.insert(kept.end(), &indices[i], &indices[i] + 3);
        if (!kept.empty())
            mesh->SetIndices(kept.data(), uint32_t(kept.size()), uint32_t(material), kPrimitiveTriangles, indexFlags);
    }
    // The index flags turn off the bounds calculation, so the bounds are set here as centre and
    // half size: a rectangle at 0, 0 of 100 x 20 gives centre (50, 10) and extents (50, 10).
    mesh->SetBounds(AABB(Vector3f(m_TextRect.x + m_TextRect.width / 2, m_TextRect.y + m_TextRect.height / 2, 0.0f),
                           Vector3f(m_TextRect.width / 2, m_TextRect.height / 2, 0.0f)));
    mesh->SetChanged(kTextVertexChannels, true);
    // Copied, since the layout object ends with this function.
    m_CursorPositions.assign(layout.GetCursorPositions().begin(), layout.GetCursorPositions().end());
}

void TextMeshGenerator::GarbageCollect()
{
    GeneratorList& generators = Generators();
    const int32_t frame = FrameCount();
    // Runs backwards so that erasing an entry moves only those already visited. At frame 100 the
    // limit is 95: a generator last used in frame 94 is deleted, one used in frame 95 stays.
    for (size_t i = generators.size(); i-- > 0;)
        if (generators[i]->m_LastUsedFrame < frame - kUnusedFramesKept)
        {
            FENRA_DELETE(generators[i], kMemFont);
            generators.erase(generators.begin() + i);
        }
}

// Pointers handed out by Get are invalid after this. The empty list itself stays allocated for the
// next request.
void TextMeshGenerator::Flush()
{
    if (s_Generators == nullptr)
        return;
    GeneratorList& generators = *s_Generators;
    for (size_t i = generators.size(); i-- > 0;)
        FENRA_DELETE(generators[i], kMemFont);
    generators.clear();
}

size_t TextMeshGenerator::GetCacheSize()
{
    return s_Generators != nullptr ? s_Generators->size() : 0;
}

// The column picks the rectangle's left edge, centre or right edge without subtracting the text's
// width; the row does take off the block's height. With a rectangle at (10, 20) of 200 x 100 and a
// block 40 high, anchor 4 gives (110, 50) and anchor 8 gives (210, 80).
Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.width;
    const float h = rect.height;
    const float block = m_TextRect.height;
    switch (m_Key.anchor)
    {
        case 0: return Vector2f(x, y);
        case 1: return Vector2f(x + w / 2, y);
        case 2: return Vector2f(x + w, y);
        case 3: return Vector2f(x, (y + (y + h) - block) / 2);
        case 4: return Vector2f(x + w / 2, (y + (y + h) - block) / 2);
        case 5: return Vector2f(x + w, (y + (y + h) - block) / 2);
        case 6: return Vector2f(x, y + h - block);
        case 7: return Vector2f((x + (x + w)) / 2, y + h - block);
        case 8: return Vector2f(x + w, y + h - block);
        default: return Vector2f(0.0f, 0.0f);
    }
}

// Both cursor queries use this same offset, so a position returned by one can be handed to the
// other without a shift.
Vector2f TextMeshGenerator::GetRoundedTextOffset(const Rectf& rect) const
{
    const Vector2f offset = GetTextOffset(rect);
    return m_Key.pixelCorrect ? Vector2f(RoundToWholePixel(offset.x), RoundToWholePixel(offset.y)) : offset;
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int32_t index) const
{
    if (m_CursorPositions.empty())
        return GetRoundedTextOffset(rect);
    index = std::max(index, 0);
    // An index equal to the text length is valid and means the place after the last character.
    index = std::min(index, int32_t(m_Text.size()));
    // Takes effect from index 16383 on, where 4 x 16383 + 4 = 65536.
    if (4 * index + 4 >= 65536)
        index = kMaxTextCharacters;
    // A layout cut short at its height limit holds fewer positions than characters.
    index = std::min(index, int32_t(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetRoundedTextOffset(rect);
    const Vector2f& position = m_CursorPositions[size_t(index)];
    return Vector2f(position.x + offset.x, position.y + offset.y);
}

// A binary search over the cursor positions, which must run in reading order: down the lines, then
// left to right within each. It returns the position whose neighbours' midpoints enclose the
// point, or the nearest end of the search when none does.
int32_t TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    if (m_CursorPositions.empty())
        return 0;
    const Vector2f offset = GetRoundedTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const Font* font = PPtr<Font>(m_Key.font).Resolve();
    // Stays 0 when the font is gone; the search then goes by y alone and ends at the last position
    // not below the point.
    float lineHeight = 0.0f;
    if (font != nullptr)
    {
        const int32_t size = std::min(m_Key.fontSize, kMaxFontPixelSize);
        // Scales the font's spacing to the requested size: spacing 20 at font size 16 becomes 40
        // at size 32. A zero on either side uses the spacing unscaled, which also avoids dividing
        // by zero.
        lineHeight = size != 0 && font->GetFontSize() != 0 ? font->GetLineSpacing() * size / font->GetFontSize()
                                                           : font->GetLineSpacing();
        if (m_Key.pixelCorrect)
            lineHeight = RoundToWholePixel(lineHeight);
    }
    // A position is on the point's line when its y is above bandTop and at most p.y. With p.y 45
    // and line height 20 the band starts at 25, so of lines at 0, 20 and 40 only the last
    // qualifies.
    const float bandTop = p.y - lineHeight;
    const dynamic_array<Vector2f>& positions = m_CursorPositions;
    const int32_t last = int32_t(positions.size()) - 1;
    int32_t lo = 0;
    int32_t hi = last;
    // Each pass returns or moves one bound past mid, and breaks once the range is empty, so the
    // loop ends.
    for (;;)
    {
        const int32_t mid = (lo + hi) / 2;
        const Vector2f& at = positions[size_t(mid)];
        if (at.y <= bandTop)
        {
            lo = mid + 1;
            if (!(mid < hi))
                break;
            continue;
        }
        if (at.y > p.y)
        {
            hi = mid - 1;
            if (!(lo < mid))
                break;
            continue;
        }
        const Vector2f& next = positions[size_t(mid == last ? mid : mid + 1)];
        // A neighbour on another line is replaced by a far x, so the last position of a line also
        // takes points well to its right: at x 100 the midpoint becomes 5050.
        const float nextX = next.y == at.y ? next.x : 10000.0f;
        // The border between two positions is halfway: with x 10 and 20, a point at 16 lies past
        // 15 and the search moves right.
        if ((at.x + nextX) / 2 < p.x)
        {
            lo = mid + 1;
            if (!(mid < hi))
                break;
            continue;
        }
        const Vector2f& previous = positions[size_t(mid == 0 ? 0 : mid - 1)];
        const float previousX = previous.y == at.y ? previous.x : -10000.0f;
        if ((at.x + previousX) / 2 <= p.x)
            return mid;
        hi = mid - 1;
        if (!(lo < mid))
            break;
    }
    // hi falls to -1 when the point lies before the first position; index 0 is returned then.
    return std::max(hi, 0);
}
}
