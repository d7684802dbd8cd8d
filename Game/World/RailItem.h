#pragma once

#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class RandomTrigger;

class RailItem : public FenraEngine::ScriptBehaviour
{
public:
    bool align;
    bool attached;
    RandomTrigger* prop;

    void SetAttached(bool value) { attached = value; }
    void FollowRail() {}

    void Construct() { attached = true; }
};
}
