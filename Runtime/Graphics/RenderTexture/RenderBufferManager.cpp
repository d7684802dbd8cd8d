/*
 * Lends out render textures and takes them back, so that a repeated request need not create a new
 * one. Each pooled texture is tracked by instance id, either in the in-use map or in the free
 * list: GetTempBuffer moves it to the map, ReleaseTempBuffer moves it to the list with the current
 * collection count, and GarbageCollect destroys free entries that have waited too long. The player
 * loop and scene loading trigger collections. Grab passes and cameras reach the textures through
 * two services installed together with the pool.
 */
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"

#include <bit>
#include <cstring>

#include "Runtime/Graphics/RenderTexture/RenderTextureQueryService.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureCameraService.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Runtime/GrabPass.h"
#include "Runtime/Shaders/Runtime/GrabTextureService.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The request flags that a reused texture must share: sRGB, random writes,
// the depth surface flag, no resolve surface and dynamic scaling.
constexpr uint32_t kMatchedFlags = 0x554;
constexpr uint32_t kTemporaryHideFlags = 61;
// Counted in collections: an entry survives fifteen of them and is destroyed by the sixteenth
// after its release.
constexpr int kFrameCollectionAge = 15;

RenderBufferManager* gPool = nullptr;

constexpr int kNodePageSize = 0x8000;
// Room for a node of either container: the value after the container's links
// (two pointers for a list, a colour and three pointers for a tree), padded.
constexpr int NodeBlockSize(size_t valueSize)
{
    // Rounds the value and 32 bytes of links up to a multiple of 16: a 40-byte value needs 72, and
    // (40 + 47) / 16 * 16 gives 80.
    return int((valueSize + 32 + 15) / 16 * 16);
}

struct FreeEntryNodePool : FixedBlockPool
{
    FreeEntryNodePool()
        : FixedBlockPool(kMemPoolAlloc, false, "RenderBufferFreeList",
                         NodeBlockSize(sizeof(RenderTextureDescriptor) + 8), kNodePageSize, 16)
    {
    }
};
struct InUseNodePool : FixedBlockPool
{
    InUseNodePool()
        : FixedBlockPool(kMemPoolAlloc, false, "RenderBufferInUse",
                         NodeBlockSize(sizeof(std::pair<const int32_t, RenderTextureDescriptor>)), kNodePageSize, 16)
    {
    }
};
// Both node pools must exist before the manager is constructed and outlive it, because its
// containers take their nodes from them.
RuntimeStatic<FreeEntryNodePool> s_FreeEntryNodes(kMemPoolAlloc, "Graphics", "RenderBufferFreeList",
                                                  kRuntimeStaticCreateOnRuntimeInitialize);
RuntimeStatic<InUseNodePool> s_InUseNodes(kMemPoolAlloc, "Graphics", "RenderBufferInUse",
                                          kRuntimeStaticCreateOnRuntimeInitialize);

// Sizes have to match exactly: a free 512 x 512 texture does not serve a request for 500 x 500.
// The exclusive or leaves the differing flag bits, and the mask drops those that do not matter,
// such as the script flag, which GetTempBuffer sets anew on reuse.
bool SameRequest(const RenderTextureDescriptor& a, const RenderTextureDescriptor& b)
{
    return a.width == b.width && a.height == b.height && a.antiAliasing == b.antiAliasing &&
           a.volumeDepth == b.volumeDepth && a.bindMS == b.bindMS && a.colorFormat == b.colorFormat &&
           a.depthFormat == b.depthFormat && a.dimension == b.dimension && a.vrUsage == b.vrUsage &&
           a.memoryless == b.memoryless && ((a.flags ^ b.flags) & kMatchedFlags) == 0;
}

// Looking the id up each time instead of keeping a pointer means that a texture destroyed
// elsewhere comes back as null. The type check rejects an object of another class.
RenderTexture* LiveRenderTexture(int32_t instanceID)
{
    Object* object = Object::FindLiveObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(RenderTexture::s_ClassTypeRecord)
               ? static_cast<RenderTexture*>(object)
               : nullptr;
}

// The current camera's pixel rectangle, when there is a current camera.
bool CurrentCameraPixelRect(RectInt& pixels)
{
    return ServiceRegistry::Get<RenderTextureCameraService>().CurrentCameraPixelRect(pixels);
}

// What grab passes and cameras ask of render textures ----------------------------------

RenderTexture& AsRenderTexture(Texture& texture)
{
    // The cast is unchecked: only textures that really are render textures may be passed through
    // the grab service.
    return static_cast<RenderTexture&>(texture);
}

