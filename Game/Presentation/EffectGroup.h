#pragma once

#include "Game/Services/PluginBridges.h"
#include "Game/Util/ResettableBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace Game
{
// An obstacle the board can hit, with its three reactions and the bounce values the board reads.
class EffectGroup : public ResettableBehaviour
{
public:
    bool grindReactionEnabled;
    bool crashReactionEnabled;
    bool landingReactionEnabled;
    bool armed;
    orrery::String* labelText;
    float bounceSpeedMultiplier;
    float bounceExtraSpeed;
    FenraEngine::Vector3 bounceFactors;

    void PlayCrash()
    {
        armed = false;
        HapticPluginBridge::Play(5);
    }
    void PlayLanding()
    {
        armed = false;
        HapticPluginBridge::Play(7);
    }
    void PlayGrind() { armed = false; }

    void Construct()
    {
        armed = true;
        bounceSpeedMultiplier = 1.0f;
        bounceFactors = FenraEngine::Vector3(1.0f, 1.0f, 0.0f);
        ResettableBehaviour::Construct();
    }
};
}
