#pragma once

#include "Game/Flow/CustomSequence.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class LemurSpawner : public Singleton<LemurSpawner>
{
public:
    float nextSpawnX;
    float firstSpawnOffset;
    float deliveryX;
    orrery::ArrayOf<CustomSequence*>* escortSequences;

    // True while the camera is at or before deliveryX for a sequence that is not an escort sequence.
    bool AllowsSequence(CustomSequence* sequence);
};
}
