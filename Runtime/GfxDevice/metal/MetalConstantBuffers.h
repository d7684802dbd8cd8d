#pragma once

// The Metal device's constant buffers: CPU-written blocks in the shared
// scratch buffer, one block per group of buffers. A block the GPU may read
// (bound) is never written in place: a change copies it to a new place first.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class MetalScratchBuffer;

// 0 compute, 1 vertex, 2 fragment.
using MetalBindBufferFunction = void (*)(void* binder, int stage, MTLBuffer* buffer, uint32_t offset, int index);

enum MetalConstantGroupState
{
    kMetalGroupUnused = 0,
    kMetalGroupLayoutPending = 1,
    kMetalGroupWritten = 2,
    kMetalGroupBound = 3,
    kMetalGroupRebind = 4,
};

struct ConstantBufferBinding
{
    // Byte size in the high 32 bits, name id in the low 32 bits.
    uint64_t key;
    int32_t group;
    int32_t size;
    // Inside the group block, a multiple of 64.
    int32_t offset;
    // The Metal buffer index per stage 0..5, -1 where the stage does not use the buffer.
    int32_t bindIndex[6];
};

class MetalConstantBufferManager
{
public:
    static constexpr int kGroupCount = 3;
    static constexpr uint32_t kFrameBlockSize = 262144;

    struct Group
    {
        MetalBufferSlice slice;
        uint32_t cursor = 0;
        uint32_t blockSize = 0;
        int32_t state = kMetalGroupUnused;
    };

    MetalConstantBufferManager();
    void SetScratchBuffer(MetalScratchBuffer* scratch) { m_Scratch = scratch; }

    void FrameStart();
    void ResetBindings();
    // kind: the constant buffer's kind in its program's parameters (1 per-instance).
    void AddBinding(uint64_t key, int size, int kind, int stage, int bindIndex);
    int Find(uint64_t key) const;
    // Gives the binding a new size (its key's high half too); its group is laid out again.
    void Resize(int binding, int size);
    void LayoutGroup(int group);
    // False when the bytes did not change, the group is unused or the range lies outside the buffer.
    bool Write(int binding, uint32_t byteOffset, const void* data, uint32_t length);
    void NewVersion(int group);
    // Binds the written and to-rebind groups' buffers to every stage that uses them.
    void BindAll(MetalBindBufferFunction bind, void* binder);
    // Only the per-draw group.
    void BindPerDraw(MetalBindBufferFunction bind, void* binder);
    // Copies of the groups' current blocks (empty for groups not written or bound), and
    // their return into the groups whose new layout has the same block size.
    using SavedBlocks = dynamic_array<uint8_t>[kGroupCount];
    void SaveBlocks(SavedBlocks& saved) const;
    void RestoreBlocks(const SavedBlocks& saved);
    void MarkRebind();
    void OnCommit();

    const Group& GetGroup(int group) const { return m_Groups[group]; }
    const ConstantBufferBinding& GetBinding(int binding) const { return m_Bindings[binding]; }
    int GetBindingCount() const { return static_cast<int>(m_Bindings.size()); }
    int GetDrawCallInfoIndex() const { return m_DrawCallInfoIndex; }
    int GetStereoGlobalsIndex() const { return m_StereoGlobalsIndex; }
    int GetStereoEyeIndexIndex() const { return m_StereoEyeIndexIndex; }
    // The address the binding's bytes live at now.
    uint8_t* GetBindingData(int binding) const;

private:
    bool EnsureSpace(int group);
    void BindBinding(const ConstantBufferBinding& binding, MetalBindBufferFunction bind, void* binder) const;

    Group m_Groups[kGroupCount];
    dynamic_array<ConstantBufferBinding> m_Bindings;
    int m_DrawCallInfoIndex = -1;
    int m_StereoGlobalsIndex = -1;
    int m_StereoEyeIndexIndex = -1;
    MetalScratchBuffer* m_Scratch = nullptr;
};
