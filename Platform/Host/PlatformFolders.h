#pragma once

// The application's folders: the bundle (which holds the "Data" folder) and
// the user's documents, library and caches folders, each computed once and
// kept. By default the bundle is the executable's folder and the others
// follow the XDG base directories ("fenra/Documents" and "fenra/Library" in
// the data home, "fenra" in the cache home). A folder root puts all four
// below one folder instead: Bundle, Documents, Library and Library/Caches.
// A path that cannot be formed is empty.
namespace PlatformHost
{
// Replaces the folders' root; null or empty returns to the defaults.
void SetFolderRoot(const char* root);

const char* GetBundlePath();
const char* GetDocumentsDirectoryPath();
const char* GetCachesDirectoryPath();
const char* GetLibraryDirectoryPath();

// Marks the path as excluded from backups (or removes the mark) through a
// "user." extended attribute. Where the file system keeps no such
// attributes nothing is stored and the call succeeds.
bool SetExcludedFromBackup(const char* path, bool exclude);

extern const char* const kExcludedFromBackupAttribute;
}