const RenderTexture& AsRenderTexture(const Texture& texture)
{
    return static_cast<const RenderTexture&>(texture);
}

// The temporary pool and render textures, as grab passes ask for them.
class GrabTextures final : public GrabTextureService
{
public:
    Texture* GetTempBuffer(RenderTextureDescriptor& description) override
    {
        return gPool != nullptr ? gPool->GetTempBuffer(description) : nullptr;
    }
    void ReleaseTempBuffer(Texture& texture) override
    {
        if (gPool != nullptr)
            gPool->ReleaseTempBuffer(&AsRenderTexture(texture));
    }
    bool Create(Texture& texture) override { return AsRenderTexture(texture).Create(); }
    void SetContentFlipped(Texture& texture, bool renderedInto) override
    {
        RenderTexture& target = AsRenderTexture(texture);
        // The argument is false only for a texture that was rendered into and needs the vertical
        // flip; in the other cases it is true.
        target.CorrectVerticalTexelSize(!renderedInto || !target.NeedsVerticalFlip());
    }
    void GrabPixels(Texture& texture, const RectInt& rect) override
    {
        AsRenderTexture(texture).GrabPixels(rect.x, rect.y, rect.width, rect.height);
    }
    RenderSurfaceHandle ColorSurface(const Texture& texture) override
    {
        const RenderTexture& target = AsRenderTexture(texture);
        // A multisampled texture is read through its resolve surface: 4 samples give the resolve
        // surface, 1 gives the colour surface itself.
        return target.GetDescriptor().antiAliasing > 1 ? target.GetResolveSurface() : target.GetColorSurface();
    }
    RenderTextureDescriptor Descriptor(const Texture& texture) override
    {
        return AsRenderTexture(texture).GetDescriptor();
    }
    Texture* Active() override { return RenderTexture::GetActive(0); }
    void SetName(Texture& texture, const char* name) override { texture.SetName(name); }
    void SetBilinearFilter(Texture& texture) override { texture.SetFilterMode(kTexFilterBilinear); }
};

GrabTextures s_GrabTextures;

// Render textures as the cameras ask for them.
class RenderTextureQueries final : public RenderTextureQueryService
{
public:
    RenderTexture* Resolve(int32_t instanceID) override { return LiveRenderTexture(instanceID); }
    void Size(const RenderTexture& texture, bool scaled, int32_t& width, int32_t& height) override
    {
        width = scaled ? texture.GetScaledWidth() : texture.GetDescriptor().width;
        height = scaled ? texture.GetScaledHeight() : texture.GetDescriptor().height;
    }
};

RenderTextureQueries s_RenderTextureQueries;

void CollectEveryFrame()
{
    if (gPool != nullptr)
        gPool->GarbageCollect(kFrameCollectionAge);
}

// Every integrated load, additive ones too, frees the textures nobody holds.
void CollectAfterSceneLoad(SceneHandle, AfterLoadQueue&, int)
{
    // An age limit of 0 empties the free list, because the count is raised before ages are taken
    // and an entry is then at least 1 old.
    if (gPool != nullptr)
        gPool->GarbageCollect(0);
}

// Tells the device's pool hooks that the texture's colour, resolve and depth
// surfaces were handed out (inUse) or taken back.
void NoteSurfacesOfPool(const RenderTexture& texture, bool inUse)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    for (RenderSurfaceHandle color : {texture.GetColorSurface(), texture.GetResolveSurface()})
    {
        if (color == nullptr)
            continue;
        if (inUse)
            device.ReuseColorSurfaceFromPool(color, 0, 1, false, 1.0f);
        else
            device.ReleaseColorSurfaceToPool(color, false);
    }
    RenderSurfaceHandle depth = texture.GetDepthSurface();
    if (depth == nullptr)
        return;
    if (inUse)
        device.ReuseDepthSurfaceFromPool(depth, false, 0, 1, false, 1.0f);
    else
        device.ReleaseDepthSurfaceToPool(depth, false);
}
}  // namespace

FixedBlockPool& GetRenderBufferFreeEntryPool()
{
    return s_FreeEntryNodes.Get();
}

FixedBlockPool& GetRenderBufferInUsePool()
{
    return s_InUseNodes.Get();
}

RenderBufferManager::RenderBufferManager()
    : m_Free(FixedBlockPoolAllocator<FreeEntry>(GetRenderBufferFreeEntryPool())),
      m_InUse(std::less<int32_t>(),
              FixedBlockPoolAllocator<std::pair<const int32_t, RenderTextureDescriptor>>(GetRenderBufferInUsePool()))
{
}

