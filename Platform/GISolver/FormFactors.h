#pragma once

// Form factors by ray casting: each patch casts cosine-weighted rays over its
// hemisphere from points on it; the share of them that first meets the front
// of patch j is its form factor to j, the share that meets nothing is the
// sky it sees. A surface between two patches stops their exchange, and in a
// closed room every ray meets a surface, so each row sums to 1.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/GISolver/Occluders.h"
#include "Platform/GISolver/RadiositySystem.h"

namespace gisolver
{
// The cosine-weighted rays each patch casts over its hemisphere.
inline constexpr int kRaysPerPatch = 512;

// The patch a ray's hit lands on; the patch count or more for a surface of no patch.
using HitPatch = std::function<uint32_t(const RayHit& hit)>;

// Fills data's rows (rowStart, sources, weights) and its skyVisibility from rays against the triangles
// (three corners each), given its positions and normals. Patch i's rays leave from points of its
// rayOrigins[i] (its position when that list is empty).
void CastFormFactors(const std::vector<std::vector<Vector3f>>& rayOrigins, const std::vector<Vector3f>& triangles,
                     const HitPatch& patchOf, RadiosityData& data);
}  // namespace gisolver
