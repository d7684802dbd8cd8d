/*
 * Looks up rig points by kind and averages pairs of them, reporting an unusable point as null or
 * false.
 */
#include "Game/Player/CharacterAttachPoints.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void CharacterAttachPoints::Construct()
{
    SetContentDefaults();
    Singleton<CharacterAttachPoints>::Construct();
}

FenraEngine::Transform* CharacterAttachPoints::GetAttachPoint(int32_t kind)
{
    // The array's own length is checked too, since content may fill fewer than nine entries.
    if (points == nullptr || kind < 0 || kind >= kPointCount || kind >= points->GetLength())
        return nullptr;
    FenraEngine::Transform* point = (*points)[kind];
    return Live(point) ? point : nullptr;
}

bool CharacterAttachPoints::GetMidpoint(int32_t a, int32_t b, FenraEngine::Vector3& midpoint)
{
    FenraEngine::Transform* first = GetAttachPoint(a);
    FenraEngine::Transform* second = GetAttachPoint(b);
    // On failure the caller's midpoint is left untouched.
    if (first == nullptr || second == nullptr)
        return false;
    midpoint = (first->get_position() + second->get_position()) * 0.5f;
    return true;
}
}
