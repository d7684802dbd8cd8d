#pragma once

// A mesh's blend shapes: named channels of frames, each frame a sparse list
// of per-vertex offsets to positions, normals and tangents.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector3.h"

struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    // The mesh vertex the offsets move.
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One frame: its offsets in the vertex list.
struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    core::string name;
    // CRC-32 of the name.
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    explicit BlendShapeData(MemLabelId label) : vertices(label), shapes(label), channels(label), fullWeights(label) {}

    // Every frame's offsets, frame after frame.
    dynamic_array<BlendShapeVertex> vertices;
    // One per frame.
    dynamic_array<MeshBlendShape> shapes;
    dynamic_array<MeshBlendShapeChannel> channels;
    // The channel weight at which each frame applies fully, parallel to shapes.
    dynamic_array<float> fullWeights;

    void Clear();
    // "" outside the channels.
    const char* GetChannelName(int index) const;
    int FindChannelByNameHash(uint32_t hash) const;
    // Frames inside the vertex list and channels inside the frames.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "BlendShapeData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};
