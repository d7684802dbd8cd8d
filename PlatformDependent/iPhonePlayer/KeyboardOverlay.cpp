/*
 * Draws a text-entry strip along the bottom of the screen while the keyboard is active with its
 * input shown, and tells which part of the strip a point hits. Each draw reads text, caret and
 * composition afresh from the keyboard delegate, cuts the text to its last line, splices the
 * composition in, then paints band, line and buttons. Drawing and hit testing share one visibility
 * check and one button position, so a button answers where it is painted. Nothing appears until
 * the draw function is installed in the platform's keyboard layer.
 */
#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
#include "PlatformDependent/iPhonePlayer/OverlayDrawing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
constexpr int32_t kOverlayFontSize = 24;
constexpr float kOverlayMargin = 12.0f;

// The caret: a light bar as tall as the font, two pixels wide, in the band's middle.
constexpr int kCaretWidth = 2;
constexpr ColorRGBAf kCaretColor(0.9f, 0.9f, 0.9f, 1.0f);

constexpr ColorRGBAf kButtonColor(0.22f, 0.22f, 0.27f, 1.0f);
// The buttons' gap to one another and to the band's edges.
constexpr int kButtonInset = 4;

// A line of the band as UTF-16, the caret's index in it (-1 for none), and
// the input method's text being composed in it (marked, from markStart).
struct BandLine
{
    dynamic_array<uint16_t> units{kMemTempAlloc};
    int32_t caret = -1;
    // An index into units, meaningful only while markLength is above zero.
    int32_t markStart = 0;
    int32_t markLength = 0;
};

// An underline under the composed text.
constexpr int kMarkThickness = 2;

// The text view's last line (the one being typed), with the caret when it stands in that line.
BandLine LastLineOf(const std::string& text, int32_t caret)
{
    // The caret counts UTF-16 units, so the text is converted before any index is compared.
    const dynamic_array<uint16_t> all = OverlayTextUnits(text);
    const int32_t count = int32_t(all.size());
    int32_t lineStart = count;
    while (lineStart > 0 && all[size_t(lineStart - 1)] != '\n')
        --lineStart;
    BandLine line;
    line.units.assign(all.begin() + lineStart, all.begin() + count);
    // A caret in an earlier line stays -1 and is not drawn; one past the end is clamped. For
    // "ab\ncd" the line starts at 3, so caret 4 becomes 1 and caret 1 gives none.
    if (caret >= lineStart)
        line.caret = std::min(caret, count) - lineStart;
    return line;
}

// The composition stands at the caret, and the caret at the composition's cursor.
void InsertComposition(BandLine& line, const KeyboardDelegate::Composition& composition)
{
    if (line.caret < 0 || composition.units.empty())
        return;
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.assign(line.units.begin(), line.units.begin() + line.caret);
    units.insert(units.end(), composition.units.data(), composition.units.data() + composition.units.size());
    units.insert(units.end(), line.units.begin() + line.caret, line.units.end());
    line.units = std::move(units);
    // markStart must take the caret before it moves. "abcd" with caret 2, composing "xy" with
    // cursor 1, gives "abxycd", mark start 2, length 2, caret 3.
    line.markStart = line.caret;
    line.markLength = int32_t(composition.units.size());
    line.caret += composition.cursor;
}

bool IsOverlayShown()
{
    // InstancePtr, unlike Instance, lets this ask without making a delegate. Callers rely on the
    // screen manager check before using it.
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    return keyboard != nullptr && keyboard->IsActive() && !keyboard->IsInputHidden() && GetScreenManager() != nullptr;
}

// The left edge of a button, in pixels.
int ButtonLeft(KeyboardOverlayPart button, int width)
{
    // Done starts two button widths from the right edge and Cancel one, so they adjoin. On a very
    // narrow screen the result can be negative.
    return width - (button == KeyboardOverlayPart::kDone ? 2 : 1) * kKeyboardOverlayButtonWidth;
}

void DrawCaret(GfxDevice& device, float x)
{
    const int bottom = (kKeyboardOverlayHeight - kOverlayFontSize) / 2;
    FillOverlayRect(device, RectInt{int(std::floor(x)), bottom, kCaretWidth, kOverlayFontSize}, kCaretColor);
}

