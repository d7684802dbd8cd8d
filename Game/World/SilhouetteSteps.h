#pragma once

// The steps the silhouette components share: their child copy on the
// silhouette layer, the quality tier's switch, the light's length factor and
// skew, the pose check and the ground sample that the copies are laid onto.

#include <cstdint>

#include "Game/World/SurfaceHit.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// Where a silhouette's ground point comes from.
enum class SilhouetteAnchor : int32_t
{
    // The ground hit the owner keeps (the parent mesh sprite's, or the component's own).
    ParentHit = 0,
    SpriteBottom = 1,
    // The bottom at the height the object rested at, so that a jump leaves the point where it was.
    RestingBottom = 2,
    TerrainBelow = 3,
};

namespace silhouette_steps
{
inline constexpr int32_t kSilhouetteLayer = 21;

// A child of the transform named after its object with the silhouette suffix, on the silhouette layer, at
// the object's origin with no rotation of its own.
FenraEngine::GameObject* MakeCopyObject(FenraEngine::GameObject* owner, FenraEngine::Transform* ownerTransform);
// Whether a copy shows for an object enabled at this depth.
bool ShowsAtDepth(float z);
// Registers the component with the quality tier and hides a disabled component's copy; true when the
// current profile lets silhouettes show, else the component is disabled. No tier: shown.
bool StartWithQualityTier(FenraEngine::Behaviour* component, FenraEngine::GameObject* copy);
// Drops the component from the quality tier, when there still is one.
void LeaveQualityTier(FenraEngine::Behaviour* component);
// The band depth and slope of the terrain strips, scaled.
void ReadTerrainBand(float depthScale, float depthSlopeScale, float* bandDepth, float* bandSlope);

// Takes the silhouette settings' light; true when it differs from the last values (which it then updates).
bool ReadLight(float lengthScale, float* lengthFactor, float* skew, float* lastLengthFactor, float* lastSkew);
// True (and the last pose updated) when the pose differs from the last one by the engine's equality.
bool PoseChanged(FenraEngine::Transform* transform, FenraEngine::Vector3* position, FenraEngine::Quaternion* rotation,
                 FenraEngine::Vector3* lastPosition, FenraEngine::Quaternion* lastRotation);
// The sample that the surface follows: the owner's hit, or the terrain's surface under the position.
SurfaceHit SampleFor(int32_t anchor, const SurfaceHit& ownerHit, FenraEngine::Vector3 position);
// Moves the surface onto the sample by the anchor (height: the sprite's height) and turns its directions
// towards the sample's, at once or eased at the smoothing rate.
void FollowSample(SurfaceHit* surface, const SurfaceHit& sample, int32_t anchor, FenraEngine::Transform* transform,
                  float height, float restHeight, bool smoothSurface, float smoothingRate);
}
}
