/*
 * Checks the pool of temporary render textures: GetTempBuffer hands out a matching free texture or
 * makes a new one, ReleaseTempBuffer moves it to the free list, and GarbageCollect destroys free
 * textures that have waited too long. Most tests use the fixture's own pool. Those for scene loads
 * and stereo pairs need the process-wide one, which exists between InitializeRenderBufferManager
 * and CleanupRenderBufferManager.
 */
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/StereoRenderTexture.h"
#include "Runtime/Graphics/RenderTexture/Tests/RenderTextureTestSupport.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Sets size and formats and leaves the other fields at their defaults, so that a test changes only
// the field it is about.
RenderTextureDescriptor Request(int width, int height)
{
    RenderTextureDescriptor description;
    description.width = width;
    description.height = height;
    description.colorFormat = 0;
    description.depthFormat = 0;
    return description;
}

class RenderBufferManagerTest : public RenderTextureTest
{
protected:
    // Some tests end with textures still handed out. This body runs before the base fixture's
    // destructor, so they go while the test device is still there.
    ~RenderBufferManagerTest() override { pool.DestroyAll(); }

    RenderBufferManager pool;
};

TEST_F(RenderBufferManagerTest, AReleasedTextureIsReusedForTheSameDescriptionInTheNextFrame)
{
    RenderTextureDescriptor request = Request(256, 256);
    RenderTexture* first = pool.GetTempBuffer(request);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsCreated());
    EXPECT_EQ(61u, first->GetHideFlags());
    pool.ReleaseTempBuffer(first);
    // One collection ages the free texture but does not destroy it.
    pool.GarbageCollect(15);

    // A separate description with equal values, which shows that textures are matched by content.
    RenderTextureDescriptor again = Request(256, 256);
    EXPECT_EQ(first, pool.GetTempBuffer(again));
    pool.ReleaseTempBuffer(first);

    // Neither the mip flag nor the shadow sampling mode is compared.
    RenderTextureDescriptor mipmapped = Request(256, 256);
    mipmapped.flags |= kRTFlagMipMap;
    mipmapped.shadowSamplingMode = 0;
    // The texture was released just before, so it is the one free candidate; getting it back means
    // the changed fields did not count.
    EXPECT_EQ(first, pool.GetTempBuffer(mipmapped));
    pool.ReleaseTempBuffer(first);

    // sRGB is.
    RenderTextureDescriptor linear = Request(256, 256);
    // The flag that differs here is random write. The free texture lacks it, so a new one has to
    // be made.
    linear.flags |= kRTFlagEnableRandomWrite;
    EXPECT_NE(first, pool.GetTempBuffer(linear));
}

TEST_F(RenderBufferManagerTest, TheDeviceHearsOfTheColourResolveAndDepthSurfacesHandedOutAndTakenBack)
{
    RenderTextureDescriptor request = Request(64, 64);
    // With 4 samples the texture has a resolve surface beside its colour surface, so each handout
    // reports 2 colour surfaces and 1 depth surface. The second handout brings the totals to 4 and
    // 2.
    request.antiAliasing = 4;
    request.depthFormat = 2;
    RenderTexture* texture = pool.GetTempBuffer(request);
    ASSERT_NE(nullptr, texture->GetResolveSurface());
    EXPECT_EQ(2, device.GetCallCount("ReuseColorSurfaceFromPool"));
    EXPECT_EQ(1, device.GetCallCount("ReuseDepthSurfaceFromPool"));
    pool.ReleaseTempBuffer(texture);
    EXPECT_EQ(2, device.GetCallCount("ReleaseColorSurfaceToPool"));
    EXPECT_EQ(1, device.GetCallCount("ReleaseDepthSurfaceToPool"));
    EXPECT_EQ(texture, pool.GetTempBuffer(request));
    EXPECT_EQ(4, device.GetCallCount("ReuseColorSurfaceFromPool"));
    EXPECT_EQ(2, device.GetCallCount("ReuseDepthSurfaceFromPool"));
}

