#include "Platform/GISolver/FormFactors.h"

#include <algorithm>
#include <cmath>

namespace gisolver
{
namespace
{
constexpr float kPi = 3.14159265f;
// How far a ray looks before it counts as reaching the sky.
constexpr float kSkyDistance = 1000.0f;
// Rays leave this far in front of their surface.
constexpr float kRayLift = 1e-3f;

// The radical inverse of the index in the base: its digits mirrored behind the point, in [0, 1).
float RadicalInverse(int index, int base)
{
    float inverse = 0.0f, digit = 1.0f / float(base);
    for (; index > 0; index /= base, digit /= float(base))
        inverse += float(index % base) * digit;
    return inverse;
}

// The directions of a patch's rays in its own frame (x and y across it, z along its normal), when the rays
// leave from originCount origins in turn: each origin's rays cross the disc below the hemisphere (equal
// areas of it are equal cosine-weighted solid angles) as a Hammersley set, shifted by the origin's own
// offset so that no two origins repeat one another's directions.
std::vector<Vector3f> RayDirections(int originCount)
{
    const int raysPerOrigin = (kRaysPerPatch + originCount - 1) / originCount;
    std::vector<Vector3f> directions(kRaysPerPatch);
    for (int ray = 0; ray < kRaysPerPatch; ++ray)
    {
        const int from = ray % originCount, k = ray / originCount;
        const float u = std::fmod((float(k) + 0.5f) / float(raysPerOrigin) + RadicalInverse(from + 1, 3), 1.0f);
        const float v = std::fmod(RadicalInverse(k, 2) + RadicalInverse(from + 1, 5), 1.0f);
        const float radius = std::sqrt(u), angle = 2.0f * kPi * v;
        directions[size_t(ray)] = Vector3f(radius * std::cos(angle), radius * std::sin(angle),
                                           std::sqrt(std::max(0.0f, 1.0f - u)));
    }
    return directions;
}
}  // namespace

void CastFormFactors(const std::vector<std::vector<Vector3f>>& rayOrigins, const std::vector<Vector3f>& triangles,
                     const HitPatch& patchOf, RadiosityData& data)
{
    const uint32_t patches = data.PatchCount();
    data.rowStart.assign(1, 0);
    data.sources.clear();
    data.weights.clear();
    data.skyVisibility.clear();
    std::vector<int> hits(patches, 0);
    // The origins take the rays in turn; patches of as many origins share their rays' directions.
    std::vector<Vector3f> directions;
    int directionsOriginCount = 0;
    for (uint32_t i = 0; i < patches; ++i)
    {
        const Vector3f normal = data.normals[i];
        const Vector3f side = std::fabs(normal.x) < 0.9f ? Normalize(Cross(normal, Vector3f(1, 0, 0)))
                                                         : Normalize(Cross(normal, Vector3f(0, 1, 0)));
        const Vector3f other = Cross(normal, side);
        const std::vector<Vector3f>* origins = i < rayOrigins.size() && !rayOrigins[i].empty() ? &rayOrigins[i] : nullptr;
        std::fill(hits.begin(), hits.end(), 0);
        int open = 0;
        const int originCount = origins != nullptr ? int(std::min(origins->size(), size_t(kRaysPerPatch))) : 1;
        if (originCount != directionsOriginCount)
        {
            directions = RayDirections(originCount);
            directionsOriginCount = originCount;
        }
        for (int ray = 0; ray < kRaysPerPatch; ++ray)
        {
            const Vector3f& local = directions[size_t(ray)];
            const Vector3f direction = side * local.x + other * local.y + normal * local.z;
            const Vector3f origin = origins != nullptr ? (*origins)[size_t(ray % originCount)] : data.positions[i];
            const RayHit hit = FirstHit(origin + normal * kRayLift, direction, kSkyDistance, triangles);
            if (hit.triangle < 0)
            {
                ++open;
                continue;
            }
            const uint32_t j = patchOf(hit);
            // The back of a surface sends no light.
            if (j < patches && j != i && Dot(data.normals[j], direction) < 0.0f)
                ++hits[j];
        }
        for (uint32_t j = 0; j < patches; ++j)
            if (hits[j] > 0)
            {
                data.sources.push_back(j);
                data.weights.push_back(float(hits[j]) / float(kRaysPerPatch));
            }
        data.rowStart.push_back(uint32_t(data.sources.size()));
        data.skyVisibility.push_back(float(open) / float(kRaysPerPatch));
    }
}
}  // namespace gisolver
