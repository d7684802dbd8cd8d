#pragma once

// The per-frame rebuild of UI elements (namespace FenraEngine.UI): elements
// queue themselves in CanvasUpdateRegistry for layout or graphic work, and
// its PerformUpdate, run by the canvases' will-render event, does all queued
// work once: the layout stages root first, then the clippers of
// ClipperRegistry, then the graphic stages. Clipping holds the rectangle
// intersection that rectangular clippers share.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/UI/Managed/IndexedSet.h"

namespace FenraEngine::UI
{
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};

// Rebuild(stage), transform, LayoutComplete, GraphicUpdateComplete and IsDestroyed.
class ICanvasElement : public orrery::Interface
{
};

// PerformClipping().
class IClipper : public orrery::Interface
{
};

class CanvasUpdateRegistry : public orrery::Object
{
public:
    using Queue = Collections::IndexedSet<orrery::Object*>;

    void Construct();
    static CanvasUpdateRegistry* get_instance();

    static void RegisterCanvasElementForLayoutRebuild(orrery::Object* element);
    static bool TryRegisterCanvasElementForLayoutRebuild(orrery::Object* element);
    // Refused, with an error, while the graphic stages run.
    static void RegisterCanvasElementForGraphicRebuild(orrery::Object* element);
    static bool TryRegisterCanvasElementForGraphicRebuild(orrery::Object* element);
    // Refused per queue, with an error, while that queue's stages run.
    static void UnRegisterCanvasElementForRebuild(orrery::Object* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();
    // The will-render handler: one pass over both queues.
    void PerformUpdate();

    bool m_PerformingLayoutUpdate;
    bool m_PerformingGraphicUpdate;
    Queue* m_LayoutRebuildQueue;
    Queue* m_GraphicRebuildQueue;

    struct Statics
    {
        CanvasUpdateRegistry* s_Instance;
    };

private:
    bool InternalRegisterCanvasElementForLayoutRebuild(orrery::Object* element);
    bool InternalRegisterCanvasElementForGraphicRebuild(orrery::Object* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(orrery::Object* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(orrery::Object* element);
    void CleanInvalidItems();
    void RebuildStages(Queue* queue, CanvasUpdate first, CanvasUpdate last);
};

class ClipperRegistry : public orrery::Object
{
public:
    void Construct();
    static ClipperRegistry* get_instance();
    // Ignores null.
    static void Register(orrery::Object* clipper);
    static void Unregister(orrery::Object* clipper);
    // PerformClipping of every clipper in list order.
    void Cull();

    Collections::IndexedSet<orrery::Object*>* m_Clippers;

    struct Statics
    {
        ClipperRegistry* s_Instance;
    };
};

class RectMask2D;

class Clipping : public orrery::Object
{
public:
    // The intersection of the masks' canvas rects; invalid and zero when there
    // are none or the intersection has no area.
    static Rect FindCullAndClipWorldRect(orrery::List<RectMask2D*>* rectMaskParents, bool* validRect);
    // The overlap of two rects; (0, 0, 0, 0) when they do not overlap.
    static Rect RectIntersect(Rect a, Rect b);
};

// The calls of ICanvasElement and IClipper on an element of any class implementing them.
namespace CanvasElementCalls
{
void Rebuild(orrery::Object* element, CanvasUpdate stage);
Transform* GetTransform(orrery::Object* element);
void LayoutComplete(orrery::Object* element);
void GraphicUpdateComplete(orrery::Object* element);
bool IsDestroyed(orrery::Object* element);
void PerformClipping(orrery::Object* clipper);
}
}
