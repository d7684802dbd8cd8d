#pragma once

// A closed box room of side 4 cut into square patches, every patch facing
// inwards, its six faces the triangles that block light, and the form
// factors cast by the kit's rays (FormFactors.h); the wall at x = 0 is red,
// the rest light grey. Its output texels show the floor's patches.

#include <algorithm>
#include <cmath>

#include "Platform/GISolver/FormFactors.h"
#include "Platform/GISolver/RadiositySystem.h"

namespace gisolver_test
{
inline constexpr int kRoomCells = 6;
inline constexpr float kRoomSide = 4.0f;
// The rays of a patch leave from a grid of this many points a side over it.
inline constexpr int kRoomRayOriginsPerSide = 4;

struct BoxRoom
{
    gisolver::RadiosityData data;
    std::vector<gisolver::Rgb> albedo;
    // The first floor patch; floor patch (x, z) is floorFirst + z * kRoomCells + x.
    uint32_t floorFirst = 0;
    // The first ceiling patch, laid out as the floor's.
    uint32_t ceilingFirst = 0;
};

inline BoxRoom MakeBoxRoom()
{
    BoxRoom room;
    const float cell = kRoomSide / float(kRoomCells);
    // Each face: its corner, two axes over it and its inward normal.
    struct Face
    {
        Vector3f origin, u, v, normal;
        bool red;
    };
    const Face faces[6] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, false},          // floor
        {{0, kRoomSide, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, false}, // ceiling
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, true},           // the red wall at x = 0
        {{kRoomSide, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, false},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {{0, 0, kRoomSide}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, false},
    };
    room.floorFirst = 0;
    room.ceilingFirst = uint32_t(kRoomCells * kRoomCells);
    std::vector<std::vector<Vector3f>> rayOrigins;
    for (const Face& face : faces)
    {
        const Vector3f far = face.origin + face.u * kRoomSide + face.v * kRoomSide;
        for (const Vector3f& corner : {face.origin, face.origin + face.u * kRoomSide, far, face.origin, far,
                                       face.origin + face.v * kRoomSide})
            room.data.occluders.push_back(corner);
        for (int b = 0; b < kRoomCells; ++b)
            for (int a = 0; a < kRoomCells; ++a)
            {
                room.data.positions.push_back(face.origin + face.u * ((float(a) + 0.5f) * cell) +
                                              face.v * ((float(b) + 0.5f) * cell));
                room.data.normals.push_back(face.normal);
                room.albedo.push_back(face.red ? gisolver::Rgb{0.9f, 0.1f, 0.1f} : gisolver::Rgb{0.7f, 0.7f, 0.7f});
                std::vector<Vector3f>& origins = rayOrigins.emplace_back();
                for (int q = 0; q < kRoomRayOriginsPerSide; ++q)
                    for (int p = 0; p < kRoomRayOriginsPerSide; ++p)
                        origins.push_back(face.origin +
                                          face.u * ((float(a) + (float(p) + 0.5f) / kRoomRayOriginsPerSide) * cell) +
                                          face.v * ((float(b) + (float(q) + 0.5f) / kRoomRayOriginsPerSide) * cell));
            }
    }
    // A hit shows the patch of its face's cell under it.
    const auto patchOf = [&](const gisolver::RayHit& hit) {
        const int f = hit.triangle / 2;
        const Vector3f local = hit.point - faces[f].origin;
        const int a = std::clamp(int(Dot(local, faces[f].u) / cell), 0, kRoomCells - 1);
        const int b = std::clamp(int(Dot(local, faces[f].v) / cell), 0, kRoomCells - 1);
        return uint32_t((f * kRoomCells + b) * kRoomCells + a);
    };
    gisolver::CastFormFactors(rayOrigins, room.data.occluders, patchOf, room.data);
    room.data.outputWidth = kRoomCells;
    room.data.outputHeight = kRoomCells;
    for (int t = 0; t < kRoomCells * kRoomCells; ++t)
        room.data.texelPatches.push_back(int32_t(room.floorFirst) + t);
    return room;
}
}  // namespace gisolver_test
