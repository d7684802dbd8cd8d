#pragma once

// The two sides of the command stream's item rules. A command describes its
// payload once, as a Transfer over an item visitor; the writer visitor puts
// the items into the stream and the reader visitor takes them out in the same
// order, so writer and decoder cannot drift.
//
// Items holding a pointer or a 64-bit value are 8-aligned, all others
// 4-aligned; each takes its size rounded up to 4 (ThreadedStreamBuffer).
// Arrays are one item whose count is an earlier item; the writer may fill one
// in place. Data blocks go by
// reference, inline (at most the stream's inline limit) or in 4096-byte chunks.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

inline constexpr uint32_t kGfxDataBlockChunk = 4096;
// How far ahead of a chunked copy the ring's lines are asked for.
inline constexpr uint32_t kGfxWriteAheadBytes = 65536;

template<typename T>
inline constexpr uint32_t kGfxItemAlignment = alignof(T) >= 8 ? 8 : 4;

class GfxCommandWriter
{
public:
    explicit GfxCommandWriter(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    template<typename T>
    void operator()(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        void* target = m_Stream.GetWriteDataPointer(sizeof(T), kGfxItemAlignment<T>);
        if (target != nullptr)
            std::memcpy(target, &value, sizeof(T));
    }

    template<typename T>
    void Array(const T* const& items, uint32_t count)
    {
        if (count == 0)
            return;
        auto* target = static_cast<uint8_t*>(m_Stream.GetWriteDataPointer(count * sizeof(T), kGfxItemAlignment<T>));
        if (target == nullptr)
            return;
        // Short arrays (a draw's streams and ranges) copy faster element by element.
        if (count <= 4)
        {
            for (uint32_t i = 0; i < count; ++i)
                std::memcpy(target + i * sizeof(T), &items[i], sizeof(T));
            return;
        }
        std::memcpy(target, items, count * sizeof(T));
    }

    // An array the caller fills in place: fill(target) writes its count elements.
    template<typename T, typename Fill>
    void Filled(const T* const&, uint32_t count, Fill fill)
    {
        if (count == 0)
            return;
        void* target = m_Stream.GetWriteDataPointer(count * sizeof(T), kGfxItemAlignment<T>);
        if (target != nullptr)
            fill(static_cast<T*>(target));
    }

    void Block(const void* const& data, uint32_t size, bool byReference)
    {
        if (byReference)
        {
            (*this)(data);
            return;
        }
        if (size > m_Stream.GetMaxChunk())
        {
            m_Stream.WriteStreamingData(data, size, 4, kGfxDataBlockChunk);
            return;
        }
        m_Stream.WriteSubmitData();
        void* target = m_Stream.GetWriteDataPointer(size, 4);
        if (target != nullptr)
            std::memcpy(target, data, size);
        m_Stream.WriteSubmitData();
    }

    // A length word, then the bytes in pieces of at most 4096 bytes, as the
    // stream's ReadStreamingData takes them. Not published here: a full ring
    // publishes before it waits, so any size passes. Each piece asks for the
    // ring's lines further on, which the following bulk copies will write.
    void Chunked(const void* data, uint32_t size)
    {
        (*this)(size);
        const uint32_t maxPiece = m_Stream.GetMaxChunk() < kGfxDataBlockChunk ? m_Stream.GetMaxChunk() : kGfxDataBlockChunk;
        const uint32_t pieceSize = (maxPiece & ~3u) < 4 ? 4 : (maxPiece & ~3u);
        const auto* source = static_cast<const uint8_t*>(data);
        for (uint32_t offset = 0; offset < size;)
        {
            uint32_t piece = size - offset < pieceSize ? size - offset : pieceSize;
            void* target = m_Stream.GetWriteDataPointer(piece, 4);
            if (target == nullptr)
                return;
            // The library's copy: the compiler's inline one is slower on memory the reader last held.
            std::memmove(target, source + offset, piece);
            m_Stream.PrefetchWriteAhead(kGfxWriteAheadBytes, piece);
            offset += piece;
        }
    }

private:
    ThreadedStreamBuffer& m_Stream;
};

class GfxDeviceWorker;

// Reads items in place; a failed read (a truncated fixed stream) leaves the
// item at its type's defaults (a handle's "none", not a zero that names
// something) and clears ok.
class GfxCommandReader
{
public:
    GfxCommandReader(ThreadedStreamBuffer& stream, GfxDeviceWorker& worker) : m_Stream(stream), m_Worker(worker) {}

    template<typename T>
    void operator()(T& value)
    {
        const void* source = m_Stream.GetReadDataPointer(sizeof(T), kGfxItemAlignment<T>);
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        else
        {
            value = T{};
            ok = false;
        }
    }

    template<typename T>
    void Array(const T*& items, uint32_t count)
    {
        items = nullptr;
        if (count == 0)
            return;
        items = static_cast<const T*>(m_Stream.GetReadDataPointer(count * sizeof(T), kGfxItemAlignment<T>));
        ok = ok && items != nullptr;
    }

    template<typename T, typename Fill>
    void Filled(const T*& items, uint32_t count, Fill)
    {
        Array(items, count);
    }

    void Block(const void*& data, uint32_t size, bool byReference);

    bool ok = true;

private:
    ThreadedStreamBuffer& m_Stream;
    GfxDeviceWorker& m_Worker;
};
