/*
 * Draws the platform's overlay layers over a finished frame and gives them their drawing helpers.
 * SetPlatformOverlay fills a table of layer callbacks and installs or removes the present hook to
 * match. The hook sets up a pixel-sized viewport and projection, then calls each layer, which uses
 * the fill, text and picture helpers. Those helpers rely on that projection and put back the
 * device state they change, so several can follow one another within a layer.
 */
#include "PlatformDependent/iPhonePlayer/OverlayDrawing.h"

#include <cmath>

#include "Runtime/Camera/GUIElementDrawing.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
// Anchor 3: the block's left edge, its middle row.
constexpr int32_t kMiddleLeft = 3;

// Indexed by layer, so the enum's order is the drawing order; null means the layer is not set.
PlatformOverlayDraw s_Layers[int(PlatformOverlayLayer::kCount)] = {};

void DrawPlatformOverlays(int beforePresent)
{
    const ScreenManager* screen = GetScreenManager();
    if (beforePresent != 1 || screen == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const int width = screen->GetWidth();
    const int height = screen->GetHeight();
    // Gives the game its own matrices back once the last layer is drawn.
    DeviceMatricesScope savedMatrices(device);
    for (PlatformOverlayDraw draw : s_Layers)
    {
        if (draw == nullptr)
            continue;
        // Set again for each layer, so one that changes the viewport or the projection does not
        // displace the next.
        device.SetViewport(RectInt{0, 0, width, height});
        LoadPixelMatrix(Rectf(0.0f, 0.0f, float(width), float(height)), device, false);
        draw(device, width, height);
        // A scissor left on by a layer would clip the next layer or whatever is drawn afterwards.
        device.DisableScissor();
    }
}
}

void SetPlatformOverlay(PlatformOverlayLayer layer, PlatformOverlayDraw draw)
{
    s_Layers[int(layer)] = draw;
    // The hook is decided from the whole table: clearing one layer must not stop the others.
    bool anySet = false;
    for (PlatformOverlayDraw set : s_Layers)
        anySet = anySet || set != nullptr;
    SetPresentFrameHook(anySet ? &DrawPlatformOverlays : nullptr);
}

dynamic_array<uint16_t> OverlayTextUnits(const std::string& text)
{
    dynamic_array<uint16_t> units(kMemTempAlloc);
    // UTF-16 never needs more units than UTF-8 has bytes (one byte gives one unit, four give two),
    // so the byte count is enough room. The extra unit keeps the buffer non-empty for empty text.
    units.resize_uninitialized(text.size() + 1);
    int32_t count = 0;
    ConvertUTF8toUTF16(text.c_str(), static_cast<int32_t>(text.size()), units.data(), count);
    units.resize_uninitialized(size_t(count));
    return units;
}

// Fills by clearing the target inside a scissor, which needs no material or mesh. The clear
// overwrites rather than blends, so the colour's alpha does not let the game show through. Depth
// is cleared along with it.
void FillOverlayRect(GfxDevice& device, const RectInt& rect, const ColorRGBAf& color)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const float channels[4] = {color.r, color.g, color.b, color.a};
    device.SetScissorRect(rect);
    device.Clear(kGfxClearColor | kGfxClearDepth, channels, 1.0f, 0);
    device.DisableScissor();
}

OverlayTextLine DrawOverlayText(GfxDevice& device, const dynamic_array<uint16_t>& units, const OverlayTextStyle& style,
                                float left, float right, float middleY)
{
    using TextRendering::Font;
    using TextRendering::TextMeshGenerator;
    OverlayTextLine line;
    // The early returns below keep this origin with a null layout, so a caller still learns where
    // an empty line starts.
    line.originX = left;
    if (units.empty())
        return line;
    Font* font = TextRendering::GetBuiltinFont();
    Material* material = font != nullptr ? PPtr<Material>(font->GetMaterial()).Resolve() : nullptr;
    if (material == nullptr || gGlobalPassApplyContext == nullptr)
        return line;
    TextMeshGenerator* generator = TextMeshGenerator::Get(units.data(), int32_t(units.size()), font, kMiddleLeft,
                                                          TextRendering::kAlignLeft, false, true, style.color, style.fontSize, 0.0f,
                                                          4.0f, 1.0f, 1.0f, 0);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return line;
    const Rectf& block = generator->GetTextRect();
    switch (style.placement)
    {
        case OverlayTextPlacement::kFromLeft: break;
        case OverlayTextPlacement::kCentred: left = (left + right - block.width) / 2.0f; break;
        case OverlayTextPlacement::kFromRight: left = right - block.width; break;
        case OverlayTextPlacement::kEndInView:
            if (block.width > right - left)
                left = right - block.width;
            break;
    }
    // Rounded to whole pixels. Taking off block.x puts the block's visible edge, not its layout
    // origin, at left.
    line.originX = std::floor(left - block.x + 0.5f);
    line.layout = generator;
    // y up from the screen's bottom; the layout runs y down from its first line's top.
    const float top = std::floor(middleY + block.height / 2.0f + block.y + 0.5f);
    // A layout point (x, y) lands at (originX + x, top - y). With middleY 24, a block 20 high and
    // block.y 0, top is 34, so the block's middle row, y = 10, lands on 24.
    Matrix4x4f place;
    place.SetTranslate(Vector3f(line.originX, top, 0.0f));
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    device.SetViewMatrix(place * flip);
    device.SetWorldMatrix(Matrix4x4f::identity);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A negative result means the pass could not be set, so it is not drawn.
        const int channels = material->SetPass(pass, *gGlobalPassApplyContext, 0, false);
        if (channels >= 0)
            DrawMeshImmediate(*mesh, uint32_t(channels) & TextRendering::kTextVertexChannels);
    }
    // Otherwise this line's placement and flip would also move what the layer draws next.
    device.SetViewMatrix(Matrix4x4f::identity);
    return line;
}

OverlayTextLine DrawOverlayText(GfxDevice& device, const std::string& text, const OverlayTextStyle& style, float left,
                                float right, float middleY)
{
    return DrawOverlayText(device, OverlayTextUnits(text), style, left, right, middleY);
}

void DrawOverlayPicture(GfxDevice& device, Texture& texture, const RectInt& rect, int screenHeight)
{
    // The GUI's quads run y down.
    DeviceViewProjectionScope savedMatrices(device);
    LoadPixelMatrix(Rectf(0.0f, float(screenHeight), float(device.GetViewport().width), -float(screenHeight)), device,
                    true);
    // Turns the y-up rectangle into y-down by measuring its top edge from the screen's top: y 10
    // and height 20 on a 100-pixel screen give 100 - 10 - 20 = 70.
    const Rectf yDown(float(rect.x), float(screenHeight - rect.y - rect.height), float(rect.width), float(rect.height));
    // The GUI texture shader doubles the vertex colour: half of white shows the texels as they are.
    DrawGUITexture(yDown, &texture, ColorRGBA32(128, 128, 128, 128), nullptr, -1);
}
