/*
 * Holds the lookups, the range check and the serialization of a mesh's blend shapes. Channels
 * point into the frame list and frames point into the shared vertex list, both by first index and
 * count, and IsConsistent checks those two links. The Transfer templates are defined here and
 * instantiated at the end for a fixed set of transfer types.
 */
#include "Runtime/Graphics/Mesh/BlendShapeData.h"

#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

void BlendShapeData::Clear()
{
    vertices.clear_dealloc();
    shapes.clear_dealloc();
    channels.clear_dealloc();
    fullWeights.clear_dealloc();
}

const char* BlendShapeData::GetChannelName(int index) const
{
    return index >= 0 && size_t(index) < channels.size() ? channels[size_t(index)].name.c_str() : "";
}

int BlendShapeData::FindChannelByNameHash(uint32_t hash) const
{
    // A linear search; when two channels share a hash, the one with the lower index wins.
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return int(i);
    return -1;
}

bool BlendShapeData::IsConsistent() const
{
    // The sum is taken in 64 bits, because firstVertex 0xFFFFFFFF plus 2 would wrap to 1 in 32
    // bits and pass.
    for (const MeshBlendShape& shape : shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > vertices.size())
            return false;
    // Negative values are refused before the casts, which would turn them into huge numbers. A
    // channel with frameIndex 2 and frameCount 3 needs at least 5 shapes.
    for (const MeshBlendShapeChannel& channel : channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            uint64_t(channel.frameIndex) + uint64_t(channel.frameCount) > shapes.size())
            return false;
    // Missing full weights are accepted as a whole, but a partial list is not, since it runs
    // parallel to shapes.
    return fullWeights.size() == shapes.size() || fullWeights.empty();
}

template<typename TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template<typename TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    // The flag sits on the second bool, so the two are transferred together before the alignment.
    transfer.Transfer(hasTangents, "hasTangents", kAlignBytesFlag);
}

template<typename TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template<typename TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices", kAlignBytesFlag);
    transfer.Transfer(shapes, "shapes", kAlignBytesFlag);
    transfer.Transfer(channels, "channels", kAlignBytesFlag);
    transfer.Transfer(fullWeights, "fullWeights", kAlignBytesFlag);
}

// The template bodies are visible in this file alone, so a further transfer type needs its own
// line here to link.
#define FENRA_INSTANTIATE_BLEND_SHAPE_TRANSFERS(Type)      \
    template void Type::Transfer(StreamReadTransfer&);     \
    template void Type::Transfer(StreamWriteTransfer&);    \
    template void Type::Transfer(ConvertingReadTransfer&); \
    template void Type::Transfer(TypeTreeBuildTransfer&);  \
    template void Type::Transfer(PPtrRemapTransfer&);
FENRA_INSTANTIATE_BLEND_SHAPE_TRANSFERS(BlendShapeData)