// Works in three stages: settle the description, look for a free texture that matches it, and
// otherwise create one. The description is the caller's own object and comes back with the final
// size and flags. Null means that the request could not be met, and nothing has then been taken
// from the pool.
RenderTexture* RenderBufferManager::GetTempBuffer(RenderTextureDescriptor& description)
{
    // The resolved formats serve only the sRGB decision below. The description keeps the format as
    // it was asked for, so a default format matches only entries that also asked for the default.
    int decisionFormat = description.colorFormat;
    int hdrFormat = kRTFormatDefaultHDR;
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        hdrFormat = device.GetDefaultHDRRenderTextureFormat();
        if (decisionFormat == kRTFormatDefault)
            decisionFormat = device.GetDefaultRenderTextureFormat();
        else if (decisionFormat == kRTFormatDefaultHDR)
            decisionFormat = hdrFormat;
    }
    // Dropped before the search, because the sRGB flag is among those a reused texture must share.
    if (GetActiveColorSpace() != kLinearColorSpace || decisionFormat == hdrFormat)
        description.flags &= ~kRTFlagSRGB;

    const bool cube = description.dimension == kTexDimCube;
    if (description.width < 1 || description.height < 1)
    {
        RectInt pixels;
        if (cube || !CurrentCameraPixelRect(pixels))
            return nullptr;
        // Negative sizes divide the camera's: with 1920 x 1080 pixels, -2 x -2 gives 960 x 540,
        // and 0 x 0 gives the full size. The integer division may reach 0, as in 100 / 200, which
        // is raised to 1 below.
        description.width = description.width < 0 ? pixels.width / -description.width : pixels.width;
        description.height = description.height < 0 ? pixels.height / -description.height : pixels.height;
    }
    description.width = std::max(description.width, 1);
    description.height = std::max(description.height, 1);
    // Cube faces must be square with a power-of-two edge: 256 passes, 300 does not.
    if (cube && (description.width != description.height || !std::has_single_bit(unsigned(description.width))))
        return nullptr;
    if (description.antiAliasing < 1)
        return nullptr;

    for (auto entry = m_Free.begin(); entry != m_Free.end(); ++entry)
    {
        if (!SameRequest(entry->description, description))
            continue;
        // The entry of a destroyed texture is passed over here and stays in the list until a
        // collection removes it.
        RenderTexture* texture = LiveRenderTexture(entry->instanceID);
        if (texture == nullptr)
            continue;
        // The entry is copied into the map before the erase, which ends its lifetime.
        m_InUse[entry->instanceID] = entry->description;
        m_Free.erase(entry);
        // The last borrower may have changed the sampling settings, so a reused texture starts
        // from defaults with clamped wrapping.
        GLTextureSettings& settings = texture->GetSettings();
        settings = GLTextureSettings();
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        const bool byScript = (description.flags & kRTFlagCreatedByScript) != 0;
        texture->SetFlagBits(kRTFlagCreatedByScript, byScript);
        // Only script requests have the old contents discarded; other callers must not expect a
        // cleared texture.
        if (byScript)
            texture->DiscardContents(true, true);
        texture->CorrectVerticalTexelSize(true);
        NoteSurfacesOfPool(*texture, true);
        return texture;
    }

    ++m_CreationCount;
    RenderTexture* texture = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->ResetToDefaults();
    texture->SetHideFlags(kTemporaryHideFlags);
    texture->SetName(
        FormatString("TempBuffer %d %ix%i", m_CreationCount, description.width, description.height).c_str());
    texture->SetRenderTextureDesc(description);
    texture->SetUseDynamicScale((description.flags & kRTFlagUseDynamicScale) != 0 &&
                                GetGraphicsCaps().hasDynamicResolution);
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    // A script's texture is handed out without this step, while engine requests get their surfaces
    // at once.
    if ((description.flags & kRTFlagCreatedByScript) == 0)
        texture->Create();
    m_InUse[texture->GetInstanceID()] = description;
    NoteSurfacesOfPool(*texture, true);
    return texture;
}

