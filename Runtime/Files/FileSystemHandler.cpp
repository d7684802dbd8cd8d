/*
 * Supplies the defaults for operations that a handler may leave out, and two helpers for names and
 * listings. Most defaults refuse and record "not supported" on the entry, so a caller can read the
 * reason there. The helpers work on plain strings and touch no entry.
 */
#include "Runtime/Files/FileSystemHandler.h"

#include <cstring>
#include <strings.h>

// A handler that keeps this default is passed over when ToAbsolutePath looks for one to convert a
// relative path.
bool FileSystemHandler::ResolvesRelativePaths(const char*)
{
    return false;
}

bool FileSystemHandler::IsReadOnly(FileSystemEntry& entry)
{
    // The error tells this false apart from a real answer that the path is writable.
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool FileSystemHandler::DeleteRecursive(FileSystemEntry& entry)
{
    return Delete(entry, true);
}

bool FileSystemHandler::QueryPathFlag(FileSystemEntry&, uint32_t)
{
    return false;
}

FilePathInfo FileSystemHandler::GetPathInfo(FileSystemEntry&)
{
    return {};
}

bool FileSystemHandler::ReservedOperation(FileSystemEntry& entry)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool FileSystemHandler::SetReadOnly(FileSystemEntry& entry, bool)
{
    entry.SetError(kFileSystemErrorNotSupported);
    return false;
}

bool FileSystemHandler::Move(FileSystemEntry& from, FileSystemEntry&)
{
    from.SetError(kFileSystemErrorNotSupported);
    return false;
}

const char* FindLastPathComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    // A backslash counts only when the path has no slash: "a\b" gives "b", but "a/b\c" gives
    // "b\c".
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

// True means that the item is left out. Its kind and hidden state select one of four flags first;
// the name rules apply after that.
bool EnumerateFilter(const char* name, bool isDirectory, bool isHidden, uint32_t filterFlags)
{
    if (isDirectory)
    {
        if (isHidden ? (filterFlags & kEnumerateSkipHiddenDirectories) : (filterFlags & kEnumerateSkipVisibleDirectories))
            return true;
    }
    else if (isHidden ? (filterFlags & kEnumerateSkipHiddenFiles) : (filterFlags & kEnumerateSkipVisibleFiles))
    {
        return true;
    }

    const size_t length = std::strlen(name);
    if (filterFlags & kEnumerateSkipIgnoredNames)
    {
        if (name[0] == '.' || strcasecmp(name, "cvs") == 0 || (length > 0 && name[length - 1] == '~'))
            return true;
    }
    if ((filterFlags & kEnumerateSkipTemporaryFiles) && !isDirectory)
    {
        // For "a.TMP" the length is 5, so the tail from index 1 is compared, ignoring case. The
        // length test keeps shorter names from being read before their start.
        if (length >= 4 && strcasecmp(name + length - 4, ".tmp") == 0)
            return true;
    }
    return false;
}
