#pragma once

// The lossy stored form of a mesh's geometry: positions, uvs, normals,
// tangents, colours, bone weights and indices in packed bit vectors whose bit
// counts come from the mesh's compression level.

#include <cstdint>

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class Mesh;

// Bits of positions, normals and tangents, uvs and colours.
struct MeshCompressionBits
{
    int position;
    int normal;
    int uv;
    int color;
};

// Per compression level 1 to 3 (level 0 is not compressed).
inline constexpr MeshCompressionBits kMeshCompressionBitCounts[4] = {
    {0, 0, 0, 0}, {20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices;
    // Every uv set one after another, vertex by vertex.
    PackedBitVectorFloat m_UV;
    // x and y of each normal and tangent; the signs of z (and of the tangent's w) apart.
    PackedBitVectorFloat m_Normals;
    PackedBitVectorFloat m_Tangents;
    // Weights in 31sts, as many per vertex as it needs.
    PackedBitVectorInt m_Weights;
    PackedBitVectorInt m_NormalSigns;
    PackedBitVectorInt m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_BoneIndices;
    // The index buffer as 16-bit words.
    PackedBitVectorInt m_Triangles;
    // A nibble per uv set k at bits 4k: bit 2 present, bits 0-1 the dimension - 1.
    uint32_t m_UVInfo = 0;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

void CompressMesh(CompressedMesh& out, const Mesh& mesh, const MeshCompressionBits& bits);
// The counts agree with each other, none claims more than 2^24 items and every vector holds its items.
bool IsCompressedMeshValid(const CompressedMesh& compressed);
// Rebuilds the mesh's index buffer, vertex data and skin; false ("Corrupt
// compressed mesh", logged) leaves them as they were.
bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
