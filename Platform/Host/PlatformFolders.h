#pragma once

// The application's folders: the bundle (which holds the "Data" folder) and
// the user's documents, library and caches folders, each computed once and
// kept. By default the bundle is the executable's folder and the others
// follow the XDG base directories ("fenra/Documents" and "fenra/Library" in
// the data home, "fenra" in the cache home), and the user's pictures folder
// is the desktop's (XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures). A
// folder root puts all five below one folder instead: Bundle, Documents,
// Library, Library/Caches and Pictures.
// A path that cannot be formed is empty.
namespace PlatformHost
{
// Replaces the folders' root; null or empty returns to the defaults.
void SetFolderRoot(const char* root);

const char* GetBundlePath();
const char* GetDocumentsDirectoryPath();
const char* GetCachesDirectoryPath();
const char* GetLibraryDirectoryPath();
// Where saved photos go.
const char* GetPicturesDirectoryPath();

// Marks the path as excluded from backups (or removes the mark) through a
// "user." extended attribute. Where the file system keeps no such
// attributes nothing is stored and the call succeeds.
bool SetExcludedFromBackup(const char* path, bool exclude);

extern const char* const kExcludedFromBackupAttribute;
}
