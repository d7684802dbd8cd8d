#pragma once

// Fixed texts of the object silhouettes, moving grind points, mesh impact animation and small world helpers.

namespace Game::world_helper_texts
{
inline constexpr const char* kSettledSoundLine = "Moving grind point settled: posting ";
inline constexpr const char* kNoSourceMesh = "MeshAnimator: no source mesh to deform";
inline constexpr const char* kAnimationRoutine = "AnimateImpact";
inline constexpr const char* kNoSilhouetteMesh = "ObjectSilhouette: no mesh to cast a silhouette from";
}
