/*
 * Keeps the player's preferences in a table in memory, backed by one file. The first use loads the
 * file; setters and deletes change the table and mark it dirty, and a sync writes it back. Syncs
 * come from explicit calls, pause changes and quitting once the flush points are registered. One
 * lock covers the table, the path and both flags, and functions whose names end in Locked expect
 * the caller to hold it. Keys from the PlayerPrefs functions are mapped before they reach the
 * table, so reads and writes agree on the stored name.
 */
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefsFile.h"
#include "Platform/Host/ApplicationIdentity.h"
#include "Platform/Host/DurableFiles.h"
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
    // Set once a load has been tried, whether or not it found a file.
    bool loaded = false;
    // The table holds changes that the file does not have yet.
    bool dirty = false;
};

PlayerPrefsStore& GetStore()
{
    // Never deleted, so a sync that runs late in process exit still finds the store and its lock.
    static PlayerPrefsStore* store = new PlayerPrefsStore();
    return *store;
}

core::string DefaultFilePath()
{
    core::string folder;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME. With HOME=/home/u and the
    // identifier com.a.b, the path is /home/u/.config/com.a.b/PlayerPrefs. An empty result means
    // there is nowhere to keep the file.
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
    // As folder names these would mean the configuration folder itself or its parent.
    if (identifier == "." || identifier == "..")
        identifier = "_";
    return folder + "/" + identifier + "/PlayerPrefs";
}

// Must test for exactly the characters that PlayerPrefsMakeKey changes or cuts at; otherwise
// ReadValue would look up an unmapped key and miss its entry.
bool NeedsMapping(const core::string& key)
{
    for (size_t i = 0; i < key.size(); ++i)
        if (key[i] == '@' || key[i] == '\0')
            return true;
    return false;
}

// The key as a log line shows it: a NUL byte as "\0".
core::string VisibleKey(const core::string& key)
{
    core::string visible;
    for (size_t i = 0; i < key.size(); ++i)
    {
        if (key[i] == '\0')
            visible += "\\0";
        else
            visible += key[i];
    }
    return visible;
}

// Every lookup's key ends at its first NUL, so a stored key that holds one
// is kept (and written back) but never found.
void WarnOfUnreachableKeys(const PlayerPrefsTable& table)
{
    table.for_each([](const core::string& key, const PlayerPrefsValue&) {
        if (key.find('\0') != core::string::npos)
            WarningString(core::string("PlayerPrefs: the stored key \"") + VisibleKey(key) +
                          "\" holds a NUL byte; no key can name it, so its value is never read");
    });
}

const char* TypeName(char type)
{
    if (type == kPlayerPrefsStringType)
        return "a string";
    return IsPlayerPrefsFloatType(type) ? "a float" : "an integer";
}

// A read that finds a value it cannot give is told once per stored value.
void WarnOfUnreadValue(const core::string& key, PlayerPrefsValue& value, const core::string& why)
{
    if (value.unreadReported)
        return;
    // The mark sits on the stored value, so a game that reads the key every frame logs one line.
    // Storing a new value replaces the mark along with it.
    value.unreadReported = true;
    WarningString(core::string("PlayerPrefs: \"") + VisibleKey(key) + "\" " + why + "; the default is returned");
}

void LoadLocked(PlayerPrefsStore& store)
{
    // Set before anything can fail, so a missing folder or unreadable file is reported once and
    // not retried at every access.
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
    const std::string path(store.path.c_str(), store.path.size());
    PlatformHost::RemoveStaleTemporaries(path);
    std::string text;
    bool missing = false;
    if (!PlatformHost::ReadWholeFile(path, text, missing))
    {
        // A missing file is the normal first run and stays silent.
        if (!missing)
            ErrorString(core::string("PlayerPrefs: cannot read ") + store.path);
        return;
    }
    if (ReadPlayerPrefsText(text.c_str(), text.size(), store.table))
        return WarnOfUnreachableKeys(store.table);
    // Keep the damaged file for inspection; the store starts empty.
    const PlatformHost::MovedAside aside = PlatformHost::MoveFileAside(path);
    if (aside.name.empty())
        ErrorString(core::string("PlayerPrefs: the file ") + store.path + " is damaged and could not be moved aside: " +
                    std::strerror(errno));
    else
        ErrorString(core::string("PlayerPrefs: the file ") + store.path + " is damaged; it was moved to " +
                    (aside.name + PlatformHost::RemovedCopiesNote(aside)).c_str());
}

PlayerPrefsStore& LoadedStore(PlayerPrefsStore& store)
{
    if (!store.loaded)
        LoadLocked(store);
    return store;
}

// The file on disk is the old one or the new one, never a part of either.
bool FlushLocked(PlayerPrefsStore& store)
{
    // No path counts as success: the preferences live in memory for this run, and the load has
    // already reported why.
    if (!store.dirty || store.path.empty())
        return true;
    const std::string path(store.path.c_str(), store.path.size());
    // The folder may not exist before the first write.
    PlatformHost::MakeParentFolders(path);
    const core::string text = WritePlayerPrefsText(store.table);
    if (!PlatformHost::WriteFileAtomically(path, std::string(text.c_str(), text.size())))
    {
        // The dirty flag stays set after a failed write, so the next sync tries again.
        ErrorString(core::string("PlayerPrefs: cannot write ") + store.path + ": " + std::strerror(errno));
        return false;
    }
    store.dirty = false;
    return true;
}

// Puts a value in the table under the key exactly as given; the PlayerPrefs setters map it first.
// It marks the store dirty even when the new value equals the old one, and writes nothing to disk.
void Store(const core::string& key, const PlayerPrefsValue& value)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    LoadedStore(store);
    if (PlayerPrefsValue* existing = store.table.find(key))
        *existing = value;
    else
        store.table.insert(key, value);
    store.dirty = true;
}

