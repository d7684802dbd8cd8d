/*
 * Anchors list themselves with the registry in Start, and Claim walks that list, asks each anchor
 * whether it is available and writes the claimant into its occupant.
 */
#include "Game/Presentation/ParticleAnchor.h"

#include "Game/Presentation/GeometryUtil.h"
#include "Game/Util/Live.h"

namespace Game
{
void ParticleAnchor::Start()
{
    // Cached before registering, because Claim reads both through any listed anchor.
    ownGameObject = get_gameObject();
    ownTransform = get_transform();
    if (AnchorRegistry* registry = AnchorRegistry::get_Instance(); Live(registry))
        registry->Register(this);
}

bool ParticleAnchor::IsOccupied()
{
    if (Live(occupant) && !occupant->get_activeInHierarchy())
        occupant = nullptr;
    return Live(occupant);
}

bool ParticleAnchor::IsAvailableFor(FenraEngine::Vector3 position)
{
    if (!ownGameObject->get_activeInHierarchy() || IsOccupied())
        return false;
    const FenraEngine::Vector3 own = GetPosition();
    return GeometryUtil::WithinDistance(claimRadius, FenraEngine::Vector2(own.x, own.y),
                                        FenraEngine::Vector2(position.x, position.y));
}

ParticleAnchor* AnchorRegistry::Claim(FenraEngine::GameObject* claimant, FenraEngine::Vector3 position)
{
    for (ParticleAnchor* anchor : *anchors)
    {
        // A destroyed anchor is passed over but stays in the list.
        if (!Live(anchor) || !anchor->IsAvailableFor(position))
            continue;
        anchor->occupant = claimant;
        return anchor;
    }
    return nullptr;
}
}
