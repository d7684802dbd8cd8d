/*
 * Keeps a text behind one pointer and decides where its characters live. Assign picks the empty
 * text, a pool string or a fresh heap block; copies share the pointer and raise the block's count,
 * and Release lowers it. The count and label sit just before the characters, so the pointer alone
 * is enough to find them.
 */
#include "Runtime/Utilities/ConstantString.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Utilities/CommonStrings.h"

namespace
{
struct HeapTextHeader
{
    std::atomic<int32_t> referenceCount;
    int32_t label;
};
static_assert(sizeof(HeapTextHeader) == 8, "the header sits in the 8 bytes before the characters");

HeapTextHeader* HeaderOf(const char* text)
{
    return reinterpret_cast<HeapTextHeader*>(const_cast<char*>(text) - sizeof(HeapTextHeader));
}
}

ConstantString::ConstantString() noexcept : m_Text(CommonStringBuffer::EmptyText()) {}

ConstantString::ConstantString(const ConstantString& other) noexcept : m_Text(other.m_Text)
{
    if (IsHeapText())
        HeaderOf(m_Text)->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

ConstantString& ConstantString::operator=(const ConstantString& other) noexcept
{
    // The equality test covers self-assignment and handles already sharing a block. Otherwise
    // other keeps its own reference, so releasing first cannot free its text.
    if (other.m_Text == m_Text)
        return *this;
    Release();
    m_Text = other.m_Text;
    if (IsHeapText())
        HeaderOf(m_Text)->referenceCount.fetch_add(1, std::memory_order_relaxed);
    return *this;
}

bool ConstantString::IsHeapText() const
{
    return !CommonStringBuffer::IsCommonString(m_Text);
}

void ConstantString::Assign(const char* text, MemLabelId label)
{
    if (text == nullptr || text[0] == '\0')
    {
        AssignEmpty();
        return;
    }
    if (const char* common = CommonStringBuffer::Find(text))
    {
        Release();
        m_Text = common;
        return;
    }
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(FENRA_MALLOC_ALIGNED(label, sizeof(HeapTextHeader) + length + 1, 16));
    new (block) HeapTextHeader{{1}, label.identifier};
    char* characters = block + sizeof(HeapTextHeader);
    std::memcpy(characters, text, length + 1);
    // Released only after the copy, because text may point into this handle's own block.
    Release();
    m_Text = characters;
}

void ConstantString::AssignEmpty()
{
    Release();
    m_Text = CommonStringBuffer::EmptyText();
}

void ConstantString::Release() noexcept
{
    if (!IsHeapText())
        return;
    HeapTextHeader* header = HeaderOf(m_Text);
    m_Text = CommonStringBuffer::EmptyText();
    // fetch_sub returns the count before the decrement, so 1 marks the last owner; acquire-release
    // ordering makes the other owners' accesses happen before the free.
    if (header->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        MemLabelId label{header->label};
        header->~HeapTextHeader();
        LabeledFreeNoExcept(header, label);
    }
}
