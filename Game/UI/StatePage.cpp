#include "Game/UI/StatePage.h"

#include "Game/Flow/GameController.h"
#include "Game/UI/UITweenButton.h"

namespace Game
{
void StatePage::Start()
{
    GameController::RegisterUnique(this);
}

UITweenSequence* StatePage::FindSequence(orrery::String* name)
{
    if (sequences != nullptr)
        for (UITweenSequence* sequence : *sequences)
            if (sequence != nullptr && orrery::String::Equal(sequence->name, name))
                return sequence;
    return nullptr;
}
}
