/*
 * Draws into cube render textures one face quad at a time, either mixing two cubemaps or turning a
 * cube's mip chain into increasingly blurred mips. Both entry points fetch cached materials, open
 * a CubeFilterPass on the device and, for each face drawn, fill the pass's sheet before calling
 * DrawFace. The convolution alternates between two textures, so its results lie split across both
 * until a copy step joins them. Slices must run in ascending mip order, since each mip is blurred
 * from the one before.
 */
#include "Runtime/Camera/CubemapFilters.h"

#include <cmath>

#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshTopology.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The values before the count index both kCubeFilterShaderNames and s_MaterialIDs, so the names
// must stay in this order.
enum CubemapFilterMaterial
{
    kCubeBlendMaterial = 0,
    kCubeCopyMaterial = 1,
    kCubeBlurMaterial = 2,
    kCubeFilterMaterialCount = 3,
};
constexpr const char* kCubeFilterShaderNames[kCubeFilterMaterialCount] = {
    "Hidden/CubeBlend",
    "Hidden/CubeCopy",
    "Hidden/CubeBlur",
};
// By instance id, so that a material destroyed with the other objects is made again.
int32_t s_MaterialIDs[kCubeFilterMaterialCount] = {};

constexpr int kFilterModePoint = 0;
constexpr int kFilterModeTrilinear = 2;
constexpr float kFirstFaceDepth = 0.99998474f;
constexpr float kFaceDepthStep = 1.0f / 65536.0f;
constexpr int kCubeFaceCount = 6;

// The direction each corner of a face's quad samples, in the corner order
// (0, 0), (1, 0), (1, 1), (0, 1).
constexpr float kFaceCorners[kCubeFaceCount][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

// Returns null when the shader can't be found or the material can't be made. Neither failure is
// remembered, so the next call tries again.
Material* GetFilterMaterial(int index)
{
    if (Object* cached = ResolvePPtr(s_MaterialIDs[index]))
        return static_cast<Material*>(cached);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kCubeFilterShaderNames[index]) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    s_MaterialIDs[index] = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// One filtering call's drawing state: the pass is applied again only when
// the material changes; per-draw values travel in one sheet that is emptied,
// not freed, after every face.
class CubeFilterPass
{
public:
    // m_Matrices is constructed before this body replaces the matrices and destroyed after the
    // destructor's body. The projection maps 0 to 1 on both axes onto the whole target, so
    // DrawFace can use unit corners.
    explicit CubeFilterPass(GfxDevice& device, RenderTexture& destination)
        : m_Device(device), m_Matrices(device)
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        m_Device.SetProjectionMatrix(projection);
        m_Device.SetViewMatrix(Matrix4x4f::identity);
        m_Device.SetInvertProjectionMatrix(destination.NeedsVerticalFlip());
    }
    ~CubeFilterPass()
    {
        RenderTexture::SetActive(nullptr);
        sheet.Clear(false);
    }
    CubeFilterPass(const CubeFilterPass&) = delete;
    CubeFilterPass& operator=(const CubeFilterPass&) = delete;

    // Values on the material itself must be set before this call, as a repeated Use of the same
    // material returns early. Without a pass context the channels are -1.
    void Use(Material& material)
    {
        if (&material == m_Material)
            return;
        m_Material = &material;
        m_Channels = gGlobalPassApplyContext != nullptr ? material.SetPass(0, *gGlobalPassApplyContext, 0, false) : -1;
    }

    // One face quad into one mip of the destination at the depth.
    void DrawFace(RenderTexture& destination, int mip, int face, float depth)
    {
        RenderTexture::SetActive(&destination, mip, face);
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (caps.clearsTargetsBeforeDrawing || caps.clearsCubemapFacesBeforeDrawing)
        {
            const float red[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            m_Device.Clear(kGfxClearAll, red, 1.0f, 0);
        }
        // The programs take the sheet's values before it is emptied, so a caller has to set every
        // per-draw value again for the next face.
        m_Device.ApplyShaderPrograms(&sheet);
        sheet.Clear(true);
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The vertices run round the quad the opposite way to kFaceCorners: vertex 1 at (0, 1)
        // takes entry 3, and vertex 3 at (1, 0) takes entry 1.
        const int cornerIndex[4] = {0, 3, 2, 1};
        m_Device.ImmediateBegin(kPrimitiveQuads, m_Channels);
        for (int vertex = 0; vertex < 4; ++vertex)
        {
            const float* direction = kFaceCorners[face][cornerIndex[vertex]];
            m_Device.ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
            m_Device.ImmediateVertex(corners[vertex][0], corners[vertex][1], depth);
        }
        m_Device.ImmediateEnd();
    }

private:
    GfxDevice& m_Device;
    DeviceMatricesScope m_Matrices;
    Material* m_Material = nullptr;
    int m_Channels = -1;

public:
    ShaderPropertySheet sheet{kMemRenderer};
};

// The chain's last mip (the 1-pixel one) of a cube of the size.
uint32_t LastMipOf(int size)
{
    // Counts the halvings that still leave at least 1: 128 gives 7, 100 gives 6, and a size of 1
    // gives 0.
    uint32_t last = 0;
    while ((size >> (last + 1)) >= 1)
        ++last;
    return last;
}

bool HasFace(uint32_t faceMask, int face)
{
    return (faceMask & (1u << face)) != 0;
}

// The mip level the roughness pass samples for mip k of a cube of size n.
float RoughnessLevel(uint32_t mip, int size)
{
    if ((size >> mip) < 2)
        return 7.0f;
    const float roughness = float(mip) / 6.0f;
    const float importance = float(double(std::pow(roughness, 1.9f)) * 2.0 * double(size));
    if (importance < 1.0f)
        return -1.0f;
    // Finds the largest power of two not above importance, capped at 256. The level is its
    // exponent minus one, plus how far importance lies towards the next power. For mip 1 of a 128
    // cube, importance is about 8.5, so the exponent is 3, the power 8 and the level about 2.06.
    int exponent = 8;
    while (exponent > 0 && std::ldexp(1.0f, exponent) > importance)
        --exponent;
    const float power = std::ldexp(1.0f, exponent);
    return float(exponent - 1) + (importance - power) / power;
}

// The filters, as a reflection probe's refresh asks for them.
class ProbeCubemapFilters final : public CubemapFilterService
{
public:
    void Convolve(RenderTexture& source, RenderTexture& partner, uint32_t faceMask, int startMip, int endMip,
                  bool finish) override
    {
        CubemapConvolve(&source, &partner, faceMask, uint32_t(startMip), uint32_t(endMip), finish);
    }
    void BlendCubemap(RenderTexture& source, RenderTexture& destination, float factor) override
    {
        CubemapBlend(&source, &source, &destination, factor);
    }
};

ProbeCubemapFilters s_ProbeCubemapFilters;
} // namespace

