#pragma once

// The records of transform-feedback GPU skinning that pass through the device
// interface: the pose buffer that holds a skinned mesh's bone matrices on the
// GPU, and one skinning request.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Bone matrices on the GPU. Devices and the threaded client derive their own;
// every one answers its bone capacity through the shared getter.
struct GPUSkinPoseBuffer
{
    virtual int GetBoneCapacity() const { return m_BoneCapacity; }
    virtual ~GPUSkinPoseBuffer() = default;

protected:
    int32_t m_BoneCapacity = 0;
};

// Channel bits of a request's mask.
enum : uint32_t
{
    kGPUSkinningPosition = 1u << 0,
    kGPUSkinningNormal = 1u << 1,
    kGPUSkinningTangent = 1u << 7,
};

// A channel offset of a request that stands for the packed layout: position
// at 0, then the normal, then the tangent, as the mask has them.
inline constexpr uint8_t kGPUSkinningPackedOffset = 0xFF;

// Skins vertexCount vertices of the source stream by the pose buffer's bones
// into the destination buffer, which gets the source stream's layout (its
// stride and channel offsets; the bytes of other channels are copied). The
// skin stream holds per vertex the weights (floats) and then the bone indices
// (32-bit unsigned), one index and no weight with one bone per vertex.
// Requests queue until one marks the last of a batch.
struct GPUSkinningRequest
{
    VertexStreamSource source;
    GfxBuffer* skinStream;
    GPUSkinPoseBuffer* poseBuffer;
    GfxBuffer* destination;
    uint32_t vertexCount;
    // 1, 2 or 4.
    uint32_t bonesPerVertex;
    uint32_t channelMask;
    bool lastOfBatch;
    // Byte offsets in the source stream's vertex.
    uint8_t positionOffset = kGPUSkinningPackedOffset;
    uint8_t normalOffset = kGPUSkinningPackedOffset;
    uint8_t tangentOffset = kGPUSkinningPackedOffset;
};
