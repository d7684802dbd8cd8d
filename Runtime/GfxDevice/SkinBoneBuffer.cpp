/*
 * Keeps a structured buffer sized to the bone count and passes it with the bone data to the
 * current device. An update reuses the buffer while the count is unchanged; otherwise the old one
 * is released before a new one is created.
 */
#include "Runtime/GfxDevice/SkinBoneBuffer.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"

namespace
{
constexpr uint32_t kBoneMatrixSize = 64;

void ReplaceBoneBuffer(SkinBoneBuffer& holder, uint32_t boneCount)
{
    GfxDevice& device = GetGfxDevice();
    ReleaseSkinBoneBuffer(holder);
    // Buffer ids come from the device that runs on the render thread.
    GfxDevice& idSource = IsRealGfxDeviceCreated() ? GetRealGfxDevice() : device;
    // For 30 bones this asks for 30 * 64 = 1920 bytes.
    const GfxBufferDesc desc = {boneCount * kBoneMatrixSize, kGfxBufferUsageDynamic, kBoneMatrixSize,
                                idSource.AllocateBufferID(), kGfxBufferTargetStructured};
    holder.buffer = device.CreateBuffer(desc, nullptr, 0);
    holder.boneCount = boneCount;
}
} // namespace

void UpdateSkinBoneBuffer(SkinBoneBuffer& holder, GPUSkinBoneData* data)
{
    if (data == nullptr)
        return;
    const uint32_t boneCount = uint32_t(std::max(data->boneCount, 0));
    if (holder.buffer == nullptr || holder.boneCount != boneCount)
        ReplaceBoneBuffer(holder, boneCount);
    GetGfxDevice().UpdateSkinBonePoses(holder.buffer, data);
}

void ReleaseSkinBoneBuffer(SkinBoneBuffer& holder)
{
    if (holder.buffer != nullptr)
        GetGfxDevice().DeleteBuffer(holder.buffer);
    // boneCount keeps its old value; the null buffer is enough to make the next update create a
    // new one.
    holder.buffer = nullptr;
}
