#pragma once

// FenraUI.Label: text in a bitmap font, laid out in the widget's rectangle.
// `fontSize` is in units (0: the font's baked size); lines break at spaces
// (or inside a word longer than the line) to fit the width, and at "\n".
// Overflow: 0 shrink (the text scales down until it fits the rectangle),
// 1 clamp (lines below the rectangle are dropped), 2 resize freely (the
// rectangle takes the printed size, no breaking), 3 resize height (the height
// takes the printed height). Alignment: 0 from the pivot, 1 left, 2 centre,
// 3 right; vertically the text sits at the pivot's side. Effects drawn behind
// the text in `effectColor`: 0 none, 1 shadow (moved by `effectDistance`),
// 2 outline (four copies), 3 outline of eight copies. Characters the font
// lacks are skipped. Links: "[url=ADDRESS]shown text[/url]" shows only the
// text and keeps its address, which GetUrlAtPosition gives for a point over
// the text (a link without its closing tag runs to the text's end).

#include <cstdint>

#include "Kits/UIKit/Assets.h"
#include "Kits/UIKit/Widget.h"

namespace FenraUI
{
struct TextLayout;

enum class Overflow : int32_t
{
    ShrinkContent = 0,
    ClampContent = 1,
    ResizeFreely = 2,
    ResizeHeight = 3,
};

enum class TextAlignment : int32_t
{
    Automatic = 0,
    Left = 1,
    Center = 2,
    Right = 3,
};

enum class TextEffect : int32_t
{
    None = 0,
    Shadow = 1,
    Outline = 2,
    Outline8 = 3,
};

class Label : public Widget
{
public:
    BitmapFont* font;
    orrery::String* text;
    int32_t fontSize;
    int32_t overflow;
    int32_t alignment;
    int32_t effect;
    FenraEngine::Color effectColor;
    FenraEngine::Vector2 effectDistance;
    int32_t spacingX;
    int32_t spacingY;
    // 0: any number of lines.
    int32_t maxLineCount;

    void Construct();

    BitmapFont* get_font() { return font; }
    void set_font(BitmapFont* value);
    orrery::String* get_text() { return text; }
    void set_text(orrery::String* value);
    int32_t get_fontSize() { return fontSize; }
    void set_fontSize(int32_t value);
    int32_t get_overflow() { return overflow; }
    void set_overflow(int32_t value);
    int32_t get_alignment() { return alignment; }
    void set_alignment(int32_t value);
    int32_t get_effect() { return effect; }
    void set_effect(int32_t value);
    FenraEngine::Color get_effectColor() { return effectColor; }
    void set_effectColor(FenraEngine::Color value);
    FenraEngine::Vector2 get_effectDistance() { return effectDistance; }
    void set_effectDistance(FenraEngine::Vector2 value);
    // The size of the laid-out text, in units (lays it out first when it changed).
    FenraEngine::Vector2 get_printedSize();
    // Lays the text out now (applying a resizing overflow to the rectangle).
    void ProcessText();
    // The address of the link under the point (world space), or null.
    orrery::String* GetUrlAtPosition(FenraEngine::Vector3 worldPosition);

    FenraEngine::Material* get_material() override;

    float m_PrintedWidth;
    float m_PrintedHeight;
    // The text's quads before the effects copy them (kept for the collector).
    QuadBuffer* m_Glyphs;

protected:
    void OnFill(QuadBuffer* buffer) override;

private:
    // Breaks the text into lines at the scale and sets the printed size; false when it does not fit the rectangle.
    bool Measure(TextLayout& layout, BitmapFont* drawn, float scale, bool wrap);
    // Where a measured line starts: its pen's x and its baseline's y in the label's space.
    FenraEngine::Vector2 LineOrigin(const TextLayout& layout, BitmapFont* drawn, size_t line);
    // The measured lines' glyph quads into the buffer.
    void Emit(const TextLayout& layout, BitmapFont* drawn, QuadBuffer* target);
    // Measures the text (applying a resizing overflow) and, given a buffer, adds its glyph quads to it; the
    // layout (valid until the next label's), or null without a usable font.
    const TextLayout* Layout(QuadBuffer* target);
};
}
