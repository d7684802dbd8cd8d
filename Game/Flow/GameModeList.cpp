#include "Game/Flow/GameModeList.h"

#include "Game/Flow/RunStats.h"

namespace Game
{
bool GameModeList::HasPendingMode()
{
    if (!flagged || modes == nullptr)
        return false;
    for (GameMode* mode : *modes)
        if (Object::op_Implicit(mode) && mode->inProgress)
            return true;
    return false;
}

bool GameModeList::IsModeRunning()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->category == 0 && mode->inProgress)
                return true;
    return false;
}

GameMode* GameModeList::GetInProgress()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->inProgress)
                return mode;
    return nullptr;
}

GameMode* GameModeList::GetByKind(int32_t kind)
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->kind == kind)
                return mode;
    return nullptr;
}

bool GameMode::IsUnlocked()
{
    const PlayerData* data = RunStats::GetData();
    switch (kind)
    {
    case 0:
        return data->modeUnlocked0 == 1;
    case 1:
        return data->modeUnlocked1 == 1;
    case 2:
        return data->modeUnlocked2 == 1;
    default:
        return false;
    }
}

GameModeLevel* GameMode::GetCurrentLevel()
{
    if (levels == nullptr || levelIndex < 0 || levelIndex >= levels->get_Count())
        return nullptr;
    return levels->get_Item(levelIndex);
}

bool GameModeList::AnyQueuedRunMode()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->category == 0 && mode->queued)
                return true;
    return false;
}

bool GameModeList::AnyQueued()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->queued)
                return true;
    return false;
}

void GameModeList::StartPendingModes()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->queued)
                mode->StartRoutine();
}

void GameModeList::StartQueuedMode()
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode) && mode->queued)
            {
                mode->StartRoutine();
                return;
            }
}

void GameModeList::Run(bool, GameMode*)
{
    if (modes != nullptr)
        for (GameMode* mode : *modes)
            if (Object::op_Implicit(mode))
                mode->inProgress = false;
}

void GameMode::StartRoutine()
{
    queued = false;
    inProgress = true;
}

void GameModeList::Construct()
{
    modes = orrery::List<GameMode*>::New();
    Singleton::Construct();
}
}
