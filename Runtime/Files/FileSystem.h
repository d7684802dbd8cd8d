#pragma once

// The process-wide virtual file system: which handler serves a path, the
// mounted handlers, the current directory that relative paths resolve
// against, and the standard data folders.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Utilities/ReaderWriterLock.h"

class ArchiveFileSystem;
class FileSystemHandler;
class HandlerChain;
class LocalFileSystemHandler;
class LocalFileSystemiPhone;
class MemoryFileSystem;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The mounted handler that accepts the path, the last mounted first; else root.
    FileSystemHandler* FindHandler(const char* path);
    // False for null or a handler already mounted. Mounted handlers stay
    // their owners': the file system never destroys them.
    bool Mount(FileSystemHandler* handler);
    // False when the handler is not mounted.
    bool Unmount(FileSystemHandler* handler);

    // A path that a mounted handler reports absolute stays; one that a mounted
    // handler resolves is converted by it; else the local handler converts it.
    core::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);

    bool DeletePath(const char* path, bool recursive);
    // Lists the path, unchanged, through the handler that serves it.
    bool Enumerate(const char* path, FileSystemEntryList& list, bool recursive, uint32_t filterFlags);

    LocalFileSystemHandler& GetLocal();
    // The in-memory files under "mem:", mounted from the start.
    MemoryFileSystem& GetMemoryFileSystem() { return *m_Memory; }
    FileSystemHandler* GetRoot() { return m_Root; }
    core::string GetApplicationContentsPath();
    core::string GetLastErrorText();
    bool GetFreeSpace(const char* path, uint64_t& bytes);

    // Puts the archive file in front of the local files for the paths below
    // the mount point. The archive handler and its chain are made once; later
    // calls mount further archives into it. False, silently, when the archive
    // file does not exist; false with an error when it cannot be mounted.
    bool InstallPlayerDataArchive(const char* mountPoint, const char* archivePath);
    ArchiveFileSystem* GetPlayerDataArchive() { return m_PlayerDataArchive; }
    // What messages add to the path of a file so that it names the file
    // actually read: " (in archive <archive file>)" for a file that the player
    // data archive serves, else nothing.
    core::string GetArchiveNoteOf(const char* path);

    // Replaces the current directory and returns the previous one. A path
    // longer than kFileSystemMaxPathLength is refused: the directory stays.
    core::string SetCurrentDirectory(const char* path);
    core::string GetCurrentDirectory();

private:
    FileSystemHandler* m_Root;
    LocalFileSystemiPhone* m_Local;
    MemoryFileSystem* m_Memory;
    ArchiveFileSystem* m_PlayerDataArchive;
    HandlerChain* m_Chain;  // root once the player data archive is installed
    dynamic_array<FileSystemHandler*> m_Mounted;
    ReaderWriterLock m_Lock;
};

// The process-wide file system, created during runtime set-up.
FileSystem* CreateFileSystem();
void DestroyFileSystem();
FileSystem* GetFileSystem();

// The application contents folder joined with "Data".
core::string GetPlayerDataFolder();
// The player data folder joined with "Raw".
core::string GetStreamingRawFolder();
// The relative path "Shared".
core::string GetSharedDataFolder();
// The platform's documents folder when it exists or can be created with its
// parents; empty otherwise.
core::string GetPersistentDataPath();
// The same for the platform's caches folder.
core::string GetTemporaryCachePath();
