/*
 * Draws a textured rectangle by writing its vertices and indices into a dynamic buffer chunk,
 * setting the material's properties from the rectangle and the texture, then drawing that same
 * chunk once per requested pass. The short DrawGUITexture overloads fill in defaults and end in
 * the long one. The outer corners are snapped through the GUI matrix, which is state shared by the
 * whole file, so SetGUIMatrix has to come before the draws and snaps it should affect. The
 * built-in materials are created on demand and remembered by instance id.
 */
#include "Runtime/Camera/GUIElementDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Three position floats, a four-byte colour and two texture coordinates leave no padding. The size
// is also the vertex stride asked of the dynamic buffer, and the field order follows the channel
// mask below.
static_assert(sizeof(GUIVertex) == 24);

constexpr uint32_t kGUIVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// A function-local static is constructed on first use, so the registration object below can rely
// on it during static initialisation.
StaticVertexFormat& GUIVertexFormat()
{
    static StaticVertexFormat format;
    return format;
}

const struct GUIVertexFormatRegistration
{
    GUIVertexFormatRegistration() { StaticVertexFormat::Register(GUIVertexFormat(), kGUIVertexChannels); }
} s_GUIVertexFormatRegistration;

Matrix4x4f s_GUIMatrix = Matrix4x4f::identity;

// The default material and the rounded-rectangle one, by instance id.
int32_t s_TextureMaterialID = 0;
int32_t s_RoundedRectMaterialID = 0;

