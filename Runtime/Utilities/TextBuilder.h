#pragma once

// A text built in chunks. A writer asks for the writable window of the
// current chunk, fills some of it and closes the window with the count it
// wrote; once a chunk is full the next window opens in a new chunk of the
// builder's chunk size. Nothing moves once written, so a long text costs no
// copies until it is read out.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/String.h"

class TextBuilder
{
public:
    struct Window
    {
        char* data;
        size_t size;
    };

    explicit TextBuilder(MemLabelId label, size_t chunkSize = 256);
    ~TextBuilder();
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    // The free room of the current chunk (a new chunk when it is full); null data when memory runs out.
    Window GetWritableWindow();
    // The last window holds written characters from its start.
    void CloseWindow(size_t written);

    size_t GetLength() const { return m_Length; }
    core::string ToString(MemLabelId label = kMemString) const;

private:
    struct Chunk;

    MemLabelId m_Label;
    size_t m_ChunkSize;
    size_t m_Length = 0;
    Chunk* m_First = nullptr;
    Chunk* m_Last = nullptr;
};

// Appends size bytes, window by window.
void AppendBytes(TextBuilder& builder, const char* data, size_t size);
// "%i" and "%u".
void AppendInt(TextBuilder& builder, int32_t value);
void AppendUnsigned(TextBuilder& builder, uint32_t value);
