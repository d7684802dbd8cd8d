#pragma once

// The save manager: it creates, loads, saves and resets the player data,
// field by field in the player preferences under keys made from the field
// names; the key of the prefix alone tells that saved data exists.

#include <cstdint>
#include <string>

#include "Game/Flow/GameModeList.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class SaveManager : public Singleton<SaveManager>
{
public:
    static constexpr const char* kKeyPrefix = "PlayerData";
    // Fields whose name holds this text are not stored.
    static constexpr const char* kUnsavedMarker = "Unsaved";

    bool cloudSync;
    bool saving;
    bool skipStartupSync;
    int32_t startupSyncs;
    int32_t dataApplied;

    // "<prefix>.<field name>"
    static std::string KeyOf(const char* fieldName);
    static bool HasSavedData();
    // Writes every stored field, then 1 under the prefix.
    void Save();
    // A new record with the defaults that takes every field stored; missing keys keep their defaults.
    void LoadData();
    // A new record with the defaults.
    void ResetData();

    void SyncOnStart() { ++startupSyncs; }
    void ApplyLoadedData()
    {
        ++dataApplied;
        if (GameModeList* modes = GameModeList::get_Instance(); Object::op_Implicit(modes))
            modes->FlagFirstMode();
    }
    void Construct()
    {
        saving = true;
        Singleton::Construct();
    }
};

}
