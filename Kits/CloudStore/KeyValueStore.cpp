/*
 * Keeps integers by key in a replica file per device and merges the replicas so that devices which
 * have seen the same changes hold the same values. Setters change memory and mark the store dirty;
 * Flush merges the device's own file in and writes the result; Synchronize flushes around a merge
 * of the other devices' files. Ordering rests on counters called stamps, not on clocks: each
 * change gets a stamp above all those the replica holds. A store writes only its own device's
 * replica and just reads the others.
 */
#include "Kits/CloudStore/KeyValueStore.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Host/DurableFiles.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/JsonParse.h"

namespace CloudStore
{
namespace
{
// ReadReplicaText refuses any other version, and a refused own file is moved aside as damaged.
// Raising this number therefore needs a reader that still accepts the files already stored.
constexpr int kReplicaVersion = 1;
constexpr const char* kReplicaFile = "KeyValueStore.json";

// Another player of this device (sharing its data folder) holds the replica's lock at most for one read-merge-write.
constexpr double kLockWaitSeconds = 2.0;

// On equal stamps the greater device name wins, so the outcome does not depend on the order of
// merging: with stamp 4 on both sides, "b" beats "a" everywhere.
bool Wins(const KeyValueStore::Entry& candidate, const KeyValueStore::Entry& held)
{
    return candidate.stamp > held.stamp || (candidate.stamp == held.stamp && candidate.device > held.device);
}

// The other replica's changes merged into the held one, key by key the later
// change winning; a removal of all keys drops every value stamped at or below it.
void MergeInto(KeyValueStore::Replica& held, const KeyValueStore::Replica& other)
{
    held.cleared = std::max(held.cleared, other.cleared);
    for (const auto& [key, entry] : other.values)
    {
        const auto found = held.values.find(key);
        if (found == held.values.end() || Wins(entry, found->second))
            held.values[key] = entry;
    }
    // Runs after the values are merged so that the removal reaches both sides: with cleared at 5,
    // an entry stamped 4 or 5 goes and one stamped 6 stays.
    std::erase_if(held.values, [&](const auto& item) { return item.second.stamp <= held.cleared; });
}

// The keys whose values differ between the two, in key order.
std::vector<std::string> ChangedKeys(const KeyValueStore::Replica& before, const KeyValueStore::Replica& after)
{
    std::vector<std::string> changed;
    for (const auto& [key, entry] : after.values)
    {
        const auto old = before.values.find(key);
        // Only values are compared, so an entry that gained a newer stamp with the same value is
        // not reported as changed.
        if (old == before.values.end() || old->second.value != entry.value)
            changed.push_back(key);
    }
    for (const auto& [key, entry] : before.values)
        if (after.values.count(key) == 0)
            changed.push_back(key);
    // Removed keys were appended after the changed ones, so the list needs sorting as a whole.
    std::sort(changed.begin(), changed.end());
    return changed;
}

void LogError(const std::string& text)
{
    ErrorString(("CloudStore: " + text).c_str());
}

// The replica at the path; false, logged, when it is there but damaged.
bool ReadReplicaFile(const std::string& path, KeyValueStore::Replica& replica, bool& missing)
{
    replica = KeyValueStore::Replica();
    std::string text;
    if (!PlatformHost::ReadWholeFile(path, text, missing))
    {
        if (!missing)
            LogError("cannot read " + path + ": " + std::strerror(errno));
        // A missing file counts as success with an empty replica, as on a device's first run. One
        // that is there but unreadable gives false, like a damaged one.
        return missing;
    }
    std::string error;
    if (ReadReplicaText(text, replica, error))
        return true;
    // Parsing may have stopped halfway, so the entries read up to then are dropped.
    replica = KeyValueStore::Replica();
    LogError("the replica " + path + " is damaged (" + error + ")");
    return false;
}
}

std::string IdentityToken()
{
    // Unset, empty and "0" all mean signed in; other values give the empty token.
    const char* signedOut = std::getenv(kSignedOutVariable);
    if (signedOut != nullptr && signedOut[0] != '\0' && std::strcmp(signedOut, "0") != 0)
        return std::string();
    const char* user = std::getenv("USER");
    return std::string("account.") + (user != nullptr && user[0] != '\0' ? user : "local");
}

std::string StoreFolder()
{
    const char* library = PlatformHost::GetLibraryDirectoryPath();
    if (library == nullptr || library[0] == '\0')
        return std::string();
    return std::string(library) + "/CloudStore";
}

// Each failure sets the error and returns false through the comma operator. One bad entry refuses
// the whole text, and the replica may then be partly filled, so callers must not use it.
bool ReadReplicaText(const std::string& text, KeyValueStore::Replica& replica, std::string& error)
{
    replica = KeyValueStore::Replica();
    rapidjson::Document document;
    if (const JsonParseResult parsed = ParseJson(document, text.data(), text.size()); parsed.Failed())
        return error = DescribeJsonParseFailure(parsed, text.data(), text.size()), false;
    if (!document.IsObject())
        return error = "not a JSON object", false;
    const auto version = document.FindMember("version");
    if (version == document.MemberEnd() || !version->value.IsInt() || version->value.GetInt() != kReplicaVersion)
        return error = "no version 1", false;
    const auto cleared = document.FindMember("cleared");
    const auto values = document.FindMember("values");
    if (cleared == document.MemberEnd() || !cleared->value.IsInt64() || values == document.MemberEnd() ||
        !values->value.IsObject())
        return error = "no \"cleared\" stamp or \"values\" object", false;
    // Every stamp a store gives is one above a "cleared" stamp of 0 or more.
    replica.cleared = cleared->value.GetInt64();
    if (replica.cleared < 0)
        return error = "a negative \"cleared\" stamp", false;
    for (const auto& member : values->value.GetObject())
    {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const auto& entry = member.value;
        if (!entry.IsObject() || !entry.HasMember("value") || !entry["value"].IsInt64() || !entry.HasMember("stamp") ||
            !entry["stamp"].IsInt64() || !entry.HasMember("device") || !entry["device"].IsString())
            return error = "the value of \"" + key + "\" is not whole", false;
        // NextStamp starts from a cleared stamp of 0 or more and adds one, so no stored entry can
        // have a stamp below 1.
        if (entry["stamp"].GetInt64() < 1)
            return error = "the stamp of \"" + key + "\" is below 1", false;
        replica.values[key] = {entry["value"].GetInt64(), entry["stamp"].GetInt64(),
                               std::string(entry["device"].GetString(), entry["device"].GetStringLength())};
    }
    return true;
}

// The counterpart of ReadReplicaText: a member left out or renamed here would make the reader
// refuse the file.
std::string WriteReplicaText(const KeyValueStore::Replica& replica)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(kReplicaVersion);
    writer.Key("cleared");
    writer.Int64(replica.cleared);
    writer.Key("values");
    writer.StartObject();
    for (const auto& [key, entry] : replica.values)
    {
        writer.Key(key.c_str(), rapidjson::SizeType(key.size()));
        writer.StartObject();
        writer.Key("value");
        writer.Int64(entry.value);
        writer.Key("stamp");
        writer.Int64(entry.stamp);
        writer.Key("device");
        writer.String(entry.device.c_str(), rapidjson::SizeType(entry.device.size()));
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

KeyValueStore::KeyValueStore(std::string device) : m_Device(std::move(device)), m_Folder(StoreFolder())
{
    // Without a folder the path stays empty: the store works in memory, and Flush fails once there
    // are changes.
    if (m_Folder.empty())
        return;
    m_Path = m_Folder + "/" + m_Device + "/" + kReplicaFile;
    PlatformHost::RemoveStaleTemporaries(m_Path);
    MergeOwnFile();
    MergeOthers();
}

bool KeyValueStore::MergeOwnFile()
{
    Replica stored;
    bool missing = false;
    if (ReadReplicaFile(m_Path, stored, missing))
    {
        // Merged, not assigned, so that changes in memory that are not yet written survive the
        // reading.
        MergeInto(m_Replica, stored);
        return true;
    }
    const PlatformHost::MovedAside aside = PlatformHost::MoveFileAside(m_Path);
    // Set when the damaged file could not be moved away. Flush then refuses before it gets here
    // again, so the flag holds for the life of this object.
    m_DamagedFileKept = aside.name.empty();
    LogError(aside.name.empty() ? "the damaged replica " + m_Path + " could not be moved aside; nothing is written over it"
                                : "the damaged replica " + m_Path + " was moved to " + aside.name +
                                      PlatformHost::RemovedCopiesNote(aside));
    return !m_DamagedFileKept;
}

// The store is built anew when the library folder has changed, which ends the earlier object.
// Callers should fetch the reference for each use and not keep it.
KeyValueStore& KeyValueStore::ThisDevice()
{
    static std::unique_ptr<KeyValueStore> s_Store;
    if (s_Store == nullptr || s_Store->m_Folder != StoreFolder())
        s_Store = std::make_unique<KeyValueStore>(kThisDevice);
    return *s_Store;
}

bool KeyValueStore::HasKey(const std::string& key) const
{
    return m_Replica.values.count(key) != 0;
}

int64_t KeyValueStore::GetInteger(const std::string& key) const
{
    const auto found = m_Replica.values.find(key);
    return found != m_Replica.values.end() ? found->second.value : 0;
}

// One above the highest stamp held, merged entries included, so a new change beats everything this
// replica has seen. With cleared at 3 and entries at 5 and 7 the next stamp is 8.
int64_t KeyValueStore::NextStamp()
{
    int64_t highest = m_Replica.cleared;
    for (const auto& [key, entry] : m_Replica.values)
        highest = std::max(highest, entry.stamp);
    return highest + 1;
}

void KeyValueStore::SetInteger(const std::string& key, int64_t value)
{
    m_Replica.values[key] = {value, NextStamp(), m_Device};
    m_Dirty = true;
}

void KeyValueStore::RemoveAllKeys()
{
    // Must come before the values are cleared, since NextStamp reads them. With entries at 5 and
    // 7, cleared becomes 8: older copies in other replicas are dropped when merged, while a key
    // set next gets 9 and stays.
    m_Replica.cleared = NextStamp();
    m_Replica.values.clear();
    m_Dirty = true;
}

// Returns true when nothing is left to write. On each failure the dirty flag stays set, so the
// next call tries again.
bool KeyValueStore::Flush()
{
    if (!m_Dirty)
        return true;
    if (m_Path.empty() || m_DamagedFileKept)
    {
        LogError(m_Path.empty() ? "no library folder; the store is not kept"
                                : "the replica " + m_Path + " is damaged and kept; nothing is written over it");
        return false;
    }
    PlatformHost::MakeParentFolders(m_Path);
    // Another player of this device may have written the replica since it was
    // read: its changes are merged in before the replica is written over.
    const PlatformHost::FileLock lock(m_Path, kLockWaitSeconds);
    if (!lock.Held())
    {
        LogError("cannot lock " + m_Path + ": " + std::strerror(errno) + "; the changes wait for the next write");
        return false;
    }
    // Done under the lock, so no other player that takes the lock can write between this reading
    // and the write below.
    if (!MergeOwnFile())
        return false;
    if (!PlatformHost::WriteFileAtomically(m_Path, WriteReplicaText(m_Replica)))
    {
        LogError("cannot write " + m_Path + ": " + std::strerror(errno));
        return false;
    }
    m_Dirty = false;
    return true;
}

std::vector<std::string> KeyValueStore::Synchronize()
{
    // Copied before Flush, because its merge of the own file can also bring in changes that must
    // be reported.
    const Replica before = m_Replica;
    const bool written = Flush();
    MergeOthers();
    // Writes out what the others' replicas brought in. It is skipped after a failed first write,
    // whose changes wait for the next round.
    if (written)
        Flush();
    return ChangedKeys(before, m_Replica);
}

void KeyValueStore::MergeOthers()
{
    DIR* folder = m_Folder.empty() ? nullptr : ::opendir(m_Folder.c_str());
    if (folder == nullptr)
        return;
    std::vector<std::string> devices;
    while (const dirent* item = ::readdir(folder))
        if (item->d_name[0] != '.' && m_Device != item->d_name)
            devices.emplace_back(item->d_name);
    ::closedir(folder);
    std::sort(devices.begin(), devices.end());

    const Replica before = m_Replica;
    for (const std::string& device : devices)
    {
        Replica other;
        bool missing = false;
        // A damaged replica of another device is logged and passed over, and its file is left
        // where it is. A folder without a replica has nothing to merge.
        if (ReadReplicaFile(m_Folder + "/" + device + "/" + kReplicaFile, other, missing) && !missing)
            MergeInto(m_Replica, other);
    }
    // The cleared stamp is compared too, since a removal can arrive without changing any key here
    // and must still be written out.
    if (m_Replica.cleared != before.cleared || !ChangedKeys(before, m_Replica).empty())
        m_Dirty = true;
}
}
