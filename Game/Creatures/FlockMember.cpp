/*
 * Keeps a perch listed in the registry while it is enabled and answers where its target point is
 * at the moment. Claim clears the free flag, and only the next enable sets it again.
 */
#include "Game/Creatures/FlockMember.h"

#include "Game/Util/FlockRegistry.h"
#include "Game/World/PerchLine.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Random.h"

namespace Game
{
using FenraEngine::Gizmos;
using FenraEngine::Vector3;

Vector3 FlockMember::GetTargetPosition()
{
    // The marker can ask for the position before Awake or OnEnable has filled the transform.
    if (cachedTransform == nullptr)
        cachedTransform = get_transform();
    const Vector3 position = cachedTransform->get_position();
    return secondFlag ? PerchLine::GetPointAt(position, tint.r, tint.a) : position;
}

void FlockMember::Claim()
{
    const Vector3 euler = cachedTransform->get_localEulerAngles();
    // Only y changes, by up to half a turn either way, so the perch keeps its tilt.
    cachedTransform->set_localEulerAngles(Vector3(euler.x, euler.y + FenraEngine::Random::Range(-180.0f, 180.0f), euler.z));
    stateFlag = false;
}

void FlockMember::Awake()
{
    cachedTransform = get_transform();
}

void FlockMember::OnEnable()
{
    cachedTransform = get_transform();
    if (FlockRegistry* registry = FlockRegistry::get_Instance())
        registry->Register(this);
    stateFlag = true;
}

void FlockMember::OnDisable()
{
    if (FlockRegistry* registry = FlockRegistry::get_Instance())
        registry->Unregister(this);
}

void FlockMember::OnDrawGizmos()
{
    Gizmos::set_color(stateFlag ? FenraEngine::Color(0.0f, 1.0f, 0.0f, 1.0f) : FenraEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    const Vector3 p = GetTargetPosition();
    Gizmos::DrawWireSphere(p, 0.1f);
    const Vector3 u = get_transform()->get_up() * markerScale;
    const Vector3 r = get_transform()->get_right() * markerScale;
    Gizmos::DrawLine(p, p + u);
    // The head strokes start at the tip: at scale 1 they end 0.5 up and 0.25 to either side.
    Gizmos::DrawLine(p + u, p + u / 2.0f - r / 4.0f);
    Gizmos::DrawLine(p + u, p + u / 2.0f + r / 4.0f);
}

void FlockMember::Construct()
{
    SetContentDefaults();
}
}
