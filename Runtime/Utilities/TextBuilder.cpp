/*
 * Grows a text as a linked list of equal-sized chunks and joins them on request. GetWritableWindow
 * picks or allocates the tail chunk, the caller writes there, and CloseWindow advances the counts.
 * AppendBytes repeats that cycle, and the number functions format on the stack and pass the result
 * to it. Opening again without closing returns the same room.
 */
#include "Runtime/Utilities/TextBuilder.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

struct TextBuilder::Chunk
{
    Chunk* next;
    size_t used;
    // The characters follow the header in the same allocation, so one free releases both.
    char* Characters() { return reinterpret_cast<char*>(this + 1); }
};

// A size of 0 becomes 1, since chunks without room would keep AppendBytes looping with a count of
// 0.
TextBuilder::TextBuilder(MemLabelId label, size_t chunkSize) : m_Label(label), m_ChunkSize(chunkSize > 0 ? chunkSize : 1)
{
}

TextBuilder::~TextBuilder()
{
    for (Chunk* chunk = m_First; chunk != nullptr;)
    {
        Chunk* next = chunk->next;
        FENRA_FREE(m_Label, chunk);
        chunk = next;
    }
}

TextBuilder::Window TextBuilder::GetWritableWindow()
{
    if (m_Last == nullptr || m_Last->used == m_ChunkSize)
    {
        auto* chunk = static_cast<Chunk*>(FENRA_MALLOC_NULL(m_Label, sizeof(Chunk) + m_ChunkSize));
        if (chunk == nullptr)
            return Window{nullptr, 0};
        chunk->next = nullptr;
        chunk->used = 0;
        (m_Last != nullptr ? m_Last->next : m_First) = chunk;
        m_Last = chunk;
    }
    return Window{m_Last->Characters() + m_Last->used, m_ChunkSize - m_Last->used};
}

void TextBuilder::CloseWindow(size_t written)
{
    if (m_Last == nullptr)
        return;
    const size_t room = m_ChunkSize - m_Last->used;
    // The clamp keeps used at or below the chunk size, which the equality test for a full chunk
    // relies on.
    written = written < room ? written : room;
    m_Last->used += written;
    m_Length += written;
}

core::string TextBuilder::ToString(MemLabelId label) const
{
    core::string text(label);
    text.reserve(m_Length);
    for (Chunk* chunk = m_First; chunk != nullptr; chunk = chunk->next)
        text.append(chunk->Characters(), chunk->used);
    return text;
}

void AppendBytes(TextBuilder& builder, const char* data, size_t size)
{
    while (size > 0)
    {
        TextBuilder::Window window = builder.GetWritableWindow();
        // What was copied before the failed allocation stays in the builder; the rest is dropped.
        if (window.data == nullptr)
            return;
        const size_t count = size < window.size ? size : window.size;
        std::memcpy(window.data, data, count);
        builder.CloseWindow(count);
        data += count;
        size -= count;
    }
}

void AppendInt(TextBuilder& builder, int32_t value)
{
    char digits[16];
    // The longest result, -2147483648, has 11 characters, so the terminator fits too.
    const int length = std::snprintf(digits, sizeof(digits), "%i", value);
    AppendBytes(builder, digits, static_cast<size_t>(length));
}

void AppendUnsigned(TextBuilder& builder, uint32_t value)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof(digits), "%u", value);
    AppendBytes(builder, digits, static_cast<size_t>(length));
}
