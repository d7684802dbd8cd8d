#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"
#include "Platform/Host/ApplicationIdentity.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
struct PlayerPrefsStore
{
    Mutex lock;
    PlayerPrefsTable table;
    core::string path;
    bool loaded = false;
    bool dirty = false;
};

PlayerPrefsStore& GetStore()
{
    static PlayerPrefsStore* store = new PlayerPrefsStore();
    return *store;
}

core::string DefaultFilePath()
{
    core::string folder;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (configHome != nullptr && configHome[0] == '/')
        folder = configHome;
    else if (home != nullptr && home[0] != '\0')
        folder = core::string(home) + "/.config";
    else
        return core::string();
    // The identifier is one folder name: a '/' in it must not reach elsewhere.
    core::string identifier(PlatformHost::GetBundleIdentifierText());
    for (size_t i = 0; i < identifier.size(); ++i)
    {
        if (identifier[i] == '/')
            identifier[i] = '_';
    }
    if (identifier == "." || identifier == "..")
        identifier = "_";
    return folder + "/" + identifier + "/PlayerPrefs";
}

// Each process writes through a temporary file of its own: several players
// (or test processes) may share one preferences file.
core::string TemporaryPathOf(const core::string& path)
{
    return path + ".tmp." + std::to_string(::getpid()).c_str();
}

// Temporary files left by writers that stopped before their rename: those of
// processes that no longer run (a live writer's file is its own business).
void RemoveStaleTemporaries(const core::string& path)
{
    ::unlink((path + ".tmp").c_str());
    const size_t slash = path.rfind('/');
    if (slash == core::string::npos)
        return;
    const core::string folder(path.c_str(), slash == 0 ? 1 : slash);
    const core::string prefix = core::string(path.c_str() + slash + 1) + ".tmp.";
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
        return;
    while (const dirent* entry = ::readdir(directory))
    {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        char* end = nullptr;
        const long writer = std::strtol(entry->d_name + prefix.size(), &end, 10);
        if (end == entry->d_name + prefix.size() || *end != '\0' || writer <= 0)
            continue;
        if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH)
            ::unlink((folder + "/" + entry->d_name).c_str());
    }
    ::closedir(directory);
}

bool ReadWholeFile(const char* path, core::string& text, bool& missing)
{
    missing = false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        missing = errno == ENOENT;
        return false;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) != 0)
        text.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// The first free name of "<file>.corrupt", "<file>.corrupt.1", ...: every
// damaged copy is kept. Linking never replaces a name that exists.
core::string MoveDamagedFileAside(const core::string& path)
{
    constexpr int kMaxDamagedCopies = 1000;
    for (int number = 0; number < kMaxDamagedCopies; ++number)
    {
        const core::string aside =
            number == 0 ? path + ".corrupt" : FormatString("%s.corrupt.%d", path.c_str(), number);
        if (::link(path.c_str(), aside.c_str()) == 0)
        {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST)
            break;
    }
    return core::string();
}

void LoadLocked(PlayerPrefsStore& store)
{
    store.loaded = true;
    store.dirty = false;
    store.table.clear();
    if (store.path.empty())
        store.path = DefaultFilePath();
    if (store.path.empty())
    {
        ErrorString("PlayerPrefs: no configuration folder (HOME is not set); preferences are not kept");
        return;
    }
    RemoveStaleTemporaries(store.path);
    core::string text;
    bool missing = false;
    if (!ReadWholeFile(store.path.c_str(), text, missing))
    {
        if (!missing)
            ErrorString(core::string("PlayerPrefs: cannot read ") + store.path);
        return;
    }
    if (ReadPlayerPrefsText(text.c_str(), text.size(), store.table))
        return;
    // Keep the damaged file for inspection; the store starts empty.
    const core::string aside = MoveDamagedFileAside(store.path);
    if (aside.empty())
        ErrorString(core::string("PlayerPrefs: the file ") + store.path + " is damaged and could not be moved aside: " +
                    std::strerror(errno));
    else
        ErrorString(core::string("PlayerPrefs: the file ") + store.path + " is damaged; it was moved to " + aside);
}

PlayerPrefsStore& LoadedStore()
{
    PlayerPrefsStore& store = GetStore();
    if (!store.loaded)
        LoadLocked(store);
    return store;
}

void MakeFolders(const core::string& filePath)
{
    for (size_t i = 1; i < filePath.size(); ++i)
    {
        if (filePath[i] != '/')
            continue;
        const core::string folder(filePath.c_str(), i);
        mkdir(folder.c_str(), 0700);
    }
}

