// Pools in the dips where streams end: the water level from the lower rim and
// the stream's strength, the area placed between the flanks, then fish, edge
// patterns, decorations, an overflow into a new stream and the item span.
#include "Game/World/SurfaceLine.h"

#include <cmath>
#include <numbers>

#include "Game/Creatures/Flock.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/ItemSpawner.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Vector3;

namespace
{
constexpr int32_t kRanLeft = 1;
constexpr int32_t kRanRight = 2;
constexpr int32_t kFromLeftSpill = 1;
constexpr int32_t kFromRightSpill = 2;
// How close, in x, a chasm may be before a pool edge goes without its item pattern.
constexpr float kChasmMargin = 20.0f;
constexpr float kEdgeItemMinDepth = 2.0f;

Vector3 EndOf(const TerrainSegment& segment) { return {segment.endX, segment.endY, 0.0f}; }
}

// Solves y = startY + sizeY * (1 - cos(pi * t)) / 2 for t, then scales t by the segment's width.
// From (0, 0) with sizeX 10 and sizeY -4, y = -2 gives acos(0) / pi = 0.5, so x = 5. y has to lie
// between the segment's two end heights, or acos has no answer; sizeY must not be 0.
float SurfaceLine::XAtHeight(const TerrainSegment& segment, float y)
{
    // The inverse of the sine in-out ease, whatever the segment's own ease.
    return segment.get_StartX() + segment.sizeX * std::acos(1.0f - 2.0f * (y - segment.get_StartY()) / segment.sizeY) / std::numbers::pi_v<float>;
}