// Returns the material in the slot, or makes one and stores its id there. Holding an id instead of
// a pointer means a material destroyed elsewhere simply fails to resolve and is built again. When
// the shader can't be found the slot is left as it was, so the next call tries again.
Material* GetOrCreateMaterial(int32_t& instanceID, const char* shaderName)
{
    if (Object* cached = ResolvePPtr(instanceID))
        return static_cast<Material*>(cached);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// A bytewise compare is strict: a matrix holding -0.0 counts as non-identity and merely takes the
// longer path in SnapPointToPixels.
bool IsIdentity(const Matrix4x4f& matrix)
{
    return std::memcmp(&matrix, &Matrix4x4f::identity, sizeof(Matrix4x4f)) == 0;
}

// Halves always go up, so 2.5 becomes 3 and -2.5 becomes -2; std::round would give -3 and make the
// step across zero uneven.
float Snap(float value)
{
    return std::floor(value + 0.5f);
}

// (scale x, scale y) of "_MainTex_ST": the used part of a padded non-power-of-two 2D texture.
Vector2f MainTextureScale(const Texture& texture)
{
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    const int storedWidth = texture.GetGPUWidth(), storedHeight = texture.GetGPUHeight();
    const bool padded = storedWidth != width || storedHeight != height;
    // Anything but a padded 2D texture with a non-power-of-two side uses the full 0 to 1 range.
    if (texture.GetDimension() != kTexDim2D || texture.GetUsageMode() == 6 || !padded ||
        (IsPowerOfTwo(size_t(width)) && IsPowerOfTwo(size_t(height))))
        return Vector2f(1.0f, 1.0f);
    // The ratio is taken at the mip level the master limit selects, because the shifts round down
    // and can alter it. A 100 texel width stored in 128 gives 100/128 = 0.78125, and at limit 1 it
    // is 50/64, the same; a width of 101 gives 50/64 there instead of 101/128.
    const int mip = texture.GetMipmapCount() > 1 ? GetMasterTextureLimit() : 0;
    const auto ratio = [mip](int used, int stored) {
        const int storedAtMip = stored >> mip;
        return storedAtMip < 1 ? 1.0f : float(used >> mip) / float(storedAtMip);
    };
    return Vector2f(ratio(width, storedWidth), ratio(height, storedHeight));
}

// Writes into the material itself, including one supplied by the caller, so the values stay set
// after the draw.
void SetMaterialProperties(Material& material, Texture& texture, const Rectf& rect, const Vector4f& borderWidths,
                           const Vector4f& cornerRadii)
{
    if (material.GetSharedMaterialData() == nullptr)
        material.BuildProperties();
    material.SetTexture(FastPropertyName::GetID("_MainTex"), &texture);
    const Vector2f scale = MainTextureScale(texture);
    material.SetBuiltVector(FastPropertyName::GetID("_MainTex_ST"), Vector4f(scale.x, scale.y, 0.0f, 0.0f));
    const float width = std::max(rect.width, 0.0f), height = std::max(rect.height, 0.0f);
    material.SetBuiltVector(FastPropertyName::GetID("_Rect"), Vector4f(rect.x, rect.y, width, height));
    // A radius can't exceed half the shorter side: in a 100 by 40 rectangle a radius of 30 becomes
    // 20. The inner max keeps the upper bound from going below zero for a negative size, which
    // std::clamp does not allow.
    const float maxRadius = std::min(rect.width, rect.height) / 2.0f;
    float radii[4];
    for (int i = 0; i < 4; ++i)
        radii[i] = std::clamp(cornerRadii[i], 0.0f, std::max(maxRadius, 0.0f));
    material.SetBuiltVector(FastPropertyName::GetID("_CornerRadiuses"),
                            Vector4f(radii[0], radii[1], radii[2], radii[3]));
    // With all four widths zero the border is as wide as the rectangle itself. One non-zero entry
    // is enough to switch to the given widths, and then the zero ones stay zero.
    Vector4f widths(rect.width, rect.height, rect.width, rect.height);
    if (borderWidths[0] != 0.0f || borderWidths[1] != 0.0f || borderWidths[2] != 0.0f || borderWidths[3] != 0.0f)
    {
        // Each width is limited to its side less the radius of the same index. With the 100 by 40
        // rectangle and radii of 20, the limits are 80, 20, 80 and 20.
        const float limits[4] = {rect.width - radii[0], rect.height - radii[1], rect.width - radii[2],
                                 rect.height - radii[3]};
        for (int i = 0; i < 4; ++i)
            widths[i] = std::clamp(borderWidths[i], 0.0f, std::max(limits[i], 0.0f));
    }
    material.SetBuiltVector(FastPropertyName::GetID("_BorderWidths"), widths);
}

// Writes the quad or the nine-slice grid into a dynamic chunk; false when none could be had.
bool WriteGUIGeometry(const Rectf& screenRect, const Texture& texture, const Rectf& sourceRect,
                      const GUITextureBorders& borders, const ColorRGBA32& color, float borderScale,
                      DynamicVBOChunkHandle& chunk)
{
    const bool sliced = borders.left != 0 || borders.right != 0 || borders.top != 0 || borders.bottom != 0;
    const uint32_t vertexCount = sliced ? kGUISlicedVertexCount : 4;
    const uint32_t indexCount = sliced ? kGUISlicedIndexCount : 6;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (!vbo.GetChunk16(sizeof(GUIVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk) ||
        chunk.vertexPointer == nullptr || chunk.indexPointer == nullptr)
        return false;
    BuildGUITextureGeometry(screenRect, texture, sourceRect, borders, color, borderScale,
                            static_cast<GUIVertex*>(chunk.vertexPointer), static_cast<uint16_t*>(chunk.indexPointer));
    // Ends the writing with the counts actually used. The handle stays in use afterwards, as
    // DrawGUITexture draws from it.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    return true;
}
}

// The arrays must have room for the larger layout when any border is non-zero: 16 vertices and 54
// indices.
int BuildGUITextureGeometry(const Rectf& screenRect, const Texture& texture, const Rectf& sourceRect,
                            const GUITextureBorders& borders, const ColorRGBA32& color, float borderScale,
                            GUIVertex* vertices, uint16_t* indices)
{
    const Rectf snapped = SnapRectToPixels(screenRect);
    const float x0 = snapped.x, y0 = snapped.y, x1 = x0 + snapped.width, y1 = y0 + snapped.height;
    // Turns the normalised source rectangle into texture coordinates by way of the texel size and
    // the data size.
    const float us = texture.GetTexelSizeX() * float(texture.GetDataWidth());
    const float vs = texture.GetTexelSizeY() * float(texture.GetDataHeight());
    const float uA = us * sourceRect.x, uB = us * (sourceRect.x + sourceRect.width);
    const float vA = vs * sourceRect.y, vB = vs * (sourceRect.y + sourceRect.height);
    const bool sliced = borders.left != 0 || borders.right != 0 || borders.top != 0 || borders.bottom != 0;
    if (!sliced)
    {
        // Screen y runs down while v runs up, so the bottom edge y1 takes the lower coordinate vA.
        vertices[0] = {{x0, y1, 0.0f}, color, {uA, vA}};
        vertices[1] = {{x1, y1, 0.0f}, color, {uB, vA}};
        vertices[2] = {{x0, y0, 0.0f}, color, {uA, vB}};
        vertices[3] = {{x1, y0, 0.0f}, color, {uB, vB}};
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
        return 4;
    }
    // borderScale affects only the texture side: it is the number of texels that one border pixel
    // covers, while the borders on screen keep their pixel size.
    const float texelWidth = texture.GetTexelSizeX() * borderScale;
    const float texelHeight = texture.GetTexelSizeY() * borderScale;
    // For a rectangle from 10 to 110 with left and right borders of 8, the columns are 10, 18, 102
    // and 110. With a texel width of 1/64, a borderScale of 2 and the whole texture as source,
    // their u values are 0, 0.25, 0.75 and 1.
    const float xs[4] = {x0, Snap(x0 + float(borders.left)), Snap(x1 - float(borders.right)), x1};
    const float ys[4] = {y1, Snap(y1 - float(borders.bottom)), Snap(y0 + float(borders.top)), y0};
    const float us4[4] = {uA, uA + float(borders.left) * texelWidth, uB - float(borders.right) * texelWidth, uB};
    const float vs4[4] = {vA, vA + float(borders.bottom) * texelHeight, vB - float(borders.top) * texelHeight, vB};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[row * 4 + column] = {{xs[column], ys[row], 0.0f}, color, {us4[column], vs4[row]}};
    // These are the first corners of the nine cells in the 4 by 4 grid. 3, 7 and the last row are
    // left out because no cell starts there. Each cell joins vertex i to its neighbour i + 1 and
    // to i + 4 in the next row, giving 9 * 6 = 54 indices.
    for (uint16_t i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    {
        const uint16_t cell[6] = {i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4),
                                  uint16_t(i + 5)};
        indices = std::copy(cell, cell + 6, indices);
    }
    return kGUISlicedVertexCount;
}

const Matrix4x4f& GetGUIMatrix()
{
    return s_GUIMatrix;
}

void SetGUIMatrix(const Matrix4x4f& matrix)
{
    s_GUIMatrix = matrix;
}

// Rounds where the point lands after the GUI matrix, then maps it back, so the result is still in
// the caller's space. With a scale of 2, x = 10.3 goes to 20.6, rounds to 21 and comes back as
// 10.5.
Vector2f SnapPointToPixels(const Vector2f& point)
{
    if (IsIdentity(s_GUIMatrix))
        return Vector2f(Snap(point.x), Snap(point.y));
    Matrix4x4f inverse;
    InvertMatrix4x4(s_GUIMatrix, inverse);
    const Vector3f transformed = s_GUIMatrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    const Vector3f back = inverse.MultiplyPoint3(Vector3f(Snap(transformed.x), Snap(transformed.y), 0.0f));
    return Vector2f(back.x, back.y);
}

// Snapping edges instead of the size keeps rectangles that share an edge coordinate touching.
// Under the identity matrix, x 0.4 with width 10.2 gives edges 0 and 11, so the width is 11, not
// the 10 that rounding it alone would give.
Rectf SnapRectToPixels(const Rectf& rect)
{
    const Vector2f min = SnapPointToPixels(Vector2f(rect.x, rect.y));
    const Vector2f max = SnapPointToPixels(Vector2f(rect.x + rect.width, rect.y + rect.height));
    return Rectf(min.x, min.y, max.x - min.x, max.y - min.y);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const GUITextureBorders& borders,
                    const ColorRGBA32& color, float borderScale, const Vector4f& borderWidths,
                    const Vector4f& cornerRadii, Material* material, int pass)
{
    // Both slots are filled before any early return, so even a call that draws nothing can create
    // the materials.
    Material* defaultMaterial = GetOrCreateMaterial(s_TextureMaterialID, "Hidden/Internal-GUITexture");
    GetOrCreateMaterial(s_RoundedRectMaterialID, "Hidden/Internal-GUIRoundedRect");
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = defaultMaterial;
    // A missing material, device or pass context ends the call silently, whereas a null texture is
    // logged.
    if (material == nullptr || !IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return;
    DynamicVBOChunkHandle chunk;
    if (!WriteGUIGeometry(screenRect, *texture, sourceRect, borders, color, borderScale, chunk))
        return;
    SetMaterialProperties(*material, *texture, screenRect, borderWidths, cornerRadii);
    const int passCount = material->GetPassCount();
    if (pass >= passCount)
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass,
                                 material->GetName(), passCount));
        return;
    }
    const MeshVertexFormat* format = GUIVertexFormat().format;
    if (format == nullptr)
        return;
    // A negative pass selects the range from 0 to passCount; pass 2 gives only the range from 2 to
    // 3.
    const int first = pass < 0 ? 0 : pass;
    const int end = pass < 0 ? passCount : pass + 1;
    for (int i = first; i < end; ++i)
    {
        // A negative result skips just this pass; the remaining ones are still drawn.
        const int channels = material->SetPass(i, *gGlobalPassApplyContext, 0, false);
        if (channels < 0)
            continue;
        // The declaration is looked up inside the loop because each pass reports its own set of
        // channels.
        VertexDeclaration* declaration = const_cast<MeshVertexFormat*>(format)->GetVertexDeclaration(
            uint32_t(channels), nullptr, kVertexDefaultData16);
        GetGfxDevice().GetDynamicVBO().DrawChunk(chunk, uint32_t(channels), kGUIVertexChannels, declaration, nullptr,
                                                 0);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const ColorRGBA32& color, Material* material, int pass)
{
    // The whole texture is the source. Zero borders give the plain quad, and zero border widths
    // make SetMaterialProperties fill the whole rectangle.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), GUITextureBorders{}, color, 1.0f,
                   Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material, pass);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const GUITextureBorders& borders, float borderScale,
                    const ColorRGBA32& color, Material* material, int pass)
{
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), borders, color, borderScale,
                   Vector4f(0.0f, 0.0f, 0.0f, 0.0f), Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material, pass);
}

// The slots are reused by GetOrCreateMaterial, so a later draw builds new materials once the old
// ids no longer resolve.
void ReleaseGUITextureMaterials()
{
    DestroySlotMaterial(s_TextureMaterialID);
    DestroySlotMaterial(s_RoundedRectMaterialID);
}
