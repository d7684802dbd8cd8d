#pragma once

// The scene's light probes as the render code reads them: probe positions,
// the hull rays of the probes on the convex hull, and the cells that divide
// space between and around them. Inner cells are tetrahedra; outer cells are
// hull triangles extruded along their probes' hull rays. FindLightProbeCell
// walks from a hint cell to the one holding a point and gives its weights.

#include <cstdint>

#include "Runtime/Math/Vector3.h"

// One cell, 20 words.
struct LightProbeCell
{
    // Probe indices; an outer cell has three, then -1 (its extrusion solves a
    // cubic) or another negative value (a quadratic).
    int32_t indices[4];
    // The cell across the face opposite each weight; -1 for none.
    int32_t neighbours[4];
    // Inner cell: the column-major matrix taking (p - position[i3]) to the
    // first three weights. Outer cell: the matrix M of the extrusion
    // polynomial's coefficients, (a, b, c) = M p + offset.
    float matrix[9];
    float offset[3];

    bool IsOuter() const { return indices[3] < 0; }

    static constexpr uint64_t kMinimumStoredSize = 80;
    static const char* GetTypeString() { return "LightProbeCell"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kIndexNames[4] = {"i0", "i1", "i2", "i3"};
        static constexpr const char* kNeighbourNames[4] = {"n0", "n1", "n2", "n3"};
        static constexpr const char* kMatrixNames[9] = {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8"};
        static constexpr const char* kOffsetNames[3] = {"o0", "o1", "o2"};
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(indices[k], kIndexNames[k]);
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(neighbours[k], kNeighbourNames[k]);
        for (int k = 0; k < 9; ++k)
            transfer.Transfer(matrix[k], kMatrixNames[k]);
        for (int k = 0; k < 3; ++k)
            transfer.Transfer(offset[k], kOffsetNames[k]);
    }
};
static_assert(sizeof(LightProbeCell) == 20 * 4);

// The baked shadow-mask values of up to four lights at one probe.
struct LightProbeOcclusion
{
    int32_t lightIds[4];
    float occlusion[4];
    // The shadow-mask channel of each light, -1 for none.
    int8_t channels[4];

    static constexpr uint64_t kMinimumStoredSize = 36;
    static const char* GetTypeString() { return "LightProbeOcclusion"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kLightNames[4] = {"m_ProbeOcclusionLightIndex[0]", "m_ProbeOcclusionLightIndex[1]",
                                                       "m_ProbeOcclusionLightIndex[2]", "m_ProbeOcclusionLightIndex[3]"};
        static constexpr const char* kValueNames[4] = {"m_Occlusion[0]", "m_Occlusion[1]", "m_Occlusion[2]",
                                                       "m_Occlusion[3]"};
        static constexpr const char* kChannelNames[4] = {"m_OcclusionMaskChannel[0]", "m_OcclusionMaskChannel[1]",
                                                         "m_OcclusionMaskChannel[2]", "m_OcclusionMaskChannel[3]"};
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(lightIds[k], kLightNames[k]);
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(occlusion[k], kValueNames[k]);
        for (int k = 0; k < 4; ++k)
            transfer.Transfer(channels[k], kChannelNames[k]);
    }
};

// A probe set's geometry; the arrays belong to the probes' owner.
struct LightProbeGeometry
{
    const Vector3f* positions = nullptr;
    const Vector3f* hullRays = nullptr;
    int32_t probeCount = 0;
    const LightProbeCell* cells = nullptr;
    int32_t cellCount = 0;
};

// The walk of FindLightProbeCell from a valid start cell.
void WalkLightProbeCells(const LightProbeGeometry& probes, const Vector3f& p, int32_t& hint, float weights[4],
                         float& t);

// The cell of p, written through hint (a hint outside the cells starts at
// cell 0), with its four weights and, for an outer cell, the extrusion
// parameter t. A walk that oscillates between two cells stops at the
// current one; no cells leave the hint at -1 with zero weights. The hint's
// own inner cell is tried first, inline: an object that stays in its cell
// costs one matrix product.
inline void FindLightProbeCell(const LightProbeGeometry& probes, const Vector3f& p, int32_t& hint, float weights[4],
                               float& t)
{
    if (hint >= 0 && hint < probes.cellCount && probes.cells != nullptr)
    {
        const LightProbeCell& cell = probes.cells[hint];
        if (!cell.IsOuter())
        {
            const Vector3f& origin = probes.positions[cell.indices[3]];
            const float dx = p.x - origin.x, dy = p.y - origin.y, dz = p.z - origin.z;
            const float* m = cell.matrix;
            const float w0 = m[0] * dx + m[3] * dy + m[6] * dz;
            const float w1 = m[1] * dx + m[4] * dy + m[7] * dz;
            const float w2 = m[2] * dx + m[5] * dy + m[8] * dz;
            const float w3 = 1.0f - w0 - w1 - w2;
            if (w0 >= 0.0f && w1 >= 0.0f && w2 >= 0.0f && w3 >= 0.0f)
            {
                weights[0] = w0;
                weights[1] = w1;
                weights[2] = w2;
                weights[3] = w3;
                t = 0.0f;
                return;
            }
        }
    }
    WalkLightProbeCells(probes, p, hint, weights, t);
}

// The barycentric weights of p in the triangle (a, b, c), projected onto its plane.
void TriangleBarycentric(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                         float weights[3]);
