#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"

#include <cstring>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
uint64_t SpecialKey(const char* name, uint32_t size)
{
    return MakeConstantBufferKey(FastPropertyName::GetID(name), size);
}

uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}
}

MetalConstantBufferManager::MetalConstantBufferManager() : m_Bindings(kMemGfxDevice)
{
}

void MetalConstantBufferManager::FrameStart()
{
    Group& first = m_Groups[0];
    if (m_Scratch != nullptr)
        m_Scratch->Allocate(kFrameBlockSize, &first.slice, 64);
    first.cursor = 0;
    first.blockSize = 0;
    for (int group = 1; group < kGroupCount; ++group)
    {
        m_Groups[group].cursor += m_Groups[group].blockSize;
        m_Groups[group].blockSize = 0;
    }
    ResetBindings();
}

void MetalConstantBufferManager::ResetBindings()
{
    m_Bindings.clear();
    for (Group& group : m_Groups)
    {
        // A bound block may still be read by the GPU: the next layout starts after it.
        if (group.state == kMetalGroupBound || group.state == kMetalGroupRebind)
        {
            group.cursor += group.blockSize;
            group.blockSize = 0;
        }
        group.state = kMetalGroupUnused;
    }
    m_DrawCallInfoIndex = m_StereoGlobalsIndex = m_StereoEyeIndexIndex = -1;
}

void MetalConstantBufferManager::AddBinding(uint64_t key, int size, int kind, int stage, int bindIndex)
{
    if (stage < 0 || stage >= 6)
        return;
    const int existing = Find(key);
    if (existing >= 0)
    {
        m_Bindings[existing].bindIndex[stage] = bindIndex;
        return;
    }
    const bool isDrawCallInfo = key == SpecialKey("FenraDrawCallInfo", 16);
    const bool isStereoEyeIndex = key == SpecialKey("FenraStereoEyeIndex", 16);
    const int group = kind == 1 ? 1 : (isDrawCallInfo || isStereoEyeIndex) ? 2 : 0;
    const int index = static_cast<int>(m_Bindings.size());
    if (isDrawCallInfo)
        m_DrawCallInfoIndex = index;
    else if (isStereoEyeIndex)
        m_StereoEyeIndexIndex = index;
    else if (key == SpecialKey("FenraStereoGlobals", 1088))
        m_StereoGlobalsIndex = index;
    ConstantBufferBinding binding = {key, group, size, 0, {-1, -1, -1, -1, -1, -1}};
    binding.bindIndex[stage] = bindIndex;
    m_Bindings.push_back(binding);
    m_Groups[group].state = kMetalGroupLayoutPending;
}

int MetalConstantBufferManager::Find(uint64_t key) const
{
    for (size_t i = 0; i < m_Bindings.size(); ++i)
        if (m_Bindings[i].key == key)
            return static_cast<int>(i);
    return -1;
}

void MetalConstantBufferManager::Resize(int binding, int size)
{
    ConstantBufferBinding& record = m_Bindings[binding];
    record.size = size;
    record.key = (record.key & 0xFFFFFFFFu) | uint64_t(static_cast<uint32_t>(size)) << 32;
    m_Groups[record.group].state = kMetalGroupLayoutPending;
}

void MetalConstantBufferManager::LayoutGroup(int group)
{
    uint32_t total = 0;
    for (ConstantBufferBinding& binding : m_Bindings)
    {
        if (binding.group != group)
            continue;
        binding.offset = static_cast<int32_t>(total);
        total = RoundUp(total + static_cast<uint32_t>(binding.size), 64);
    }
    m_Groups[group].blockSize = total;
    EnsureSpace(group);
    m_Groups[group].state = kMetalGroupWritten;
}

bool MetalConstantBufferManager::EnsureSpace(int group)
{
    Group& record = m_Groups[group];
    if (record.slice.contents != nullptr && record.slice.size >= uint64_t(record.cursor) + record.blockSize)
        return true;
    // Never less than one frame block, so that an empty group still has memory.
    const uint32_t size = RoundUp(record.blockSize > 0 ? record.blockSize : 1, kFrameBlockSize);
    record.cursor = 0;
    return m_Scratch != nullptr && m_Scratch->Allocate(size, &record.slice, 64) != nullptr;
}

uint8_t* MetalConstantBufferManager::GetBindingData(int binding) const
{
    const ConstantBufferBinding& record = m_Bindings[binding];
    const Group& group = m_Groups[record.group];
    if (group.slice.contents == nullptr)
        return nullptr;
    return group.slice.contents + group.slice.offset + group.cursor + record.offset;
}

