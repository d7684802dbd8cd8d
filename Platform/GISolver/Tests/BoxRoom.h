#pragma once

// A closed box room of side 4 cut into square patches, every patch facing
// inwards, with form factors between every pair of patches of different
// faces (a convex room: all see each other); the wall at x = 0 is red, the
// rest light grey. Its output texels show the floor's patches.

#include <cmath>

#include "Platform/GISolver/RadiositySystem.h"

namespace gisolver_test
{
inline constexpr int kRoomCells = 6;
inline constexpr float kRoomSide = 4.0f;

struct BoxRoom
{
    gisolver::RadiosityData data;
    std::vector<gisolver::Rgb> albedo;
    // The first floor patch; floor patch (x, z) is floorFirst + z * kRoomCells + x.
    uint32_t floorFirst = 0;
};

inline BoxRoom MakeBoxRoom()
{
    BoxRoom room;
    const float cell = kRoomSide / float(kRoomCells);
    // Each face: its normal and two axes over it.
    struct Face
    {
        Vector3f origin, u, v, normal;
        bool red;
        bool floor;
    };
    const Face faces[6] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, false, true},      // floor
        {{0, kRoomSide, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, false, false}, // ceiling
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, true, false},      // the red wall at x = 0
        {{kRoomSide, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, false, false},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, false, false},
        {{0, 0, kRoomSide}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, false, false},
    };
    std::vector<int> faceOf;
    for (int f = 0; f < 6; ++f)
    {
        if (faces[f].floor)
            room.floorFirst = uint32_t(room.data.positions.size());
        for (int b = 0; b < kRoomCells; ++b)
            for (int a = 0; a < kRoomCells; ++a)
            {
                room.data.positions.push_back(faces[f].origin + faces[f].u * ((float(a) + 0.5f) * cell) +
                                              faces[f].v * ((float(b) + 0.5f) * cell));
                room.data.normals.push_back(faces[f].normal);
                room.albedo.push_back(faces[f].red ? gisolver::Rgb{0.9f, 0.1f, 0.1f} : gisolver::Rgb{0.7f, 0.7f, 0.7f});
                faceOf.push_back(f);
            }
    }
    const uint32_t count = room.data.PatchCount();
    const float area = cell * cell;
    room.data.rowStart.push_back(0);
    for (uint32_t i = 0; i < count; ++i)
    {
        for (uint32_t j = 0; j < count; ++j)
        {
            if (faceOf[i] == faceOf[j])
                continue;
            const Vector3f d = room.data.positions[j] - room.data.positions[i];
            const float r2 = Dot(d, d);
            const Vector3f dir = d / std::sqrt(r2);
            const float cosI = Dot(room.data.normals[i], dir), cosJ = -Dot(room.data.normals[j], dir);
            if (cosI <= 0.0f || cosJ <= 0.0f)
                continue;
            room.data.sources.push_back(j);
            room.data.weights.push_back(cosI * cosJ * area / (3.14159265f * r2 + area));
        }
        room.data.rowStart.push_back(uint32_t(room.data.sources.size()));
    }
    room.data.outputWidth = kRoomCells;
    room.data.outputHeight = kRoomCells;
    for (int t = 0; t < kRoomCells * kRoomCells; ++t)
        room.data.texelPatches.push_back(int32_t(room.floorFirst) + t);
    return room;
}
}  // namespace gisolver_test
