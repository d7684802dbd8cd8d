#pragma once

// The physics probes of the ground: single rays and scans into the shared
// hit list over the 2D physics world, with cached layer masks of the ground,
// walkable-surface and rail layers, and the pickers that choose among a
// scan's hits. Directions need not be normalized. Main thread only: a scan
// overwrites the previous scan's list, so callers copy what they keep.

#include <cstdint>

#include "Game/Util/Singleton.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Physics2D/Physics2D.h"

namespace Game
{
class SurfaceQuery : public orrery::Object
{
public:
    using Vector2 = FenraEngine::Vector2;
    using NameArray = orrery::ArrayOf<orrery::String*>;

    static constexpr int32_t kRayBufferSize = 10;
    static constexpr int32_t kHitListCapacity = 10;

    struct Statics
    {
        NameArray* groundMaskNames;
        int32_t groundMask;
        NameArray* groundAndRailMaskNames;
        int32_t groundAndRailMask;
        NameArray* railMaskNames;
        int32_t railMask;
        orrery::ArrayOf<FenraEngine::RaycastHit2D>* rayBuffer;
        SurfaceHitList* hitList;
        // The two ground tags, made once so that a scan allocates nothing.
        orrery::String* groundTag;
        orrery::String* walkableTag;
    };
    // The block with its name arrays, tags and ray buffer made on first use.
    static Statics& GetStatics();

    // 0 means not computed yet (and is computed again while no layer exists).
    static int32_t GetGroundMask();
    static int32_t GetGroundAndRailMask();
    static int32_t GetRailMask();

    // One ray from point - direction x backOff over distance; a vertical wall is no hit.
    static SurfaceHit Probe(int32_t mask, bool debug, Vector2 point, Vector2 direction, float backOff, float distance);
    // All hits of that ray, nearest first, into the shared list (returned).
    static SurfaceHitList* Scan(int32_t mask, bool debug, Vector2 point, Vector2 direction, float backOff,
                                float distance);

    static SurfaceHit FindHitOnObject(SurfaceHitList* list, SurfaceHit hit);
    static SurfaceHit FirstGroundHit(SurfaceHitList* list);
    static bool AnyNonGroundHit(SurfaceHitList* list);
    static SurfaceHit FirstNonGroundHitNotBelow(SurfaceHitList* list, float tolerance);
    static SurfaceHit LastNonGroundHitBelow(SurfaceHitList* list, float tolerance);
    static SurfaceHit FirstHitPast(SurfaceHitList* list, float tolerance);
    // The last current hit that crossed from above to below its grind surface
    // since the previous call (all zero when none); each surface's side is kept
    // on its chain's target.
    static SurfaceHit UpdateGrindPointSides(SurfaceHitList* list);

    // Live and tagged ground or walkable surface.
    static bool IsGroundObject(FenraEngine::GameObject* gameObject);
    // The live object's grind surface, else null.
    static GrindPoint* GrindPointOf(FenraEngine::GameObject* gameObject);
    // Point, normal, tangent, slope angle and object of a ray hit; hit set.
    static void FillFromRay(SurfaceHit* result, const FenraEngine::RaycastHit2D& ray);

private:
    static int32_t CachedMask(int32_t* mask, NameArray* names);
    static bool IsWall(const FenraEngine::RaycastHit2D& ray);
    // The object a hit is keyed by: its grind surface's target's object, else its own.
    static FenraEngine::GameObject* KeyObjectOf(const SurfaceHit& hit);
};

// Registers as a game singleton; it has no members of its own.
class SurfaceQueryHost : public Singleton<SurfaceQueryHost>
{
};
}
