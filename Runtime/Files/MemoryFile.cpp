#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/MemoryFileData.h"

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* data, FilePermission mode)
    : m_Data(data), m_Mode(mode), m_Position(0)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = FENRA_NEW(MultiBlocksMemoryFileData, label)(label);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (m_Data == nullptr || (m_Mode != kFilePermissionRead && m_Mode != kFilePermissionReadWrite))
        return false;
    const uint64_t count = m_Data->Read(position, size, buffer);
    if (bytesRead != nullptr)
        *bytesRead = count;
    if (count == 0)
        return position <= m_Data->GetSize();
    m_Position = position + count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    if (m_Data == nullptr || m_Mode == kFilePermissionRead)
        return false;
    const uint64_t count = m_Data->Write(position, size, data);
    m_Position = position + count;
    if (bytesWritten != nullptr)
        *bytesWritten = count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->GetSize();
    uint64_t base = 0;
    if (origin == kFileOriginEnd)
        base = size;
    else if (origin == kFileOriginCurrent)
        base = m_Position;
    // Computed without wrapping: offsets move back from the base or forward past it.
    uint64_t target;
    if (offset < 0)
    {
        const uint64_t back = static_cast<uint64_t>(-(offset + 1)) + 1;
        if (back > base)
            return false;
        target = base - back;
    }
    else
    {
        const uint64_t forward = static_cast<uint64_t>(offset);
        if (forward > size || base > size - forward)
            return false;
        target = base + forward;
    }
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFilePermissionRead)
        return false;
    m_Data->SetSize(length);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->GetSize() : 0;
}

FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FilePermission permission, void* bytes, uint64_t size, bool takeOwnership)
{
    MemoryFileData* data = FENRA_NEW(SingleBlockMemoryFileData, label)(label, bytes, size, takeOwnership);
    MemoryFile* file = FENRA_NEW(MemoryFile, label)(label, data, permission);
    data->Release();
    return MakeAdapterEntry(label, file, true);
}
