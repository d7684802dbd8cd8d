/*
 * Fills a mesh from the outline of a polygon collider, joins neighbouring objects into chains and
 * scores the player's way across them. Awake caches the object and transform and registers
 * linkable objects, which OnEnable relies on to find neighbours and pass its extent to the chain's
 * root. Update hides chains that are done with. Enter is meant to be called repeatedly with the
 * player's x while the player is on the object, and Exit closes the visit.
 */
#include "Game/World/PolygonMeshObject.h"

#include <cmath>

#include "Game/Creatures/ViewBounds.h"
#include "Game/Flow/ScoreManager.h"
#include "Game/Flow/StatCounter.h"
#include "Game/Player/PlayerController.h"
#include "Game/Services/AnalyticsEvents.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Singleton.h"
#include "Game/World/PolygonUtil.h"
#include "Game/World/WorldTexts.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
orrery::List<PolygonMeshObject*>* PolygonMeshObject::Registered()
{
    orrery::List<PolygonMeshObject*>*& registered = GetStatics().registered;
    if (registered == nullptr)
        registered = orrery::List<PolygonMeshObject*>::New();
    return registered;
}

void PolygonMeshObject::Construct()
{
    SetContentDefaults();
}

void PolygonMeshObject::Awake()
{
    cachedObject = get_gameObject();
    cachedTransform = get_transform();
    if (linkable)
    {
        Registered()->Add(this);
        if (FenraEngine::MeshFilter* filter = cachedObject->GetComponent<FenraEngine::MeshFilter>();
            Live(filter))
            mesh = filter->get_mesh();
    }
    meshRenderer = cachedObject->GetComponent<FenraEngine::Renderer>();
}

void PolygonMeshObject::OnEnable()
{
    // These flags count per activation, so a reused object can be finished and marked again.
    linked = finished = marked = false;
    // The first activation is not reported, only the repeated ones, with value 0 where Exit
    // reports 1.
    if (enabledOnce)
        AnalyticsEvents::CountDesignEvent(kDesignKind, 0);
    else
        enabledOnce = true;

    const Vector3 position = cachedTransform->get_position();
    if (linkable)
    {
        orrery::List<PolygonMeshObject*>* registered = Registered();
        for (int32_t i = 0; i < registered->get_Count(); ++i)
        {
            PolygonMeshObject* other = registered->get_Item(i);
            if (other == this || !Live(other) || !other->linkable)
                continue;
            // Only the distance in x counts, and the limit is included: with linkDistance 30,
            // objects at 100 and 130 link. The search does not stop at a match, so the last one in
            // the list gives the root.
            if (std::fabs(other->cachedTransform->get_position().x - position.x) <= linkDistance)
            {
                linked = true;
                root = other->GetRoot();
            }
        }
    }
    if (Live(mesh))
    {
        const FenraEngine::Bounds bounds = mesh->get_bounds();
        // An object at x 100 whose mesh spans -5 to 15 gets edges at 95 and 115 and width 20.
        // Scale and rotation are not applied.
        rightEdge = position + Vector3::get_right() * bounds.get_max().x;
        leftEdge = position + Vector3::get_right() * bounds.get_min().x;
        rightEdge.z = leftEdge.z = 0.0f;
        width = bounds.get_size().x;
    }
    if (linked && Live(root))
    {
        // The root's right edge is replaced, not compared, so the pieces of a chain should be
        // enabled from left to right. The width sums the pieces without the gaps between them.
        root->rightEdge = {rightEdge.x, rightEdge.y, 0.0f};
        root->width += width;
    }
    BuildMesh();
    if (Live(meshRenderer))
    {
        PlayerController* player = Live(PlayerController::get_Instance());
        // Visibility is decided from the boost state at the moment of activation.
        meshRenderer->set_enabled(player != nullptr && player->IsBoostReady());
    }
}

void PolygonMeshObject::BuildMesh()
{
    if (!Live(meshFilter))
        meshFilter = get_gameObject()->GetComponent<FenraEngine::MeshFilter>();
    if (!Live(polygonCollider))
        polygonCollider = get_gameObject()->GetComponent<FenraEngine::PolygonCollider2D>();
    if (!Live(meshFilter) || !Live(polygonCollider))
    {
        FenraEngine::Debug::LogError(Text(world_texts::kPolygonMeshMissingParts + get_name()->ToUtf8()));
        return;
    }
    FenraEngine::Mesh* target = Live(mesh) ? mesh : meshFilter->get_mesh();
    if (!Live(target))
    {
        target = orrery::New<FenraEngine::Mesh>();
        target->Construct();
        meshFilter->set_mesh(target);
    }
    orrery::ArrayOf<FenraEngine::Vector2>* points = polygonCollider->get_points();
    auto* triangulator = orrery::New<PolygonUtil>();
    triangulator->Construct(points);
    orrery::ArrayOf<int32_t>* triangles = triangulator->Triangulate();
    auto* vertices = orrery::ArrayOf<Vector3>::New(points->GetLength());
    // One vertex per outline point in the same order, because the triangle indices refer to the
    // outline's points.
    for (int32_t i = 0; i < points->GetLength(); ++i)
        (*vertices)[i] = {(*points)[i].x, (*points)[i].y, 0.0f};
    // The vertices go in before the triangles, whose indices must already have vertices to point
    // at.
    target->set_vertices(vertices);
    target->set_triangles(triangles);
}

void PolygonMeshObject::OnValidate()
{
    if (!FenraEngine::Application::get_isPlaying())
        BuildMesh();
}

void PolygonMeshObject::Update()
{
    if (!linkable || !autoHide)
        return;
    // A linked piece goes when its root goes. The root goes by its right edge, which OnEnable
    // moved to the newest piece, so the chain stays until that end is out of view.
    if (linked)
    {
        if (Live(root) && !root->get_gameObject()->get_activeInHierarchy())
            cachedObject->SetActive(false);
        return;
    }
    if (!entered && !ViewBounds::IsInHorizontalView(true, true, rightEdge.x, 0.0f))
        cachedObject->SetActive(false);
}

// The first call of a visit adds the score event and sets the next threshold; later calls add at
// most one step each. Entering at 100 with stepDistance 10 sets 110, and a call at 112 scores and
// moves it to 120, so the overshoot is kept. After a finished visit no new event is added, but
// steps still score on the old entry.
void PolygonMeshObject::Enter(float playerX)
{
    ScoreManager* scores = Live(ScoreManager::get_Instance());
    if (!entered)
    {
        entered = true;
        if (!finished && scores != nullptr)
            scoreEntry = scores->AddScoreEvent(scoreEvent, false);
        nextScoreX = playerX + stepDistance;
        return;
    }
    if (playerX >= nextScoreX)
    {
        if (scores != nullptr)
            scores->AddScorePoints(scoreEntry);
        nextScoreX += stepDistance;
        // The fraction is cut off: a step of 2.5 adds 2 to the statistic.
        if (distanceStat != nullptr)
            distanceStat->Add(static_cast<int32_t>(stepDistance));
    }
}

void PolygonMeshObject::Exit()
{
    // The finish counts once per activation, while every exit clears entered so that the next
    // Enter begins a new visit.
    if (!finished)
    {
        finished = true;
        AnalyticsEvents::CountDesignEvent(kDesignKind, 1);
        if (finishStat != nullptr)
            finishStat->Add(1);
    }
    entered = false;
}

// True only for the first call since the last activation.
bool PolygonMeshObject::MarkOnce()
{
    if (marked)
        return false;
    marked = true;
    return true;
}

float PolygonMeshObject::GetPosition()
{
    return get_transform()->get_position().z;
}
}
