/*
 * Each snap finds the ground at the object's position, places the object and then passes the call
 * on to its children. Update drives it in play, and the snapped flag, cleared on enabling, stops
 * repeats in the snap-once case.
 */
#include "Game/World/TerrainSnap.h"

#include "Game/UI/PopupPage.h"
#include "Game/Util/Live.h"
#include "Game/World/TerrainManager.h"
#include "Game/World/TerrainMeshGenerator.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Quaternion.h"

namespace Game
{
using FenraEngine::Object;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;

void TerrainSnap::OnEnable()
{
    ClearSnapped();
}

void TerrainSnap::Update()
{
    if (FenraEngine::Application::get_isPlaying() && (snapEveryFrame || (snapOnce && !snapped)))
        Snap();
}

void TerrainSnap::OnDestroy()
{
    ClearPopup();
}

void TerrainSnap::CacheTransforms()
{
    ownTransform = get_transform();
    if (!Live(target))
        target = ownTransform;
}

void TerrainSnap::Snap()
{
    if (!Live(ownTransform) || !Live(target))
        CacheTransforms();
    const Vector3 own = ownTransform->get_position();
    const bool playing = FenraEngine::Application::get_isPlaying();
    if (mode == kGeneratedTerrain)
    {
        TerrainSegmentList* list = TerrainManager::get_segments();
        // The ground has not reached this x yet. Returning with snapped still false lets a
        // snap-once object try again next frame.
        if (playing && (list == nullptr || own.x > list->lastEndX))
            return;
        hit = TerrainManager::GetSurfacePoint(own.x, own.y);
    }
    else if (mode == kProbePhysics)
    {
        TerrainMeshGenerator* generator = TerrainMeshGenerator::get_Instance();
        if (playing && Live(generator) && own.x > generator->lastBuiltPoint.x)
            return;
        hit = TerrainManager::ProbeDown(false, own, kProbeLift);
    }
    // Without ground the object is switched off and snapped stays false.
    if (!hit.hit)
    {
        get_gameObject()->SetActive(false);
        return;
    }

    const Vector3 p = hit.GetPoint();
    Vector3 position;
    if (alignToSlope)
    {
        const Quaternion rotation = Quaternion::LookRotation(hit.GetTangent(), Vector3::get_up());
        // The turn is multiplied on the right, so it is about the tilted up axis. The rotation
        // must be set before the offsets are added, as they use the target's new axes.
        target->set_rotation(rotation * Quaternion::AngleAxis(angle, Vector3::get_up()));
        position = p + target->get_right() * offset.x + target->get_up() * (heightOffset + offset.y) +
                   target->get_forward() * offset.z;
    }
    else
        position = p + Vector3::get_up() * heightOffset + offset;
    if (keepZ)
        position.z = own.z;
    ownTransform->set_position(position);
    snapped = true;

    // Children snap after this object has moved, so those attached to it start from their new
    // positions.
    if (children != nullptr)
        for (TerrainSnap* child : *children)
            if (Live(child))
                child->Snap();
    if (Live(popup))
        popup->Open();
    if (hideOverChasm && TerrainManager::IsNearChasm(position.x, 0.0f))
        get_gameObject()->SetActive(false);
}
}
