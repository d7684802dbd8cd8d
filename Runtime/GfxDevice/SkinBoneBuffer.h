#pragma once

// The device buffer that holds a skinned renderer's bone matrices for
// skinning on the GPU: 64 bytes a bone, replaced whenever the bone count changes.

#include <cstdint>

class GfxBuffer;
struct GPUSkinBoneData;

struct SkinBoneBuffer
{
    uint32_t boneCount = 0;
    GfxBuffer* buffer = nullptr;
};

// Makes sure the holder has a buffer of the data's bone count (a new one when
// the count changed) and hands both to the device's UpdateSkinBonePoses, which
// uploads the poses and releases the data. Null data does nothing.
void UpdateSkinBoneBuffer(SkinBoneBuffer& holder, GPUSkinBoneData* data);
// Deletes the buffer, if any.
void ReleaseSkinBoneBuffer(SkinBoneBuffer& holder);
