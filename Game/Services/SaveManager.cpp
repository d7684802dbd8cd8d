#include "Game/Services/SaveManager.h"

#include <cstring>

#include "Game/Flow/RunStats.h"
#include "Runtime/Export/Core/PlayerPrefs.h"

namespace Game
{
namespace
{
using FenraEngine::PlayerPrefs;

bool IsStored(const PlayerData::Field& field)
{
    return std::strstr(field.name, SaveManager::kUnsavedMarker) == nullptr;
}
}

std::string SaveManager::KeyOf(const char* fieldName)
{
    return std::string(kKeyPrefix) + "." + fieldName;
}

bool SaveManager::HasSavedData()
{
    return PlayerPrefs::HasKey(Text(kKeyPrefix));
}

void SaveManager::Save()
{
    PlayerData* data = RunStats::GetData();
    for (const PlayerData::Field& field : PlayerData::kFields)
        if (IsStored(field))
            PlayerPrefs::SetInt(Text(KeyOf(field.name)), data->*field.member);
    PlayerPrefs::SetInt(Text(kKeyPrefix), 1);
    PlayerPrefs::Save();
}

void SaveManager::LoadData()
{
    auto* data = orrery::New<PlayerData>();
    data->Construct();
    for (const PlayerData::Field& field : PlayerData::kFields)
    {
        orrery::String* key = Text(KeyOf(field.name));
        if (IsStored(field) && PlayerPrefs::HasKey(key))
            data->*field.member = PlayerPrefs::GetInt(key, data->*field.member);
    }
    RunStats::GetStatics().data = data;
}

void SaveManager::ResetData()
{
    auto* data = orrery::New<PlayerData>();
    data->Construct();
    RunStats::GetStatics().data = data;
}
}
