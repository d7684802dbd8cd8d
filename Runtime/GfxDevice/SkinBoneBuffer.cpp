#include "Runtime/GfxDevice/SkinBoneBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
constexpr uint32_t kBoneMatrixSize = 64;
}

GfxBuffer* UpdateSkinBoneBuffer(SkinBoneBuffer& holder, uint32_t boneCount)
{
    if (holder.buffer != nullptr && holder.boneCount == boneCount)
        return holder.buffer;
    GfxDevice& device = GetGfxDevice();
    ReleaseSkinBoneBuffer(holder);
    // Buffer ids come from the device that runs on the render thread.
    GfxDevice& idSource = IsRealGfxDeviceCreated() ? GetRealGfxDevice() : device;
    const GfxBufferDesc desc = {boneCount * kBoneMatrixSize, kGfxBufferUsageDynamic, kBoneMatrixSize,
                                idSource.AllocateBufferID(), kGfxBufferTargetStructured};
    holder.buffer = device.CreateBuffer(desc, nullptr, 0);
    holder.boneCount = boneCount;
    return holder.buffer;
}

void ReleaseSkinBoneBuffer(SkinBoneBuffer& holder)
{
    if (holder.buffer != nullptr)
        GetGfxDevice().DeleteBuffer(holder.buffer);
    holder.buffer = nullptr;
}
