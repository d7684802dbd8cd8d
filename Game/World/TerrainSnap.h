#pragma once

// Sets its object on the ground: on the generated terrain's curve or on the
// physics surface below, optionally tilted along the slope, offset and turned
// about the up axis; once, every frame, or on request. Child snaps follow,
// a popup may open, and an object over a gap may hide itself.

#include <cstdint>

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

    // kProbePhysics, kGeneratedTerrain, or any other value to reuse the last hit.
    int32_t mode;
    bool snapOnce;
    bool snapEveryFrame;
    bool hideOverChasm;
    int32_t variant;
    bool alignToSlope;
    bool keepZ;
    float heightOffset;
    // In the target's axes when aligned, in world axes otherwise.
    FenraEngine::Vector3 offset;
    // Degrees about the up axis, after the slope alignment.
    float angle;
    // Rotated by the snap; the object's own transform when unset.
    FenraEngine::Transform* target;
    orrery::ArrayOf<TerrainSnap*>* children;
    PopupPage* popup;
    FenraEngine::Transform* ownTransform;
    SurfaceHit hit;
    bool snapped;
    bool marked;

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
