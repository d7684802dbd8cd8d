/*
 * Ties a path to the handler that serves it and forwards file operations to that handler. Setting
 * a path ends the old binding, stores the text and lets the new handler attach itself; a copied
 * entry is attached in its own right. Existence, creation, deletion and locks go to the
 * file-system handler, while the size comes from the accessor handler. Listings grow by whole
 * blocks, which the list frees at its end.
 */
#include "Runtime/Files/FileSystemEntry.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"

bool CopyFileSystemPath(char* destination, const char* source)
{
    size_t length = std::strlen(source);
    if (length > static_cast<size_t>(kFileSystemMaxPathLength))
    {
        char message[192];
        // Quoting at most 64 characters of the path keeps the message within its 192 bytes.
        std::snprintf(message, sizeof(message), "Path is too long (%zu characters, at most %d): %.64s...", length,
                      kFileSystemMaxPathLength, source);
        ErrorString(message);
        destination[0] = '\0';
        return false;
    }
    std::memcpy(destination, source, length + 1);
    return true;
}

FileSystemEntry::FileSystemEntry()
    : m_Handler(nullptr), m_AccessorHandler(nullptr), m_Data(nullptr), m_Error(kFileSystemErrorNone)
{
    m_Path[0] = '\0';
}

FileSystemEntry::FileSystemEntry(const char* path) : FileSystemEntry()
{
    SetPath(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other) : FileSystemEntry()
{
    CopyFrom(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    // On self-assignment Unbind would clear the very handlers that CopyFrom then reads.
    if (this != &other)
    {
        Unbind();
        CopyFrom(other);
    }
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    Unbind();
}

void FileSystemEntry::Unbind()
{
    // The handler is told first, while the entry still carries its handlers and data. The path
    // text is kept.
    if (m_Handler != nullptr)
        m_Handler->DetachEntry(*this);
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_Data = nullptr;
    m_Error = kFileSystemErrorNone;
}

void FileSystemEntry::CopyFrom(const FileSystemEntry& other)
{
    std::memcpy(m_Path, other.m_Path, std::strlen(other.m_Path) + 1);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    // Per-open state belongs to the entry that was opened; a copy takes the path and handlers but
    // starts out not open.
    m_Data = nullptr;
    m_Error = kFileSystemErrorNone;
    if (m_Handler != nullptr)
        m_Handler->AttachEntry(*this);
}

bool FileSystemEntry::SetPath(const char* path)
{
    Unbind();
    if (path == nullptr || !CopyFileSystemPath(m_Path, path))
        return false;
    for (char* c = m_Path; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }
    FileSystem* fileSystem = GetFileSystem();
    FileSystemHandler* handler = fileSystem != nullptr ? fileSystem->FindHandler(path) : nullptr;
    // AttachEntry has to set the handlers, since Unbind cleared them. With no file system the
    // result is still true, but the entry stays unbound.
    if (handler != nullptr)
        handler->AttachEntry(*this);
    return true;
}

bool FileSystemEntry::SetPathWithHandler(const char* path, FileSystemHandler* handler)
{
    Unbind();
    if (path == nullptr || !CopyFileSystemPath(m_Path, path))
        return false;
    if (handler != nullptr)
        handler->AttachEntry(*this);
    return true;
}

bool FileSystemEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileSystemEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this);
}

bool FileSystemEntry::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

bool FileSystemEntry::CreateFile()
{
    return m_Handler != nullptr && m_Handler->CreateFile(*this);
}

bool FileSystemEntry::CreateDirectory()
{
    return m_Handler != nullptr && m_Handler->CreateDirectory(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return m_Handler != nullptr && m_Handler->Delete(*this, recursive);
}

bool FileSystemEntry::SetFlags(uint32_t mask, uint32_t value)
{
    return m_Handler != nullptr && m_Handler->SetFlags(*this, mask, value);
}

bool FileSystemEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

uint64_t FileSystemEntry::Size()
{
    return m_AccessorHandler != nullptr ? m_AccessorHandler->Size(*this) : 0;
}

bool FileSystemEntry::Lock(FileLockOperation operation, FileAccessor* accessorOut)
{
    if (m_Handler == nullptr || !m_Handler->Lock(*this, operation))
        return false;
    // Done only after the lock succeeded, because the accessor copies the data pointer that this
    // entry then holds.
    if (accessorOut != nullptr)
        accessorOut->UseLockedEntry(*this);
    return true;
}

FileSystemEntryList::FileSystemEntryList() : m_Count(0), m_Blocks(kMemDynamicArray)
{
}

FileSystemEntryList::~FileSystemEntryList()
{
    // Blocks are freed without running destructors, so FileEntryInfo must not gain members that
    // own memory.
    for (FileEntryInfo* block : m_Blocks)
        FENRA_FREE(kMemDynamicArray, block);
}

FileEntryInfo& FileSystemEntryList::AddEntry()
{
    // True when every block is full: with 32 items in one block a second is added, and item 32
    // lands in block 1, slot 0.
    if (m_Count == m_Blocks.size() * kBlockSize)
    {
        void* block = FENRA_MALLOC(kMemDynamicArray, kBlockSize * sizeof(FileEntryInfo));
        m_Blocks.push_back(static_cast<FileEntryInfo*>(block));
    }
    FileEntryInfo& info = (*this)[static_cast<size_t>(m_Count)];
    ++m_Count;
    // Leaves an empty path and cleared flags wherever the handler fills in nothing.
    std::memset(&info, 0, sizeof(info));
    return info;
}
