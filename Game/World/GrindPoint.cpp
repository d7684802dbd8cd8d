/*
 * Tracks surfaces that can be ground on and scores the contact with them. OnEnable clears the
 * state, merges a standalone surface with its registered neighbours, measures it and then extends
 * the chain's root. Enter scores the first contact and after that each further interval in x,
 * while Update switches off standalone surfaces that have left the view. The registry is shared by
 * the whole class, so a surface has to leave it when it is disabled or destroyed.
 */
#include "Game/World/GrindPoint.h"

#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Presentation/CameraController.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/Live.h"
#include "Game/Util/ManagedGenerics.h"
#include "Game/World/GrindRail.h"
#include "Game/World/GrindTexts.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
namespace
{
constexpr int32_t kGrindSurfaceDesignKind = 2;
constexpr int32_t kDesignShown = 0;
constexpr int32_t kDesignUsed = 1;
}

GrindPoint::Statics& GrindPoint::GetStatics()
{
    return StaticsOf<Statics>(orrery::ClassOf<GrindPoint>());
}

orrery::List<GrindPoint*>* GrindPoint::Registry()
{
    // A reference to the static slot itself, so the list made below is kept for later calls.
    orrery::List<GrindPoint*>*& registry = GetStatics().registry;
    if (registry == nullptr)
        registry = orrery::List<GrindPoint*>::New();
    return registry;
}

void GrindPoint::Construct()
{
    SetContentDefaults();
}

FenraEngine::Vector3 GrindPoint::GetPosition()
{
    return get_transform()->get_position();
}

void GrindPoint::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    if (!standalone)
        return;
    auto* filter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    if (Live(filter))
        mesh = filter->get_sharedMesh();
}

void GrindPoint::OnEnable()
{
    merged = false;
    wasAbove = false;
    scored = false;
    if (standalone)
        MergeWithNeighbours();
    UpdateExtents();
    if (merged)
    {
        // The start stays the root's own, while the end becomes that of the surface enabled last,
        // so chains rely on surfaces being enabled in order of rising x. Lengths of 8 and 6 make
        // 14. This has to follow UpdateExtents, which sets both values.
        root->endPoint = endPoint;
        root->length += length;
    }
    // The first enabling is not counted as shown; later ones are, if the rail has a previous rail.
    if (!enabledOnce)
    {
        enabledOnce = true;
        return;
    }
    if (rail != nullptr && rail->HasPreviousRail())
        AnalyticsEvents::CountDesignEvent(kGrindSurfaceDesignKind, kDesignShown);
}

// Registers, then merges into the chain of the last registered neighbour of the same group.
void GrindPoint::MergeWithNeighbours()
{
    orrery::List<GrindPoint*>* registry = Registry();
    registry->Add(this);
    const Vector3 own = GetPosition();
    for (int32_t i = 0; i < registry->get_Count(); ++i)
    {
        GrindPoint* other = registry->get_Item(i);
        if (other == this || !Live(other) || other->mergeGroup != mergeGroup)
            continue;
        const Vector3 position = other->GetPosition();
        if (std::abs(position.x - own.x) < mergeBox.x && std::abs(position.y - own.y) < mergeBox.y)
        {
            merged = true;
            // Taking over the neighbour's root keeps chains flat, so one step reaches the root.
            // With a box of 15 and surfaces enabled at x 0, 10 and 20, the third is too far from
            // the first but joins the second, and gets the first as its root.
            root = other->merged ? other->root : other;
        }
    }
}