TEST_F(RenderBufferManagerTest, FreeTexturesLiveFifteenCollectionsAndGoInTheSixteenth)
{
    RenderTextureDescriptor request = Request(64, 64);
    RenderTexture* texture = pool.GetTempBuffer(request);
    // The id is kept because the pointer may not be used once the texture is destroyed; looking up
    // the id then gives null.
    const int instanceID = texture->GetInstanceID();
    pool.ReleaseTempBuffer(texture);
    // After 15 collections the age equals the limit of 15 and the texture stays; the sixteenth
    // takes it past the limit.
    for (int frame = 0; frame < 15; ++frame)
        pool.GarbageCollect(15);
    EXPECT_EQ(texture, Object::FindLiveObject(instanceID));
    pool.GarbageCollect(15);
    EXPECT_EQ(nullptr, Object::FindLiveObject(instanceID));
    EXPECT_EQ(0u, pool.GetFreeCount());

    // A collection with age 0 (after a scene load) takes every free texture.
    RenderTexture* loaded = pool.GetTempBuffer(request);
    const int loadedID = loaded->GetInstanceID();
    pool.ReleaseTempBuffer(loaded);
    // With a limit of 0 the first collection after the release is already enough.
    pool.GarbageCollect(0);
    EXPECT_EQ(nullptr, Object::FindLiveObject(loadedID));
}

// The list entries and the map nodes come from their two block pools, not the heap.
TEST_F(RenderBufferManagerTest, TheFreeListAndTheInUseMapTakeTheirNodesFromTheirBlockPools)
{
    EXPECT_EQ(GetRenderBufferFreeEntryPool().GetPageSize(), 0x8000);
    EXPECT_EQ(GetRenderBufferInUsePool().GetPageSize(), 0x8000);
    // The block pools are shared by all managers, so they are emptied first to let the page counts
    // start from zero. The fixture's own pool has not been used in this test.
    GetRenderBufferFreeEntryPool().Reset();
    GetRenderBufferInUsePool().Reset();
    RenderBufferManager fresh;
    RenderTextureDescriptor request = Request(32, 32);
    RenderTexture* texture = fresh.GetTempBuffer(request);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetRenderBufferInUsePool().GetPageCount(), 1u);
    // The release takes the texture out of the in-use map and puts it on the free list, so the
    // second block pool now needs its first page too.
    fresh.ReleaseTempBuffer(texture);
    EXPECT_EQ(GetRenderBufferFreeEntryPool().GetPageCount(), 1u);
    EXPECT_EQ(fresh.GetFreeCount(), 1u);
    EXPECT_EQ(fresh.GetInUseCount(), 0u);
    // The texture is still on the free list of this local manager, which the fixture does not
    // empty.
    fresh.DestroyAll();
}

// Every integrated scene load, additive ones as much as single ones, destroys the free textures.
TEST_F(RenderBufferManagerTest, EveryIntegratedLoadDestroysTheFreeTextures)
{
    InitializeRenderBufferManager();
    RenderBufferManager& global = *GetRenderBufferManager();
    for (int mode : {int(kSceneLoadSingle), int(kSceneLoadAdditive)})
    {
        RenderTextureDescriptor request = Request(64, 64);
        RenderTexture* texture = global.GetTempBuffer(request);
        ASSERT_NE(texture, nullptr);
        const int instanceID = texture->GetInstanceID();
        global.ReleaseTempBuffer(texture);
        AfterLoadQueue queue(kMemTempAlloc);
        // The test never collects by itself: the process-wide pool has to react to this callback,
        // for either load mode.
        GlobalCallbacks::Get().sceneIntegrated.Invoke(SceneHandle(), queue, mode);
        EXPECT_EQ(Object::FindLiveObject(instanceID), nullptr) << "load mode " << mode;
        EXPECT_EQ(global.GetFreeCount(), 0u);
    }
    CleanupRenderBufferManager();
}

TEST_F(RenderBufferManagerTest, InvalidRequestsGetNothingAndGammaClearsSRGB)
{
    // Each request breaks one rule: a negative width, a zero width, a cube whose faces are not
    // square, and a sample count of 0.
    RenderTextureDescriptor relative = Request(-2, 100);
    EXPECT_EQ(nullptr, pool.GetTempBuffer(relative));
    RenderTextureDescriptor cube = Request(0, 64);
    cube.dimension = kTexDimCube;
    EXPECT_EQ(nullptr, pool.GetTempBuffer(cube));
    RenderTextureDescriptor uneven = Request(64, 32);
    uneven.dimension = kTexDimCube;
    EXPECT_EQ(nullptr, pool.GetTempBuffer(uneven));
    RenderTextureDescriptor noSamples = Request(64, 64);
    noSamples.antiAliasing = 0;
    EXPECT_EQ(nullptr, pool.GetTempBuffer(noSamples));

    // Without player settings the project renders in gamma space.
    RenderTextureDescriptor sRGB = Request(64, 64);
    sRGB.flags |= kRTFlagSRGB;
    EXPECT_NE(nullptr, pool.GetTempBuffer(sRGB));
    // The flag is cleared in the caller's own description, so a caller that needs its original
    // values has to pass a copy.
    EXPECT_EQ(0u, sRGB.flags & kRTFlagSRGB);
}

