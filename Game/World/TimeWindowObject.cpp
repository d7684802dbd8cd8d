/*
 * Puts its own game object on the lighting manager's shared list of night objects at start, and
 * hides it if it is not night at that moment.
 */
#include "Game/World/TimeWindowObject.h"

#include "Game/Presentation/LightingManager.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
void TimeWindowObject::Start()
{
    LightingManager* lighting = LightingManager::get_Instance();
    if (!Live(lighting))
        return;
    if (lighting->nightObjects == nullptr)
        lighting->nightObjects = orrery::List<FenraEngine::GameObject*>::New();
    FenraEngine::GameObject* own = get_gameObject();
    // A repeated start must not list the object twice.
    if (!lighting->nightObjects->Contains(own))
        lighting->nightObjects->Add(own);
    if (!lighting->isNight)
        own->SetActive(false);
}
}
