/*
 * Samples a Bezier path into a drawn line and a closed collider outline, and answers where on the
 * path a point is nearest and which way the path runs there. Start builds both shapes once; Update
 * scrolls the texture and, outside play mode, builds again so that the shapes follow changes to
 * the path. GetPointAt stands apart from the path: it is static and sways any given point by the
 * class-wide values, the player's position and the wind.
 */
#include "Game/World/PerchLine.h"

#include <limits>

#include "Game/Player/PlayerController.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Presentation/TimeScaleController.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Game/World/Bezier.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
using FenraEngine::Mathf;

PerchLine::Statics& PerchLine::GetStatics()
{
    Statics& statics = StaticsOf<Statics>(orrery::ClassOf<PerchLine>());
    // The leading true sets swaySet, so the values are filled in once and later changes through
    // the returned reference stay.
    if (!statics.swaySet)
        statics = {true, 0.2f, 10.0f, 5.0f, 3.3333f, 8.0f, 40.0f, 5.0f, 70.0f, 20.0f, 0.6f, 5.0f};
    return statics;
}

void PerchLine::Construct()
{
    SetContentDefaults();
}

void PerchLine::Start()
{
    Build();
}

void PerchLine::Update()
{
    if (Live(material))
    {
        Vector2 offset = material->get_mainTextureOffset() + scrollSpeed * FenraEngine::Time::get_deltaTime();
        // Keeps the offset between 0 and 1: 1.02 becomes 0.02 and -0.01 becomes 0.99. One
        // correction is enough while a frame scrolls by less than one.
        for (float* axis : {&offset.x, &offset.y})
        {
            if (*axis > 1.0f)
                *axis -= 1.0f;
            if (*axis < 0.0f)
                *axis += 1.0f;
        }
        material->set_mainTextureOffset(offset);
    }
    if (!FenraEngine::Application::get_isPlaying())
        Build();
}

void PerchLine::Build()
{
    if (!Live(lineRenderer) || !Live(path))
        return;
    const int32_t segments = path->get_SegmentCount();
    auto* points = orrery::List<Vector3>::New();
    auto* outlinePoints = orrery::List<Vector2>::New();
    for (int32_t i = 0; i <= segments; ++i)
    {
        // The last round adds only the end point at t 1. Two segments with two steps give t 0,
        // 0.25, 0.5, 0.75 and 1. A fractional step count is rounded up, so 2.5 gives three samples
        // per segment.
        const int32_t steps = i == segments ? 1 : static_cast<int32_t>(Mathf::Ceil(stepsPerSegment));
        for (int32_t k = 0; k < steps; ++k)
        {
            const float t = segments > 0 ? static_cast<float>(i) / segments + k / stepsPerSegment / segments : 0.0f;
            const Vector3 point = path->GetPoint(t);
            // Half the width at right angles to the path: a direction of (1, 0, 0) and width 1
            // give (0, -0.5, 0). The direction must have length 1 for the width to hold.
            const Vector3 side = Vector3::Cross(path->GetDirection(t), Vector3::get_forward()) * (width / 2.0f);
            points->Add(point);
            // The outline runs out along the upper side and back along the lower one.
            outlinePoints->Add(Vector2(point.x + side.x, point.y + side.y));
            // Inserting at the front keeps the points in ring order: after samples a and b the
            // list is b-, a-, a+, b+, which closes without crossing itself.
            outlinePoints->Insert(0, Vector2(point.x - side.x, point.y - side.y));
        }
    }
    lineRenderer->set_positionCount(points->get_Count());
    lineRenderer->set_startWidth(width);
    lineRenderer->set_endWidth(width);
    lineRenderer->SetPositions(points->ToArray());
    if (!Live(outline))
        return;
    // The path's points are used as world positions, so the offset cancels the collider's own
    // position. At (3, 4) the offset is (-3, -4), and an outline point (5, 5) stays at (5, 5).
    const Vector3 at = outline->get_transform()->get_position();
    outline->set_offset(Vector2(-at.x, -at.y));
    outline->set_pathCount(1);
    outline->SetPath(0, outlinePoints->ToArray());
}

// Returns 0 without a path or segments. On equal distances the earlier parameter stays.
float PerchLine::FindClosestT(Vector3 point)
{
    const int32_t segments = Live(path) ? path->get_SegmentCount() : 0;
    float best = std::numeric_limits<float>::max();
    float bestT = 0.0f;
    for (int32_t i = 0; i <= segments && segments > 0; ++i)
    {
        const float t = static_cast<float>(i) / segments;
        const float distance = Vector3::Distance(point, path->GetPoint(t));
        if (!(distance < best))
            continue;
        best = distance;
        bestT = t;
        // Only a segment whose start improves the best is refined.
        for (int32_t k = 1; k < stepsPerSegment; ++k)
        {
            // With 4 segments and 5 steps, the second sample after t 0.25 is at 0.25 + 2 / 5 / 4 =
            // 0.35.
            const float sampleT = t + k / stepsPerSegment / segments;
            const float sampleDistance = Vector3::Distance(point, path->GetPoint(sampleT));
            if (sampleDistance < best)
            {
                best = sampleDistance;
                bestT = sampleT;
            }
        }
    }
    return bestT;
}

PerchLine::Vector2 PerchLine::GetDirectionAt(Vector3 point)
{
    if (!Live(path))
        return Vector2(0.0f, 0.0f);
    // The length of the result carries directionScale, so callers do not get a unit vector.
    const Vector3 direction = path->GetDirection(FindClosestT(point)) * directionScale;
    return Vector2(direction.x, direction.y);
}

PerchLine::Vector3 PerchLine::GetPointAt(Vector3 p, float slow, float fast)
{
    const Statics& sway = GetStatics();
    PlayerController* player = PlayerController::get_Instance();
    const float playerX = Live(player) ? player->get_transform()->get_position().x : 0.0f;
    const float shaderTime = TimeScaleController::GetStatics().shaderTime;
    const float wind = LightingManager::GetStatics().windStrength * 0.01f;
    // Half a sine wave that trails the player on the side of smaller x. With range 20 and offset 5
    // it starts 25 units behind, peaks at 15 and is back to about zero from 5 units behind
    // onwards.
    const float bump =
        Mathf::Sin(Mathf::Clamp01((p.x - playerX + sway.bumpOffset + sway.bumpRange) / sway.bumpRange) * 3.14f);
    // The bump is not multiplied by the wind, so it also acts in still air, and it moves x only.
    const float x = p.x + fast * bump * sway.bumpAmount +
                    slow * sway.slowSwayX * Mathf::Sin(p.x / sway.slowWavelength + shaderTime * sway.slowTimeFactor) * wind +
                    fast * sway.fastSwayX * Mathf::Sin(p.x / sway.fastWavelength + shaderTime * sway.fastTimeFactor) * wind;
    const float y = p.y + slow * sway.slowSwayY * Mathf::Sin(p.y / sway.slowWavelength + shaderTime * sway.slowTimeFactor) * wind +
                    fast * sway.fastSwayY * Mathf::Sin(p.y / sway.fastWavelength + shaderTime * sway.fastTimeFactor) * wind;
    return Vector3(x, y, p.z);
}
}