bool CubemapBlend(Texture* a, Texture* b, RenderTexture* destination, float factor)
{
    Material* material = GetFilterMaterial(kCubeBlendMaterial);
    if (material == nullptr || destination == nullptr || !IsGfxDeviceCreated())
        return false;
    using namespace CameraShaderProperties;
    material->SetTexture(textureA.index, a);
    material->SetTexture(textureB.index, b);
    // Set before Use, which applies the pass once for all faces and mips. A NaN factor becomes 0,
    // because fmax then returns its other argument.
    material->SetFloat(value.index, std::fmin(std::fmax(factor, 0.0f), 1.0f));

    GfxDevice& device = GetGfxDevice();
    CubeFilterPass pass(device, *destination);
    pass.Use(*material);
    const RenderTextureDescriptor& desc = destination->GetDescriptor();
    for (int mip = 0;; ++mip)
    {
        for (int face = 0; face < kCubeFaceCount; ++face)
        {
            pass.sheet.SetFloat(level.index, 0, float(mip));
            pass.DrawFace(*destination, mip, face, kFirstFaceDepth);
        }
        // Mip 0 is drawn in every case; the rest only if the texture has mips and doesn't generate
        // them itself. A width of 4 stops after mip 2, as 4 >> 3 is 0.
        if (!destination->HasMipMap() || (desc.flags & kRTFlagAutoGenerateMips) != 0 || (desc.width >> (mip + 1)) == 0)
            break;
    }
    return true;
}

