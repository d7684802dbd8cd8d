/*
 * Draws one texture as a quad whose texture coordinates come from a settable rectangle. The same
 * texture lookup feeds both the mesh and the native size, so a texture taken from the material
 * counts in both. Setters store the value and mark what must be rebuilt; OnPopulateMesh then does
 * the work.
 */
#include "Runtime/UI/Managed/RawImage.h"

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace FenraEngine::UI
{
void RawImage::Construct()
{
    m_UVRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    MaskableGraphic::Construct();
    // Set after the base constructor so that this value stands whatever the base stored.
    useLegacyMeshGeneration = false;
}

Texture* RawImage::get_mainTexture()
{
    if (Object::op_Implicit(m_Texture))
        return m_Texture;
    Material* material = get_material();
    if (Object::op_Implicit(material) && Object::op_Implicit(material->get_mainTexture()))
        return material->get_mainTexture();
    return Graphic::get_mainTexture();
}

void RawImage::set_texture(Texture* value)
{
    if (Object::op_Equality(m_Texture, value))
        return;
    m_Texture = value;
    // Vertices are marked as well as the material, because the texture's size and texel size enter
    // the texture coordinates.
    MarkVerticesDirty();
    MarkMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin && m_UVRect.m_Width == value.m_Width &&
        m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    MarkVerticesDirty();
}

void RawImage::SetNativeSize()
{
    Texture* texture = get_mainTexture();
    if (!Object::op_Implicit(texture))
        return;
    const int32_t width = Mathf::RoundToInt(float(texture->get_width()) * m_UVRect.m_Width);
    const int32_t height = Mathf::RoundToInt(float(texture->get_height()) * m_UVRect.m_Height);
    RectTransform* rect = get_rectTransform();
    // With both anchors at one point, sizeDelta is the size itself and no longer an addition to
    // the parent's span. A texture 256 wide with a uv width of 0.5 becomes 128 wide.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(float(width), float(height)));
}

void RawImage::OnPopulateMesh(VertexHelper* vh)
{
    Texture* texture = get_mainTexture();
    // Cleared before the texture test, so a missing texture leaves an empty mesh rather than old
    // vertices.
    vh->Clear();
    if (!Object::op_Implicit(texture))
        return;
    const Rect r = GetPixelAdjustedRect();
    const float left = r.m_XMin, bottom = r.m_YMin, right = r.m_XMin + r.m_Width, top = r.m_YMin + r.m_Height;
    const Vector2 texel = texture->get_texelSize();
    // The factor is 1 when the texel size is one over the width; a uv rect with x 0.25 and width
    // 0.5 then spans 0.25 to 0.75.
    const float sx = float(texture->get_width()) * texel.x;
    const float sy = float(texture->get_height()) * texel.y;
    const float uMin = m_UVRect.m_XMin * sx, uMax = (m_UVRect.m_XMin + m_UVRect.m_Width) * sx;
    const float vMin = m_UVRect.m_YMin * sy, vMax = (m_UVRect.m_YMin + m_UVRect.m_Height) * sy;
    const Color32 color(get_color());
    vh->AddVert(Vector3(left, bottom, 0.0f), color, Vector2(uMin, vMin));
    vh->AddVert(Vector3(left, top, 0.0f), color, Vector2(uMin, vMax));
    vh->AddVert(Vector3(right, top, 0.0f), color, Vector2(uMax, vMax));
    vh->AddVert(Vector3(right, bottom, 0.0f), color, Vector2(uMax, vMin));
    // Vertices run bottom left, top left, top right, bottom right; the two triangles share the
    // diagonal from 0 to 2.
    vh->AddTriangle(0, 1, 2);
    vh->AddTriangle(2, 3, 0);
}
}
