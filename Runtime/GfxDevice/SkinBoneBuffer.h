#pragma once

// The device buffer that holds a skinned renderer's bone matrices for
// skinning on the GPU: 64 bytes a bone, replaced whenever the bone count changes.

#include <cstdint>

class GfxBuffer;

struct SkinBoneBuffer
{
    uint32_t boneCount = 0;
    GfxBuffer* buffer = nullptr;
};

// Makes sure the holder has a buffer of boneCount matrices (a new one when the
// count changed) and returns it for the device's UpdateSkinBonePoses.
GfxBuffer* UpdateSkinBoneBuffer(SkinBoneBuffer& holder, uint32_t boneCount);
// Deletes the buffer, if any.
void ReleaseSkinBoneBuffer(SkinBoneBuffer& holder);
