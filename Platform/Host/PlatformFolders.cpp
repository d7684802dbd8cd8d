/*
 * Hands out folder paths as C strings that live in one static cache, and marks files as excluded
 * from backup. A getter goes through GetFolder, which fills the folder's slot on first use, either
 * below the configured root or from the environment, and then returns that same buffer.
 * SetFolderRoot only forgets what was computed, so the next getter call rewrites the buffer in
 * place and a pointer kept from before shows the new path. Set the root before paths go to other
 * threads, as the mutex covers filling the slots and not reading them.
 */
#include "Platform/Host/PlatformFolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PlatformHost
{
const char* const kExcludedFromBackupAttribute = "user.com.apple.MobileBackup";

namespace
{
// The values index the cache and kBelowRoot, so a new folder needs its entry at the same position
// there and stands before kFolderCount.
enum Folder
{
    kFolderBundle,
    kFolderDocuments,
    kFolderLibrary,
    kFolderCaches,
    kFolderPictures,
    kFolderCount
};

struct FolderCache
{
    std::mutex mutex;
    bool hasRoot = false;
    char root[PATH_MAX] = {};  // empty when the configured root is too long
    char paths[kFolderCount][PATH_MAX] = {};
    bool computed[kFolderCount] = {};
};

FolderCache s_Folders;

// Writes "<first><second>" into out; empty when it does not fit or first is empty.
void JoinInto(char (&out)[PATH_MAX], const char* first, const char* second)
{
    // snprintf returns the length it wanted to write, so PATH_MAX or more means a cut path, which
    // is dropped rather than used.
    int written = (first[0] != '\0') ? std::snprintf(out, PATH_MAX, "%s%s", first, second) : -1;
    if (written < 0 || written >= PATH_MAX)
        out[0] = '\0';
}

const char* HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    // Without a usable HOME the password database names the home directory.
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// An XDG base directory: the variable when it holds an absolute path, else
// the home directory joined with the fallback.
void XdgDirectory(char (&out)[PATH_MAX], const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        JoinInto(out, value, "");
    else
        JoinInto(out, HomeDirectory(), homeRelative);
}

// The user's pictures folder as the desktop names it: XDG_PICTURES_DIR in
// user-dirs.dirs of the config home ("$HOME/..." or an absolute path), else
// "Pictures" in the home directory.
void PicturesFolder(char (&out)[PATH_MAX])
{
    char config[PATH_MAX];
    XdgDirectory(config, "XDG_CONFIG_HOME", "/.config");
    char file[PATH_MAX];
    JoinInto(file, config, "/user-dirs.dirs");
    // The fallback goes in first, so a missing file, key or closing quote leaves it in place.
    JoinInto(out, HomeDirectory(), "/Pictures");
    FILE* dirs = file[0] != '\0' ? std::fopen(file, "r") : nullptr;
    if (dirs == nullptr)
        return;
    constexpr char kKey[] = "XDG_PICTURES_DIR=\"";
    char line[PATH_MAX + 32];
    while (std::fgets(line, sizeof line, dirs) != nullptr)
    {
        if (std::strncmp(line, kKey, sizeof kKey - 1) != 0)
            continue;
        char* value = line + sizeof kKey - 1;
        char* end = std::strchr(value, '"');
        if (end == nullptr)
            break;
        *end = '\0';
        // Skips 5 of the 6 characters matched, to keep the slash: "$HOME/Images" with the home
        // /home/user gives /home/user/Images.
        if (std::strncmp(value, "$HOME/", 6) == 0)
            JoinInto(out, HomeDirectory(), value + 5);
        else if (value[0] == '/')
            JoinInto(out, value, "");
        break;
    }
    std::fclose(dirs);
}

void ExecutableFolder(char (&out)[PATH_MAX])
{
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t length = readlink("/proc/self/exe", out, PATH_MAX - 1);
    if (length <= 0)
    {
        out[0] = '\0';
        return;
    }
    out[length] = '\0';
    char* lastSlash = std::strrchr(out, '/');
    // A program directly in the root folder keeps the slash: "/player" gives "/", while
    // "/opt/game/player" gives "/opt/game".
    if (lastSlash == out)
        out[1] = '\0';
    else if (lastSlash != nullptr)
        *lastSlash = '\0';
}

void ComputeDefault(Folder folder, char (&out)[PATH_MAX])
{
    char base[PATH_MAX];
    switch (folder)
    {
        case kFolderBundle:
            ExecutableFolder(out);
            return;
        case kFolderDocuments:
            XdgDirectory(base, "XDG_DATA_HOME", "/.local/share");
            JoinInto(out, base, "/fenra/Documents");
            return;
        case kFolderLibrary:
            XdgDirectory(base, "XDG_DATA_HOME", "/.local/share");
            JoinInto(out, base, "/fenra/Library");
            return;
        case kFolderCaches:
            XdgDirectory(base, "XDG_CACHE_HOME", "/.cache");
            JoinInto(out, base, "/fenra");
            return;
        case kFolderPictures:
            PicturesFolder(out);
            return;
        case kFolderCount:
            break;
    }
    out[0] = '\0';
}

const char* GetFolder(Folder folder)
{
    static const char* const kBelowRoot[kFolderCount] = {"/Bundle", "/Documents", "/Library", "/Library/Caches",
                                                         "/Pictures"};
    std::lock_guard<std::mutex> lock(s_Folders.mutex);
    if (!s_Folders.computed[folder])
    {
        if (s_Folders.hasRoot)
            JoinInto(s_Folders.paths[folder], s_Folders.root, kBelowRoot[folder]);
        else
            ComputeDefault(folder, s_Folders.paths[folder]);
        // Set even when the path came out empty, so a failed lookup is not tried again until
        // SetFolderRoot is called.
        s_Folders.computed[folder] = true;
    }
    return s_Folders.paths[folder];
}
}

void SetFolderRoot(const char* root)
{
    std::lock_guard<std::mutex> lock(s_Folders.mutex);
    // Stays true for a root that is too long: the paths below it then come out empty instead of
    // returning to the defaults.
    s_Folders.hasRoot = root != nullptr && root[0] != '\0';
    JoinInto(s_Folders.root, s_Folders.hasRoot ? root : "", "");
    for (bool& computed : s_Folders.computed)
        computed = false;
}

const char* GetBundlePath()
{
    return GetFolder(kFolderBundle);
}

const char* GetPicturesDirectoryPath()
{
    return GetFolder(kFolderPictures);
}

const char* GetDocumentsDirectoryPath()
{
    return GetFolder(kFolderDocuments);
}

const char* GetCachesDirectoryPath()
{
    return GetFolder(kFolderCaches);
}

const char* GetLibraryDirectoryPath()
{
    return GetFolder(kFolderLibrary);
}

bool SetExcludedFromBackup(const char* path, bool exclude)
{
    int result;
    if (exclude)
    {
        const unsigned char marked = 1;
        result = setxattr(path, kExcludedFromBackupAttribute, &marked, sizeof(marked), 0);
    }
    else
    {
        result = removexattr(path, kExcludedFromBackupAttribute);
        // ENODATA means there was no mark to remove, which is the state asked for.
        if (result != 0 && errno == ENODATA)
            return true;
    }
    // Without attribute support the call succeeds just for a path that exists.
    if (result != 0 && errno == ENOTSUP)
        return access(path, F_OK) == 0;
    return result == 0;
}
}
