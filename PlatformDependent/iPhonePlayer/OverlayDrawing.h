#pragma once

// What the platform's overlays draw with, over the game's frame just before
// it is presented (the present hook): filled rectangles, lines of text in the
// built-in font, pictures. Coordinates are the screen's pixels, y up from
// its bottom edge, as the device's scissor takes them. Main thread.

#include <cstdint>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class GfxDevice;
class Texture;
namespace TextRendering
{
class TextMeshGenerator;
}

// The layers the present hook draws, back to front.
enum class PlatformOverlayLayer
{
    kServiceScreen,
    kActivityIndicator,
    kKeyboard,
    kCount,
};
// Draws one layer: the screen's size in pixels.
using PlatformOverlayDraw = void (*)(GfxDevice& device, int width, int height);
// Sets (null clears) a layer's drawing; the present hook runs while any layer is set.
void SetPlatformOverlay(PlatformOverlayLayer layer, PlatformOverlayDraw draw);

dynamic_array<uint16_t> OverlayTextUnits(const std::string& text);

void FillOverlayRect(GfxDevice& device, const RectInt& rect, const ColorRGBAf& color);

enum class OverlayTextPlacement
{
    kFromLeft,
    kCentred,
    kFromRight,
    // From the left, but its end stays in view when it is wider than the room.
    kEndInView,
};
struct OverlayTextStyle
{
    int32_t fontSize = 24;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    OverlayTextPlacement placement = OverlayTextPlacement::kFromLeft;
};
// A drawn line: where its layout's origin landed and the layout (for the caret), or none.
struct OverlayTextLine
{
    float originX = 0.0f;
    const TextRendering::TextMeshGenerator* layout = nullptr;
};
// One line between `left` and `right`, its middle row at `middleY`.
OverlayTextLine DrawOverlayText(GfxDevice& device, const dynamic_array<uint16_t>& units, const OverlayTextStyle& style,
                                float left, float right, float middleY);
OverlayTextLine DrawOverlayText(GfxDevice& device, const std::string& text, const OverlayTextStyle& style, float left,
                                float right, float middleY);

// The texture stretched over the rectangle.
void DrawOverlayPicture(GfxDevice& device, Texture& texture, const RectInt& rect, int screenHeight);