RenderTexture* RenderBufferManager::GetTempBufferWithParameters(int width, int height, int depthFormat,
                                                                int colorFormat, uint32_t parameterFlags,
                                                                int volumeDepth, int readWrite, int antiAliasing,
                                                                uint32_t memoryless)
{
    RenderTextureDescriptor description;
    description.width = width;
    description.height = height;
    description.antiAliasing = antiAliasing;
    description.volumeDepth = volumeDepth;
    description.bindMS = 0;
    description.colorFormat = colorFormat;
    description.depthFormat = depthFormat;
    // The cube bit wins when both dimension bits are set.
    description.dimension = (parameterFlags & kTempBufferCube)      ? kTexDimCube
                            : (parameterFlags & kTempBuffer2DArray) ? kTexDim2DArray
                                                                    : kTexDim2D;
    description.shadowSamplingMode = 2;
    description.vrUsage = 0;
    uint32_t flags = kRTFlagAutoGenerateMips | kRTFlagAllowVerticalFlip;
    // sRGB is only a wish at this point: GetTempBuffer removes it outside linear colour space and
    // for the default HDR format.
    if (readWrite != 1)
        flags |= kRTFlagSRGB;
    if (parameterFlags & kTempBufferRandomWrite)
        flags |= kRTFlagEnableRandomWrite;
    if (parameterFlags & kTempBufferCreatedByScript)
        flags |= kRTFlagCreatedByScript;
    if (parameterFlags & kTempBufferDepthSurface)
        flags |= kRTFlagDepthSurface;
    if (parameterFlags & kTempBufferDynamicScale)
        flags |= kRTFlagUseDynamicScale;
    description.flags = flags;
    description.memoryless = memoryless;
    return GetTempBuffer(description);
}

// Only textures in the in-use map are accepted. A second release of the same texture finds no
// entry and reports the error, so it cannot enter the free list twice.
void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t instanceID = texture->GetInstanceID();
    const auto found = m_InUse.find(instanceID);
    if (found == m_InUse.end())
    {
        ErrorStringWithInstanceID("Attempting to release RenderTexture that were not gotten as a temp buffer",
                                  instanceID);
        return;
    }
    // Must come before the erase, since the description is read from the map entry.
    m_Free.push_back({m_FrameCount, instanceID, found->second});
    m_InUse.erase(found);
    if (texture->IsCreated())
        NoteSurfacesOfPool(*texture, false);
}

// Raises the collection count, then destroys the free entries older than maxAge. For an entry
// released at count 100 and a limit of 15, count 115 gives age 15 and keeps it, and count 116
// destroys it. Scene loads raise the same count, so entries can age by more than one step per
// frame. A negative age also counts as too old.
void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_FrameCount;
    for (auto entry = m_Free.begin(); entry != m_Free.end();)
    {
        const int age = m_FrameCount - entry->releaseFrame;
        if (age > maxAge || age < 0)
        {
            DestroyAndFreeObject(LiveRenderTexture(entry->instanceID));
            entry = m_Free.erase(entry);
        }
        else
            ++entry;
    }
}

// Destroys borrowed textures too, so nobody may use a pool texture after this.
void RenderBufferManager::DestroyAll()
{
    for (const auto& [instanceID, description] : m_InUse)
        DestroyAndFreeObject(LiveRenderTexture(instanceID));
    for (const FreeEntry& entry : m_Free)
        DestroyAndFreeObject(LiveRenderTexture(entry.instanceID));
    m_InUse.clear();
    m_Free.clear();
}

RenderBufferManager* GetRenderBufferManager()
{
    return gPool;
}

void InitializeRenderBufferManager()
{
    if (gPool != nullptr)
        return;
    gPool = FENRA_NEW(RenderBufferManager, kMemTexture)();
    ServiceRegistry::Install<GrabTextureService>(s_GrabTextures);
    ServiceRegistry::Install<RenderTextureQueryService>(s_RenderTextureQueries);
    GetPlayerLoopSubsystemCalls().releaseTemporaryRenderTextures = &CollectEveryFrame;
    GlobalCallbacks::Get().sceneIntegrated.Register(&CollectAfterSceneLoad);
}

void CleanupRenderBufferManager()
{
    if (gPool == nullptr)
        return;
    GlobalCallbacks::Get().sceneIntegrated.Unregister(&CollectAfterSceneLoad);
    // Cleared only if it is still this pool's function, so another one installed since is left
    // alone.
    if (GetPlayerLoopSubsystemCalls().releaseTemporaryRenderTextures == &CollectEveryFrame)
        GetPlayerLoopSubsystemCalls().releaseTemporaryRenderTextures = nullptr;
    // Grab passes hold pool textures: they forget them before the textures go.
    ForgetGrabTextures();
    // The grab service goes once the grab passes have let go, and the query service only after the
    // textures are destroyed, so each is still installed during the step before its removal.
    ServiceRegistry::Uninstall<GrabTextureService>(s_GrabTextures);
    gPool->DestroyAll();
    ServiceRegistry::Uninstall<RenderTextureQueryService>(s_RenderTextureQueries);
    FENRA_DELETE(gPool, kMemTexture);
    gPool = nullptr;
}
