#pragma once

// A growable byte buffer that the kit's cooker writes into and reads back
// from. A fresh stream owns a buffer of its label that grows by at least
// 4096 bytes at a time; a stream set over given bytes reads them without
// owning them. Reads stop at the capacity, not at the bytes written.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"

class MemoryStream final : public physkit::OutputStream, public physkit::InputStream
{
public:
    // An empty stream owning its buffer (the cooking paths: TempAlloc).
    explicit MemoryStream(MemLabelId label = kMemTempAlloc);
    // Over length given bytes, or, with none, over length zeroed bytes of the Physics label that it owns.
    MemoryStream(const void* bytes, uint32_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t Write(const void* data, uint32_t count) override;
    uint32_t Read(void* destination, uint32_t count) override;

    const uint8_t* GetData() const { return m_Buffer; }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetPosition() const { return m_Position; }

private:
    bool m_OwnsBuffer = true;
    MemLabelId m_Label;
    uint32_t m_Position = 0;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};
