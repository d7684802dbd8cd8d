#pragma once

// Stand-in for the cloud storage service's key-value store. The account's
// store is the union of one replica per device: "<library
// folder>/CloudStore/<device>/KeyValueStore.json", each written whole (a
// temporary file, synced, then renamed):
//
//   {"version": 1, "cleared": 3,
//    "values": {"key": {"value": 42, "stamp": 7, "device": "ThisDevice"}}}
//
// Every change takes a stamp one above every stamp this device has seen (so
// every stamp is 1 or more, "cleared" 0 or more), so a merge keeps, key by
// key, the change made last (the larger stamp; equal stamps go to the larger
// device name); removing all keys records its stamp in "cleared", which drops
// every value stamped at or below it. This process is the device
// "ThisDevice"; a store opened under another name stands in for a second
// device of the same account. Several players sharing one data folder are all
// "ThisDevice": each write takes the replica's lock ("KeyValueStore.json.lock")
// and merges the replica on disk in before writing it over.
//
// A replica that does not read as that form is logged and left out of the
// merge; this device's own is first moved aside to "KeyValueStore.json.corrupt"
// (then ".corrupt.1", ..., the newest ten kept) and the device starts empty;
// when it cannot be moved aside nothing is written over it. Main thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace CloudStore
{
// Set to anything but "" or "0", no account is signed in: the identity token is empty.
inline constexpr const char* kSignedOutVariable = "FENRA_CLOUD_SIGNED_OUT";
inline constexpr const char* kThisDevice = "ThisDevice";

// A text that stands for the signed-in account, "" when none is signed in.
std::string IdentityToken();

class KeyValueStore
{
public:
    // Opens the device's replica and merges the other devices' into it.
    explicit KeyValueStore(std::string device);

    // This process's store, opened on first use and again when the library folder changed.
    static KeyValueStore& ThisDevice();

    bool HasKey(const std::string& key) const;
    // 0 for a missing key.
    int64_t GetInteger(const std::string& key) const;
    void SetInteger(const std::string& key, int64_t value);
    void RemoveAllKeys();

    // Writes this device's changes, then merges the other devices' replicas
    // in; the keys whose values changed by the merge, in key order.
    std::vector<std::string> Synchronize();
    // Writes this device's replica when it changed; false (logged) when it could not.
    bool Flush();

    const std::string& Device() const { return m_Device; }
    const std::string& FilePath() const { return m_Path; }

    struct Entry
    {
        int64_t value = 0;
        int64_t stamp = 0;
        std::string device;
    };
    struct Replica
    {
        int64_t cleared = 0;
        std::map<std::string, Entry> values;
    };

private:
    int64_t NextStamp();
    // This device's replica on disk merged into the held one (another player
    // of this device may have written it); a damaged one is moved aside
    // first. False when it is damaged and could not be moved aside.
    bool MergeOwnFile();
    // The other devices' replicas merged into this one.
    void MergeOthers();

    std::string m_Device;
    std::string m_Folder;
    std::string m_Path;
    Replica m_Replica;
    bool m_Dirty = false;
    // This device's replica was damaged and could not be moved aside.
    bool m_DamagedFileKept = false;
};

// False, with the reason, for text that is not a whole replica.
bool ReadReplicaText(const std::string& text, KeyValueStore::Replica& replica, std::string& error);
std::string WriteReplicaText(const KeyValueStore::Replica& replica);
// The folder that holds every device's replica ("" without a library folder).
std::string StoreFolder();
}
