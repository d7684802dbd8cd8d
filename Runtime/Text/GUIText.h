#pragma once

// The legacy screen-space text component: its string drawn in a camera's GUI
// layer at its transform's position in viewport coordinates (0..1), from the
// text mesh cache, pixel-exact or scaled with the transform.

#include <cstdint>

#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class Material;

namespace TextRendering
{
class Font;
class TextMeshGenerator;
}

namespace TextRenderingPrivate
{
inline constexpr int16_t kGUITextVersion = 3;

class GUIText : public GUIElement
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    GUIText(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    void ResetToDefaults() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void RenderGUIElement(const Rectf& cameraPixelRect, PassApplyContext& globalProperties) override;
    Rectf GetScreenRect(const Rectf& cameraPixelRect) override;

    // The font and material drawn with (the built-in font's where missing); false when none is found.
    bool GetFontAndMaterial(TextRendering::Font*& font, Material*& material);
    Material* GetMaterial();
    void SetMaterial(Material* material);

    const core::string& GetText() const { return m_Text; }
    void SetText(const core::string& text) { m_Text = text; }
    void SetAnchor(int16_t anchor) { m_Anchor = anchor; }
    void SetAlignment(int16_t alignment) { m_Alignment = alignment; }
    void SetPixelOffset(const Vector2f& offset) { m_PixelOffset = offset; }
    void SetFont(TextRendering::Font* font);
    void SetFontSize(int32_t size) { m_FontSize = size; }
    void SetFontStyle(int32_t style) { m_FontStyle = style; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetRichText(bool richText) { m_RichText = richText; }

private:
    TextRendering::TextMeshGenerator* GetGenerator(TextRendering::Font& font);
    // The block's origin by the anchor (and with the alignment's correction for drawing).
    Vector2f GetBlockOffset(const TextRendering::TextMeshGenerator& generator, bool alignmentCorrection) const;
    Vector3f GetScaledScale(const TextRendering::Font& font) const;

    core::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<TextRendering::Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;
};
}

void RegisterClass_GUIText(ClassTypeRegistry& registry);
