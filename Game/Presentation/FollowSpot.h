#pragma once

#include "Game/Util/Singleton.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
class FollowSpot : public FenraEngine::ScriptBehaviour
{
public:
    float radius;
    FenraEngine::GameObject* occupant;

    FenraEngine::Vector3 GetPosition() { return get_transform()->get_position(); }
    void OnEnable();
    void Construct() { radius = 10.0f; }
};

class FollowSpotRegistry : public Singleton<FollowSpotRegistry>
{
public:
    orrery::List<FollowSpot*>* spots;

    void Register(FollowSpot* spot)
    {
        if (!spots->Contains(spot))
            spots->Add(spot);
    }
    // The first live, active spot without an occupant (one that went inactive
    // is cleared) within its radius of position in x and y, now occupied by
    // gameObject; null when none qualifies.
    FollowSpot* Claim(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 position);
    void Construct()
    {
        spots = orrery::List<FollowSpot*>::New();
        Singleton::Construct();
    }
};
}
