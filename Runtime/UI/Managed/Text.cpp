/*
 * Turns a string and its font data into glyph quads for the graphic's mesh, and measures the same
 * string for layout. Setters store a changed value and mark the graphic dirty; OnPopulateMesh
 * later builds settings with GetGenerationSettings, runs the drawing generator and copies its
 * quads scaled back from pixels to units. The preferred sizes use the same settings with a second
 * generator, so measuring does not disturb the generated vertices. Construct must come first,
 * because the accessors dereference the font data and the string unchecked.
 */
#include "Runtime/UI/Managed/Text.h"

#include "Runtime/Export/Core/Resources.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

// The engine's built-in font, the default of a text that has none.
constexpr const char* kBuiltinFontName = "Arial.ttf";

// Returns true only when it stored something, so callers dirty the graphic only on a real change.
// T is deduced from both values and the setter, which must agree on it. A NaN never equals itself,
// so a NaN line spacing is stored and marked on every call.
template<class T>
bool StoreIfChanged(T current, T value, void (FontData::*set)(T), FontData* data)
{
    if (current == value)
        return false;
    (data->*set)(value);
    return true;
}
}

void Text::Construct()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = orrery::String::New("");
    // One quad's worth of vertices, reused by OnPopulateMesh for each glyph.
    m_TempVerts = orrery::ArrayOf<UIVertex>::New(4);
    MaskableGraphic::Construct();
    useLegacyMeshGeneration = false;
}

TextGenerator* Text::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
    {
        m_TextCache = orrery::New<TextGenerator>();
        // The length counts only at first use; a longer text set later keeps this generator.
        if (m_Text->GetLength() != 0)
            m_TextCache->Construct(m_Text->GetLength());
        else
            m_TextCache->Construct();
    }
    return m_TextCache;
}

TextGenerator* Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
    {
        m_TextCacheForLayout = orrery::New<TextGenerator>();
        m_TextCacheForLayout->Construct();
    }
    return m_TextCacheForLayout;
}

void Text::set_font(Font* value)
{
    if (Object::op_Equality(m_FontData->get_font(), value))
        return;
    // The tracker is handed only the text, so it must be called while the font data still holds
    // the old font, and again once it holds the new one.
    FontUpdateTracker::UntrackText(this);
    m_FontData->set_font(value);
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::AssignDefaultFont()
{
    set_font(Resources::GetBuiltinResource<Font>(orrery::String::New(kBuiltinFontName)));
}

void Text::set_text(orrery::String* value)
{
    // Null and empty take the same path, which keeps m_Text non-null for the length checks here
    // and in get_cachedTextGenerator. Clearing a text that is already empty dirties nothing.
    if (value == nullptr || value->GetLength() == 0)
    {
        if (m_Text->GetLength() == 0)
            return;
        m_Text = orrery::String::New("");
        MarkVerticesDirty();
        return;
    }
    if (orrery::String::Equal(m_Text, value))
        return;
    m_Text = value;
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::MarkTypographyDirty()
{
    MarkVerticesDirty();
    MarkLayoutDirty();
}

void Text::set_supportRichText(bool value)
{
    if (StoreIfChanged(m_FontData->get_richText(), value, &FontData::set_richText, m_FontData))
        MarkTypographyDirty();
}

void Text::set_resizeTextForBestFit(bool value)
{
    if (StoreIfChanged(m_FontData->get_bestFit(), value, &FontData::set_bestFit, m_FontData))
        MarkTypographyDirty();
}

void Text::set_resizeTextMinSize(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_minSize(), value, &FontData::set_minSize, m_FontData))
        MarkTypographyDirty();
}

void Text::set_resizeTextMaxSize(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_maxSize(), value, &FontData::set_maxSize, m_FontData))
        MarkTypographyDirty();
}

void Text::set_alignment(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_alignment(), value, &FontData::set_alignment, m_FontData))
        MarkTypographyDirty();
}

void Text::set_alignByGeometry(bool value)
{
    if (StoreIfChanged(m_FontData->get_alignByGeometry(), value, &FontData::set_alignByGeometry, m_FontData))
        MarkVerticesDirty();
}

void Text::set_fontSize(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_fontSize(), value, &FontData::set_fontSize, m_FontData))
        MarkTypographyDirty();
}

void Text::set_horizontalOverflow(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_horizontalOverflow(), value, &FontData::set_horizontalOverflow, m_FontData))
        MarkTypographyDirty();
}

void Text::set_verticalOverflow(int32_t value)
{
    if (StoreIfChanged(m_FontData->get_verticalOverflow(), value, &FontData::set_verticalOverflow, m_FontData))
        MarkTypographyDirty();
}

void Text::set_lineSpacing(float value)
{
    if (StoreIfChanged(m_FontData->get_lineSpacing(), value, &FontData::set_lineSpacing, m_FontData))
        MarkTypographyDirty();
}

void Text::set_fontStyle(FontStyle value)
{
    if (StoreIfChanged(m_FontData->get_fontStyle(), value, &FontData::set_fontStyle, m_FontData))
        MarkTypographyDirty();
}

Texture* Text::get_mainTexture()
{
    Font* font = get_font();
    // Each link is tested before the next is followed, so a font lacking a material or a texture
    // falls through to the choices below.
    if (Object::op_Inequality(font, nullptr) && Object::op_Inequality(font->get_material(), nullptr) &&
        Object::op_Inequality(font->get_material()->get_mainTexture(), nullptr))
        return font->get_material()->get_mainTexture();
    if (Object::op_Inequality(m_Material, nullptr))
        return m_Material->get_mainTexture();
    return Graphic::get_mainTexture();
}

