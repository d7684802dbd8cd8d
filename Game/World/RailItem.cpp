/*
 * Ties an object to a stretch of a rail's line and moves it as that line changes. SetLine supplies
 * the renderer and its cached points, FindSegment turns the object's x into a segment index and a
 * fraction, and FollowRail turns those back into a position. FindSegment therefore has to run
 * after SetLine and before FollowRail can have an effect.
 */
#include "Game/World/RailItem.h"

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindTexts.h"
#include "Game/World/ItemMeshSwitcher.h"
#include "Game/World/RandomTrigger.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
void RailItem::Construct()
{
    SetContentDefaults();
    // -1 means no segment has been found, and FollowRail does nothing while it stands.
    segment = -1;
}

FenraEngine::Transform* RailItem::MovedTransform()
{
    return Live(itemTransform) ? itemTransform : get_transform();
}

void RailItem::SetAttached(bool value)
{
    attached = value;
    if (Live(prop))
        prop->SetModeQuiet(RandomTrigger::kRadiusMode);
}

void RailItem::SetLine(FenraEngine::LineRenderer* renderer, LinePositionCache* cache)
{
    lineRenderer = renderer;
    lineCache = cache;
}

void RailItem::Detach()
{
    SetLine(nullptr, nullptr);
}

Vector3 RailItem::GetPosition()
{
    return MovedTransform()->get_position();
}

void RailItem::FindSegment()
{
    segment = -1;
    orrery::ArrayOf<Vector3>* points = lineCache != nullptr ? lineCache->positions : nullptr;
    const int32_t count = points != nullptr ? points->GetLength() : 0;
    const float x = GetPosition().x;
    // Keeps the last point at or left of x, which relies on the points running in ascending x.
    for (int32_t i = 0; i < count; ++i)
        if (x >= (*points)[i].x)
            segment = i;
    if (segment != -1 && segment < count - 1)
    {
        // With points at x 0, 10 and 20 and the item at 14, segment is 1 and fraction is 0.4. Two
        // points sharing an x give 0 instead of a division by zero.
        const float width = (*points)[segment + 1].x - (*points)[segment].x;
        fraction = width != 0.0f ? (x - (*points)[segment].x) / width : 0.0f;
        return;
    }
    // Reached left of the first point, at or beyond the last one, and when there are no points.
    FenraEngine::Debug::LogWarning(Text(grind_texts::kItemOffTheLine), get_gameObject());
    MovedTransform()->get_gameObject()->SetActive(false);
}

void RailItem::FollowRail()
{
    // A disabled item has left the line (a piece knocked loose falls on its own).
    if (!attached || !get_enabled() || !Live(lineRenderer) || lineCache == nullptr)
        return;
    orrery::ArrayOf<Vector3>* points = lineCache->positions;
    if (segment < 0 || segment >= points->GetLength() - 1)
        return;
    const Vector3 from = (*points)[segment];
    const Vector3 to = (*points)[segment + 1];
    MovedTransform()->set_position(Vector3::Lerp(from, to, fraction) + offset);
    if (!align)
        return;
    const float slope = FenraEngine::Quaternion::LookRotation(from - to).get_eulerAngles().x;
    get_transform()->set_rotation(FenraEngine::Quaternion::AngleAxis(slope, Vector3::get_forward()) *
                                  FenraEngine::Quaternion::Euler(0.0f, 0.0f, roll));
}

void RailItemGroup::Construct()
{
    SetContentDefaults();
}
}
