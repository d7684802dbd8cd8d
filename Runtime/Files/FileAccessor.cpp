/*
 * Keeps its own copy of an entry and passes file operations to that entry's accessor handler, with
 * the per-open state held in the copy. Without such a handler, reads, writes and seeks fail, and
 * position and size are 0. An accessor becomes usable by opening an entry or by adopting a locked
 * one.
 */
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileSystemHandler.h"

FileAccessor::FileAccessor() : m_Opened(false)
{
}

FileAccessor::~FileAccessor()
{
    // Adopting a locked entry does not set m_Opened, so on its own it causes no close here.
    if (m_Opened && m_Entry.AccessorHandler() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const char* path, FilePermission permission, FileOpenBehavior behavior)
{
    FileSystemEntry entry(path);
    return OpenEntry(entry, permission, behavior);
}

bool FileAccessor::OpenEntry(const FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior)
{
    // A second open (a retry) first releases what the previous one left.
    if (m_Opened)
        Close();
    // Set before the handler is asked, so a failed open also counts as opened and the next attempt
    // or the destructor closes what it left.
    m_Opened = true;
    // Copying an entry clears its data, so the open does not start with the caller's per-open
    // state.
    m_Entry = entry;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Open(m_Entry, permission, behavior);
}

bool FileAccessor::Close()
{
    if (!m_Opened)
        return true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

int64_t FileAccessor::Position()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}

void FileAccessor::UseLockedEntry(const FileSystemEntry& lockedEntry)
{
    m_Entry = lockedEntry;
    // The assignment above drops the data pointer, which leads to the lock's descriptor, so it is
    // carried over separately.
    m_Entry.SetData(lockedEntry.Data());
}
