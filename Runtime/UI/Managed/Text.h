#pragma once

// FenraEngine.UI.Text: a maskable graphic that draws a string with a font.
// Its font data makes the settings of the text generator, whose glyph quads
// become the graphic's mesh, and answers the text's preferred size. While
// enabled it is tracked under its font, so that a rebuilt font texture
// makes it lay its text out again.

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/TextRendering/TextGenerator.h"
#include "Runtime/UI/Managed/FontData.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"

namespace FenraEngine::UI
{
class Text : public MaskableGraphic
{
public:
    void Construct();

    // The generator that draws the text, made on first use.
    TextGenerator* get_cachedTextGenerator();
    // A second generator for the preferred-size queries.
    TextGenerator* get_cachedTextGeneratorForLayout();

    Font* get_font() { return m_FontData->get_font(); }
    // Moves the text's tracking from the old font to the new one.
    void set_font(Font* value);
    // The engine's built-in font.
    void AssignDefaultFont();
    virtual orrery::String* get_text() { return m_Text; }
    // A null text is stored as the empty text; clearing marks only the vertices.
    virtual void set_text(orrery::String* value);

    bool get_supportRichText() { return m_FontData->get_richText(); }
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit() { return m_FontData->get_bestFit(); }
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize() { return m_FontData->get_minSize(); }
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize() { return m_FontData->get_maxSize(); }
    void set_resizeTextMaxSize(int32_t value);
    int32_t get_alignment() { return m_FontData->get_alignment(); }
    void set_alignment(int32_t value);
    bool get_alignByGeometry() { return m_FontData->get_alignByGeometry(); }
    // Marks only the vertices.
    void set_alignByGeometry(bool value);
    int32_t get_fontSize() { return m_FontData->get_fontSize(); }
    void set_fontSize(int32_t value);
    int32_t get_horizontalOverflow() { return m_FontData->get_horizontalOverflow(); }
    void set_horizontalOverflow(int32_t value);
    int32_t get_verticalOverflow() { return m_FontData->get_verticalOverflow(); }
    void set_verticalOverflow(int32_t value);
    float get_lineSpacing() { return m_FontData->get_lineSpacing(); }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() { return m_FontData->get_fontStyle(); }
    void set_fontStyle(FontStyle value);

    // The font's texture; else the own material's; else the white texture.
    Texture* get_mainTexture() override;
    // The canvas's scale factor for a dynamic font; the font's size over the
    // asked size for a bitmap font; 1 without a canvas.
    float get_pixelsPerUnit();
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(int32_t anchor);
    // The font texture was rebuilt: lays the text out again, at once during a canvas rebuild.
    void OnFontTextureChanged();

    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return 0; }

    void OnEnable() override;
    void OnDisable() override;

    FontData* m_FontData;
    orrery::String* m_Text;
    TextGenerator* m_TextCache;
    TextGenerator* m_TextCacheForLayout;
    bool m_DisableFontTextureRebuiltCallback;
    orrery::ArrayOf<UIVertex>* m_TempVerts;

    // Only with a font.
    void UpdateGeometry() override;
    void OnPopulateMesh(VertexHelper* toFill) override;

private:
    // Vertices then layout, after a change of a typographic setting.
    void MarkTypographyDirty();
};
}