// Runs read on the stored key and value under the lock; false when there is
// none. The key is mapped only when it needs it, so a plain read copies nothing.
template<typename Read>
bool ReadValue(const core::string& key, Read read)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    PlayerPrefsTable& table = LoadedStore(store).table;
    core::string mappedCopy;
    const core::string* mapped = &key;
    // The pointer refers either to the caller's key or to mappedCopy, which lives until the
    // function returns.
    if (NeedsMapping(key))
        mapped = &(mappedCopy = PlayerPrefsMakeKey(key));
    PlayerPrefsValue* found = table.find(*mapped);
    if (found == nullptr)
        return false;
    // The callback runs with the lock held, and its references point into the table, so it must
    // copy out whatever it wants to keep.
    read(*mapped, *found);
    return true;
}

// Runs on pausing and on resuming alike; when nothing has changed, the sync writes nothing.
void SyncOnPauseChange(bool)
{
    PlayerPrefsSync();
}
}

// Building from c_str() ends the key at its first NUL, then each '@' becomes '_'. So "a@b" and
// "a_b" name the same entry, and setting one replaces the other.
core::string PlayerPrefsMakeKey(const core::string& key)
{
    core::string mapped(key.c_str());
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        if (mapped[i] == '@')
            mapped[i] = '_';
    }
    return mapped;
}

namespace PlayerPrefs
{
// Returns true once the value is in memory; a failure to write the file shows up later, as a
// logged error from the sync.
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
    ReadValue(key, [&](const core::string& stored, PlayerPrefsValue& value) {
        // No conversion between types: a key that holds a string gives the default, even if its
        // text is a number.
        if (!IsPlayerPrefsIntegerType(value.type))
            WarnOfUnreadValue(stored, value, core::string("holds ") + TypeName(value.type) + ", not an integer");
        else if (value.integer < INT32_MIN || value.integer > INT32_MAX)
            WarnOfUnreadValue(stored, value, FormatString("holds %" PRId64 ", beyond a 32-bit integer", value.integer));
        else
            result = int32_t(value.integer);
    });
    return result;
}

float GetFloat(const core::string& key, float defaultValue)
{
    float result = defaultValue;
    ReadValue(key, [&](const core::string& stored, PlayerPrefsValue& value) {
        if (IsPlayerPrefsFloatType(value.type))
            result = float(value.real);
        else
            WarnOfUnreadValue(stored, value, core::string("holds ") + TypeName(value.type) + ", not a float");
    });
    return result;
}

core::string GetString(const core::string& key, const core::string& defaultValue)
{
    // Starts as the default, which therefore stands when the key is absent or holds another type.
    core::string result(defaultValue);
    ReadValue(key, [&](const core::string& stored, PlayerPrefsValue& value) {
        if (value.type == kPlayerPrefsStringType)
            result = value.text;
        else
            WarnOfUnreadValue(stored, value, core::string("holds ") + TypeName(value.type) + ", not a string");
    });
    return result;
}

bool HasKey(const core::string& key)
{
    // True for a value of any type, so HasKey can succeed where a typed getter returns its
    // default.
    return ReadValue(key, [](const core::string&, PlayerPrefsValue&) {});
}

void DeleteKey(const core::string& key)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    // Deleting an absent key leaves the store clean and causes no write.
    if (LoadedStore(store).table.erase(PlayerPrefsMakeKey(key)))
        store.dirty = true;
}

void DeleteAll()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    // Tested before the table is replaced; emptying an empty table gives the sync nothing new to
    // write.
    if (LoadedStore(store).table.size() != 0)
        store.dirty = true;
    store.table = PlayerPrefsTable();
}
}

// Stores an application's own setting in the same table. Unlike the PlayerPrefs setters, it does
// not map the key and it clears writtenByStore. A null key or value becomes an empty string.
void PlayerPrefsSetApplicationString(const char* key, const char* value)
{
    PlayerPrefsValue stored;
    stored.type = kPlayerPrefsStringType;
    stored.writtenByStore = false;
    stored.text = value != nullptr ? value : "";
    Store(core::string(key != nullptr ? key : ""), stored);
}

// Kept as the integer 1 or 0 under a type of its own, with the key left unmapped.
void PlayerPrefsSetApplicationFlag(const char* key, bool value)
{
    PlayerPrefsValue stored;
    stored.type = 'c';
    stored.writtenByStore = false;
    stored.integer = value ? 1 : 0;
    Store(core::string(key != nullptr ? key : ""), stored);
}

// Loads the store first if nothing has used it yet; it is then clean, so the flush does nothing.
void PlayerPrefsSync()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    FlushLocked(LoadedStore(store));
}

// Without this call, changes reach the file just through explicit syncs or a switch of file.
void RegisterPlayerPrefsFlushPoints()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.pauseStateChanged.RegisterOnce(SyncOnPauseChange);
    callbacks.beforeQuit.RegisterOnce(PlayerPrefsSync);
}

// The pointer is into the store's own path and is good until UsePlayerPrefsFile replaces it. It is
// empty when no configuration folder was found.
const char* GetPlayerPrefsFilePath()
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    return LoadedStore(store).path.c_str();
}

void UsePlayerPrefsFile(const char* path)
{
    PlayerPrefsStore& store = GetStore();
    Mutex::AutoLock lock(store.lock);
    // Pending changes belong to the old file, so they are written before the path changes and the
    // load clears the table.
    if (store.loaded)
        FlushLocked(store);
    // An empty path makes the load fall back to the default file, so null returns to it.
    store.path = path != nullptr ? path : "";
    LoadLocked(store);
}
