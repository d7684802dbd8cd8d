/*
 * Moves an object over 2D colliders by casting at the surface, placing itself on the hit and
 * turning to its normal. Start seeds the surface frame from the transform; while following a
 * surface, each successful Crawl replaces that frame with the one it hit, so the next cast starts
 * from it. Outside play mode Update only redraws the line.
 */
#include "Game/World/RailLine.h"

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/LineHelperTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Physics2D;
using FenraEngine::Quaternion;
using FenraEngine::RaycastHit2D;
using FenraEngine::Vector3;

namespace
{
constexpr float kCastHeight = 10.0f;

RailLine::Vector2 Flat(Vector3 v)
{
    return RailLine::Vector2(v.x, v.y);
}
}

void RailLine::Construct()
{
    SetContentDefaults();
}

void RailLine::DrawCollider()
{
    if (!Live(lineRenderer) || !Live(edgeCollider))
    {
        FenraEngine::Debug::LogError(Text(line_helper_texts::kRailLineParts), get_gameObject());
        return;
    }
    orrery::ArrayOf<Vector2>* points = edgeCollider->get_points();
    // The count is set first so that each index written below exists in the renderer.
    lineRenderer->set_positionCount(points->GetLength());
    for (int32_t i = 0; i < points->GetLength(); ++i)
        lineRenderer->SetPosition(i, Vector3((*points)[i].x, (*points)[i].y, 0.0f));
}

void RailLine::Start()
{
    DrawCollider();
    FenraEngine::Transform* transform = get_transform();
    // Crawl reads both vectors before it writes them, so they need a starting value.
    surfaceNormal = Flat(transform->get_up());
    moveDirection = Flat(transform->get_right());
}

void RailLine::Update()
{
    if (FenraEngine::Application::get_isPlaying())
        Crawl();
    DrawCollider();
}

void RailLine::Crawl()
{
    FenraEngine::Transform* transform = get_transform();
    const Vector3 position = transform->get_position();
    const Vector2 p = Flat(position);
    const float dt = FenraEngine::Time::get_deltaTime();
    Vector2 origin;
    RaycastHit2D hit;
    if (followSurface)
    {
        // Starts above the surface along its normal and one frame's travel ahead, so the ray comes
        // down where the crawler is heading.
        origin = p + surfaceNormal * kCastHeight + moveDirection * (dt * speed);
        hit = useCircleCast ? Physics2D::CircleCast(p, dt * speed * 2.0f, moveDirection, 0.0f)
                            : Physics2D::Raycast(origin, -surfaceNormal);
    }
    else
    {
        const Vector2 up = Flat(transform->get_up());
        origin = p + up * kCastHeight + Flat(transform->get_right()) * (dt * speed);
        hit = Physics2D::Raycast(origin, -up);
    }
    // A miss leaves position, rotation and the stored frame as they were.
    if (!RaycastHit2D::op_Implicit(hit))
        return;
    const Vector2 normal = hit.get_normal();
    FenraEngine::Debug::DrawLine(Vector3(origin.x, origin.y, 0.0f), Vector3(hit.get_point().x, hit.get_point().y, 0.0f));
    // Half the height off the surface: a hit at (3, 2) with normal (0, 1) and size.y 1 gives (3,
    // 2.5).
    const Vector2 target = hit.get_point() + normal * (size.y / 2.0f);
    if (moveSmoothly)
    {
        // Normalizing fixes the step at speed * dt however far away the target is; z is kept.
        const Vector2 step = (target - p).get_normalized() * (speed * dt);
        transform->set_position(Vector3(position.x + step.x, position.y + step.y, position.z));
    }
    else
        transform->set_position(Vector3(target.x, target.y, 0.0f));
    const Quaternion upright = Quaternion::FromToRotation(Vector3::get_up(), Vector3(normal.x, normal.y, 0.0f));
    transform->set_rotation(smoothRotation ? Quaternion::Slerp(transform->get_rotation(), upright, dt * rotationSpeed)
                                           : upright);
    if (!followSurface)
        return;
    surfaceNormal = normal;
    // A normal of (0, 1) gives (1, 0), and a wall normal of (1, 0) gives (0, -1).
    moveDirection = Vector2(normal.y, -normal.x);
}
}