uint32_t CubemapConvolve(RenderTexture* a, RenderTexture* b, uint32_t faceMask, uint32_t startMip, uint32_t endMip,
                         bool finish)
{
    if (a == nullptr || b == nullptr)
        return kCubemapConvolveFailed;
    Material* copy = GetFilterMaterial(kCubeCopyMaterial);
    Material* blur = GetFilterMaterial(kCubeBlurMaterial);
    if (copy == nullptr || blur == nullptr || !IsGfxDeviceCreated())
        return kCubemapConvolveFailed;
    const int size = a->GetDescriptor().width;
    // The walk binds every mip of a in b too.
    if (b->GetDescriptor().width < size || b->GetMipmapCount() < a->GetMipmapCount())
    {
        ErrorString(FormatString("Cubemap convolution needs a partner texture as large as the source (%d x %d with "
                                 "%d mips into %d x %d with %d mips)",
                                 size, size, a->GetMipmapCount(), b->GetDescriptor().width, b->GetDescriptor().width,
                                 b->GetMipmapCount()));
        return kCubemapConvolveFailed;
    }
    a->SetFilterMode(kFilterModePoint);
    b->SetFilterMode(kFilterModePoint);

    GfxDevice& device = GetGfxDevice();
    const bool beginsFrame = !device.IsInsideFrame();
    if (beginsFrame)
        device.BeginFrame();
    uint32_t result = 0;
    {
        using namespace CameraShaderProperties;
        // The enclosing block destroys the pass, and so unbinds the target, before EndFrame is
        // reached.
        CubeFilterPass pass(device, *a);
        float depth = kFirstFaceDepth;
        // Depth is captured by reference, so it keeps falling by one step per quad across the blur
        // and copy draws. Faces outside the mask use up no step.
        auto drawMaskedFaces = [&](RenderTexture& destination, uint32_t mip, Texture& source, float sampledLevel) {
            for (int face = 0; face < kCubeFaceCount; ++face)
            {
                if (!HasFace(faceMask, face))
                    continue;
                pass.sheet.AssignTexture(TexturePropertyName(mainTexture.index), &source);
                pass.sheet.SetFloat(level.index, 0, sampledLevel);
                pass.DrawFace(destination, int(mip), face, depth);
                depth -= kFaceDepthStep;
            }
        };

        const uint32_t lastMip = LastMipOf(size);
        // Mip 0 is only ever an input here. Odd mips are read from a and written to b, even ones
        // the other way: for a 128 cube, mip 3 is blurred from a's mip 2 into b with a texel of
        // 1/16. A slice starting at an even mip therefore relies on b still holding the odd mip
        // below it.
        for (uint32_t mip = 1; mip <= lastMip; ++mip)
        {
            if (mip < startMip || mip > endMip)
                continue;
            pass.Use(*blur);
            const bool odd = (mip & 1u) != 0;
            for (int face = 0; face < kCubeFaceCount; ++face)
            {
                if (!HasFace(faceMask, face))
                    continue;
                pass.sheet.SetFloat(texel.index, 0, 1.0f / float(size >> mip));
                pass.sheet.SetFloat(scale.index, 0, 1.0f);
                pass.sheet.SetFloat(radius.index, 0, 3.0f);
                pass.sheet.SetFloat(level.index, 0, float(mip - 1));
                pass.sheet.AssignTexture(TexturePropertyName(mainTexture.index), odd ? a : b);
                pass.DrawFace(odd ? *b : *a, int(mip), face, depth);
                depth -= kFaceDepthStep;
            }
        }
        const bool lastMipWithinEnd = lastMip <= endMip;

        // b must hold the full chain before a is overwritten. This call's odd mips are already
        // there, so the even ones are copied from a, along with odd ones below startMip, which
        // earlier slices copied back into a. For a size of 8 and startMip 2, that means mips 0, 1
        // and 2. Trilinear filtering then suits the fractional roughness levels, and a's mip 0
        // stays untouched.
        if (lastMipWithinEnd && finish)
        {
            pass.Use(*copy);
            for (uint32_t mip = 0; mip <= lastMip; ++mip)
                if (mip < startMip || (mip & 1u) == 0)
                    drawMaskedFaces(*b, mip, *a, float(mip));
            b->SetFilterMode(kFilterModeTrilinear);
            for (uint32_t mip = 1; mip <= lastMip; ++mip)
                drawMaskedFaces(*a, mip, *b, RoughnessLevel(mip, size));
            result = (faceMask >> 5) & 1u;
        }
        else if (a != b && size >= 2)
        {
            // Brings this slice's odd mips back from b, so that a holds them for a later finishing
            // call. The result is 1 if the last one drawn ends the chain and face 5 is in the
            // mask, as with mip 7 of a 128 cube.
            pass.Use(*copy);
            uint32_t lastDrawnMip = 0;
            bool drewAny = false;
            for (uint32_t mip = 1; mip <= lastMip; mip += 2)
            {
                if (mip < startMip || mip > endMip || faceMask == 0)
                    continue;
                drawMaskedFaces(*a, mip, *b, float(mip));
                lastDrawnMip = mip;
                drewAny = true;
            }
            result = drewAny && lastDrawnMip == lastMip && HasFace(faceMask, 5) ? 1u : 0u;
        }
    }
    // Until a call returns 1, a keeps the point filtering set above, including between slices.
    if (result == 1)
        a->SetFilterMode(kFilterModeTrilinear);
    if (beginsFrame)
        device.EndFrame();
    return result;
}

void InstallCubemapFilterService()
{
    // The registered object is a static of this file, and uninstalling passes the same one.
    ServiceRegistry::Install<CubemapFilterService>(s_ProbeCubemapFilters);
}

void UninstallCubemapFilterService()
{
    ServiceRegistry::Uninstall<CubemapFilterService>(s_ProbeCubemapFilters);
}

void ReleaseCubemapFilterMaterials()
{
    for (int32_t& id : s_MaterialIDs)
        DestroySlotMaterial(id);
}