bool MetalConstantBufferManager::Write(int binding, uint32_t byteOffset, const void* data, uint32_t length)
{
    if (binding < 0 || binding >= GetBindingCount() || data == nullptr)
        return false;
    const ConstantBufferBinding& record = m_Bindings[binding];
    // A write past the buffer's end would reach the next buffer of the block.
    if (uint64_t(byteOffset) + length > static_cast<uint64_t>(record.size))
        return false;
    Group& group = m_Groups[record.group];
    if (group.state == kMetalGroupUnused)
        return false;
    if (group.state == kMetalGroupLayoutPending)
        LayoutGroup(record.group);
    uint8_t* destination = GetBindingData(binding);
    if (destination == nullptr)
        return false;
    destination += byteOffset;
    if (group.state == kMetalGroupBound || group.state == kMetalGroupRebind)
    {
        if (length <= 64 && std::memcmp(destination, data, length) == 0)
            return false;
        NewVersion(record.group);
        destination = GetBindingData(binding);
        if (destination == nullptr)
            return false;
        destination += byteOffset;
    }
    std::memcpy(destination, data, length);
    return true;
}

void MetalConstantBufferManager::SaveBlocks(SavedBlocks& saved) const
{
    for (int group = 0; group < kGroupCount; ++group)
    {
        const Group& record = m_Groups[group];
        saved[group].clear();
        if (record.state < kMetalGroupWritten || record.slice.contents == nullptr || record.blockSize == 0)
            continue;
        const uint8_t* block = record.slice.contents + record.slice.offset + record.cursor;
        saved[group].assign(block, block + record.blockSize);
    }
}

void MetalConstantBufferManager::RestoreBlocks(const SavedBlocks& saved)
{
    for (int group = 0; group < kGroupCount; ++group)
    {
        Group& record = m_Groups[group];
        if (saved[group].empty() || record.state == kMetalGroupUnused)
            continue;
        if (record.state == kMetalGroupLayoutPending)
            LayoutGroup(group);
        if (record.blockSize != saved[group].size())
            continue;
        if (record.state == kMetalGroupBound || record.state == kMetalGroupRebind)
            NewVersion(group);
        if (record.slice.contents == nullptr)
            continue;
        std::memcpy(record.slice.contents + record.slice.offset + record.cursor, saved[group].data(), record.blockSize);
        record.state = kMetalGroupWritten;
    }
}

void MetalConstantBufferManager::NewVersion(int group)
{
    Group& record = m_Groups[group];
    const uint8_t* previous =
        record.slice.contents != nullptr ? record.slice.contents + record.slice.offset + record.cursor : nullptr;
    record.cursor += record.blockSize;
    if (!EnsureSpace(group))
        return;
    uint8_t* current = record.slice.contents + record.slice.offset + record.cursor;
    if (previous != nullptr && previous != current)
        std::memmove(current, previous, record.blockSize);
    record.state = kMetalGroupWritten;
}

void MetalConstantBufferManager::BindBinding(const ConstantBufferBinding& binding, MetalBindBufferFunction bind,
                                             void* binder) const
{
    const Group& group = m_Groups[binding.group];
    const uint32_t offset = group.slice.offset + group.cursor + static_cast<uint32_t>(binding.offset);
    for (int stage = 0; stage < 6; ++stage)
        if (binding.bindIndex[stage] >= 0)
            bind(binder, stage, group.slice.buffer.get(), offset, binding.bindIndex[stage]);
}

void MetalConstantBufferManager::BindAll(MetalBindBufferFunction bind, void* binder)
{
    // A group declared but never written still gets its memory, so that the draw reads a bound block.
    for (int group = 0; group < kGroupCount; ++group)
        if (m_Groups[group].state == kMetalGroupLayoutPending)
            LayoutGroup(group);
    for (const ConstantBufferBinding& binding : m_Bindings)
    {
        const int32_t state = m_Groups[binding.group].state;
        if (state == kMetalGroupWritten || state == kMetalGroupRebind)
            BindBinding(binding, bind, binder);
    }
    for (Group& group : m_Groups)
        if (group.state != kMetalGroupUnused && group.state != kMetalGroupBound)
            group.state = kMetalGroupBound;
}

void MetalConstantBufferManager::BindPerDraw(MetalBindBufferFunction bind, void* binder)
{
    Group& group = m_Groups[2];
    if (group.state == kMetalGroupUnused || group.state == kMetalGroupBound)
        return;
    if (group.state == kMetalGroupLayoutPending)
        LayoutGroup(2);
    for (int index : {m_DrawCallInfoIndex, m_StereoEyeIndexIndex})
        if (index >= 0)
            BindBinding(m_Bindings[index], bind, binder);
    group.state = kMetalGroupBound;
}

void MetalConstantBufferManager::MarkRebind()
{
    for (Group& group : m_Groups)
        if (group.state == kMetalGroupBound)
            group.state = kMetalGroupRebind;
}

void MetalConstantBufferManager::OnCommit()
{
    for (Group& group : m_Groups)
        group.slice.size = 0;
}
