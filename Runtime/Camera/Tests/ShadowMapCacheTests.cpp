// Each camera's shadow map cache: the first map stored for a light stays,
// lookups of other lights find nothing, and clearing returns each cached
// texture to the temporary pool once.

#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

namespace
{
using ShadowMapCacheTest = CameraFixture;

TEST_F(ShadowMapCacheTest, TheFirstMapOfALightStaysAndClearingReleasesEachOnce)
{
    // The pool is global and may already exist. The test tears it down only if it created it, and
    // otherwise just empties it at the end.
    const bool ownsPool = GetRenderBufferManager() == nullptr;
    if (ownsPool)
        InitializeRenderBufferManager();
    RenderBufferManager& pool = *GetRenderBufferManager();
    RenderTextureDescriptor description;
    description.width = 64;
    description.height = 64;
    RenderTexture* first = pool.GetTempBuffer(description);
    RenderTexture* second = pool.GetTempBuffer(description);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Taken while both textures are in use; the later counts are relative to it, whatever the pool
    // held before.
    const size_t freeBefore = pool.GetFreeCount();

    Camera& camera = MakeCamera(0.0f);
    ShadowMapCache& cache = camera.GetRenderLoop().shadowMaps;
    EXPECT_TRUE(cache.IsEmpty());
    cache.Clear();
    EXPECT_EQ(pool.GetFreeCount(), freeBefore) << "clearing an empty cache releases nothing";

    CachedShadowMap entry;
    entry.shadowMap = first;
    entry.cascadeCount = 2;
    const auto [stored, inserted] = cache.Add(entry, 7);
    EXPECT_TRUE(inserted);
    entry.shadowMap = second;
    // Light 7 already has a map, so Add hands back the stored entry and leaves the second texture
    // out of the cache.
    const auto [kept, again] = cache.Add(entry, 7);
    EXPECT_FALSE(again);
    EXPECT_EQ(kept, stored);
    EXPECT_EQ(kept->shadowMap, first) << "the second map stays the caller's";
    EXPECT_EQ(cache.Find(8), nullptr);
    ASSERT_NE(cache.Find(7), nullptr);
    EXPECT_EQ(cache.Find(7)->cascadeCount, 2);

    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
    // Only the first texture was cached, so clearing adds one free buffer. The second is still
    // held by the test, which has to release it itself.
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 1);
    pool.ReleaseTempBuffer(second);
    EXPECT_EQ(pool.GetFreeCount(), freeBefore + 2);
    if (ownsPool)
        CleanupRenderBufferManager();
    else
        pool.DestroyAll();
}
} // namespace
