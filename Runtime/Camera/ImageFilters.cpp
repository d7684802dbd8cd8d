/*
 * Every draw here ends in BlitCore, which binds a target, puts the source on a material and draws
 * one full-screen quad per pass; the public blits differ only in how they choose the material,
 * slice and flags. Script behaviours reach AddImageEffect through a service object, and it keeps
 * each camera's effect lists sorted. At render time RenderOpaqueImageEffects and
 * RenderImageEffects take targets from the current camera stack and hand them to RunImageEffects,
 * which passes the picture from effect to effect through pooled temporaries. The built-in blit
 * materials are shared by all cameras and cached by instance id.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviourCameraService.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// GetBlitMaterial indexes this table with BlitMaterialIndex, so the order must match that enum. A
// missing name would leave a null entry at the end rather than fail to compile.
constexpr const char* kBlitShaderNames[kBlitMaterialCount] = {
    "Hidden/BlitCopy",
    "Hidden/VR/BlitTexArraySlice",
    "Hidden/BlitCopyDepth",
    "Hidden/ConvertTexture",
    "Hidden/BlitToDepth",
    "Hidden/BlitToDepth_MSAA",
    "Hidden/VR/BlitTexArraySliceToDepth",
    "Hidden/VR/BlitTexArraySliceToDepth_MSAA",
};
constexpr const char* kImageEffectsTempName = "ImageEffects Temp";
// A render texture the VR device presents as an eye.
constexpr int kVRUsageEyeTexture = 2;
// Texture data of which the texture shows only a part: the quad's texture rectangle shrinks to it.
constexpr int kTextureUsageScaledData = 6;
// A blit binds no cube face: the upper half of the flags holds -1.
constexpr uint64_t kBlitNoCubeFace = uint64_t(0xFFFFFFFFu) << 32;
// Render-texture colour formats of depth surfaces.
constexpr int kRTFormatDepth = 1;
constexpr int kRTFormatShadowMap = 3;

// By instance id, so that a material destroyed with the other objects is made again.
int32_t s_BlitMaterialIDs[kBlitMaterialCount] = {};

// The texture must not be null; BlitCopy asks only after its null-source branch has returned.
bool IsDepthRenderTexture(const RenderTexture* texture)
{
    const int format = texture->GetDescriptor().colorFormat;
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// Null, the back buffer, counts as not HDR, so a chain that starts from it gets temporaries of the
// non-HDR camera format.
bool IsHDRTarget(const RenderTexture* texture)
{
    return texture != nullptr &&
           RenderTextureFormatIsHDR(static_cast<RenderTextureFormat>(texture->GetDescriptor().colorFormat));
}

// The pass range of a blit; false with an error for a pass the material does not have.
bool GetPassRange(const Material& material, int pass, int& first, int& last)
{
    const int count = material.GetPassCount();
    // The range is half open, so -1 on a material with 3 passes gives 0 to 3. A material without
    // passes gives an empty range, which succeeds and draws nothing.
    if (pass == -1)
    {
        first = 0;
        last = count;
        return true;
    }
    // On failure first and last keep the caller's values, so they may be used only after a true
    // result.
    if (pass < 0 || pass >= count)
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)", pass,
                           material.GetName(), count));
        return false;
    }
    // Pass 2 becomes the range 2 to 3, which lets the caller run one loop for a single pass and
    // for all of them.
    first = pass;
    last = pass + 1;
    return true;
}

// The stereo mode a blit runs in, restored at scope exit: an eye texture of
// the VR device gets single-pass stereo, any other destination none.
class BlitStereoScope
{
public:
    // The device's mode is saved before it is changed. An eye texture with more than one slice
    // selects mode 2, one with a single slice mode 1, and everything else, the back buffer
    // included, mode 0.
    BlitStereoScope(GfxDevice& device, const RenderTexture* destination)
        : m_Device(device), m_Saved(device.GetSinglePassStereo())
    {
        const bool eyeTexture = destination != nullptr && destination->GetVRUsage() == kVRUsageEyeTexture;
        const int mode = eyeTexture ? (destination->GetDescriptor().volumeDepth > 1 ? 2 : 1) : 0;
        if (mode != m_Saved)
            m_Device.SetSinglePassStereo(mode);
    }
    // The comparison is with the device's mode at this moment, not with the one chosen in the
    // constructor, so a change made inside the scope is undone as well.
    ~BlitStereoScope()
    {
        if (m_Device.GetSinglePassStereo() != m_Saved)
            m_Device.SetSinglePassStereo(m_Saved);
    }
    // A copy would restore the saved mode a second time, at the end of its own life.
    BlitStereoScope(const BlitStereoScope&) = delete;
    BlitStereoScope& operator=(const BlitStereoScope&) = delete;

    // Eye passes: two unless the mode draws both eyes at once (instancing, multi-view) or there is none.
    int EyeCount() const
    {
        // This reads the live device mode, so the answer is right only while the scope's mode is
        // still set.
        const int mode = m_Device.GetSinglePassStereo();
        return mode == 1 ? 2 : 1;
    }

private:
    GfxDevice& m_Device;
    int m_Saved;
};

// A blit from or into a texture array covers every slice (-1).
int ArraySliceOf(const RenderTexture* texture)
{
    // Null and textures that are not arrays answer 0. Callers choose whose slices count:
    // BlitMaterial passes the source, RunImageEffects the destination.
    return texture != nullptr && texture->GetDimension() == kTexDim2DArray ? -1 : 0;
}

// Plain cube maps are left out because their faces are chosen by the cube face in the blit flags,
// not by a slice.
bool IsLayeredDimension(int dimension)
{
    return dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray;
}

// The camera depth textures' per-eye scale and offset, the whole texture for every eye here.
void SetEyeDepthTextureScaleOffsets(PassApplyContext& context)
{
    // The ids are looked up once, on the first call, and reused by every later blit.
    static const int names[] = {
        FastPropertyName::GetID("_CameraDepthTexture_ST"),
        FastPropertyName::GetID("_CameraDepthNormalsTexture_ST"),
        FastPropertyName::GetID("_LastCameraDepthTexture_ST"),
        FastPropertyName::GetID("_LastCameraDepthNormalsTexture_ST"),
    };
    for (int name : names)
        context.properties.SetVector(name, Vector4f(1.0f, 1.0f, 0.0f, 0.0f), 0);
}

// The low half of flags holds the BlitFlags bits and the high half the cube face as a 32-bit
// integer. The device state is touched only after the pass, the device and the apply context have
// been checked, so a refused blit leaves the destination as it was.
void BlitCore(RenderTexture* source, RenderTexture* destination, int depthSlice, Material& material, int pass,
              uint64_t flags, const Vector2f& scale, const Vector2f& offset)
{
    int firstPass = 0, endPass = 0;
    if (!GetPassRange(material, pass, firstPass, endPass) || !IsGfxDeviceCreated() ||
        gGlobalPassApplyContext == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    PassApplyContext& context = *gGlobalPassApplyContext;
    DeviceMatricesScope matrices(device);
    const DeviceBackendFlagScope backendFlag(&device, true);
    BlitStereoScope stereo(device, destination);
    LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
    device.SetWorldMatrix(Matrix4x4f::identity);

    const RenderSurfaceBase* activeColor = device.GetActiveRenderColorSurface(0);
    const bool activeMultisampled = activeColor != nullptr && activeColor->samples > 1;
    // The target is bound even without kBlitSetRenderTarget when the active colour surface is
    // multisampled or random-write targets are set. In those cases the caller's destination must
    // therefore name the target it means to draw into, since null binds the back buffer.
    if ((flags & kBlitSetRenderTarget) != 0 || activeMultisampled || device.HasRandomWriteTargets())
    {
        // The face comes back from the high half with its sign: 0xFFFFFFFF reads as -1, no face,
        // and 3 reads as 3.
        const int cubeFace = int32_t(uint32_t(flags >> 32));
        // A slice is passed on only for a layered destination. A texture array blitted into a
        // plain 2D target arrives with -1 and is bound with slice 0.
        const int slice = destination != nullptr && IsLayeredDimension(destination->GetDimension()) ? depthSlice : 0;
        // The two bits add up: a multisampled active surface gives 2, a viewport already set by
        // the caller gives 4, and both together give 6.
        const uint32_t bindFlags = (activeMultisampled ? 2u : 0u) | ((flags & kBlitViewportSet) != 0 ? 4u : 0u);
        RenderTexture::SetActive(destination, 0, cubeFace, slice, bindFlags);
    }

    // The sign of the source's vertical texel size tells whether its rows are upside down; a null
    // source is never flipped.
    const bool flip = source != nullptr && source->GetTexelSizeY() < 0.0f;
    Rectf quad(0.0f, 0.0f, 1.0f, 1.0f);
    if (source != nullptr && source->GetUsageMode() == kTextureUsageScaledData && source->GetDataWidth() > 0 &&
        source->GetDataHeight() > 0)
    {
        // With a texture 960 wide over data 1920 wide the quad samples 0 to 0.5 across, so the
        // unused part of the data stays out of the picture. The tests for sizes above zero keep
        // the division defined.
        quad.width = float(source->GetDescriptor().width) / float(source->GetDataWidth());
        quad.height = float(source->GetDescriptor().height) / float(source->GetDataHeight());
    }

    // The material's keywords are added to the global ones for this blit only. Without the restore
    // at the end they would stay on and change the shader variants of later draws.
    const ShaderKeywordSet savedKeywords = context.keywords;
    if (const SharedMaterialData* state = material.GetSharedMaterialData())
        context.keywords |= state->keywords;
    // The source, scale and offset are written into the material itself, replacing what it held
    // under that name. This has to come before SetPass, which applies the material's state.
    if ((flags & kBlitBindMainTexture) != 0 && source != nullptr)
    {
        static const int mainTexture = FastPropertyName::GetID("_MainTex");
        material.SetTexture(mainTexture, source);
        material.SetTextureScaleAndOffset(mainTexture, scale, offset);
    }
    DynamicVBOChunkHandle chunk;
    // When no quad can be written the draws are skipped, but control still reaches the keyword
    // restore below.
    if (WriteBlitQuad(flip, quad, chunk))
    {
        for (int eye = 0; eye < stereo.EyeCount(); ++eye)
        {
            SetEyeDepthTextureScaleOffsets(context);
            for (int index = firstPass; index < endPass; ++index)
            {
                // SetPass answers the vertex channels the pass needs; a negative answer means the
                // pass could not be applied, so it is skipped and the loop goes on with the next
                // one.
                const int channels = material.SetPass(index, context, 0, false);
                if (channels >= 0)
                    DrawBlitQuad(chunk, uint32_t(channels));
            }
        }
    }
    context.keywords = savedKeywords;
}

// Copies the current camera's render rectangle of the active target into destination.
void GrabScreen(RenderTexture& destination)
{
    // The rectangle starts as the whole destination and is replaced by the camera's pixel
    // rectangle only when that camera's viewport applies to the current target.
    const RenderTextureDescriptor& description = destination.GetDescriptor();
    RectInt rect{0, 0, description.width, description.height};
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        if (camera->ViewportAppliesToCurrentTarget())
            rect = camera->GetPixelRect();
    // Create comes before the surfaces are asked for below, as a render texture may not have any
    // until then.
    if (!destination.Create() || !IsGfxDeviceCreated())
        return;
    // The grab is cropped, not scaled: a 1920 by 1080 camera rectangle going into a 1024 by 1024
    // texture becomes 1024 by 1024. The rectangle's origin is kept.
    rect.width = std::min(rect.width, description.width);
    rect.height = std::min(rect.height, description.height);
    GetGfxDevice().GrabIntoRenderTexture(destination.GetColorSurface(), destination.GetDepthSurface(), rect);
}

int ScreenWidth()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int ScreenHeight()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetHeight() : 0;
}

// Names a new temporary and marks it not flipped unless the device's textures start at the top.
RenderTexture* NameImageEffectTemp(RenderTexture* texture)
{
    // A null from the pool passes straight through, so both callers can hand over their result
    // unchecked.
    if (texture != nullptr)
    {
        texture->SetName(kImageEffectsTempName);
        if (!GetGraphicsCaps().textureOriginAtTop)
            texture->CorrectVerticalTexelSize(true);
    }
    return texture;
}

// A screen-sized temporary without depth, two slices for a texture array.
RenderTexture* GetScreenImageEffectTemp(bool hdr, bool textureArray)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    const int readWrite = GetActiveColorSpace() == kLinearColorSpace ? 0 : 1;
    return NameImageEffectTemp(pool->GetTempBufferWithParameters(
        ScreenWidth(), ScreenHeight(), 0, GetCameraColorFormat(hdr, false, 0), textureArray ? kTempBuffer2DArray : 0u,
        textureArray ? 2 : 1, readWrite, 1, 0));
}

// A temporary made like `like` (size, dimension, slices, flags) for an effect to write
// into; screen-sized without one. The dynamic-scale flag goes before an after-scale effect.
RenderTexture* GetImageEffectTemp(const RenderTexture* like, bool hdr, bool beforeAfterScale)
{
    if (like == nullptr)
        return GetScreenImageEffectTemp(hdr, false);
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    // The descriptor is a copy, so the edits below do not reach `like`. Multisampling and depth
    // are dropped because effects only need a colour picture, and memoryless is cleared because
    // the next effect has to sample what was written.
    RenderTextureDescriptor description = like->GetDescriptor();
    description.colorFormat = GetCameraColorFormat(hdr, false, 0);
    description.antiAliasing = 1;
    description.depthFormat = 0;
    description.memoryless = 0;
    // The sRGB flag follows the active colour space, whatever `like` had, so every temporary of a
    // chain treats colour the same way.
    if (GetActiveColorSpace() == kLinearColorSpace)
        description.flags |= kRTFlagSRGB;
    else
        description.flags &= ~kRTFlagSRGB;
    if (beforeAfterScale)
        description.flags &= ~kRTFlagUseDynamicScale;
    return NameImageEffectTemp(pool->GetTempBuffer(description));
}

// Before an effect writes into it: its surfaces exist and its old colour is discarded.
void PrepareTarget(RenderTexture* target)
{
    // Null stands for the back buffer, which has nothing to create or discard here.
    if (target == nullptr)
        return;
    target->Create();
    // Only colour is discarded, and depth is kept. The old colour may not be relied on afterwards,
    // so whatever is drawn next has to cover the whole target.
    target->DiscardContents(true, false);
}

// The same, with a multisampled colour surface (and its depth) marked to resolve when written.
void PrepareTargetForResolve(RenderTexture* target)
{
    // Preparing first makes sure the surfaces exist before the colour surface is looked up and its
    // sample count read.
    PrepareTarget(target);
    RenderSurfaceBase* color = target != nullptr ? target->GetColorSurface() : nullptr;
    if (color == nullptr || color->samples <= 1)
        return;
    color->storeAction = kGfxStoreActionStoreAndResolve;
    if (RenderSurfaceBase* depth = target->GetDepthSurface())
        depth->storeAction = kGfxStoreActionStoreAndResolve;
}

// Null is accepted, which lets the chain release a temporary without testing whether it was ever
// obtained.
void ReleaseTemp(RenderTexture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManager(); pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// Null means no render manager or no camera stack being rendered; the two Render functions then
// run no effects.
CameraStackRenderingState* CurrentStack()
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? manager->GetCurrentStack() : nullptr;
}

// The effect component's place among its game object's components; -1 when not found.
int ComponentIndex(const Object* target)
{
    const auto* component = dynamic_cast<const Component*>(target);
    const GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return -1;
    for (size_t index = 0; index < gameObject->GetComponentCount(); ++index)
        if (gameObject->GetComponentAtIndex(index) == component)
            return static_cast<int>(index);
    return -1;
}

// A null callback matches every entry of the target. The remaining entries keep their order, which
// the sorted insert in AddImageEffect depends on.
void EraseEntries(dynamic_array<ImageEffectEntry>& list, const Object& target, ImageEffectEntry::Callback callback)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const ImageEffectEntry& entry) {
                                  return entry.target == &target && (callback == nullptr || entry.callback == callback);
                              }),
               list.end());
}

// Script behaviours' OnRenderImage as image effects of their game object's camera.
class CameraImageEffects final : public ScriptBehaviourCameraService
{
public:
    Object* FindCamera(GameObject& gameObject) override
    {
        // The answer is typed as a plain Object, and the two methods below cast it back to Camera,
        // so callers must pass them only what this lookup found.
        return gameObject.QueryComponentByType(Camera::s_ClassTypeRecord);
    }

    void AddImageFilter(Object& camera, const ScriptImageFilter& filter) override
    {
        AddImageEffect(static_cast<Camera&>(camera),
                       {filter.behaviour, filter.render, static_cast<uint8_t>(filter.transformsToLDR), filter.kind});
    }

    void RemoveImageFilter(Object& camera, Object& behaviour) override
    {
        // All of the behaviour's entries go, whatever their callback or kind.
        RemoveImageEffect(static_cast<Camera&>(camera), behaviour);
    }
};

// One instance with static lifetime is both installed and uninstalled below, so it outlives any
// use through the registry.
CameraImageEffects s_CameraImageEffects;
}

// The entry's target must not be null, and the entry must not be a reference into the camera's own
// lists, as the erasing would shift or destroy it before the insert.
void AddImageEffect(Camera& camera, const ImageEffectEntry& entry)
{
    ImageEffectList& lists = camera.GetRenderLoop().imageEffects;
    // Both lists are cleared of the entry because its kind may have changed since it was last
    // added, which would leave it in the other list.
    EraseEntries(lists.opaqueEffects, *entry.target, entry.callback);
    EraseEntries(lists.effects, *entry.target, entry.callback);
    dynamic_array<ImageEffectEntry>& list = entry.kind == kImageEffectOpaque ? lists.opaqueEffects : lists.effects;
    const int index = ComponentIndex(entry.target);
    // The place is in front of the first entry of a higher kind, or of the same kind with a later
    // component. With components 1 and 3 already listed, one at index 2 goes between them; on a
    // tie the new entry goes last. A target that is not found counts as -1 and so comes before the
    // found ones of its kind.
    auto place = std::find_if(list.begin(), list.end(), [&](const ImageEffectEntry& other) {
        return other.kind > entry.kind || (other.kind == entry.kind && ComponentIndex(other.target) > index);
    });
    list.insert(place, entry);
}

void RemoveImageEffect(Camera& camera, const Object& target)
{
    ImageEffectList& lists = camera.GetRenderLoop().imageEffects;
    EraseEntries(lists.opaqueEffects, target, nullptr);
    EraseEntries(lists.effects, target, nullptr);
}

void InstallCameraImageEffectService()
{
    ServiceRegistry::Install<ScriptBehaviourCameraService>(s_CameraImageEffects);
}

void UninstallCameraImageEffectService()
{
    ServiceRegistry::Uninstall<ScriptBehaviourCameraService>(s_CameraImageEffects);
}

Material* GetBlitMaterial(int index)
{
    if (index < 0 || index >= kBlitMaterialCount)
        return nullptr;
    // Only materials made below store their ids here, which is what makes the cast to Material
    // valid.
    if (Object* cached = ResolvePPtr(s_BlitMaterialIDs[index]))
        return static_cast<Material*>(cached);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitShaderNames[index]) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to blit. Shader is not yet initialized!");
        return nullptr;
    }
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    // A failed creation stores 0, so the next call tries again instead of keeping a dead id.
    s_BlitMaterialIDs[index] = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void ReleaseBlitMaterials()
{
    for (int32_t& id : s_BlitMaterialIDs)
        DestroySlotMaterial(id);
}

void BlitCopy(RenderTexture* source, RenderTexture* destination, bool viewportSet, int depthSlice)
{
    // This also covers two nulls, so a null source past this point implies a real destination and
    // GrabScreen may dereference it.
    if (source == destination)
        return;
    if (source == nullptr)
    {
        GrabScreen(*destination);
        return;
    }
    // Depth formats need their own copy shader; everything else takes the plain colour copy.
    Material* material = GetBlitMaterial(IsDepthRenderTexture(source) ? kBlitCopyDepth : kBlitCopy);
    if (material == nullptr)
        return;
    const uint32_t flags = kBlitSetRenderTarget | kBlitBindMainTexture | (viewportSet ? kBlitViewportSet : 0u);
    // The no-face value has to be added here because the flags alone leave the high half 0, which
    // BlitCore would read as cube face 0.
    BlitCore(source, destination, depthSlice, *material, -1, flags | kBlitNoCubeFace, Vector2f(1.0f, 1.0f),
             Vector2f(0.0f, 0.0f));
}

void CommandBufferBlit(RenderTexture* source, RenderTexture* destination, Material* material, int pass,
                       bool bindMainTexture, const Vector2f& scale, const Vector2f& offset)
{
    // With a material the scale and offset are not passed on, so the source is bound unscaled.
    // Only the built-in copy uses them.
    if (material != nullptr)
        BlitMaterial(source, destination, *material, pass,
                     bindMainTexture ? kBlitSetRenderTarget | kBlitBindMainTexture : kBlitSetRenderTarget);
    else if (Material* copy = GetBlitMaterial(kBlitCopy))
        BlitMaterial(source, destination, *copy, 0, kBlitSetRenderTarget | kBlitBindMainTexture, scale, offset);
}

void BlitMaterial(RenderTexture* source, RenderTexture* destination, Material& material, int pass, uint32_t flags,
                  const Vector2f& scale, const Vector2f& offset, int cubeFace)
{
    static const int mainTexture = FastPropertyName::GetID("_MainTex");
    // A material that declares "_MainTex" gets the source even when the caller left the bind flag
    // out. The render-target flag is not added, so that choice stays with the caller.
    if (material.HasProperty(mainTexture))
        flags |= kBlitBindMainTexture;
    BlitCore(source, destination, ArraySliceOf(source), material, pass, flags | (uint64_t(uint32_t(cubeFace)) << 32), scale,
             offset);
}

// The chain ----------------------------------------------------------------------------------

void RunImageEffects(Camera& camera, RenderTexture* source, RenderTexture* destination,
                     const dynamic_array<ImageEffectEntry>& list)
{
    CameraStackRenderingState* stack = CurrentStack();
    // Without effects the chain is a plain copy, or nothing at all when both ends are the same
    // texture.
    if (list.empty())
    {
        if (source == destination)
            return;
        PrepareTarget(destination);
        const bool lastOfStack = destination != nullptr && stack != nullptr && stack->IsLastCamera();
        const RectInt saved = IsGfxDeviceCreated() ? GetGfxDevice().GetViewport() : RectInt{};
        // The last camera of a stack may cover only part of its destination, so the copy is
        // confined to its pixel rectangle. BlitCopy is told that the viewport is already set, and
        // the previous one returns afterwards.
        if (lastOfStack && IsGfxDeviceCreated())
            GetGfxDevice().SetViewport(camera.GetPixelRect());
        BlitCopy(source, destination, lastOfStack, ArraySliceOf(destination));
        if (lastOfStack && IsGfxDeviceCreated())
            GetGfxDevice().SetViewport(saved);
        return;
    }

    bool hdr = IsHDRTarget(source);
    RenderTexture* current = source;
    // When the first effect runs after scaling, the source is first copied to screen size. A lone
    // effect with the same source and destination skips this. If no temporary can be had, the
    // chain reads the source directly.
    if (list[0].kind == kImageEffectAfterScale && (list.size() > 1 || source != destination))
    {
        RenderTexture* copy =
            GetScreenImageEffectTemp(hdr, source != nullptr && source->GetDimension() == kTexDim2DArray);
        if (copy != nullptr)
        {
            PrepareTarget(copy);
            BlitCopy(source, copy);
            current = copy;
        }
    }
    // All effects but the last write into a fresh temporary. For three effects from S to D the
    // path is S to T1, T1 to T2, T2 to D, with T1 and T2 each released once the following effect
    // has read them.
    for (size_t index = 0; index + 1 < list.size(); ++index)
    {
        const ImageEffectEntry& entry = list[index];
        // This is decided before the temporary is made, so the converting effect already writes
        // into a non-HDR one. The change holds for all later temporaries, as nothing sets hdr back
        // to true.
        if (entry.transformsToLDR)
            hdr = false;
        RenderTexture* next = GetImageEffectTemp(current, hdr, list[index + 1].kind == kImageEffectAfterScale);
        PrepareTarget(next);
        entry.callback(entry.target, current, next);
        // The source belongs to the caller and is never given back to the pool; only temporaries
        // are.
        if (current != source)
            ReleaseTemp(current);
        current = next;
    }
    const ImageEffectEntry& last = list.back();
    // An effect cannot read the texture it writes. One effect running in place, from T to T,
    // therefore draws into a temporary that is copied back, while with two effects the input is
    // already a temporary and the last one can write T directly.
    RenderTexture* target = destination != current ? destination : GetImageEffectTemp(destination, hdr, false);
    PrepareTargetForResolve(target);
    last.callback(last.target, current, target);
    if (current != source)
        ReleaseTemp(current);
    if (target != destination)
    {
        // The destination may be the texture the last effect read, so its colour may be discarded
        // only now, after the callback has run.
        PrepareTarget(destination);
        BlitCopy(target, destination, false, ArraySliceOf(destination));
        ReleaseTemp(target);
    }
}

RenderTexture* RenderOpaqueImageEffects(Camera& camera, const dynamic_array<ImageEffectEntry>& list)
{
    CameraStackRenderingState* stack = CurrentStack();
    if (stack == nullptr)
        return camera.GetCurrentTargetTexture();
    // Source and destination are the same target here, so the result replaces the picture in place
    // and later rendering continues on top of it.
    RenderTexture* target = stack->GetRenderTarget(false);
    if (!list.empty())
        RunImageEffects(camera, target, target, list);
    return stack->GetTargetTexture();
}

RenderTexture* RenderImageEffects(Camera& camera, const dynamic_array<ImageEffectEntry>& list)
{
    CameraStackRenderingState* stack = CurrentStack();
    if (stack == nullptr)
        return camera.GetCurrentTargetTexture();
    const bool last = stack->IsLastCamera();
    RenderTexture* source = stack->GetRenderTarget(false);
    // Only the last camera writes to the output target. Earlier ones run in place on the
    // intermediate target, so that the next camera of the stack can draw over their result.
    RenderTexture* destination = last ? stack->GetRenderTarget(true) : source;
    RunImageEffects(camera, source, destination, list);
    return last ? stack->GetFinalTarget() : stack->GetTargetTexture();
}
