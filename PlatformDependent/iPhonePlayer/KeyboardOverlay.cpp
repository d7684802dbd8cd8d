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

constexpr float kButtonColor[4] = {0.22f, 0.22f, 0.27f, 1.0f};
// The buttons' gap to one another and to the band's edges.
constexpr int kButtonInset = 4;

// A line of the band as UTF-16, and the caret's index in it (-1 for none).
struct BandLine
{
    dynamic_array<uint16_t> units{kMemTempAlloc};
    int32_t caret = -1;
};

dynamic_array<uint16_t> TextUnits(const std::string& text)
{
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(text.size() + 1);
    int32_t count = 0;
    ConvertUTF8toUTF16(text.c_str(), static_cast<int32_t>(text.size()), units.data(), count);
    units.resize_uninitialized(size_t(count));
    return units;
}

// The text view's last line (the one being typed), with the caret when it stands in that line.
BandLine LastLineOf(const std::string& text, int32_t caret)
{
    const dynamic_array<uint16_t> all = TextUnits(text);
    const int32_t count = int32_t(all.size());
    int32_t lineStart = count;
    while (lineStart > 0 && all[size_t(lineStart - 1)] != '\n')
        --lineStart;
    BandLine line;
    line.units.assign(all.begin() + lineStart, all.begin() + count);
    if (caret >= lineStart)
        line.caret = std::min(caret, count) - lineStart;
    return line;
}

bool IsOverlayShown()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    return keyboard != nullptr && keyboard->IsActive() && !keyboard->IsInputHidden() && GetScreenManager() != nullptr;
}

// The left edge of a button, in pixels.
int ButtonLeft(KeyboardOverlayPart button, int width)
{
    return width - (button == KeyboardOverlayPart::kDone ? 2 : 1) * kKeyboardOverlayButtonWidth;
}

void DrawCaret(GfxDevice& device, float x)
{
    const int bottom = (kKeyboardOverlayHeight - kOverlayFontSize) / 2;
    device.SetScissorRect(RectInt{int(std::floor(x)), bottom, kCaretWidth, kOverlayFontSize});
    device.Clear(kGfxClearColor, kCaretColor, 1.0f, 0);
    device.DisableScissor();
}

// A line of text in the band, its block's left edge at `left`, or its end at `right` when it is wider than
// `right - left`; `centred` puts it in the middle of the two instead. Its caret is drawn last.
void DrawLine(GfxDevice& device, const BandLine& line, float left, float right, bool centred)
{
    using namespace TextRendering;
    if (line.units.empty())
    {
        if (line.caret >= 0)
            DrawCaret(device, left);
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
    if (centred)
        left = (left + right - block.width) / 2.0f;
    else if (block.width > right - left)
        left = right - block.width;
    const float originX = std::floor(left - block.x + 0.5f);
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
    const dynamic_array<Vector2f>& cursors = generator->GetCursorPositions();
    if (line.caret >= 0 && !cursors.empty())
        DrawCaret(device, originX + cursors[std::min(size_t(line.caret), cursors.size() - 1)].x);
}

void DrawButton(GfxDevice& device, KeyboardOverlayPart button, const char* label, int width)
{
    const int left = ButtonLeft(button, width);
    device.SetScissorRect(RectInt{left + kButtonInset / 2, kButtonInset, kKeyboardOverlayButtonWidth - kButtonInset,
                                  kKeyboardOverlayHeight - 2 * kButtonInset});
    device.Clear(kGfxClearColor, kButtonColor, 1.0f, 0);
    device.DisableScissor();
    BandLine text;
    text.units = TextUnits(label);
    DrawLine(device, text, float(left), float(left + kKeyboardOverlayButtonWidth), true);
}

void DrawKeyboardOverlay(int beforePresent)
{
    if (beforePresent != 1 || !IsOverlayShown() || !IsGfxDeviceCreated())
        return;
    const ScreenManager* screen = GetScreenManager();
    GfxDevice& device = GetGfxDevice();
    const int width = screen->GetWidth();
    const int height = screen->GetHeight();
    const int fieldRight = ButtonLeft(KeyboardOverlayPart::kDone, width);
    DeviceMatricesScope savedMatrices(device);
    device.SetViewport(RectInt{0, 0, width, height});
    device.SetScissorRect(RectInt{0, 0, width, kKeyboardOverlayHeight});
    device.Clear(kGfxClearColor | kGfxClearDepth, kKeyboardOverlayColor, 1.0f, 0);
    LoadPixelMatrix(Rectf(0.0f, 0.0f, float(width), float(height)), device, false);
    // The line stays left of the buttons.
    const KeyboardDelegate* keyboard = KeyboardDelegate::InstancePtr();
    int32_t caret = 0, selected = 0;
    keyboard->QuerySelection(caret, selected);
    device.SetScissorRect(RectInt{0, 0, std::max(fieldRight, 0), kKeyboardOverlayHeight});
    DrawLine(device, LastLineOf(keyboard->GetText(), caret), kOverlayMargin, fieldRight - kOverlayMargin, false);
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
    const double pixelY = (1.0 - y / viewHeight) * screen->GetHeight();
    if (pixelX < 0.0 || pixelX >= width || pixelY < 0.0 || pixelY >= kKeyboardOverlayHeight)
        return KeyboardOverlayPart::kNone;
    if (pixelX >= ButtonLeft(KeyboardOverlayPart::kCancel, width))
        return KeyboardOverlayPart::kCancel;
    if (pixelX >= ButtonLeft(KeyboardOverlayPart::kDone, width))
        return KeyboardOverlayPart::kDone;
    return KeyboardOverlayPart::kBand;
}

void InstallKeyboardOverlay()
{
    SetPresentFrameHook(&DrawKeyboardOverlay);
}

void UninstallKeyboardOverlay()
{
    SetPresentFrameHook(nullptr);
}
