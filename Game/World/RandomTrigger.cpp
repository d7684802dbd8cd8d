#include "Game/World/RandomTrigger.h"

#include "Game/World/EffectTable.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
void RandomTrigger::Awake()
{
    if (magnetic)
        EffectTable::RegisterMagnetic(get_gameObject());
    EffectTable::RegisterAll(get_gameObject());
}

void RandomTrigger::RestartTimer()
{
    timerRunning = true;
    pullTime = 0.0f;
    speedFactor = pullSpeed + FenraEngine::Random::Range(1.0f - pullVariance, 1.0f + pullVariance);
}

namespace
{
void Append(EffectTable::Registry* registry, FenraEngine::GameObject* gameObject)
{
    auto* entry = orrery::New<RandomTriggerEntry>();
    entry->gameObject = gameObject;
    entry->transform = gameObject->get_transform();
    entry->trigger = gameObject->GetComponent<RandomTrigger>();
    registry->Add(entry);
}
}

EffectTable::Statics& EffectTable::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<EffectTable>());
    if (statics.registry == nullptr)
    {
        statics.registry = Registry::New();
        statics.magneticRegistry = Registry::New();
    }
    return statics;
}

void EffectTable::RegisterAll(FenraEngine::GameObject* gameObject)
{
    Append(GetStatics().registry, gameObject);
}

void EffectTable::RegisterMagnetic(FenraEngine::GameObject* gameObject)
{
    Append(GetStatics().magneticRegistry, gameObject);
}
}
