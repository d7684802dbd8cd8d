/*
 * Routes paths to handlers and holds the process-wide instance that entries consult when they
 * bind. A lookup asks the mounted handlers first and falls back to the root, which is the local
 * handler until a player data archive replaces it with a chain of both. One reader-writer lock
 * guards the mounted list and the switch of the root, so lookups can share it while mounting
 * excludes them. The current directory lives outside the instance and that lock.
 */
#include "Runtime/Files/FileSystem.h"

#include <cstring>

#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
FileSystem* s_FileSystem = nullptr;
char s_CurrentDirectory[kFileSystemPathCapacity] = {};

core::string ExistingOrCreatedFolder(const char* folder)
{
    if (folder == nullptr || folder[0] == '\0')
        return core::string();
    core::string path(folder);
    return CreateDirectoryRecursive(path) ? path : core::string();
}
}

FileSystem::FileSystem() : m_PlayerDataArchive(nullptr), m_Chain(nullptr), m_Mounted(kMemFile)
{
    m_Local = FENRA_NEW(LocalFileSystemiPhone, kMemFile)();
    m_Root = m_Local;
    // Mounted first, so that any handler mounted later is asked before it.
    m_Memory = FENRA_NEW(MemoryFileSystem, kMemFile)("mem:/");
    Mount(m_Memory);
}

FileSystem::~FileSystem()
{
    // The list holds bare pointers, so the memory handler has to leave it before it is destroyed.
    Unmount(m_Memory);
    FENRA_DELETE(m_Memory, kMemFile);
    if (m_PlayerDataArchive != nullptr)
        FENRA_DELETE(m_PlayerDataArchive, kMemFile);
    FENRA_DELETE(m_Local, kMemFile);
    if (m_Chain != nullptr)
        FENRA_DELETE(m_Chain, kMemFile);
}

bool FileSystem::InstallPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    // Bound before the write lock is taken, because binding calls FindHandler, which takes the
    // same lock for reading.
    FileSystemEntry archive(archivePath);
    if (archive.Handler() == nullptr || !archive.Exists())
        return false;
    ConsolePrintf("Loading player data from %s\n", archivePath);
    ArchiveFileSystem* archiveHandler;
    {
        ReaderWriterLock::AutoWriteLock lock(m_Lock);
        // Only the first call builds the chain and makes it the root, so the mount point given
        // then also applies to archives added later.
        if (m_PlayerDataArchive == nullptr)
        {
            m_PlayerDataArchive = FENRA_NEW(ArchiveFileSystem, kMemFile)(kMemFile, mountPoint);
            m_Chain = FENRA_NEW(HandlerChain, kMemFile)();
            m_Chain->Add(m_Local);
            m_Chain->Add(m_PlayerDataArchive);
            m_Root = m_Chain;
        }
        archiveHandler = m_PlayerDataArchive;
    }
    // Runs after the lock is released, so lookups need not wait for the archive to be mounted. The
    // chain stays the root even when this fails.
    if (!archiveHandler->Mount(archivePath))
    {
        ErrorString(FormatString("Failed to install Player data archive: %s!", archivePath));
        return false;
    }
    return true;
}

core::string FileSystem::GetArchiveNoteOf(const char* path)
{
    ArchiveFileSystem* archive;
    {
        ReaderWriterLock::AutoReadLock lock(m_Lock);
        // The pointer is copied under the lock and used after it; once set, it does not change
        // until the destructor deletes the handler.
        archive = m_PlayerDataArchive;
    }
    const core::string archiveFile = archive != nullptr ? archive->GetArchiveFileOf(path) : core::string();
    return archiveFile.empty() ? core::string() : FormatString(" (in archive %s)", archiveFile.c_str());
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    ReaderWriterLock::AutoReadLock lock(m_Lock);
    // Counts down without passing below zero: with two handlers i is 1, then 0, and an empty list
    // skips the loop. The newest mount therefore wins where two accept the same path.
    for (size_t i = m_Mounted.size(); i-- > 0;)
    {
        if (m_Mounted[i]->Accepts(path))
            return m_Mounted[i];
    }
    return m_Root;
}

