#include "Runtime/Text/GUIText.h"

#include <cmath>

#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontImpl.h"
#include "Runtime/Text/TextLayout.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Utilities/UnicodeConversion.h"

namespace TextRenderingPrivate
{
using TextRendering::Font;
using TextRendering::RoundToWholePixel;
using TextRendering::TextMeshGenerator;

constinit ClassTypeRecord GUIText::s_ClassTypeRecord{.base = &GUIElement::s_ClassTypeRecord,
                                                     .factory = &ObjectFactory<GUIText>,
                                                     .className = "GUIText",
                                                     .classNamespace = "TextRenderingPrivate",
                                                     .module = "TextRendering",
                                                     .persistentTypeID = 132,
                                                     .size = sizeof(GUIText)};

namespace
{
// Viewport units per layout pixel at scale 1, times the font's pixel scale.
constexpr float kViewportUnitsPerPixel = 0.05f;

const Transform* TransformOf(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<const Transform*>(gameObject->QueryComponentByType(Transform::s_ClassTypeRecord))
               : nullptr;
}

Vector3f PositionOf(const GUIElement& element)
{
    const Transform* transform = TransformOf(element);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

}

void GUIText::ResetToDefaults()
{
    GUIElement::ResetToDefaults();
    m_PixelCorrect = true;
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0.0f, 0.0f);
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

Material* GUIText::GetMaterial()
{
    Font* font = nullptr;
    Material* material = nullptr;
    GetFontAndMaterial(font, material);
    return material;
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = PPtr<Material>(material);
}

bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Resolve();
    material = m_Material.Resolve();
    if (font != nullptr && material == nullptr)
        material = PPtr<Material>(font->GetMaterial()).Resolve();
    if (font != nullptr && material != nullptr)
        return true;
    static PPtr<Font> s_BuiltinFont;
    if (s_BuiltinFont.Resolve() == nullptr)
        s_BuiltinFont = PPtr<Font>(TextRendering::GetBuiltinFont());
    Font* builtin = s_BuiltinFont.Resolve();
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    Material* builtinMaterial = PPtr<Material>(builtin->GetMaterial()).Resolve();
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
    return true;
}

TextMeshGenerator* GUIText::GetGenerator(Font& font)
{
    dynamic_array<uint16_t> text(kMemTempAlloc);
    text.resize_uninitialized(m_Text.size() + 1);
    int32_t length = 0;
    ConvertUTF8toUTF16(m_Text.c_str(), static_cast<int32_t>(m_Text.size()), text.data(), length);
    return TextMeshGenerator::Get(text.data(), length, &font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect, m_Color,
                                  m_FontSize, 0.0f, m_TabSize, m_LineSpacing, 1.0f, m_FontStyle);
}

Vector2f GUIText::GetBlockOffset(const TextMeshGenerator& generator, bool alignmentCorrection) const
{
    const float width = generator.GetTextRect().width;
    const float height = generator.GetTextRect().height;
    Vector2f offset = generator.GetRoundedTextOffset(Rectf(0.0f, 0.0f, -width, 2.0f * height));
    if (!alignmentCorrection)
        return offset;
    const int32_t alignment = generator.GetKey().alignment;
    if (alignment == TextRendering::kAlignRight)
        offset.x += width;
    else if (alignment == TextRendering::kAlignCenter)
        offset.x += m_PixelCorrect ? RoundToWholePixel(width / 2) : width / 2;
    return offset;
}

Vector3f GUIText::GetScaledScale(const Font& font) const
{
    const Transform* transform = TransformOf(*this);
    const Vector3f lossy = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    const float pixelScale = font.GetImpl().m_PixelScale;
    return Vector3f(lossy.x * pixelScale * kViewportUnitsPerPixel, lossy.y * pixelScale * -kViewportUnitsPerPixel, 1.0f);
}

void GUIText::RenderGUIElement(const Rectf& cameraPixelRect, PassApplyContext& globalProperties)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return;
    TextMeshGenerator* generator = GetGenerator(*font);
    Mesh* mesh = generator != nullptr ? generator->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesScope savedMatrices(device);
    const Vector2f offset = GetBlockOffset(*generator, true);
    Vector3f position = PositionOf(*this);
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelMatrix(Rectf(0.0f, 0.0f, cameraPixelRect.width, cameraPixelRect.height), device, false);
        Matrix4x4f anchor;
        anchor.SetTranslate(Vector3f(RoundToWholePixel(position.x * cameraPixelRect.width + m_PixelOffset.x),
                                     RoundToWholePixel(position.y * cameraPixelRect.height + m_PixelOffset.y), 0.0f));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        Matrix4x4f block;
        block.SetTranslate(Vector3f(offset.x, -offset.y, 0.0f));
        view = anchor * flip * block;
    }
    else
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(projection);
        const Vector3f scale = GetScaledScale(*font);
        position.z = 0.0f;
        position.x += offset.x * scale.x;
        position.y -= offset.y * scale.y;
        Matrix4x4f translate;
        translate.SetTranslate(position);
        Matrix4x4f scaling;
        scaling.SetScale(scale);
        view = translate * scaling;
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f::identity);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const int channels = material->SetPass(pass, globalProperties, 0, false);
        if (channels >= 0)
            DrawMeshImmediate(*mesh, uint32_t(channels) & TextRendering::kTextVertexChannels);
    }
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    TextMeshGenerator* generator = GetGenerator(*font);
    const ScreenManager* screen = GetScreenManager();
    if (generator == nullptr || screen == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector2f offset = GetBlockOffset(*generator, false);
    const float width = generator->GetTextRect().width;
    const float height = generator->GetTextRect().height;
    const float screenWidth = static_cast<float>(screen->GetWidth());
    const float screenHeight = static_cast<float>(screen->GetHeight());
    const Vector3f position = PositionOf(*this);
    if (m_PixelCorrect)
        return Rectf(offset.x + RoundToWholePixel(screenWidth * position.x + m_PixelOffset.x),
                     offset.y + RoundToWholePixel(screenHeight * position.y + m_PixelOffset.y) - height, width, height);
    const Vector3f scale = GetScaledScale(*font);
    const float x = (offset.x * scale.x + position.x) * screenWidth;
    const float y = (position.y - offset.y * scale.y) * screenHeight;
    const float scaledHeight = height * scale.y * screenHeight;
    const float scaledWidth = width * scale.x * screenWidth;
    return scaledHeight < 0.0f ? Rectf(x, y + scaledHeight, scaledWidth, -scaledHeight)
                               : Rectf(x, y, scaledWidth, scaledHeight);
}

template<typename TransferFunction>
void GUIText::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kGUITextVersion);
    transfer.Transfer(m_Text, "m_Text", kAlignBytesFlag);
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    PackedColorRGBA color{m_Color.GetUInt32()};
    transfer.Transfer(color, "m_Color");
    if constexpr (TransferFunction::IsReading())
        m_Color = ColorRGBA32(color.rgba);
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(GUIText, GUIElement)
}

void RegisterClass_GUIText(ClassTypeRegistry& registry)
{
    registry.RegisterClass({.record = &TextRenderingPrivate::GUIText::s_ClassTypeRecord});
}