// The typed line left of the buttons, its end in view, and its caret.
void DrawTypedLine(GfxDevice& device, const BandLine& line, float left, float right)
{
    OverlayTextStyle style;
    style.fontSize = kOverlayFontSize;
    style.placement = OverlayTextPlacement::kEndInView;
    const OverlayTextLine drawn = DrawOverlayText(device, line.units, style, left, right, kKeyboardOverlayHeight / 2.0f);
    if (line.caret < 0)
        return;
    // Without a layout there are no cursor positions to read, so the caret goes to the left edge.
    if (drawn.layout == nullptr)
    {
        DrawCaret(device, left);
        return;
    }
    const dynamic_array<Vector2f>& cursors = drawn.layout->GetCursorPositions();
    if (cursors.empty())
        return;
    // An index past the last cursor position uses the last one: with four positions, index 6 reads
    // position 3.
    auto cursorX = [&](int32_t index) { return drawn.originX + cursors[std::min(size_t(index), cursors.size() - 1)].x; };
    if (line.markLength > 0)
    {
        const float from = cursorX(line.markStart);
        const int bottom = (kKeyboardOverlayHeight - kOverlayFontSize) / 2 - kMarkThickness;
        FillOverlayRect(device,
                        RectInt{int(std::floor(from)), bottom, int(std::ceil(cursorX(line.markStart + line.markLength) - from)),
                                kMarkThickness},
                        kCaretColor);
    }
    DrawCaret(device, cursorX(line.caret));
}

void DrawButton(GfxDevice& device, KeyboardOverlayPart button, const char* label, int width)
{
    const int left = ButtonLeft(button, width);
    // Half the inset on each side, 2 pixels, adds up to the 4 between neighbouring buttons; above
    // and below it is the full 4.
    FillOverlayRect(device,
                    RectInt{left + kButtonInset / 2, kButtonInset, kKeyboardOverlayButtonWidth - kButtonInset,
                            kKeyboardOverlayHeight - 2 * kButtonInset},
                    kButtonColor);
    OverlayTextStyle style;
    style.fontSize = kOverlayFontSize;
    style.placement = OverlayTextPlacement::kCentred;
    DrawOverlayText(device, label, style, float(left), float(left + kKeyboardOverlayButtonWidth),
                    kKeyboardOverlayHeight / 2.0f);
}

void DrawKeyboardOverlay(GfxDevice& device, int width, int)
{
    if (!IsOverlayShown())
        return;
    const int fieldRight = ButtonLeft(KeyboardOverlayPart::kDone, width);
    FillOverlayRect(device, RectInt{0, 0, width, kKeyboardOverlayHeight}, ColorRGBAf(kKeyboardOverlayColor[0],
                    kKeyboardOverlayColor[1], kKeyboardOverlayColor[2], kKeyboardOverlayColor[3]));
    // The line stays left of the buttons.
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    int32_t caret = 0, selected = 0;
    keyboard->QuerySelection(caret, selected);
    // A negative right edge becomes an empty clip. The scissor must be off again before the
    // buttons, which lie outside it.
    device.SetScissorRect(RectInt{0, 0, std::max(fieldRight, 0), kKeyboardOverlayHeight});
    BandLine line = LastLineOf(keyboard->GetText(), caret);
    // Runs after the cut, since it needs the caret relative to the line.
    InsertComposition(line, keyboard->GetComposition());
    DrawTypedLine(device, line, kOverlayMargin, fieldRight - kOverlayMargin);
    device.DisableScissor();
    DrawButton(device, KeyboardOverlayPart::kDone, "Done", width);
    DrawButton(device, KeyboardOverlayPart::kCancel, "Cancel", width);
}
}

KeyboardOverlayPart KeyboardOverlayPartAt(double x, double y, double viewWidth, double viewHeight)
{
    if (!IsOverlayShown() || viewWidth <= 0.0 || viewHeight <= 0.0)
        return KeyboardOverlayPart::kNone;
    const ScreenManager* screen = GetScreenManager();
    const int width = screen->GetWidth();
    const double pixelX = x / viewWidth * width;
    // View y grows downwards, while the band starts at pixel row 0 at the bottom. With a view 480
    // high and a screen 960 high, y 470 gives 20.
    const double pixelY = (1.0 - y / viewHeight) * screen->GetHeight();
    if (pixelX < 0.0 || pixelX >= width || pixelY < 0.0 || pixelY >= kKeyboardOverlayHeight)
        return KeyboardOverlayPart::kNone;
    // Cancel is tested first because its points also pass the Done test.
    if (pixelX >= ButtonLeft(KeyboardOverlayPart::kCancel, width))
        return KeyboardOverlayPart::kCancel;
    if (pixelX >= ButtonLeft(KeyboardOverlayPart::kDone, width))
        return KeyboardOverlayPart::kDone;
    return KeyboardOverlayPart::kBand;
}

void InstallKeyboardOverlay()
{
    // The function checks visibility at each draw, so it can stay installed while the keyboard is
    // closed.
    SetPlatformOverlay(PlatformOverlayLayer::kKeyboard, &DrawKeyboardOverlay);
}

void UninstallKeyboardOverlay()
{
    SetPlatformOverlay(PlatformOverlayLayer::kKeyboard, nullptr);
}
