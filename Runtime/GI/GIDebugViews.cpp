/*
 * Draws GI inspection views straight to the graphics device. DrawGITextureView fits a texture into
 * the screen's lower left, draws a frame rectangle, then the texture over it, then optionally a
 * mesh renderer's UV wireframe on top. That order matters, since later draws cover earlier ones
 * and the UV pass relies on the projection already set. DrawGIBoundsBox stands apart and draws
 * lines under the device's current view and projection. Both take their materials from one shared
 * table, filled on first use by CreateHiddenDebugMaterial and emptied by CleanupGIDebugMaterials.
 */
#include "Runtime/GI/GIDebugViews.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/PerObjectShaderParameters.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/GISystemTextures.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"

namespace
{
constexpr uint32_t kHiddenDebugMaterialFlags = 61;

// The hidden materials, by the name of their shader (instance id 0: not made).
struct DebugMaterialSlot
{
    const char* shaderName;
    // An id rather than a pointer, so that a material destroyed elsewhere is noticed by the lookup
    // instead of being used after its end.
    int32_t instanceID;
};
// The table is fixed: CreateHiddenDebugMaterial returns null for a name without a row, so a new
// debug shader needs one here.
DebugMaterialSlot s_DebugMaterials[] = {
    {"Unlit/Color", 0}, {"Hidden/GIDebug/TextureUV", 0}, {"Hidden/GIDebug/UV1sAsPositions", 0}};

// Saves the viewport and the world, view and projection matrices; restores the viewport, then the matrices.
class DebugDeviceStateScope
{
public:
    explicit DebugDeviceStateScope(GfxDevice& device) : m_Device(device), m_Viewport(device.GetViewport()), m_Matrices(device)
    {
    }
    // The body runs before the members are destroyed, so m_Matrices puts the matrices back after
    // the viewport.
    ~DebugDeviceStateScope() { m_Device.SetViewport(m_Viewport); }

private:
    GfxDevice& m_Device;
    RectInt m_Viewport;
    DeviceMatricesScope m_Matrices;
};

void SetColour(Material& material, const float (&colour)[4])
{
    // The id is looked up once, on the first call, and kept for later ones.
    static const int id = FastPropertyName::GetID("_Color");
    material.SetColor(id, ColorRGBAf(colour[0], colour[1], colour[2], colour[3]));
}

// Both builtins get the same value, so a caller need not choose one by UV kind.
void SetScaleOffsets(GfxDevice& device, const Vector4f& scaleOffset)
{
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    SetBuiltinVectorByName(builtins, "fenra_LightmapST", scaleOffset);
    SetBuiltinVectorByName(builtins, "fenra_DynamicLightmapST", scaleOffset);
}

// A rectangle in pixels from the lower left of a screen of the size, with pass 0 of the material, under an
// orthographic projection over the unit square.
bool DrawPixelRect(GfxDevice& device, Material& material, const RectInt& rect, int screenWidth, int screenHeight)
{
    // A negative result means the pass could not be set. The test below then stops before a quad
    // is written, and nothing is drawn.
    const int channels = material.SetPass(0, *gGlobalPassApplyContext, 0, false);
    DynamicVBOChunkHandle chunk;
    if (channels < 0 || !WriteBlitQuad(false, Rectf(0.0f, 0.0f, 1.0f, 1.0f), chunk))
        return false;
    Matrix4x4f world;
    // Pixels become fractions of the screen. For the rectangle (5, 5, 100, 50) on a 1000 x 500
    // screen the offset is (0.005, 0.01) and the scale (0.1, 0.1).
    world.SetTranslate(Vector3f(float(rect.x) / float(screenWidth), float(rect.y) / float(screenHeight), 0.0f));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(float(rect.width) / float(screenWidth), float(rect.height) / float(screenHeight), 1.0f));
    // The scale applies first, then the move. In the other order the offset would shrink with the
    // rectangle.
    device.SetWorldMatrix(world * scale);
    DrawBlitQuad(chunk, uint32_t(channels));
    return true;
}

