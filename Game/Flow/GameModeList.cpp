#include "Game/Flow/GameModeList.h"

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

void GameModeList::Construct()
{
    modes = orrery::List<GameMode*>::New();
    Singleton::Construct();
}
}
