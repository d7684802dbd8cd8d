/*
 * Simulates a hanging chain in world space: Start takes the links' initial positions, and Update
 * moves each link after the one before it, starting from the object itself.
 */
#include "Game/Presentation/HangingChain.h"

#include "Game/Presentation/TrailingChain.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void HangingChain::Start()
{
    cachedTransform = get_transform();
    if (links == nullptr)
        return;
    for (ChainLink* link : *links)
        if (link != nullptr && Live(link->transform))
            link->position = link->transform->get_position();
}

void HangingChain::Update()
{
    if (links == nullptr)
        return;
    const Vector3 own = cachedTransform->get_position();
    const float frameTime = FenraEngine::Time::get_deltaTime();
    Vector3 anchor = own;
    for (ChainLink* link : *links)
    {
        if (link == nullptr)
            continue;
        // Works from the stored position, so the chain's shape carries over between frames.
        link->position = TrailingChain::Follow(anchor, link->position, link->length, own.z);
        // Applied after the length step; a sag of 8 over a 0.02 s frame lowers the link by 0.16.
        if (sag > 0.0f)
            link->position.y -= sag * frameTime;
        if (Live(link->transform))
        {
            link->transform->set_rotation(Quaternion::LookRotation(anchor - link->position, Vector3::get_forward()) *
                                          Quaternion::Euler(link->rotationOffset));
            link->transform->set_position(link->position);
        }
        // Passes the drooped position on, so the links must be processed in order.
        anchor = link->position;
    }
}
}
