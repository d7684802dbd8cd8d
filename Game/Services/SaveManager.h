#pragma once

#include <cstdint>

#include "Game/Flow/GameModeList.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class SaveManager : public Singleton<SaveManager>
{
public:
    bool cloudSync;
    bool saving;
    bool skipStartupSync;
    int32_t startupSyncs;
    int32_t dataApplied;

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