bool FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return false;
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    // Unmount erases one slot only, so a duplicate would stay behind and could outlive the handler
    // it points to.
    for (FileSystemHandler* mounted : m_Mounted)
    {
        if (mounted == handler)
            return false;
    }
    m_Mounted.push_back(handler);
    return true;
}

bool FileSystem::Unmount(FileSystemHandler* handler)
{
    ReaderWriterLock::AutoWriteLock lock(m_Lock);
    for (size_t i = 0; i < m_Mounted.size(); ++i)
    {
        if (m_Mounted[i] == handler)
        {
            m_Mounted.erase(m_Mounted.begin() + i);
            return true;
        }
    }
    return false;
}

core::string FileSystem::ToAbsolutePath(const char* path)
{
    {
        ReaderWriterLock::AutoReadLock lock(m_Lock);
        for (size_t i = m_Mounted.size(); i-- > 0;)
        {
            FileSystemHandler* handler = m_Mounted[i];
            if (handler->IsAbsolute(path))
                return core::string(path);
            // The handler converts the path while the read lock is held, so it must not mount or
            // unmount anything from there.
            if (handler->ResolvesRelativePaths(path))
                return handler->ToAbsolute(path);
        }
    }
    return m_Local->ToAbsolute(path);
}

bool FileSystem::IsAbsolutePath(const char* path)
{
    {
        ReaderWriterLock::AutoReadLock lock(m_Lock);
        // The order does not matter here, as one yes from any handler decides.
        for (FileSystemHandler* handler : m_Mounted)
        {
            if (handler->IsAbsolute(path))
                return true;
        }
    }
    return m_Local->IsAbsolute(path);
}

bool FileSystem::DeletePath(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Handler() != nullptr && entry.Handler()->Delete(entry, recursive);
}

bool FileSystem::Enumerate(const char* path, FileSystemEntryList& list, bool recursive, uint32_t filterFlags)
{
    // The same handler binds the entry and lists it, and the path skips the backslash conversion
    // that SetPath would apply.
    FileSystemHandler* handler = FindHandler(path);
    FileSystemEntry entry;
    if (!entry.SetPathWithHandler(path, handler))
        return false;
    return handler->Enumerate(entry, list, recursive, nullptr, filterFlags);
}

LocalFileSystemHandler& FileSystem::GetLocal()
{
    return *m_Local;
}

core::string FileSystem::GetApplicationContentsPath()
{
    return m_Local->GetApplicationContentsPath();
}

core::string FileSystem::GetLastErrorText()
{
    return m_Local->GetLastErrorText();
}

bool FileSystem::GetFreeSpace(const char* path, uint64_t& bytes)
{
    return m_Local->GetFreeSpace(path, bytes);
}

core::string FileSystem::SetCurrentDirectory(const char* path)
{
    core::string previous(s_CurrentDirectory);
    // CopyFileSystemPath empties its target when it refuses a path, so the copy goes through this
    // buffer and the old directory survives.
    char checked[kFileSystemPathCapacity];
    if (CopyFileSystemPath(checked, path))
        std::memcpy(s_CurrentDirectory, checked, std::strlen(checked) + 1);
    return previous;
}

core::string FileSystem::GetCurrentDirectory()
{
    return core::string(s_CurrentDirectory);
}

FileSystem* CreateFileSystem()
{
    s_FileSystem = FENRA_NEW(FileSystem, kMemFile)();
    return s_FileSystem;
}

void DestroyFileSystem()
{
    FENRA_DELETE(s_FileSystem, kMemFile);
    s_FileSystem = nullptr;
}

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}

core::string GetPlayerDataFolder()
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return core::string();
    return AppendPathName(fileSystem->GetApplicationContentsPath(), core::string("Data"));
}

core::string GetStreamingRawFolder()
{
    return AppendPathName(GetPlayerDataFolder(), core::string("Raw"));
}

core::string GetSharedDataFolder()
{
    return core::string("Shared");
}

core::string GetPersistentDataPath()
{
    // The folder is checked on each call, so one that was removed in the meantime is created
    // again.
    return ExistingOrCreatedFolder(PlatformHost::GetDocumentsDirectoryPath());
}

core::string GetTemporaryCachePath()
{
    return ExistingOrCreatedFolder(PlatformHost::GetCachesDirectoryPath());
}