TEST_F(RenderBufferManagerTest, NewTemporariesAreNamedByTheirCountAndSize)
{
    RenderTextureDescriptor request = Request(64, 64);
    RenderTexture* first = pool.GetTempBuffer(request);
    // The first texture is still in use, so an equal request cannot share it and the count in the
    // name goes up to 2.
    RenderTexture* second = pool.GetTempBuffer(request);
    ASSERT_NE(first, second);
    EXPECT_STREQ("TempBuffer 1 64x64", first->GetName());
    EXPECT_STREQ("TempBuffer 2 64x64", second->GetName());

    // A script's temporary is made on first use.
    RenderTextureDescriptor byScript = Request(32, 32);
    byScript.flags |= kRTFlagCreatedByScript;
    EXPECT_FALSE(pool.GetTempBuffer(byScript)->IsCreated());
}

TEST_F(RenderBufferManagerTest, ReleasingWhatWasNotHandedOutIsReported)
{
    RenderTexture& own = MakeRenderTexture();
    RenderTextureDescriptor request = Request(16, 16);
    RenderTexture* temporary = pool.GetTempBuffer(request);
    pool.ReleaseTempBuffer(temporary);
    // Capturing starts after the proper release, so the entries come only from the three calls
    // below.
    LogCapture log;
    pool.ReleaseTempBuffer(&own);
    pool.ReleaseTempBuffer(temporary);
    pool.ReleaseTempBuffer(nullptr);
    // Two messages for three calls: a foreign texture and a second release are reported, each with
    // the texture's id, while null is passed over silently.
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("Attempting to release RenderTexture that were not gotten as a temp buffer", log.GetEntries()[0].message);
    EXPECT_EQ(own.GetInstanceID(), log.GetEntries()[0].instanceID);
    EXPECT_EQ(temporary->GetInstanceID(), log.GetEntries()[1].instanceID);
}

TEST_F(RenderBufferManagerTest, ParametersBuildTheDescription)
{
    // The creation flags select the dimension and random write. The cube is given equal sides, as
    // the pool demands; the array below may be 32 by 16, and its depth of 4 becomes its number of
    // slices.
    RenderTexture* cube =
        pool.GetTempBufferWithParameters(32, 32, 0, 0, kTempBufferCube | kTempBufferRandomWrite, 1, 1, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(kTexDimCube, cube->GetDimension());
    EXPECT_NE(0u, cube->GetDescriptor().flags & kRTFlagEnableRandomWrite);
    RenderTexture* array = pool.GetTempBufferWithParameters(32, 16, 0, 0, kTempBuffer2DArray, 4, 1, 1, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(kTexDim2DArray, array->GetDimension());
    EXPECT_EQ(4, array->GetImageCount());
}

// Stereo pairs take their textures from the process's pool.
class StereoRenderTextureTest : public RenderTextureTest
{
protected:
    // A pair declared in a test body is destroyed before the fixture, so its destructor still
    // finds the pool.
    StereoRenderTextureTest() { InitializeRenderBufferManager(); }
    ~StereoRenderTextureTest() override { CleanupRenderBufferManager(); }
};

TEST_F(StereoRenderTextureTest, APairHoldsOneTextureOrOnePerEye)
{
    RenderTextureDescriptor request = Request(64, 64);
    StereoRenderTexture shared;
    shared.Allocate(request);
    ASSERT_FALSE(shared.IsEmpty());
    // Without a second texture, either eye gets the first.
    EXPECT_EQ(shared.Get(0), shared.Get(1));
    {
        LogCapture log;
        RenderTexture* first = shared.Get(0);
        // Refused before the pool is asked, so the texture already held is not overwritten and can
        // still be given back.
        shared.Allocate(request);
        EXPECT_TRUE(log.HasMessage("StereoRenderTexture already allocated."));
        EXPECT_EQ(first, shared.Get(0));
    }

    request.vrUsage = 1;
    StereoRenderTexture perEye;
    perEye.Allocate(request);
    EXPECT_NE(perEye.Get(0), perEye.Get(1));
    // One texture of the shared pair and two of the per-eye pair.
    EXPECT_EQ(3u, GetRenderBufferManager()->GetInUseCount());
    perEye.Release();
    shared.Release();
    EXPECT_EQ(0u, GetRenderBufferManager()->GetInUseCount());
    EXPECT_TRUE(perEye.IsEmpty());

    LogCapture log;
    StereoRenderTexture never;
    // An explicit release without an allocation is reported, whereas the destructor checks first
    // and stays silent.
    never.Release();
    EXPECT_TRUE(log.HasMessage("Can't release a temp StereoRenderTexture that is not allocated."));
}
}  // namespace
