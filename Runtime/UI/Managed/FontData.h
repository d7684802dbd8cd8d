#pragma once

// FenraEngine.UI.FontData, the stored text settings of a UI text (font,
// size, style, best-fit range, alignment, overflow, rich text, line
// spacing), and FenraEngine.UI.FontUpdateTracker, which keeps the enabled
// texts of each font and has them lay out again when that font's texture
// was rebuilt. The tracker listens to Font.textureRebuilt exactly while it
// tracks at least one text.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/TextRendering/Font.h"

namespace FenraEngine::UI
{
class Text;

class FontData : public orrery::Object
{
public:
    void Construct() {}
    static FontData* get_defaultFontData();

    Font* get_font() { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() { return m_FontSize; }
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() { return m_BestFit; }
    void set_bestFit(bool value) { m_BestFit = value; }
    int32_t get_minSize() { return m_MinSize; }
    void set_minSize(int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() { return m_MaxSize; }
    void set_maxSize(int32_t value) { m_MaxSize = value; }
    int32_t get_alignment() { return m_Alignment; }
    void set_alignment(int32_t value) { m_Alignment = value; }
    bool get_alignByGeometry() { return m_AlignByGeometry; }
    void set_alignByGeometry(bool value) { m_AlignByGeometry = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    int32_t get_horizontalOverflow() { return m_HorizontalOverflow; }
    void set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
    int32_t get_verticalOverflow() { return m_VerticalOverflow; }
    void set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() {}
    // Sizes held to 0..300 with the best-fit range around the font size.
    void OnAfterDeserialize();

    Font* m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    int32_t m_Alignment;
    bool m_AlignByGeometry;
    bool m_RichText;
    int32_t m_HorizontalOverflow;
    int32_t m_VerticalOverflow;
    float m_LineSpacing;
};

class FontUpdateTracker : public orrery::Object
{
public:
    using TextSet = orrery::List<Text*>;
    using TrackedFonts = orrery::Dictionary<Font*, TextSet*>;

    // Nothing for a text without a live font.
    static void TrackText(Text* text);
    static void UntrackText(Text* text);
    // Every text tracked under the font lays out again.
    static void RebuildForFont(Font* font);

    struct Statics
    {
        TrackedFonts* m_Tracked;
        Font::TextureRebuiltCallback* m_Rebuild;
    };
};
}
