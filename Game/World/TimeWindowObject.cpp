#include "Game/World/TimeWindowObject.h"

#include "Game/Presentation/LightingManager.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
void TimeWindowObject::Start()
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (!FenraEngine::Object::op_Implicit(lighting))
        return;
    if (lighting->timeWindowObjects == nullptr)
        lighting->timeWindowObjects = orrery::List<FenraEngine::GameObject*>::New();
    FenraEngine::GameObject* own = get_gameObject();
    if (!lighting->timeWindowObjects->Contains(own))
        lighting->timeWindowObjects->Add(own);
    if (!lighting->inTimeWindow)
        own->SetActive(false);
}
}
