#include "Runtime/Camera/DeferredPathHelpers.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMessages.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/Shaders/Runtime/Shader.h"

namespace
{
constexpr int kLayerCount = 32;
constexpr int kStencilLayers = 4;
constexpr int kRTFormatDepth = 1;

int32_t s_CombineDepthNormalsMaterial = 0;
}  // namespace

void BuildLayerStencilTable(LayerStencilTable& table, uint32_t layerMask)
{
    table.words[0] = int32_t(layerMask);
    int count = 0;
    int nextBit = kStencilLayers - 1;
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        table.words[1 + layer] = -1;
        if ((layerMask & (1u << layer)) == 0)
            continue;
        if (count < kStencilLayers)
            table.words[1 + layer] = nextBit;
        ++count;
        --nextBit;
    }
    table.words[33] = count;
}

uint32_t ExcludedLayerStencilBits(uint32_t cullingMask, const LayerStencilTable& table)
{
    if (cullingMask == ~0u)
        return 0;
    uint32_t bits = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        if ((cullingMask & (1u << layer)) == 0 && table.BitOfLayer(layer) >= 0)
            bits |= 1u << table.BitOfLayer(layer);
    }
    return bits;
}

RenderTexture* GetDeferredTemporary(Camera& camera, int slot, int width, int height, int depthFormat,
                                    int colorFormat, uint32_t flags, int readWrite, const char* name)
{
    RenderManager* manager = GetRenderManagerPtr();
    CameraStackRenderingState* stack = manager != nullptr ? manager->GetCurrentStack() : nullptr;
    if (stack == nullptr)
        return nullptr;
    if (width < 0 || height < 0)
    {
        const RectInt pixels = camera.GetPixelRect();
        width = pixels.width;
        height = pixels.height;
    }
    RenderTexture* texture = stack->GetBuiltinTemporary(slot, width, height, depthFormat, colorFormat, flags,
                                                        readWrite, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    texture->Create();
    return texture;
}

bool ResolveDeferredDepth(Camera& camera, GfxDevice& device, int depthFormat, RenderTexture*& texture)
{
    const int renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return false;
    texture = GetDeferredTemporary(camera, kDeferredSlotDepth, -1, -1, depthFormat, kRTFormatDepth, 4, 1,
                                   "Deferred Depth");
    if (texture == nullptr)
        return false;
    device.ResolveDepthIntoTexture(texture->GetColorSurface(), texture->GetDepthSurface());
    return true;
}

RenderTexture* RenderDepthNormalsFromGBuffer(Camera& camera)
{
    Material* material = static_cast<Material*>(Object::FindLiveObject(s_CombineDepthNormalsMaterial));
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
        s_CombineDepthNormalsMaterial = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    RenderTexture* texture = GetDeferredTemporary(camera, kDeferredSlotDepthNormals, -1, -1, 0, 0, 0, 1,
                                                  "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    const float flat[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(kGfxClearColor, flat, 1.0f, 0);
    BlitMaterial(nullptr, texture, *material, 0, kBlitSetRenderTarget);
    if (gGlobalPassApplyContext != nullptr)
    {
        ShaderPropertySheet& sheet = gGlobalPassApplyContext->properties;
        sheet.AssignTexture(TexturePropertyName(CameraShaderProperties::cameraDepthNormalsTexture.index), texture);
        sheet.AssignTexture(TexturePropertyName(CameraShaderProperties::lastCameraDepthNormalsTexture.index), texture);
    }
    return texture;
}