orrery::Enumerator SurfaceLine::PlaceRoutine(int32_t bottomIndex, bool startAdjacent, int32_t direction, int32_t fromSide,
                                             float strength, float startX)
{
    // An inactive area object counts as free. The same index later picks the flock and the mesh
    // filter, so the three arrays run in parallel.
    int32_t areaIndex = -1;
    if (poolAreas != nullptr)
        for (int32_t i = 0; i < poolAreas->GetLength() && areaIndex < 0; ++i)
            if (Live((*poolAreas)[i]) && !(*poolAreas)[i]->get_gameObject()->get_activeSelf())
                areaIndex = i;
    if (areaIndex < 0)
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kNoFreePoolArea), this);
        co_return;
    }
    FenraEngine::Transform* area = (*poolAreas)[areaIndex];
    Flock* flock = poolFlocks != nullptr && areaIndex < poolFlocks->GetLength() ? (*poolFlocks)[areaIndex] : nullptr;

    // The right rim is the end of the segment after the bottom, so the routine waits a frame at a
    // time until that segment has been generated.
    while (bottomIndex + 1 >= pendingSegments->get_Count())
    {
        FenraEngine::Debug::LogWarning(Text(world_texts::kPoolRimMissing), this);
        co_yield nullptr;
    }
    const int32_t count = pendingSegments->get_Count();
    const TerrainSegment b = Pending(bottomIndex);
    const TerrainSegment c = Pending(bottomIndex + 1);
    // a ends at the left rim, b runs from there to the bottom, and c runs from the bottom to the
    // right rim. With no segment before b, only the end of a is filled in, from the start of b,
    // because nothing else of a is read.
    TerrainSegment a{};
    if (bottomIndex > 0)
        a = Pending(bottomIndex - 1);
    else
    {
        a.endX = b.get_StartX();
        a.endY = b.get_StartY();
    }
    const Vector3 leftRim = EndOf(a), rightRim = EndOf(c);
    const float aY = leftRim.y, cY = rightRim.y;
    // Water can leave only over the lower rim, and only where the ground beyond it drops away. On
    // the left this means that the segment leading up to the rim starts below it.
    const bool spillsLeft = aY < cY && bottomIndex >= 2 && Pending(bottomIndex - 2).endY < aY;
    const bool spillsRight = !spillsLeft && aY > cY && bottomIndex + 2 < count && Pending(bottomIndex + 2).endY < cY;

    bool overflowing = false;
    if (strength >= fullPoolFade)
    {
        overflowing = spillsLeft || spillsRight;
        if ((direction == kRanRight && aY < cY && !startAdjacent) || (direction == kRanLeft && aY > cY && !startAdjacent))
            overflowing = true;
    }
    // t is how full the dip is and h is the height of the lower rim above the bottom. With h = 10,
    // fullPoolFade = 2, strength = 1 and lineWidth = 1, t is 0.5, the surface lies 5 below the rim
    // and depth is 5 + 1 = 6.
    const float t = FenraEngine::Mathf::Clamp01(strength / fullPoolFade);
    const float h = aY < cY ? std::fabs(b.sizeY) : c.sizeY;
    float drop = h * (1.0f - t);
    // Overflowing needs full strength, where drop is already 0, so this makes it negative and
    // lifts the surface above the rim by half the stream's thickness.
    if (overflowing)
        drop += lineWidth * strength * -0.5f;
    const float depth = h * t + lineWidth * strength;

    float x0, y0, x1, y1;
    // The lower rim sets the level. Once the surface is at or above that rim, its x is taken
    // directly, because the height is no longer within the range that XAtHeight can invert on that
    // flank. Equal rims take the second branch.
    if (aY < cY)
    {
        y0 = aY - drop;
        x0 = drop > 0.0f ? XAtHeight(b, y0) : leftRim.x;
        y1 = y0;
        x1 = XAtHeight(c, y0);
    }
    else
    {
        y1 = cY - drop;
        x1 = drop > 0.0f ? XAtHeight(c, y1) : rightRim.x;
        y0 = y1;
        x0 = XAtHeight(b, y1);
    }
    const float poolWidth = x1 - x0;

    // The area is anchored at the left end of the surface and stretched to the pool's width and
    // depth. Activating it is also what marks it as taken for later searches.
    area->set_position(Vector3(x0, y0, 0.0f) + poolOffset);
    area->set_localScale(Vector3(poolWidth, depth, 1.0f));
    area->get_gameObject()->SetActive(true);

    // Half extents of the space for the fish: a pool 20 wide and 4 deep gives 9 and 2. Pools too
    // shallow for minFishHalfDepth get no fish.
    const float fishWidth = poolWidth * 0.45f, fishHeight = depth * 0.5f;
    if (fishHeight >= minFishHalfDepth && Live(flock))
    {
        const Vector3 centre = area->get_position() + Vector3::get_right() * fishWidth - Vector3::get_up() * fishHeight +
                               Vector3::get_forward() * 1.0f;
        flock->SpawnMember(centre.x, centre.y, centre.z, fishWidth, fishHeight);
    }

    ItemSpawner* items = ItemSpawner::get_Instance();
    // Each edge rolls its own chance, so a pool can get a pattern on both sides, on one or on
    // neither.
    if (FenraEngine::Random::Range(0.0f, 1.0f) <= edgePatternChance && Live(items) &&
        !TerrainManager::IsNearChasm(x0 - edgePatternOffset, kChasmMargin))
        items->SpawnPattern(edgePattern, Vector3(x0, y0, 0.0f) + Vector3::get_left() * edgePatternOffset, false);
    if (FenraEngine::Random::Range(0.0f, 1.0f) <= edgePatternChance && Live(items) &&
        !TerrainManager::IsNearChasm(x1 + edgePatternOffset, kChasmMargin))
        items->SpawnPattern(edgePattern, Vector3(x1, y1, 0.0f) + Vector3::get_right() * edgePatternOffset, false);

    // The mesh depends on where the stream began relative to the surface: left of it, right of it
    // or within it. A startX of exactly 0 counts as left. The edge item goes on the side the water
    // came from, and only if the pool is deep enough and a free object is left.
    FenraEngine::Mesh* surface = poolMeshInside;
    if (startX == 0.0f || startX < x0)
    {
        surface = poolMeshFromLeft;
        if (depth > kEdgeItemMinDepth)
            if (FenraEngine::Transform* item = TakeFreeObject(edgeItems); item != nullptr)
                item->set_position(Vector3(x0, y0, 0.0f) + edgeItemOffset);
    }
    else if (startX > x1)
    {
        surface = poolMeshFromRight;
        if (depth > kEdgeItemMinDepth)
            if (FenraEngine::Transform* item = TakeFreeObject(edgeItems); item != nullptr)
                item->set_position(Vector3(x1, y1, 0.0f) + edgeItemOffset);
    }
    if (poolMeshFilters != nullptr && areaIndex < poolMeshFilters->GetLength() && Live((*poolMeshFilters)[areaIndex]))
        (*poolMeshFilters)[areaIndex]->set_sharedMesh(surface);

    if (FenraEngine::Transform* item = TakeFreeObject(bottomItems); item != nullptr)
        item->set_position(EndOf(b) + bottomItemOffset);

    // A spill never flows straight back over the rim it came from; equal rims never spill.
    if (strength >= fullPoolFade)
    {
        // The new stream starts one unit outside the rim and keeps the full strength. A stream
        // that spilled over a right rim runs rightwards into the next dip, so that dip may not
        // spill left.
        if (spillsLeft && fromSide != kFromRightSpill)
            StartCoroutine(BuildRoutine(true, kFromLeftSpill, leftRim - Vector3(1.0f, 0.0f, 0.0f), strength));
        else if (spillsRight && fromSide != kFromLeftSpill)
            StartCoroutine(BuildRoutine(true, kFromRightSpill, rightRim + Vector3(1.0f, 0.0f, 0.0f), strength));
    }

    // Hands the surface span to the item spawner, so this needs the final x0 and x1.
    if (Live(items))
        items->AddSpawnPoint(items->poolItemIndex, x0, x1);
}
}
