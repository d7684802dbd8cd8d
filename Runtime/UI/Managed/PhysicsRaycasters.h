#pragma once

// The raycasters of physics content (namespace FenraEngine.EventSystems): a
// ray from the event camera through the pointer against 3D colliders
// (PhysicsRaycaster) or 2D colliders (Physics2DRaycaster). Without the
// physics queries they find nothing.

#include <cstdint>

#include "Runtime/Export/Physics/Physics.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/UI/Managed/EventSystem.h"

namespace FenraEngine::EventSystems
{
class PhysicsRaycaster : public BaseRaycaster
{
public:
    static constexpr int32_t kNoEventMaskSet = -1;

    void Construct();

    Camera* get_eventCamera() override;
    // The event camera's depth, or 0xFFFFFF without a camera.
    virtual int32_t get_depth();
    // The camera's culling mask and the event mask; every layer without a camera.
    virtual int32_t get_finalEventMask();
    int32_t get_eventMask() { return m_EventMask; }
    void set_eventMask(int32_t value) { m_EventMask = value; }
    int32_t get_maxRayIntersections() { return m_MaxRayIntersections; }
    void set_maxRayIntersections(int32_t value) { m_MaxRayIntersections = value; }

    // The ray through the pointer and the camera's clip range along it.
    void ComputeRayAndDistance(PointerEventData* eventData, Ray* ray, float* distanceToClipPlane);
    void Raycast(PointerEventData* eventData, orrery::List<RaycastResult>* resultAppendList) override;

    Camera* m_EventCamera;
    int32_t m_EventMask;
    int32_t m_MaxRayIntersections;
    int32_t m_LastMaxRayIntersections;
    orrery::ArrayOf<RaycastHit>* m_Hits;
};

class Physics2DRaycaster : public PhysicsRaycaster
{
public:
    void Raycast(PointerEventData* eventData, orrery::List<RaycastResult>* resultAppendList) override;

    orrery::ArrayOf<RaycastHit2D>* m_Hits2D;
};
}
