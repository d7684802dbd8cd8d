/*
 * Batches the UI elements that need layout or graphic work and handles them when the canvases are
 * about to render. Both registries are singletons built on first use, and building the update
 * registry is what subscribes PerformUpdate, so no pass runs before the first get_instance call.
 * Elements and clippers are held as plain objects and called through interface methods found by
 * name. A flag per phase guards the queues: the graphic queue refuses additions, and each queue
 * refuses removals, while its own stages run. Elements that leave a queue get a completion call;
 * null entries are just dropped.
 */
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"

#include <algorithm>
#include <array>
#include <string>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/UI/Managed/ManagedStatics.h"
#include "Runtime/Export/UI/Canvas.h"

namespace FenraEngine::UI
{
namespace
{

orrery::Object* Call(orrery::Class* owner, const char* name, int parameters, orrery::Object* target, void** arguments)
{
    // The method is found by name and parameter count, so both must match the interface's
    // declaration exactly; a mismatch is not caught by the compiler.
    return orrery::InvokeInterfaceMethod(orrery::FindMethodInHierarchy(owner, name, parameters), target, arguments);
}

orrery::Object* ElementCall(const char* name, orrery::Object* element, void** arguments = nullptr, int parameters = 0)
{
    return Call(orrery::ClassOf<ICanvasElement>(), name, parameters, element, arguments);
}

// Depth of a transform in its hierarchy: 0 for null or a root, 2 for a child of a root's child.
int32_t ParentCount(Transform* transform)
{
    int32_t count = 0;
    if (FenraEngine::Object::op_Equality(transform, nullptr))
        return 0;
    for (Transform* parent = transform->get_parent(); FenraEngine::Object::op_Implicit(parent); parent = parent->get_parent())
        ++count;
    return count;
}

// Live engine objects and other elements are valid.
bool ObjectValidForUpdate(orrery::Object* element)
{
    if (element == nullptr)
        return false;
    // The pointer is known not to be null here, so it is the engine's operator that tells a live
    // object from a destroyed one.
    if (auto* engineObject = dynamic_cast<FenraEngine::Object*>(element))
        return FenraEngine::Object::op_Inequality(engineObject, nullptr);
    return true;
}

// A null element becomes the word null, so the error messages below can be built without calling
// ToString on it.
std::string ElementText(orrery::Object* element)
{
    return element != nullptr ? element->ToString()->ToUtf8() : std::string("null");
}
}

namespace CanvasElementCalls
{
void Rebuild(orrery::Object* element, CanvasUpdate stage)
{
    // Arguments are passed by address; stage is a local copy that lives until the call returns.
    void* arguments[] = {&stage};
    ElementCall("Rebuild", element, arguments, 1);
}

Transform* GetTransform(orrery::Object* element)
{
    return static_cast<Transform*>(ElementCall("get_transform", element));
}

void LayoutComplete(orrery::Object* element)
{
    ElementCall("LayoutComplete", element);
}

void GraphicUpdateComplete(orrery::Object* element)
{
    ElementCall("GraphicUpdateComplete", element);
}

bool IsDestroyed(orrery::Object* element)
{
    // The bool comes back as a boxed object and has to be unboxed.
    return orrery::Unbox<bool>(ElementCall("IsDestroyed", element));
}

void PerformClipping(orrery::Object* clipper)
{
    Call(orrery::ClassOf<IClipper>(), "PerformClipping", 0, clipper, nullptr);
}
}

// Canvas update registry -----------------------------------------------------------

void CanvasUpdateRegistry::Construct()
{
    m_LayoutRebuildQueue = orrery::New<Queue>();
    m_LayoutRebuildQueue->Construct();
    m_GraphicRebuildQueue = orrery::New<Queue>();
    m_GraphicRebuildQueue->Construct();
    // The handler is looked up by its name as text with an empty parameter list, so renaming
    // PerformUpdate or giving it parameters breaks the subscription without a compile error.
    const orrery::Method* perform = orrery::FindMethodWithFlags(orrery::ClassOf<CanvasUpdateRegistry>(), "PerformUpdate",
                                                                orrery::kBindingInstance | orrery::kBindingNonPublic |
                                                                    orrery::kBindingPublic,
                                                                {});
    Canvas::add_willRenderCanvases(static_cast<Canvas::WillRenderCanvases*>(
        orrery::CreateDelegate(orrery::ClassOf<Canvas::WillRenderCanvases>(), this, perform)));
}

CanvasUpdateRegistry* CanvasUpdateRegistry::get_instance()
{
    // A reference to the static slot, so the assignment below keeps the new registry for later
    // calls. It is stored before Construct runs.
    CanvasUpdateRegistry*& instance = StaticsOf<CanvasUpdateRegistry>().s_Instance;
    if (instance == nullptr)
    {
        instance = orrery::New<CanvasUpdateRegistry>();
        instance->Construct();
    }
    return instance;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(orrery::Object* element)
{
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(orrery::Object* element)
{
    return get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(orrery::Object* element)
{
    // Unlike the graphic queue this one takes new elements while its stages run; RebuildStages
    // rereads the count at each step to follow the change.
    return m_LayoutRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(orrery::Object* element)
{
    get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(orrery::Object* element)
{
    return get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(orrery::Object* element)
{
    // Only the graphic phase is refused, so a layout rebuild or a clipper can still queue graphic
    // work for the same pass.
    if (m_PerformingGraphicUpdate)
    {
        Debug::LogError(orrery::String::New(("Trying to add " + ElementText(element) +
                                             " for graphic rebuild while we are already inside a graphic rebuild loop. "
                                             "This is not supported.")
                                                .c_str()));
        return false;
    }
    return m_GraphicRebuildQueue->AddUnique(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(orrery::Object* element)
{
    // Each queue checks its own flag: during the layout stages the element stays in the layout
    // queue but is still taken out of the graphic one.
    CanvasUpdateRegistry* registry = get_instance();
    registry->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(orrery::Object* element)
{
    if (m_PerformingLayoutUpdate)
    {
        Debug::LogError(orrery::String::New(
            ("Trying to remove " + ElementText(element) + " from rebuild list while we are already inside a rebuild loop. "
                                                          "This is not supported.")
                .c_str()));
        return;
    }
    // Removed before it completes: a pooled element forgets its identity when it completes.
    m_LayoutRebuildQueue->Remove(element);
    // Called even if the element was not queued, since the result of Remove is not used.
    CanvasElementCalls::LayoutComplete(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(orrery::Object* element)
{
    if (m_PerformingGraphicUpdate)
    {
        Debug::LogError(orrery::String::New(
            ("Trying to remove " + ElementText(element) + " from rebuild list while we are already inside a rebuild loop. "
                                                          "This is not supported.")
                .c_str()));
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
    CanvasElementCalls::GraphicUpdateComplete(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

void CanvasUpdateRegistry::CleanInvalidItems()
{
    // Runs from the end so that removing entry i does not disturb the lower indices still to be
    // visited.
    for (int32_t i = m_LayoutRebuildQueue->get_Count() - 1; i >= 0; --i)
    {
        orrery::Object* element = m_LayoutRebuildQueue->get_Item(i);
        if (element == nullptr)
            m_LayoutRebuildQueue->RemoveAt(i);
        else if (CanvasElementCalls::IsDestroyed(element))
        {
            m_LayoutRebuildQueue->RemoveAt(i);
            CanvasElementCalls::LayoutComplete(element);
        }
    }
    for (int32_t i = m_GraphicRebuildQueue->get_Count() - 1; i >= 0; --i)
    {
        orrery::Object* element = m_GraphicRebuildQueue->get_Item(i);
        if (element == nullptr)
            m_GraphicRebuildQueue->RemoveAt(i);
        else if (CanvasElementCalls::IsDestroyed(element))
        {
            m_GraphicRebuildQueue->RemoveAt(i);
            CanvasElementCalls::GraphicUpdateComplete(element);
        }
    }
}

void CanvasUpdateRegistry::RebuildStages(Queue* queue, CanvasUpdate first, CanvasUpdate last)
{
    // Stages form the outer loop, so the queue finishes one stage before the next begins: elements
    // A and B over stages 0 to 2 are called as A0, B0, A1, B1, A2, B2.
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        for (int32_t j = 0; j < queue->get_Count(); ++j)
        {
            orrery::Object* element = queue->get_Item(j);
            if (!ObjectValidForUpdate(element))
                continue;
            // Caught per element, so one failing rebuild is logged and the others still run. If it
            // escaped, PerformUpdate would end with its flag set and its queue not cleared.
            try
            {
                CanvasElementCalls::Rebuild(element, CanvasUpdate(stage));
            }
            catch (const orrery::ManagedException& failure)
            {
                Debug::LogException(failure.Get(), CanvasElementCalls::GetTransform(element));
            }
        }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    UISystemProfilerApi::BeginSample(0);
    CleanInvalidItems();
    m_PerformingLayoutUpdate = true;
    // Parents come before their children: a panel at depth 1 against a button at depth 2 gives -1,
    // which puts the panel first.
    m_LayoutRebuildQueue->Sort([](orrery::Object* a, orrery::Object* b) {
        return ParentCount(CanvasElementCalls::GetTransform(a)) - ParentCount(CanvasElementCalls::GetTransform(b));
    });
    RebuildStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    // The flag is still set here, so a completion call cannot unregister an element from the queue
    // this loop is indexing.
    for (int32_t i = 0; i < m_LayoutRebuildQueue->get_Count(); ++i)
        CanvasElementCalls::LayoutComplete(m_LayoutRebuildQueue->get_Item(i));
    m_LayoutRebuildQueue->Clear();
    m_PerformingLayoutUpdate = false;

    // Runs between the phases with both flags clear: layout has finished, and graphics queued by a
    // clipper are still accepted and rebuilt below.
    ClipperRegistry::get_instance()->Cull();

    m_PerformingGraphicUpdate = true;
    // This queue is not sorted by depth; its elements are rebuilt in queue order.
    RebuildStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    for (int32_t i = 0; i < m_GraphicRebuildQueue->get_Count(); ++i)
        CanvasElementCalls::GraphicUpdateComplete(m_GraphicRebuildQueue->get_Item(i));
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
    UISystemProfilerApi::EndSample(0);
}

// Clipper registry -----------------------------------------------------------------

void ClipperRegistry::Construct()
{
    m_Clippers = orrery::New<Collections::IndexedSet<orrery::Object*>>();
    m_Clippers->Construct();
}

ClipperRegistry* ClipperRegistry::get_instance()
{
    ClipperRegistry*& instance = StaticsOf<ClipperRegistry>().s_Instance;
    if (instance == nullptr)
    {
        instance = orrery::New<ClipperRegistry>();
        instance->Construct();
    }
    return instance;
}

void ClipperRegistry::Register(orrery::Object* clipper)
{
    if (clipper != nullptr)
        get_instance()->m_Clippers->AddUnique(clipper);
}

void ClipperRegistry::Unregister(orrery::Object* clipper)
{
    get_instance()->m_Clippers->Remove(clipper);
}

void ClipperRegistry::Cull()
{
    for (int32_t i = 0; i < m_Clippers->get_Count(); ++i)
        CanvasElementCalls::PerformClipping(m_Clippers->get_Item(i));
}

// Clipping -------------------------------------------------------------------------

Rect Clipping::RectIntersect(Rect a, Rect b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin);
    const float xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin);
    const float yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    // Rects (0, 0, 10, 10) and (5, 5, 10, 10) give (5, 5, 5, 5). Rects that only touch pass the
    // test too: with the second at (10, 0, 10, 10) the result is (10, 0, 0, 10), with no width but
    // its position kept.
    if (xMax >= xMin && yMax >= yMin)
        return Rect(xMin, yMin, xMax - xMin, yMax - yMin);
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}
}