// Draws the mesh's submeshes as wireframe inside the texture's rectangle. It relies on the
// caller's unit square projection and on its DebugDeviceStateScope to put the viewport back.
void DrawRendererUVs(GfxDevice& device, MeshRenderer& renderer, int uvKind, const RectInt& view)
{
    Material* material = CreateHiddenDebugMaterial("Hidden/GIDebug/UV1sAsPositions");
    // The cached mesh is brought up to date before it is read; a renderer without a mesh draws
    // nothing.
    renderer.UpdateCachedMesh();
    Mesh* mesh = renderer.GetCachedMesh();
    if (material == nullptr || mesh == nullptr)
        return;
    // Scale 1 and offset 0 leave the UVs as they are. This stays in force for a realtime view
    // without settings or without an entry for the renderer, and for a static batched renderer in
    // the other views.
    Vector4f scaleOffset(1, 1, 0, 0);
    const LightmapSettings* settings = GetLightmapSettings();
    if (uvKind == 1)
    {
        const EnlightenRendererInformation* entry =
            settings != nullptr ? settings->GetEnlightenSceneMapping().FindRenderer(renderer.GetInstanceID()) : nullptr;
        if (entry != nullptr)
            scaleOffset = entry->dynamicLightmapSTInSystem;
    }
    else if (!renderer.IsStaticBatched())
    {
        const float* st = renderer.GetLightmapScaleOffset();
        scaleOffset = Vector4f(st[0], st[1], st[2], st[3]);
    }
    static const int staticUV1 = FastPropertyName::GetID("_StaticUV1");
    SetColour(*material, kGIDebugWireColor);
    material->SetFloat(staticUV1, uvKind == 0 ? 1.0f : 0.0f);
    SetScaleOffsets(device, scaleOffset);
    // The UVs span the texture's rectangle.
    device.SetViewport(view);
    // DrawPixelRect left its own placement in the world matrix, which would shift and shrink the
    // UVs.
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int channels = material->SetPass(0, *gGlobalPassApplyContext, 0, false);
    if (channels < 0)
        return;
    // Switched on only after the pass is known to be usable, so the early return above cannot
    // leave the device in wireframe.
    device.SetWireframe(true);
    for (uint32_t subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
        DrawMeshSubMesh(*mesh, int(subMesh), uint32_t(channels));
    device.SetWireframe(false);
}
}  // namespace

// Works in two steps: the first switch picks the value decoding and colour conversion, the second
// marks the kinds that read the baked UVs. An unlisted kind keeps the defaults.
GITextureViewDecode GetGITextureViewDecode(int kind)
{
    GITextureViewDecode decode;
    // A negative x turns RGBM decoding off.
    decode.decodeHDR = Vector4f(-1, 1, 0, 0);
    // The conversion is asked for only in a gamma project, and only by the emissive and irradiance
    // kinds below.
    const float gamma = GetActiveColorSpace() == kGammaColorSpace ? 1.0f : 0.0f;
    switch (kind)
    {
    case kGITextureEmissive:
        decode.convertToLinearSpace = gamma;
        break;
    case kGITextureIrradiance:
        // Must use the same capability test as DescribeKind, which stores irradiance as RGBM when
        // RGB9e5 is not supported. With (5, 1), a stored 0.5 with alpha 0.4 decodes to 0.5 * 5 *
        // 0.4 = 1.
        if (!GetGraphicsCaps().supportsTextureFormat[kTexFormatRGB9e5Float])
            decode.decodeHDR = Vector4f(5, 1, 0, 0);
        decode.convertToLinearSpace = gamma;
        break;
    case kGITextureBaked:
        if (const LightmapSettings* settings = GetLightmapSettings())
            decode.decodeHDR = settings->GetLightmapDecodeValues();
        break;
    default:
        break;
    }
    switch (kind)
    {
    case kGITextureBaked:
    case kGITextureBakedDirectional:
    case 8:
    case kGITextureBakedAlbedo:
    case kGITextureBakedEmissive:
    case kGITextureBakedCharting:
    case kGITextureBakedTexelValidity:
        decode.staticUV1 = 1.0f;
        break;
    default:
        break;
    }
    return decode;
}