bool WriteAll(int descriptor, const char* bytes, size_t length)
{
    while (length != 0)
    {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

// Temporary file, sync, rename, then sync the folder: the file on disk is
// the old one or the new one, never a part of either.
bool FlushLocked(PlayerPrefsStore& store)
{
    if (!store.dirty || store.path.empty())
        return true;
    MakeFolders(store.path);
    const core::string text = WritePlayerPrefsText(store.table);
    const core::string temporary = TemporaryPathOf(store.path);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        ErrorString(core::string("PlayerPrefs: cannot write ") + temporary + ": " + std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(descriptor, text.c_str(), text.size()) && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), store.path.c_str()) != 0)
    {
        ErrorString(core::string("PlayerPrefs: cannot write ") + store.path + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    const size_t slash = store.path.rfind('/');
    if (slash != core::string::npos)
    {
        const core::string folder(store.path.c_str(), slash == 0 ? 1 : slash);
        const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderDescriptor >= 0)
        {
            ::fsync(folderDescriptor);
            ::close(folderDescriptor);
        }
    }
    store.dirty = false;
    return true;
}

void Store(const core::string& key, const PlayerPrefsValue& value)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    LoadedStore();
    if (PlayerPrefsValue* existing = store.table.find(key))
        *existing = value;
    else
        store.table.insert(key, value);
    store.dirty = true;
}

// Runs read on the stored value under the lock; false when there is none.
// The key is mapped only when it holds an "@", so a plain read copies nothing.
template<typename Read>
bool ReadValue(const core::string& key, Read read)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    const PlayerPrefsTable& table = LoadedStore().table;
    const PlayerPrefsValue* found = key.find('@') == core::string::npos ? table.find(key) : table.find(PlayerPrefsMakeKey(key));
    if (found == nullptr)
        return false;
    read(*found);
    return true;
}

void SyncOnPauseChange(bool)
{
    PlayerPrefsSync();
}
}

core::string PlayerPrefsMakeKey(const core::string& key)
{
    core::string mapped(key);
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        if (mapped[i] == '@')
            mapped[i] = '_';
    }
    return mapped;
}

namespace PlayerPrefs
{
bool SetInt(const core::string& key, int32_t value)
{
    PlayerPrefsValue stored;
    stored.type = 'q';
    stored.integer = value;
    Store(PlayerPrefsMakeKey(key), stored);
    return true;
}

bool SetFloat(const core::string& key, float value)
{
    PlayerPrefsValue stored;
    stored.type = 'f';
    stored.real = value;
    Store(PlayerPrefsMakeKey(key), stored);
    return true;
}

bool SetString(const core::string& key, const core::string& value)
{
    PlayerPrefsValue stored;
    stored.type = kPlayerPrefsStringType;
    stored.text = value;
    Store(PlayerPrefsMakeKey(key), stored);
    return true;
}

int32_t GetInt(const core::string& key, int32_t defaultValue)
{
    int32_t result = defaultValue;
    ReadValue(key, [&](const PlayerPrefsValue& value) {
        if (IsPlayerPrefsIntegerType(value.type))
            result = int32_t(value.integer);
    });
    return result;
}

float GetFloat(const core::string& key, float defaultValue)
{
    float result = defaultValue;
    ReadValue(key, [&](const PlayerPrefsValue& value) {
        if (IsPlayerPrefsFloatType(value.type))
            result = float(value.real);
    });
    return result;
}

core::string GetString(const core::string& key, const core::string& defaultValue)
{
    core::string result(defaultValue);
    ReadValue(key, [&](const PlayerPrefsValue& value) {
        if (value.type == kPlayerPrefsStringType)
            result = value.text;
    });
    return result;
}

bool HasKey(const core::string& key)
{
    return ReadValue(key, [](const PlayerPrefsValue&) {});
}

void DeleteKey(const core::string& key)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    if (LoadedStore().table.erase(PlayerPrefsMakeKey(key)))
        store.dirty = true;
}

void DeleteAll()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    if (LoadedStore().table.size() != 0)
        store.dirty = true;
    store.table = PlayerPrefsTable();
}
}

void PlayerPrefsSetApplicationString(const char* key, const char* value)
{
    PlayerPrefsValue stored;
    stored.type = kPlayerPrefsStringType;
    stored.writtenByStore = false;
    stored.text = value != nullptr ? value : "";
    Store(core::string(key != nullptr ? key : ""), stored);
}

void PlayerPrefsSetApplicationFlag(const char* key, bool value)
{
    PlayerPrefsValue stored;
    stored.type = 'c';
    stored.writtenByStore = false;
    stored.integer = value ? 1 : 0;
    Store(core::string(key != nullptr ? key : ""), stored);
}

void PlayerPrefsSync()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    FlushLocked(LoadedStore());
}

void RegisterPlayerPrefsFlushPoints()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.RegisterOnce(SyncOnPauseChange);
    callbacks.beforeQuit.RegisterOnce(PlayerPrefsSync);
}

const char* GetPlayerPrefsFilePath()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    return LoadedStore().path.c_str();
}

void UsePlayerPrefsFile(const char* path)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    if (store.loaded)
        FlushLocked(store);
    store.path = path != nullptr ? path : "";
    LoadLocked(store);
}