float Text::get_pixelsPerUnit()
{
    Canvas* owner = get_canvas();
    if (!Object::op_Implicit(owner))
        return 1.0f;
    Font* font = get_font();
    // A missing font is treated like a dynamic one and gets the canvas scale.
    if (!Object::op_Implicit(font) || font->get_dynamic())
        return owner->get_scaleFactor();
    // Keeps the ratio below positive, since callers divide by it. A bitmap font of size 16 asked
    // for at 32 gives 0.5, and OnPopulateMesh then doubles its glyphs.
    if (m_FontData->get_fontSize() <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    return float(font->get_fontSize()) / float(m_FontData->get_fontSize());
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    Font* font = m_FontData->get_font();
    const bool dynamic = Object::op_Implicit(font) && font->get_dynamic();
    TextGenerationSettings settings{};
    settings.font = font;
    settings.color = get_color();
    // For a font that is not dynamic the sizes are passed as 0; the asked size takes effect
    // through the scale factor instead.
    settings.fontSize = dynamic ? m_FontData->get_fontSize() : 0;
    settings.lineSpacing = m_FontData->get_lineSpacing();
    settings.richText = m_FontData->get_richText();
    settings.scaleFactor = get_pixelsPerUnit();
    settings.fontStyle = m_FontData->get_fontStyle();
    settings.anchor = m_FontData->get_alignment();
    settings.alignByGlyphBounds = m_FontData->get_alignByGeometry();
    settings.bestFit = m_FontData->get_bestFit();
    settings.bestFitMinSize = dynamic ? m_FontData->get_minSize() : 0;
    settings.bestFitMaxSize = dynamic ? m_FontData->get_maxSize() : 0;
    settings.fitExtentsToText = false;
    settings.verticalOverflow = m_FontData->get_verticalOverflow();
    settings.horizontalOverflow = m_FontData->get_horizontalOverflow();
    settings.extents = extents;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.keepOverflowingLines = false;
    return settings;
}

Vector2 Text::GetTextAnchorPivot(int32_t anchor)
{
    // Anything outside the nine anchors gives (0, 0), the same result as anchor 6.
    if (anchor < 0 || anchor > 8)
        return Vector2(0.0f, 0.0f);
    // Row by row from the top left.
    const float column = float(anchor % 3) * 0.5f;
    // The integer division picks the row, with y growing upwards: anchor 5 is column 2, row 1,
    // giving (1, 0.5).
    const float row = 1.0f - float(anchor / 3) * 0.5f;
    return Vector2(column, row);
}

void Text::UpdateGeometry()
{
    if (Object::op_Inequality(get_font(), nullptr))
        MaskableGraphic::UpdateGeometry();
}

void Text::OnPopulateMesh(VertexHelper* toFill)
{
    // Returns before toFill is cleared, so without a font its contents stay as they were.
    if (Object::op_Equality(get_font(), nullptr))
        return;
    // Generating text can itself make the font rebuild its texture. The flag makes
    // OnFontTextureChanged ignore that, so the generator is not invalidated while its vertices are
    // being read.
    m_DisableFontTextureRebuiltCallback = true;
    const Rect rect = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(rect.m_Width, rect.m_Height));
    get_cachedTextGenerator()->PopulateWithErrors(get_text(), settings, get_gameObject());
    orrery::List<UIVertex>* verts = get_cachedTextGenerator()->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The last quad of the generator's list is never drawn.
    const int32_t drawn = verts->get_Count() - 4;
    Vector2 roundingOffset(0.0f, 0.0f);
    // An empty list makes the count -4; this test keeps item 0 from being read, and the loop below
    // then adds nothing to the cleared mesh.
    if (drawn > 0)
    {
        const Vector2 first(verts->get_Item(0).position.x * unitsPerPixel, verts->get_Item(0).position.y * unitsPerPixel);
        // The shift that pixel-adjusts the first vertex is applied to all of them, so glyph
        // spacing is kept. If 10.3 is adjusted to 10, every x moves by -0.3.
        roundingOffset = PixelAdjustPoint(first) - first;
    }
    toFill->Clear();
    const bool offset = roundingOffset.x != 0.0f || roundingOffset.y != 0.0f;
    for (int32_t i = 0; i < drawn; ++i)
    {
        // Cycles through 0 to 3, so 8 drawn vertices emit quads at i = 3 and i = 7.
        const int32_t corner = i & 3;
        UIVertex& vertex = (*m_TempVerts)[corner];
        vertex = verts->get_Item(i);
        vertex.position = vertex.position * unitsPerPixel;
        if (offset)
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        if (corner == 3)
            toFill->AddQuad(m_TempVerts);
    }
    m_DisableFontTextureRebuiltCallback = false;
}

void Text::OnFontTextureChanged()
{
    if (!Object::op_Implicit(this) || m_DisableFontTextureRebuiltCallback)
        return;
    // Done before the active check, so an inactive text also drops its stale glyphs.
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

float Text::get_preferredWidth()
{
    // Measured with zero extents, so the current rect does not influence the width. The result is
    // in pixels: 120 at a scale factor of 2 is returned as 60.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(0.0f, 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    // The height depends on where lines wrap, so the current width is passed in and must be
    // settled before this is asked.
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(GetPixelAdjustedRect().m_Width, 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // While disabled the text was untracked and may have missed font texture rebuilds, so the
    // cached glyphs are not reused.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    // Undoes OnEnable in reverse order, leaving the tracker before the base class disables.
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}
}