RectInt GetGITextureViewRect(int textureWidth, int textureHeight, int screenWidth, int screenHeight, float scale)
{
    int width = textureWidth, height = textureHeight;
    // The width test also keeps the aspect division below from dividing by zero.
    if (scale > 0.0f && textureWidth > 0)
    {
        // For a 512 x 256 texture on a 1920 x 1080 screen at scale 0.5 the limits are 955 and 535.
        // The aspect is 0.5, so the height is min(477, 535) = 477 and the width 954.
        const int maxWidth = int((float(screenWidth) - 10.0f + 0.5f) * scale);
        const int maxHeight = int((float(screenHeight) - 10.0f + 0.5f) * scale);
        const float aspect = float(textureHeight) / float(textureWidth);
        height = std::min(int(aspect * float(maxWidth)), maxHeight);
        // Taken from the final height, so the aspect holds whichever limit applied.
        width = int(float(height) / aspect);
    }
    return RectInt{5, 5, width, height};
}

Material* CreateHiddenDebugMaterial(const char* shaderName)
{
    DebugMaterialSlot* slot = std::find_if(std::begin(s_DebugMaterials), std::end(s_DebugMaterials),
                                           [&](const DebugMaterialSlot& entry) {
                                               return std::strcmp(entry.shaderName, shaderName) == 0;
                                           });
    if (slot == std::end(s_DebugMaterials))
        return nullptr;
    int32_t& id = slot->instanceID;
    // Reuses the material only while its object is still alive; a stale id falls through and a new
    // material is made.
    if (Object* existing = id != 0 ? Object::FindLiveObject(id) : nullptr)
        return static_cast<Material*>(existing);
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = shader != nullptr ? Material::CreateMaterial(shader, kHiddenDebugMaterialFlags) : nullptr;
    // A failed creation stores 0, so the next call tries again.
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Returns 0 both after drawing and when there is nothing to draw on or with; -1 is kept for a
// missing material.
int DrawGITextureView(Texture2D* texture, int uvKind, Renderer* renderer, int kind, float scale)
{
    if (texture == nullptr || !IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return 0;
    GfxDevice& device = GetGfxDevice();
    // Created before the first state change, so each return below restores the device.
    DebugDeviceStateScope saved(device);
    const ScreenManager* screen = GetScreenManager();
    // Read before the viewport changes, as the screen size to use when there is no screen manager.
    const RectInt viewport = device.GetViewport();
    const int screenWidth = screen != nullptr ? screen->GetWidth() : viewport.width;
    const int screenHeight = screen != nullptr ? screen->GetHeight() : viewport.height;
    if (screenWidth <= 0 || screenHeight <= 0)
        return 0;
    const RectInt view =
        GetGITextureViewRect(texture->GetDataWidth(), texture->GetDataHeight(), screenWidth, screenHeight, scale);
    // DrawPixelRect divides by the screen size, so the viewport must cover the whole screen for
    // its pixels to be right.
    device.SetViewport(RectInt{0, 0, screenWidth, screenHeight});
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);

    Material* frame = CreateHiddenDebugMaterial("Unlit/Color");
    if (frame == nullptr)
        return -1;
    SetColour(*frame, scale > 0.0f ? kGIDebugScaledFrameColor : kGIDebugUnscaledFrameColor);
    // A filled rectangle, not an outline: the texture drawn over it leaves a one pixel border. A
    // view of (5, 5, 954, 477) gets a frame of (4, 4, 956, 479).
    DrawPixelRect(device, *frame, RectInt{view.x - 1, view.y - 1, view.width + 2, view.height + 2}, screenWidth,
                  screenHeight);

    Material* material = CreateHiddenDebugMaterial("Hidden/GIDebug/TextureUV");
    if (material == nullptr)
        return -1;
    static const int mainTexture = FastPropertyName::GetID("_MainTex");
    static const int staticUV1 = FastPropertyName::GetID("_StaticUV1");
    static const int decodeHDR = FastPropertyName::GetID("_Decode_HDR");
    static const int convertToLinear = FastPropertyName::GetID("_ConvertToLinearSpace");
    const GITextureViewDecode decode = GetGITextureViewDecode(kind);
    material->SetTexture(mainTexture, texture);
    material->SetFloat(staticUV1, decode.staticUV1);
    material->SetColor(decodeHDR, ColorRGBAf(decode.decodeHDR.x, decode.decodeHDR.y, decode.decodeHDR.z,
                                             decode.decodeHDR.w));
    material->SetFloat(convertToLinear, decode.convertToLinearSpace);
    // Shows the whole texture, whatever scale and offset an earlier draw left in the builtins.
    SetScaleOffsets(device, Vector4f(1, 1, 0, 0));
    DrawPixelRect(device, *material, view, screenWidth, screenHeight);

    // A terrain's patch wireframe would come from the terrain module, absent in this build.
    if (scale > 0.0f && renderer != nullptr && renderer->IsDerivedFrom(MeshRenderer::s_ClassTypeRecord))
        DrawRendererUVs(device, *static_cast<MeshRenderer*>(renderer), uvKind, view);
    return 0;
}

int DrawGIBoundsBox(const AABB& bounds)
{
    if (!IsGfxDeviceCreated() || gGlobalPassApplyContext == nullptr)
        return 0;
    Material* material = CreateHiddenDebugMaterial("Unlit/Color");
    if (material == nullptr)
        return -1;
    GfxDevice& device = GetGfxDevice();
    // Only the world matrix is changed here, so it is saved by hand instead of through the scope
    // class.
    const Matrix4x4f world = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    SetColour(*material, kGIDebugWireColor);
    const int channels = material->SetPass(0, *gGlobalPassApplyContext, 0, false);
    if (channels >= 0)
    {
        const Vector3f c = bounds.m_Center;
        // Slightly enlarged, so the lines do not coincide with surfaces that touch the bounds.
        const Vector3f e = bounds.m_Extent * 1.01f;
        // Bits 0, 1 and 2 of i choose the positive side in x, y and z: corner 5 is (+x, -y, +z).
        const auto corner = [&](int i) {
            return Vector3f(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
        };
        device.ImmediateBegin(kPrimitiveLines, channels);
        // An edge joins two corners that differ in one bit. Starting only where that bit is clear
        // gives each of the 12 edges once: corner 1 connects to 3 and 5, but not back to 0.
        for (int i = 0; i < 8; ++i)
            for (int axis : {1, 2, 4})
                if ((i & axis) == 0)
                {
                    const Vector3f from = corner(i), to = corner(i | axis);
                    device.ImmediateVertex(from.x, from.y, from.z);
                    device.ImmediateVertex(to.x, to.y, to.z);
                }
        device.ImmediateEnd();
    }
    // Also reached when the pass could not be set, so the matrix is put back either way.
    device.SetWorldMatrix(world);
    return 0;
}

void CleanupGIDebugMaterials()
{
    for (DebugMaterialSlot& slot : s_DebugMaterials)
    {
        // The material may already be gone, so the id is resolved first. Clearing it lets a later
        // view make a new one.
        if (Object* material = slot.instanceID != 0 ? Object::FindLiveObject(slot.instanceID) : nullptr)
            DestroyAndFreeObject(material);
        slot.instanceID = 0;
    }
}
