#include "PlatformDependent/iPhonePlayer/KeyboardOverlay.h"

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

// The text view's last line (the one being typed), as UTF-16.
dynamic_array<uint16_t> TypedLine(const std::string& text)
{
    const size_t lineStart = text.rfind('\n');
    const std::string line = lineStart == std::string::npos ? text : text.substr(lineStart + 1);
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(line.size() + 1);
    int32_t count = 0;
    ConvertUTF8toUTF16(line.c_str(), static_cast<int32_t>(line.size()), units.data(), count);
    units.resize_uninitialized(size_t(count));
    return units;
}

void DrawTypedLine(GfxDevice& device, const dynamic_array<uint16_t>& line, float width)
{
    using namespace TextRendering;
    Font* font = GetBuiltinFont();
    Material* material = font != nullptr ? PPtr<Material>(font->GetMaterial()).Resolve() : nullptr;
    if (material == nullptr || line.empty() || gGlobalPassApplyContext == nullptr)
        return;
    TextMeshGenerator* generator = TextMeshGenerator::Get(line.data(), int32_t(line.size()), font, kMiddleLeft, kAlignLeft,
                                                          false, true, ColorRGBA32(255, 255, 255, 255), kOverlayFontSize,
                                                          0.0f, 4.0f, 1.0f, 1.0f, 0);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    const Rectf& block = generator->GetTextRect();
    float left = kOverlayMargin;
    if (block.width > width - 2.0f * kOverlayMargin)
        left = width - kOverlayMargin - block.width;
    // y up from the screen's bottom; the layout runs y down from its first line's top.
    const float top = std::floor(kKeyboardOverlayHeight / 2.0f + block.height / 2.0f + block.y + 0.5f);
    Matrix4x4f place;
    place.SetTranslate(Vector3f(std::floor(left - block.x + 0.5f), top, 0.0f));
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
    DrawTypedLine(device, TypedLine(keyboard->GetText()), float(width));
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
