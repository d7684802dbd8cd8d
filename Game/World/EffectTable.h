#pragma once

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/Singleton.h"
#include "Game/World/RandomTrigger.h"
#include "Platform/Orrery/ClassLibrary/List.h"

namespace Game
{
class EffectTable : public Singleton<EffectTable>
{
public:
    using Registry = orrery::List<RandomTriggerEntry*>;
    struct Statics
    {
        Registry* registry;
        Registry* magneticRegistry;
    };
    static Statics& GetStatics();

    orrery::ArrayOf<EffectPlayer*>* effects;

    static void RegisterAll(FenraEngine::GameObject* gameObject);
    static void RegisterMagnetic(FenraEngine::GameObject* gameObject);
};
}
