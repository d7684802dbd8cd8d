#include "Game/UI/StatePage.h"

#include "Game/Flow/GameController.h"

namespace Game
{
void StatePage::Start()
{
    GameController::RegisterUnique(this);
}
}