void GrindPoint::UpdateExtents()
{
    const Vector3 p = GetPosition();
    if (useCollider && Live(edgeCollider))
    {
        orrery::ArrayOf<Vector2>* points = edgeCollider->get_points();
        if (points == nullptr || points->GetLength() == 0)
        {
            // Start, end and length keep their earlier values in this case.
            FenraEngine::Debug::LogWarning(Text(grind_texts::kEmptySurfaceCollider), this);
            return;
        }
        const Vector2 first = (*points)[0];
        const Vector2 last = (*points)[points->GetLength() - 1];
        startPoint = Vector3(p.x + first.x, p.y + first.y, p.z);
        endPoint = Vector3(p.x + last.x, p.y + last.y, p.z);
        // At x 100 with points from -3 to 5, the surface runs from 97 to 105 and its length is 8.
        length = endPoint.x - startPoint.x;
    }
    else if (Live(mesh))
    {
        const FenraEngine::Bounds bounds = mesh->get_bounds();
        startPoint = p + Vector3::get_right() * bounds.get_min().x;
        endPoint = p + Vector3::get_right() * bounds.get_max().x;
        startPoint.z = p.z;
        endPoint.z = p.z;
        length = bounds.get_extents().x * 2.0f;
    }
}

void GrindPoint::OnDisable()
{
    Registry()->Remove(this);
}

void GrindPoint::OnDestroy()
{
    Registry()->Remove(this);
}

void GrindPoint::Update()
{
    if (!standalone || !autoDeactivate)
        return;
    if (merged)
    {
        // Merged surfaces follow their root, whose endPoint is the end of the chain, so the chain
        // stays until that end is out of view.
        if (Live(root) && !root->get_gameObject()->get_activeInHierarchy())
            get_gameObject()->SetActive(false);
        return;
    }
    if (inContact || !Live(CameraController::get_Instance()))
        return;
    if (!ViewBounds::IsInHorizontalView(false, true, endPoint.x, 0.0f))
        get_gameObject()->SetActive(false);
}

// With an interval of 2, a contact at x 10 scores the event and sets the next mark to 12; a call
// at 12.5 adds points and moves the mark to 14. Reset clears inContact but not scored, so the
// event isn't repeated until the surface is enabled again.
void GrindPoint::Enter(float x)
{
    ScoreManager* scores = Live(ScoreManager::get_Instance());
    if (!inContact && !scored)
    {
        inContact = true;
        scored = true;
        if (scores != nullptr)
            scores->AddScoreEvent(scoreEvent, false);
        nextScoreX = x + pointInterval;
        if (grindCountStat != nullptr)
            grindCountStat->Add(1);
        AnalyticsEvents::CountDesignEvent(kGrindSurfaceDesignKind, kDesignUsed);
        return;
    }
    inContact = true;
    if (x < nextScoreX)
        return;
    if (scores != nullptr)
        scores->AddScorePoints(scoreEvent);
    // Moves on by one interval per call, so after a long jump the following calls catch up one by
    // one.
    nextScoreX += pointInterval;
    if (grindDistanceStat != nullptr)
        grindDistanceStat->Add(static_cast<int32_t>(pointInterval));
}

void GrindPoint::OnDrawGizmos()
{
    if (!showGizmo)
        return;
    FenraEngine::Gizmos::set_color(FenraEngine::Color(1.0f, 1.0f, 1.0f, 0.1f));
    // mergeBox is a reach to either side, hence the doubling: 15 by 5 is drawn as 30 by 10.
    FenraEngine::Gizmos::DrawCube(GetPosition(), Vector3(2.0f * mergeBox.x, 2.0f * mergeBox.y, 0.0f));
    if (!merged || !Live(root) || !Live(root->edgeCollider) ||
        !Live(edgeCollider))
        return;
    orrery::ArrayOf<Vector2>* rootPoints = root->edgeCollider->get_points();
    orrery::ArrayOf<Vector2>* ownPoints = edgeCollider->get_points();
    if (rootPoints->GetLength() == 0 || ownPoints->GetLength() == 0)
        return;
    FenraEngine::Gizmos::set_color(FenraEngine::Color::get_green());
    const Vector2 from = (*rootPoints)[0], to = (*ownPoints)[0];
    FenraEngine::Gizmos::DrawLine(root->get_transform()->TransformPoint(Vector3(from.x, from.y, 0.0f)),
                                  get_transform()->TransformPoint(Vector3(to.x, to.y, 0.0f)));
}
}
