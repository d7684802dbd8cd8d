#pragma once

// The temporary render-texture pool: hands out render textures for
// short-lived use and takes them back onto a free list, oldest first, so
// that a later request of the same description reuses one; a free texture
// not asked for in more than maxAge collections is destroyed. One pool per
// process, made by engine initialisation and deleted by its clean-up. Main
// thread only.

#include <cstdint>
#include <list>
#include <map>

#include "Runtime/GfxDevice/RenderTextureDescriptor.h"
#include "Runtime/Utilities/FixedBlockPool.h"

class RenderTexture;

// Bits of GetTempBufferWithParameters' parameter flags.
enum TempBufferParameterFlags : uint32_t
{
    kTempBufferCube = 1u << 0,
    kTempBufferCreatedByScript = 1u << 1,
    kTempBufferDepthSurface = 1u << 2,
    kTempBufferRandomWrite = 1u << 4,
    kTempBuffer2DArray = 1u << 5,
    kTempBufferDynamicScale = 1u << 6,
};

class RenderBufferManager
{
public:
    RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    // A temporary of the description, reused or new; null for an invalid
    // request. The description is adjusted in place (sRGB flag, sizes).
    RenderTexture* GetTempBuffer(RenderTextureDescriptor& description);
    // readWrite 1: linear (no sRGB).
    RenderTexture* GetTempBufferWithParameters(int width, int height, int depthFormat, int colorFormat,
                                               uint32_t parameterFlags, int volumeDepth, int readWrite,
                                               int antiAliasing, uint32_t memoryless);
    // The same with one slice.
    RenderTexture* GetTempBufferWithParameters(int width, int height, int depthFormat, int colorFormat,
                                               uint32_t parameterFlags, int readWrite, int antiAliasing,
                                               uint32_t memoryless)
    {
        return GetTempBufferWithParameters(width, height, depthFormat, colorFormat, parameterFlags, 1, readWrite,
                                           antiAliasing, memoryless);
    }
    // Back onto the free list; reports a texture that was not handed out.
    void ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame counter and destroys the free textures older than maxAge.
    void GarbageCollect(int maxAge);
    // Destroys every texture handed out or free.
    void DestroyAll();

    // Written by a camera before it renders: 0 none, 1 stereo, 2 single-pass stereo.
    int GetStereoRenderingMode() const { return m_StereoRenderingMode; }
    void SetStereoRenderingMode(int mode) { m_StereoRenderingMode = mode; }

    size_t GetFreeCount() const { return m_Free.size(); }
    size_t GetInUseCount() const { return m_InUse.size(); }

private:
    struct FreeEntry
    {
        int32_t releaseFrame;
        int32_t instanceID;
        RenderTextureDescriptor description;
    };

    using FreeList = std::list<FreeEntry, FixedBlockPoolAllocator<FreeEntry>>;
    using InUseMap = std::map<int32_t, RenderTextureDescriptor, std::less<int32_t>,
                              FixedBlockPoolAllocator<std::pair<const int32_t, RenderTextureDescriptor>>>;

    // The free list, oldest entry first, and the textures handed out; their
    // nodes come from the two process-wide node pools (GetRenderBufferNodePools).
    FreeList m_Free;
    InUseMap m_InUse;
    int32_t m_StereoRenderingMode = 0;
    int32_t m_CreationCount = 0;
    int32_t m_FrameCount = 0;
};

// Null before engine initialisation and after its clean-up.
RenderBufferManager* GetRenderBufferManager();
// The block pools of the free-list entries and of the in-use map's nodes
// (32 KiB pages), made with the runtime and torn down with it.
FixedBlockPool& GetRenderBufferFreeEntryPool();
FixedBlockPool& GetRenderBufferInUsePool();
// Engine start: makes the pool and installs what grab passes and cameras ask of render textures.
void InitializeRenderBufferManager();
// Engine clean-up: destroys every temporary, then the pool.
void CleanupRenderBufferManager();
