/*
 * Turns a pointer position into a camera ray, casts it through the query functions held by
 * ReflectionMethodsCache and appends one RaycastResult per hit. Both raycasters share the camera
 * choice, the layer mask, the ray computation and the hit-count limit of the base class, but each
 * keeps its own hit array. Without a live camera a raycast appends nothing.
 */
#include "Runtime/UI/Managed/PhysicsRaycasters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/UI/Managed/GraphicRaycaster.h"

namespace FenraEngine::EventSystems
{
namespace
{
bool IsLive(FenraEngine::Object* object)
{
    return FenraEngine::Object::op_Implicit(object);
}

// Hits of one cast: all of them through the allocating query when maxHits is 0,
// else into the buffer, made anew when maxHits changed; 0 without the query.
template<class Hit, class AllQuery, class IntoQuery>
int32_t CastHits(AllQuery all, IntoQuery into, Ray ray, float distance, int32_t mask, int32_t maxHits,
                 int32_t* lastMaxHits, orrery::ArrayOf<Hit>** hits)
{
    if (maxHits == 0)
    {
        // This query returns an array of its own, so the length of that array is the hit count and
        // a null array counts as zero.
        if (all == nullptr)
            return 0;
        *hits = all(ray, distance, mask);
        return *hits != nullptr ? (*hits)->GetLength() : 0;
    }
    if (into == nullptr)
        return 0;
    if (*lastMaxHits != maxHits)
    {
        *hits = orrery::ArrayOf<Hit>::New(maxHits);
        *lastMaxHits = maxHits;
    }
    // The returned count, not the array length, tells how many entries belong to this cast.
    return into(ray, *hits, distance, mask);
}
}

void PhysicsRaycaster::Construct()
{
    // -1 has every bit set, so combined with a culling mask it leaves that mask unchanged.
    m_EventMask = kNoEventMaskSet;
    BaseRaycaster::Construct();
}

// Only the camera on this object is cached. The main camera is asked for anew on each call, so a
// change of main camera takes effect at once.
Camera* PhysicsRaycaster::get_eventCamera()
{
    if (!IsLive(m_EventCamera))
        m_EventCamera = GetComponent<Camera>();
    return IsLive(m_EventCamera) ? m_EventCamera : Camera::get_main();
}

// The cast drops the fraction: camera depths 1.2 and 1.9 both report 1.
int32_t PhysicsRaycaster::get_depth()
{
    Camera* camera = get_eventCamera();
    return IsLive(camera) ? int32_t(camera->get_depth()) : 0xFFFFFF;
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Camera* camera = get_eventCamera();
    return IsLive(camera) ? camera->get_cullingMask() & m_EventMask : kNoEventMaskSet;
}

// The camera is used without a test, so callers must first make sure that get_eventCamera gives a
// live one.
void PhysicsRaycaster::ComputeRayAndDistance(PointerEventData* eventData, Ray* ray, float* distanceToClipPlane)
{
    Camera* camera = get_eventCamera();
    *ray = camera->ScreenPointToRay(Vector3(eventData->position.x, eventData->position.y, 0.0f));
    // The clip range is divided by the z of the ray direction to get a length along the ray: near
    // 1, far 101 and z 0.5 give 200. The absolute value keeps it positive for a negative z, and a
    // z near 0 gives infinity instead of a division by zero.
    const float z = ray->m_Direction.z;
    *distanceToClipPlane = Mathf::Approximately(0.0f, z)
                               ? INFINITY
                               : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, orrery::List<RaycastResult>* resultAppendList)
{
    Camera* camera = get_eventCamera();
    if (!IsLive(camera))
        return;
    const Rect pixels = camera->get_pixelRect();
    const Vector2 position = eventData->position;
    // The lower edges are inside and the upper edges outside: a view starting at 0 with width 800
    // accepts x = 0 and rejects x = 800.
    if (position.x < pixels.m_XMin || position.x >= pixels.m_XMin + pixels.m_Width || position.y < pixels.m_YMin ||
        position.y >= pixels.m_YMin + pixels.m_Height)
        return;
    Ray ray;
    float distance = 0.0f;
    ComputeRayAndDistance(eventData, &ray, &distance);

    UI::ReflectionMethodsCache* queries = UI::ReflectionMethodsCache::get_Singleton();
    const int32_t hitCount = CastHits(queries->raycast3DAll, queries->raycast3DInto, ray, distance, get_finalEventMask(),
                                      m_MaxRayIntersections, &m_LastMaxRayIntersections, &m_Hits);
    // Nearest first, so the indices given below rise with distance. Only the first hitCount
    // entries are sorted, since a reused buffer may be longer than this cast's hits.
    if (hitCount > 1)
        std::sort(m_Hits->Data(), m_Hits->Data() + hitCount,
                  [](const RaycastHit& a, const RaycastHit& b) { return a.m_Distance < b.m_Distance; });
    for (int32_t i = 0; i < hitCount; ++i)
    {
        const RaycastHit& hit = (*m_Hits)[i];
        RaycastResult result{};
        result.m_GameObject = hit.m_Collider->get_gameObject();
        result.module = this;
        result.distance = hit.m_Distance;
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPosition = eventData->position;
        // Numbering continues over what the list already holds: after 3 earlier results the first
        // hit gets 3.
        result.index = float(resultAppendList->get_Count());
        resultAppendList->Add(result);
    }
}

void Physics2DRaycaster::Raycast(PointerEventData* eventData, orrery::List<RaycastResult>* resultAppendList)
{
    Camera* camera = get_eventCamera();
    if (!IsLive(camera))
        return;
    Ray ray;
    float distance = 0.0f;
    ComputeRayAndDistance(eventData, &ray, &distance);

    UI::ReflectionMethodsCache* queries = UI::ReflectionMethodsCache::get_Singleton();
    const int32_t hitCount =
        CastHits(queries->rayIntersection2DAll, queries->rayIntersection2DInto, ray, distance, get_finalEventMask(),
                 m_MaxRayIntersections, &m_LastMaxRayIntersections, &m_Hits2D);
    // A 2D hit point has no z, so distance is measured from the camera to the point at z = 0: a
    // camera at (0, 0, -12) and a hit at (3, 4) give 13.
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (int32_t i = 0; i < hitCount; ++i)
    {
        const RaycastHit2D& hit = (*m_Hits2D)[i];
        GameObject* go = hit.m_Collider->get_gameObject();
        SpriteRenderer* sprite = go->GetComponent<SpriteRenderer>();
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = Vector3::Distance(cameraPosition, Vector3(hit.m_Point.x, hit.m_Point.y, 0.0f));
        result.worldPosition = Vector3(hit.m_Point.x, hit.m_Point.y, 0.0f);
        result.worldNormal = Vector3(hit.m_Normal.x, hit.m_Normal.y, 0.0f);
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList->get_Count());
        // The sorting values come from the sprite renderer on the hit object; an object without
        // one reports 0 for both.
        result.sortingLayer = IsLive(sprite) ? sprite->get_sortingLayerID() : 0;
        result.sortingOrder = IsLive(sprite) ? sprite->get_sortingOrder() : 0;
        resultAppendList->Add(result);
    }
}
}
