#include "Game/Presentation/ParticleAnchor.h"

#include "Game/Presentation/GeometryUtil.h"

namespace Game
{
void ParticleAnchor::Start()
{
    ownGameObject = get_gameObject();
    ownTransform = get_transform();
    if (AnchorRegistry* registry = AnchorRegistry::get_Instance(); Object::op_Implicit(registry))
        registry->Register(this);
}

bool ParticleAnchor::IsOccupied()
{
    if (Object::op_Implicit(occupant) && !occupant->get_activeInHierarchy())
        occupant = nullptr;
    return Object::op_Implicit(occupant);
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
        if (!Object::op_Implicit(anchor) || !anchor->IsAvailableFor(position))
            continue;
        anchor->occupant = claimant;
        return anchor;
    }
    return nullptr;
}
}
