/*
 * Hands out follow spots one occupant at a time: spots register when enabled, and Claim searches
 * them in that order.
 */
#include "Game/Presentation/FollowSpot.h"

#include "Game/Presentation/GeometryUtil.h"

namespace Game
{
void FollowSpot::OnEnable()
{
    if (FollowSpotRegistry* registry = FollowSpotRegistry::get_Instance())
        registry->Register(this);
}

FollowSpot* FollowSpotRegistry::Claim(FenraEngine::GameObject* gameObject, FenraEngine::Vector3 position)
{
    for (FollowSpot* spot : *spots)
    {
        if (!Object::op_Implicit(spot) || !spot->get_gameObject()->get_activeInHierarchy())
            continue;
        // Frees the spot of an inactive occupant; a destroyed one already tests false below.
        if (Object::op_Implicit(spot->occupant) && !spot->occupant->get_activeInHierarchy())
            spot->occupant = nullptr;
        // The distance test is strict: at radius 10, a position exactly 10 away fails.
        if (Object::op_Implicit(spot->occupant) || !GeometryUtil::WithinDistance(spot->radius, spot->GetPosition(), position))
            continue;
        spot->occupant = gameObject;
        return spot;
    }
    return nullptr;
}
}
