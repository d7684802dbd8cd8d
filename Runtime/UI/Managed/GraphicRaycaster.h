#pragma once

// The raycaster of a canvas (FenraEngine.UI.GraphicRaycaster): maps a pointer
// to the canvas's display and camera, lets 2D or 3D colliders in front of the
// canvas block it, and reports every raycast-target graphic under it, the
// nearest-drawn first. ReflectionMethodsCache holds the physics queries it
// and the physics raycasters use; a query of a missing module stays empty.

#include <cstdint>

#include "Runtime/Export/Core/Geometry.h"
#include "Runtime/Export/Physics/Physics.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/Graphic.h"

namespace FenraEngine::UI
{
class ReflectionMethodsCache : public orrery::Object
{
public:
    using Raycast3DHitCallback = bool (*)(Ray r, RaycastHit* hit, float maxDistance, int32_t layerMask);
    using Raycast3DAllCallback = orrery::ArrayOf<RaycastHit>* (*)(Ray r, float maxDistance, int32_t layerMask);
    using Raycast2DHitCallback = RaycastHit2D (*)(Vector2 origin, Vector2 direction, float maxDistance, int32_t layerMask);
    using RayIntersection2DAllCallback = orrery::ArrayOf<RaycastHit2D>* (*)(Ray r, float maxDistance, int32_t layerMask);
    using RayIntersection2DIntoCallback = int32_t (*)(Ray r, orrery::ArrayOf<RaycastHit2D>* results, float maxDistance,
                                                      int32_t layerMask);
    using Raycast3DIntoCallback = int32_t (*)(Ray r, orrery::ArrayOf<RaycastHit>* results, float maxDistance,
                                              int32_t layerMask);

    void Construct();
    static ReflectionMethodsCache* get_Singleton();

    Raycast3DHitCallback raycast3DHit;
    Raycast3DAllCallback raycast3DAll;
    Raycast2DHitCallback raycast2DHit;
    RayIntersection2DAllCallback rayIntersection2DAll;
    RayIntersection2DIntoCallback rayIntersection2DInto;
    Raycast3DIntoCallback raycast3DInto;

    struct Statics
    {
        ReflectionMethodsCache* s_Singleton;
    };
};

class GraphicRaycaster : public EventSystems::BaseRaycaster
{
public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };

    void Construct();

    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    Camera* get_eventCamera() override;
    void Raycast(EventSystems::PointerEventData* eventData, orrery::List<EventSystems::RaycastResult>* resultAppendList) override;

    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    int32_t m_BlockingMask;
    Canvas* m_Canvas;
    orrery::List<Graphic*>* m_RaycastResults;

    struct Statics
    {
        orrery::List<Graphic*>* s_SortedGraphics;
    };

private:
    Canvas* GetCanvas();
    // The raycast targets of graphics under the point, deepest first.
    static void RaycastGraphics(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                                GraphicRegistry::GraphicSet* foundGraphics, orrery::List<Graphic*>* results);
};
}
