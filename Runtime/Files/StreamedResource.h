#pragma once

// A serialized reference to data kept in a separate resource file (the
// sample data of an audio clip): the file's path and the byte range in it.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"

struct StreamedResource
{
    static const char* GetTypeString() { return "StreamedResource"; }

    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    // Every kind of transfer: the path (a string aligns to 4 bytes after its
    // characters), then the offset and the size. No object references.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Each field is stored with meta flag 1.
        constexpr uint32_t kFieldFlags = 0x1;
        transfer.Transfer(m_Source, "m_Source", kFieldFlags);
        transfer.Transfer(m_Offset, "m_Offset", kFieldFlags);
        transfer.Transfer(m_Size, "m_Size", kFieldFlags);
    }

    friend bool operator==(const StreamedResource& a, const StreamedResource& b)
    {
        return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
    }
};
