#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PlatformDependent/iPhonePlayer/KeyboardDelegate.h"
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
constexpr int32_t kOverlayFontSize = 24;
constexpr float kOverlayMargin = 12.0f;
// Anchor 3: the block's left edge, its middle row.
constexpr int32_t kMiddleLeft = 3;

// The caret: a light bar as tall as the font, two pixels wide, in the band's middle.
constexpr int kCaretWidth = 2;
constexpr float kCaretColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};

// The text view's last line (the one being typed) as UTF-16, and the caret's
// index in it (-1 when the caret is on an earlier line).
struct TypedLine
{
    dynamic_array<uint16_t> units{kMemTempAlloc};
    int32_t caret = -1;
};

TypedLine LastLineOf(const std::string& text, int32_t caret)
{
    dynamic_array<uint16_t> all(kMemTempAlloc);
    all.resize_uninitialized(text.size() + 1);
    int32_t count = 0;
    ConvertUTF8toUTF16(text.c_str(), static_cast<int32_t>(text.size()), all.data(), count);
    int32_t lineStart = count;
    while (lineStart > 0 && all[size_t(lineStart - 1)] != '\n')
        --lineStart;
    TypedLine line;
    line.units.assign(all.begin() + lineStart, all.begin() + count);
    if (caret >= lineStart)
        line.caret = std::min(caret, count) - lineStart;
    return line;
}

void DrawCaret(GfxDevice& device, float x)
{
    const int bottom = (kKeyboardOverlayHeight - kOverlayFontSize) / 2;
    device.SetScissorRect(RectInt{int(std::floor(x)), bottom, kCaretWidth, kOverlayFontSize});
    device.Clear(kGfxClearColor, kCaretColor, 1.0f, 0);
    device.DisableScissor();
}

void DrawTypedLine(GfxDevice& device, const TypedLine& line, float width)
{
    using namespace TextRendering;
    if (line.units.empty())
    {
        if (line.caret >= 0)
            DrawCaret(device, kOverlayMargin);
        return;
    }
    Font* font = GetBuiltinFont();
    Material* material = font != nullptr ? PPtr<Material>(font->GetMaterial()).Resolve() : nullptr;
    if (material == nullptr || gGlobalPassApplyContext == nullptr)
        return;
    TextMeshGenerator* generator = TextMeshGenerator::Get(line.units.data(), int32_t(line.units.size()), font, kMiddleLeft,
                                                          kAlignLeft, false, true, ColorRGBA32(255, 255, 255, 255),
                                                          kOverlayFontSize, 0.0f, 4.0f, 1.0f, 1.0f, 0);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const Rectf& block = generator->GetTextRect();
    float left = kOverlayMargin;
    if (block.width > width - 2.0f * kOverlayMargin)
        left = width - kOverlayMargin - block.width;
    const float originX = std::floor(left - block.x + 0.5f);
    const dynamic_array<Vector2f>& cursors = generator->GetCursorPositions();
    if (line.caret >= 0 && !cursors.empty())
        DrawCaret(device, originX + cursors[std::min(size_t(line.caret), cursors.size() - 1)].x);
    // y up from the screen's bottom; the layout runs y down from its first line's top.
    const float top = std::floor(kKeyboardOverlayHeight / 2.0f + block.height / 2.0f + block.y + 0.5f);
    Matrix4x4f place;
    place.SetTranslate(Vector3f(originX, top, 0.0f));
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    device.SetViewMatrix(place * flip);
    device.SetWorldMatrix(Matrix4x4f::identity);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass, *gGlobalPassApplyContext, 0, false);
        if (channels >= 0)
            DrawMeshImmediate(*mesh, uint32_t(channels) & kTextVertexChannels);
    }
}

void DrawKeyboardOverlay(int beforePresent)
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    const ScreenManager* screen = GetScreenManager();
    if (beforePresent != 1 || keyboard == nullptr || !keyboard->IsActive() || keyboard->IsInputHidden() ||
        screen == nullptr || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    const int width = screen->GetWidth();
    const int height = screen->GetHeight();
    DeviceMatricesScope savedMatrices(device);
    device.SetViewport(RectInt{0, 0, width, height});
    device.SetScissorRect(RectInt{0, 0, width, kKeyboardOverlayHeight});
    device.Clear(kGfxClearColor | kGfxClearDepth, kKeyboardOverlayColor, 1.0f, 0);
    device.DisableScissor();
    LoadPixelMatrix(Rectf(0.0f, 0.0f, float(width), float(height)), device, false);
    int32_t caret = 0, selected = 0;
    keyboard->QuerySelection(caret, selected);
    DrawTypedLine(device, LastLineOf(keyboard->GetText(), caret), float(width));
}
}

void InstallKeyboardOverlay()
{
    SetPresentFrameHook(&DrawKeyboardOverlay);
}

void UninstallKeyboardOverlay()
{
    SetPresentFrameHook(nullptr);
}
