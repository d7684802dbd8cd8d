#include "Game/Presentation/QualityTier.h"

namespace Game
{
void QualityTier::Construct()
{
    optionalBehaviours = orrery::List<FenraEngine::Behaviour*>::New();
    Singleton::Construct();
}

void QualityTier::SetOptionalBehavioursEnabled(bool on)
{
    if (activeProfile != nullptr)
        activeProfile->allowSilhouettes = on;
    for (int32_t i = optionalBehaviours->get_Count() - 1; i >= 0; --i)
    {
        FenraEngine::Behaviour* behaviour = optionalBehaviours->get_Item(i);
        if (!Object::op_Implicit(behaviour))
            optionalBehaviours->RemoveAt(i);
        else
            behaviour->set_enabled(on);
    }
}
}
