#pragma once

// Sets its object on the ground: on the generated terrain's curve or on the
// physics surface below, optionally tilted along the slope, offset and turned
// about the up axis; once, every frame, or on request. Child snaps follow,
// a popup may open, and an object over a gap may hide itself.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class PopupPage;

class TerrainSnap : public FenraEngine::ScriptBehaviour
{
public:
    static constexpr int32_t kProbePhysics = 0;
    static constexpr int32_t kGeneratedTerrain = 1;
    static constexpr float kProbeLift = 10.0f;

#define GAME_TERRAIN_SNAP_FIELDS(FIELD)                                               \
    /* kProbePhysics, kGeneratedTerrain, or any other value to reuse the last hit. */ \
    FIELD(int32_t, mode, 0)                                                           \
    FIELD(bool, snapOnce, false)                                                      \
    FIELD(bool, snapEveryFrame, false)                                                \
    FIELD(bool, hideOverChasm, false)                                                 \
    FIELD(int32_t, variant, 0)                                                        \
    FIELD(bool, alignToSlope, false)                                                  \
    FIELD(bool, keepZ, false)                                                         \
    FIELD(float, heightOffset, 0.0f)                                                  \
    /* In the target's axes when aligned, in world axes otherwise. */                 \
    FIELD(FenraEngine::Vector3, offset, {})                                           \
    /* Degrees about the up axis, after the slope alignment. */                       \
    FIELD(float, angle, 0.0f)                                                         \
    /* Rotated by the snap; the object's own transform when unset. */                 \
    FIELD(FenraEngine::Transform*, target, nullptr)                                   \
    FIELD(orrery::ArrayOf<TerrainSnap*>*, children, nullptr)                          \
    FIELD(PopupPage*, popup, nullptr)                                                 \
    FIELD(bool, marked, false)
    GAME_CONTENT_FIELDS(TerrainSnap, GAME_TERRAIN_SNAP_FIELDS)
    void Construct() { SetContentDefaults(); }
    FenraEngine::Transform* ownTransform;
    SurfaceHit hit;
    bool snapped;

    void OnEnable();
    void Update();
    void OnDestroy();
    void CacheTransforms();
    void Snap();
    // A snap-once object snaps again.
    void ClearSnapped() { snapped = false; }
    void ClearPopup() { popup = nullptr; }

    class Conditions : public orrery::Object
    {
    public:
        static bool Always() { return true; }
        static bool Passes(bool value) { return value; }
    };
};
}
