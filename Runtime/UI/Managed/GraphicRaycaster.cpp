/*
 * Turns a pointer position into hits on the graphics registered for one canvas. Raycast first
 * settles the display, the camera and the viewport test, then takes a distance limit from the
 * physics queries when colliders may block the canvas. RaycastGraphics gathers the graphics under
 * the point in depth order, and Raycast drops those that face away, lie behind the ray's origin or
 * reach the limit. The physics calls go through function pointers held by a ReflectionMethodsCache
 * that is created on first use. Two lists are reused between calls, so each must be empty before a
 * new gathering starts.
 */
#include "Runtime/UI/Managed/GraphicRaycaster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
bool Raycast3DHit(Ray r, RaycastHit* hit, float maxDistance, int32_t layerMask)
{
    return Physics::Raycast(r.m_Origin, r.m_Direction, hit, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

orrery::ArrayOf<RaycastHit>* Raycast3DAll(Ray r, float maxDistance, int32_t layerMask)
{
    return Physics::RaycastAll(r.m_Origin, r.m_Direction, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
}

RaycastHit2D Raycast2DHit(Vector2 origin, Vector2 direction, float maxDistance, int32_t layerMask)
{
    return Physics2D::Raycast(origin, direction, maxDistance, layerMask);
}

orrery::ArrayOf<RaycastHit2D>* RayIntersection2DAll(Ray r, float maxDistance, int32_t layerMask)
{
    return Physics2D::GetRayIntersectionAll(r, maxDistance, layerMask);
}

// The managed physics API fills no caller's array for these two: the hits of the all-hits
// query are copied into the caller's buffer, as many as it holds.
template<class Hit>
int32_t CopyIntoBuffer(orrery::ArrayOf<Hit>* all, orrery::ArrayOf<Hit>* results)
{
    // A query without a result array, or a caller without a buffer, counts as zero hits.
    if (all == nullptr || results == nullptr)
        return 0;
    // Five hits and a buffer of three copy the first three and return 3. Two hits return 2 and
    // leave the third slot as it was, so callers must read only as many entries as the returned
    // count.
    const int32_t count = std::min(all->GetLength(), results->GetLength());
    for (int32_t i = 0; i < count; ++i)
        (*results)[i] = (*all)[i];
    return count;
}

int32_t Raycast3DInto(Ray r, orrery::ArrayOf<RaycastHit>* results, float maxDistance, int32_t layerMask)
{
    return CopyIntoBuffer(Raycast3DAll(r, maxDistance, layerMask), results);
}

int32_t RayIntersection2DInto(Ray r, orrery::ArrayOf<RaycastHit2D>* results, float maxDistance, int32_t layerMask)
{
    return CopyIntoBuffer(RayIntersection2DAll(r, maxDistance, layerMask), results);
}

// Asks the engine object's own bool conversion instead of comparing the raw pointer.
bool IsLive(FenraEngine::Object* object)
{
    return FenraEngine::Object::op_Implicit(object);
}
}

// The physics queries --------------------------------------------------------------------

void ReflectionMethodsCache::Construct()
{
    // Raycast tests these pointers before it queries, so an entry left null switches that kind of
    // blocking off instead of crashing.
    raycast3DHit = &Raycast3DHit;
    raycast2DHit = &Raycast2DHit;
    raycast3DAll = &Raycast3DAll;
    rayIntersection2DAll = &RayIntersection2DAll;
    rayIntersection2DInto = &RayIntersection2DInto;
    raycast3DInto = &Raycast3DInto;
}

ReflectionMethodsCache* ReflectionMethodsCache::get_Singleton()
{
    auto& statics = StaticsOf<ReflectionMethodsCache>();
    if (statics.s_Singleton == nullptr)
    {
        statics.s_Singleton = orrery::New<ReflectionMethodsCache>();
        statics.s_Singleton->Construct();
    }
    return statics.s_Singleton;
}

// Graphic raycaster ----------------------------------------------------------------------

void GraphicRaycaster::Construct()
{
    m_IgnoreReversedGraphics = true;
    // -1 has all 32 bits set, so colliders on every layer can block until the mask is narrowed.
    m_BlockingMask = -1;
    m_RaycastResults = orrery::List<Graphic*>::New();
    BaseRaycaster::Construct();
}

Canvas* GraphicRaycaster::GetCanvas()
{
    // The component is looked up again whenever the cached canvas is no longer live. The result
    // can still be null, which Raycast checks before going on.
    if (!IsLive(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* canvas = GetCanvas();
    // Only an overlay canvas reports its sorting order, say 5. The others return the lowest int,
    // so they cannot outrank an overlay canvas by this value.
    return canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay ? canvas->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* canvas = GetCanvas();
    // A nested canvas answers with the render order of its root.
    return canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay ? canvas->get_rootCanvas()->get_renderOrder()
                                                                       : INT32_MIN;
}

Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* canvas = GetCanvas();
    // Null tells Raycast to work in plain screen coordinates. A camera-space canvas without a live
    // camera is handled this way too.
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay ||
        (canvas->get_renderMode() == RenderMode::ScreenSpaceCamera && !IsLive(canvas->get_worldCamera())))
        return nullptr;
    // Only a canvas outside both screen-space cases can reach the main camera fallback.
    return IsLive(canvas->get_worldCamera()) ? canvas->get_worldCamera() : Camera::get_main();
}

void GraphicRaycaster::Raycast(EventSystems::PointerEventData* eventData,
                               orrery::List<EventSystems::RaycastResult>* resultAppendList)
{
    Canvas* canvas = GetCanvas();
    if (!IsLive(canvas))
        return;
    GraphicRegistry::GraphicSet* canvasGraphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    if (canvasGraphics == nullptr || canvasGraphics->get_Count() == 0)
        return;

    Camera* cam = get_eventCamera();
    const bool overlay = canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    // The canvas names the display when no camera is involved; otherwise the camera's target
    // display decides.
    const int32_t displayIndex = overlay || cam == nullptr ? canvas->get_targetDisplay() : cam->get_targetDisplay();

    Vector3 eventPosition = Display::RelativeMouseAt(Vector3(eventData->position.x, eventData->position.y, 0.0f));
    // An all-zero answer means no display mapping is available, so the raw pointer position is
    // used without a display check. Otherwise z carries the display index: (300, 200, 1) is on
    // display 1, and a canvas on display 0 reports nothing.
    if (eventPosition.x != 0.0f || eventPosition.y != 0.0f || eventPosition.z != 0.0f)
    {
        if (int32_t(eventPosition.z) != displayIndex)
            return;
    }
    else
    {
        eventPosition = Vector3(eventData->position.x, eventData->position.y, 0.0f);
    }

    Vector2 viewport;
    if (cam == nullptr)
    {
        float w = float(Screen::get_width());
        float h = float(Screen::get_height());
        orrery::ArrayOf<Display*>* displays = Display::GetStatics().displays;
        // Index 0 and indices outside the array keep the main screen's size.
        if (displayIndex > 0 && displayIndex < displays->GetLength())
        {
            w = float((*displays)[displayIndex]->get_systemWidth());
            h = float((*displays)[displayIndex]->get_systemHeight());
        }
        viewport = Vector2(eventPosition.x / w, eventPosition.y / h);
    }
    else
    {
        const Vector3 v = cam->ScreenToViewportPoint(eventPosition);
        viewport = Vector2(v.x, v.y);
    }
    // Viewport coordinates run from 0 to 1, edges included. On a screen 1920 wide, x = 960 gives
    // 0.5 and passes, while 2000 gives about 1.04 and ends the raycast.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    // Stays at the largest float when nothing blocks, so ordinary graphic distances remain below
    // it.
    float hitDistance = FLT_MAX;
    Ray ray;
    if (cam != nullptr)
        ray = cam->ScreenPointToRay(eventPosition);
    if (!overlay && m_BlockingObjects != BlockingObjects::None)
    {
        float clipDistance = 100.0f;
        // The depth between the clip planes is divided by the ray's z component to get a length
        // along the slanted ray: a depth of 100 and z of 0.8 give 125. A z near zero would make
        // the division blow up, so the length is infinite there.
        if (cam != nullptr)
            clipDistance = Mathf::Approximately(0.0f, ray.m_Direction.z)
                               ? INFINITY
                               : std::fabs((cam->get_farClipPlane() - cam->get_nearClipPlane()) / ray.m_Direction.z);
        ReflectionMethodsCache* queries = ReflectionMethodsCache::get_Singleton();
        if ((m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All) &&
            queries->raycast3DHit != nullptr && queries->raycast3DAll != nullptr)
        {
            orrery::ArrayOf<RaycastHit>* hits = queries->raycast3DAll(ray, clipDistance, m_BlockingMask);
            if (hits != nullptr && hits->GetLength() > 0)
                hitDistance = (*hits)[0].m_Distance;
        }
        if ((m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All) &&
            queries->raycast2DHit != nullptr && queries->rayIntersection2DAll != nullptr)
        {
            orrery::ArrayOf<RaycastHit2D>* hits = queries->rayIntersection2DAll(ray, clipDistance, m_BlockingMask);
            if (hits != nullptr && hits->GetLength() > 0)
                hitDistance = (*hits)[0].m_Distance;
        }
    }

    // RaycastGraphics appends to this list, so hits of the previous call must go first.
    m_RaycastResults->Clear();
    RaycastGraphics(canvas, cam, Vector2(eventPosition.x, eventPosition.y), canvasGraphics, m_RaycastResults);
    for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
    {
        Graphic* graphic = m_RaycastResults->get_Item(i);
        GameObject* go = graphic->get_gameObject();
        Transform* transform = go->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            // A graphic turned half a circle about y has forward (0, 0, -1), which gives -1
            // against the camera-less reference and is skipped. One seen exactly edge-on gives 0
            // and is skipped too.
            const Vector3 reference = cam == nullptr ? Vector3(0.0f, 0.0f, 1.0f) : cam->get_transform()->get_forward();
            if (Vector3::Dot(reference, transform->get_forward()) <= 0.0f)
                continue;
        }
        float distance = 0.0f;
        if (cam != nullptr && !overlay)
        {
            const Vector3 forward = transform->get_forward();
            // Intersects the ray with the plane through the graphic's position whose normal is its
            // forward axis. With the plane 10 units ahead along z and a ray direction of (0, 0.6,
            // 0.8), the distance is 10 / 0.8 = 12.5. A negative value puts the plane behind the
            // ray's origin.
            distance = Vector3::Dot(forward, transform->get_position() - ray.m_Origin) /
                       Vector3::Dot(forward, ray.m_Direction);
            if (distance < 0.0f)
                continue;
        }
        // A graphic at exactly the blocking distance counts as blocked.
        if (distance >= hitDistance)
            continue;
        EventSystems::RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = distance;
        // Counts what the caller's list already holds, so numbering continues after entries that
        // were there before this call.
        result.index = float(resultAppendList->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        result.screenPosition = Vector2(eventPosition.x, eventPosition.y);
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::RaycastGraphics(Canvas*, Camera* eventCamera, Vector2 pointerPosition,
                                       GraphicRegistry::GraphicSet* foundGraphics, orrery::List<Graphic*>* results)
{
    // The scratch list is shared by all raycasters and is filled below without being cleared
    // first, so it has to be left empty on return.
    auto& statics = StaticsOf<GraphicRaycaster>();
    if (statics.s_SortedGraphics == nullptr)
        statics.s_SortedGraphics = orrery::List<Graphic*>::New();
    orrery::List<Graphic*>* sorted = statics.s_SortedGraphics;
    for (int32_t i = 0; i < foundGraphics->get_Count(); ++i)
    {
        Graphic* graphic = foundGraphics->get_Item(i);
        if (graphic->get_depth() == -1 || !graphic->get_raycastTarget() || graphic->get_canvasRenderer()->get_cull())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition, eventCamera))
            continue;
        // Tests only the graphic's own position against the far plane, not its corners.
        if (eventCamera != nullptr &&
            eventCamera->WorldToScreenPoint(graphic->get_rectTransform()->get_position()).z > eventCamera->get_farClipPlane())
            continue;
        // Runs last because it walks up through the raycast filters, which can refuse a point that
        // lies inside the rectangle.
        if (graphic->Raycast(pointerPosition, eventCamera))
            sorted->Add(graphic);
    }
    // Also keeps get_Item(0) from being called on an empty list.
    if (sorted->get_Count() > 1)
    {
        Graphic** first = &sorted->get_Item(0);
        // Depths 2, 7, 4 come out as 7, 4, 2. The stable sort keeps graphics of equal depth in
        // registry order.
        std::stable_sort(first, first + sorted->get_Count(),
                         [](Graphic* a, Graphic* b) { return a->get_depth() > b->get_depth(); });
    }
    for (int32_t i = 0; i < sorted->get_Count(); ++i)
        results->Add(sorted->get_Item(i));
    sorted->Clear();
}
}
