/*
 * Turns a changed rect into a queued layout pass and answers size queries over a rect's layout
 * elements. Marking climbs to the layout root, binds a pooled rebuilder to it and offers that to
 * the canvas update registry; Rebuild then walks the subtree four times and LayoutComplete puts
 * the rebuilder back in the pool. The pool and the subscription flag sit in the class's managed
 * statics and are shared by all callers. Each taken rebuilder must be released, and each borrowed
 * component list must be given back before the method that took it returns.
 */
#include "Runtime/UI/Managed/LayoutRebuilder.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

// Null both for a null transform and for one that isn't a RectTransform; the climb ends on that
// result and the walks skip such a child.
RectTransform* AsRectTransform(Transform* transform)
{
    return dynamic_cast<RectTransform*>(transform);
}

// Compares through op_Equality, not the raw pointer, so a destroyed rect counts as gone as well as
// a null one. The order matters: the game object is asked for once the rect itself has passed.
bool IsGone(RectTransform* rect)
{
    return Object::op_Equality(rect, nullptr) || Object::op_Equality(rect->get_gameObject(), nullptr);
}

// Any listed component a live behaviour that is active and enabled.
bool AnyLiveEnabledBehaviour(orrery::List<Component*>* components)
{
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (LayoutCalls::IsLiveEnabledBehaviour(components->get_Item(i)))
            return true;
    return false;
}
}

// Rebuilder pool and queueing -------------------------------------------------------

void LayoutRebuilder::EnsureSubscribed()
{
    bool& subscribed = StaticsOf<LayoutRebuilder>().s_SubscribedToDrivenProperties;
    if (subscribed)
        return;
    // Set before the delegate is added, so a call that comes back here during the subscription
    // returns at the check instead of adding a second handler.
    subscribed = true;
    // Looked up by its name and one parameter; renaming the method means changing this string too.
    const orrery::Method* reapply =
        orrery::FindMethodInHierarchy(orrery::ClassOf<LayoutRebuilder>(), "ReapplyDrivenProperties", 1);
    RectTransform::add_reapplyDrivenProperties(static_cast<RectTransform::ReapplyDrivenProperties*>(
        orrery::CreateDelegate(orrery::ClassOf<RectTransform::ReapplyDrivenProperties>(), nullptr, reapply)));
}

LayoutRebuilder* LayoutRebuilder::TakeRebuilder()
{
    auto*& pool = StaticsOf<LayoutRebuilder>().s_Rebuilders;
    if (pool == nullptr)
        pool = orrery::List<LayoutRebuilder*>::New();
    if (pool->get_Count() == 0)
        return orrery::New<LayoutRebuilder>();
    // Taking the last item means RemoveAt shifts nothing: with three free rebuilders, item 2 is
    // handed out.
    LayoutRebuilder* rebuilder = pool->get_Item(pool->get_Count() - 1);
    pool->RemoveAt(pool->get_Count() - 1);
    return rebuilder;
}

void LayoutRebuilder::ReleaseRebuilder(LayoutRebuilder* rebuilder)
{
    auto*& pool = StaticsOf<LayoutRebuilder>().s_Rebuilders;
    if (pool == nullptr)
        pool = orrery::List<LayoutRebuilder*>::New();
    if (pool->get_Count() > 0 && pool->get_Item(pool->get_Count() - 1) == rebuilder)
    {
        Debug::LogError(orrery::String::New(
            "Internal error. Trying to destroy object that is already released to pool."));
        return;
    }
    // Cleared before it is pooled, so a free rebuilder keeps no reference to a rect.
    rebuilder->Clear();
    pool->Add(rebuilder);
}

void LayoutRebuilder::Initialize(RectTransform* controller)
{
    m_ToRebuild = controller;
    // Hashed once here, so the rebuilder's identity stays fixed until Clear whatever happens to
    // the rect. Two rebuilders bound to the same rect get the same hash and therefore compare
    // equal.
    m_CachedHashCode = controller != nullptr ? controller->GetHashCode() : 0;
}

void LayoutRebuilder::Clear()
{
    m_ToRebuild = nullptr;
    m_CachedHashCode = 0;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect)
{
    EnsureSubscribed();
    if (IsGone(rect))
        return;
    orrery::List<Component*>* components = LayoutCalls::TakeComponentList();
    RectTransform* layoutRoot = rect;
    // Climbs while each parent holds a live, enabled layout group. With rect under group B, B
    // under group A and A under a plain parent P, the root ends at A, even if P itself sits under
    // another group.
    for (RectTransform* parent = AsRectTransform(rect->get_parent()); !IsGone(parent);
         parent = AsRectTransform(parent->get_parent()))
    {
        LayoutCalls::GetComponentsImplementing(parent, orrery::ClassOf<ILayoutGroup>(), components);
        if (!AnyLiveEnabledBehaviour(components))
            break;
        layoutRoot = parent;
    }
    // A root found by climbing has already shown an enabled group, so the controller test is
    // skipped. If the climb went nowhere, the rect must hold an enabled layout controller itself,
    // or nothing is queued.
    if (layoutRoot != rect || ValidController(layoutRoot, components))
        MarkLayoutRootForRebuild(layoutRoot);
    LayoutCalls::GiveBackComponentList(components);
}

bool LayoutRebuilder::ValidController(RectTransform* layoutRoot, orrery::List<Component*>* components)
{
    if (layoutRoot == nullptr)
        return false;
    LayoutCalls::GetComponentsImplementing(layoutRoot, orrery::ClassOf<ILayoutController>(), components);
    return AnyLiveEnabledBehaviour(components);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(RectTransform* controller)
{
    if (controller == nullptr)
        return;
    LayoutRebuilder* rebuilder = TakeRebuilder();
    rebuilder->Initialize(controller);
    // A refused rebuilder goes straight back to the pool; an accepted one returns through
    // LayoutComplete.
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder))
        ReleaseRebuilder(rebuilder);
}

// Bypasses the registry and its queue, so the release happens here and not in LayoutComplete. With
// a null root the four walks return at once.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot)
{
    EnsureSubscribed();
    LayoutRebuilder* rebuilder = TakeRebuilder();
    rebuilder->Initialize(layoutRoot);
    rebuilder->Rebuild(CanvasUpdate::Layout);
    ReleaseRebuilder(rebuilder);
}

void LayoutRebuilder::ReapplyDrivenProperties(RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

// The canvas element ---------------------------------------------------------------

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    // The order is fixed: inputs are computed before they are applied, and widths are applied
    // before the vertical inputs are computed, so an element whose height depends on its width,
    // such as wrapped text, measures against the new width.
    PerformLayoutCalculation(m_ToRebuild, Phase::InputHorizontal);
    PerformLayoutControl(m_ToRebuild, Phase::SetHorizontal);
    PerformLayoutCalculation(m_ToRebuild, Phase::InputVertical);
    PerformLayoutControl(m_ToRebuild, Phase::SetVertical);
}

void LayoutRebuilder::LayoutComplete()
{
    ReleaseRebuilder(this);
}

bool LayoutRebuilder::IsDestroyed()
{
    return FenraEngine::Object::op_Equality(m_ToRebuild, nullptr);
}

bool LayoutRebuilder::Equals(orrery::Object* other)
{
    return other != nullptr && other->GetHashCode() == m_CachedHashCode;
}

orrery::String* LayoutRebuilder::ToString()
{
    const std::string root = m_ToRebuild != nullptr ? m_ToRebuild->ToString()->ToUtf8() : std::string("null");
    return orrery::String::New(("(Layout Rebuilder for) " + root).c_str());
}

// The walks -----------------------------------------------------------------------

void LayoutRebuilder::StripDisabledBehavioursFromList(orrery::List<Component*>* components)
{
    // Runs backwards so that a removal shifts only items already checked; a forward loop would
    // skip the neighbour of each removed item.
    for (int32_t i = components->get_Count() - 1; i >= 0; --i)
        if (LayoutCalls::IsDisabledBehaviour(components->get_Item(i)))
            components->RemoveAt(i);
}

// Children are computed before the rect's own elements, so a group can build its totals from
// finished child values. Each level of the recursion holds its own borrowed list.
void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect, Phase phase)
{
    if (rect == nullptr)
        return;
    orrery::List<Component*>* components = LayoutCalls::TakeComponentList();
    LayoutCalls::GetComponentsImplementing(rect, orrery::ClassOf<ILayoutElement>(), components);
    StripDisabledBehavioursFromList(components);
    // A rect with neither an enabled element nor a layout group ends the descent, and its whole
    // subtree is left out.
    if (components->get_Count() > 0 || LayoutCalls::HasComponentImplementing(rect, orrery::ClassOf<ILayoutGroup>()))
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(AsRectTransform(rect->GetChild(i)), phase);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            if (phase == Phase::InputHorizontal)
                LayoutCalls::CalculateLayoutInputHorizontal(components->get_Item(i));
            else
                LayoutCalls::CalculateLayoutInputVertical(components->get_Item(i));
        }
    }
    LayoutCalls::GiveBackComponentList(components);
}

// Works in the opposite order to the calculation: a rect's controllers run before its children are
// visited, so a child divides space its parent has already assigned. A rect without an enabled
// controller ends the descent.
void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, Phase phase)
{
    if (rect == nullptr)
        return;
    orrery::List<Component*>* components = LayoutCalls::TakeComponentList();
    LayoutCalls::GetComponentsImplementing(rect, orrery::ClassOf<ILayoutController>(), components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        auto apply = [phase](Component* controller) {
            if (phase == Phase::SetHorizontal)
                LayoutCalls::SetLayoutHorizontal(controller);
            else
                LayoutCalls::SetLayoutVertical(controller);
        };
        // Controllers that size their own rect go first, so the others in the second loop lay out
        // children within the final size.
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (LayoutCalls::Implements(components->get_Item(i), orrery::ClassOf<ILayoutSelfController>()))
                apply(components->get_Item(i));
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (!LayoutCalls::Implements(components->get_Item(i), orrery::ClassOf<ILayoutSelfController>()))
                apply(components->get_Item(i));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(AsRectTransform(rect->GetChild(i)), phase);
    }
    LayoutCalls::GiveBackComponentList(components);
}

// Size queries ----------------------------------------------------------------------

namespace
{
// These adapters reach managed getters by name, so each string must match a property accessor of
// the layout element.
float MinWidth(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_minWidth"); }
float PreferredWidth(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_preferredWidth"); }
float FlexibleWidth(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_flexibleWidth"); }
float MinHeight(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_minHeight"); }
float PreferredHeight(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_preferredHeight"); }
float FlexibleHeight(orrery::Object* e) { return LayoutCalls::GetSize(e, "get_flexibleHeight"); }
}

float LayoutUtility::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinWidth, 0.0f);
}

// The larger of two separate queries: a minimum of 50 and a preferred width of 30 give 50.
float LayoutUtility::GetPreferredWidth(RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, &MinWidth, 0.0f), GetLayoutProperty(rect, &PreferredWidth, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleWidth, 0.0f);
}

float LayoutUtility::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinHeight, 0.0f);
}

float LayoutUtility::GetPreferredHeight(RectTransform* rect)
{
    return std::max(GetLayoutProperty(rect, &MinHeight, 0.0f), GetLayoutProperty(rect, &PreferredHeight, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleHeight, 0.0f);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, Property property, float defaultValue)
{
    Component* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, &source);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, Property property, float defaultValue, Component** source)
{
    *source = nullptr;
    // A null rect yields 0 even if the caller passed another default.
    if (rect == nullptr)
        return 0.0f;
    float result = defaultValue;
    // Starts at the lowest value, so the first usable element with a higher priority replaces the
    // default, even when its value is smaller.
    int32_t bestPriority = INT32_MIN;
    orrery::List<Component*>* components = LayoutCalls::TakeComponentList();
    LayoutCalls::GetComponentsImplementing(rect, orrery::ClassOf<ILayoutElement>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* element = components->get_Item(i);
        if (LayoutCalls::IsDisabledBehaviour(element))
            continue;
        const int32_t priority = LayoutCalls::GetLayoutPriority(element);
        if (priority < bestPriority)
            continue;
        const float value = property(element);
        // A negative value means the element supplies none, and it must not raise bestPriority.
        // Take priorities 0, 1, 0 with values 40, -1, 60: 40 is stored, -1 is skipped, and 60 wins
        // as the larger value at priority 0.
        if (value < 0.0f)
            continue;
        if (priority > bestPriority || value > result)
        {
            result = value;
            bestPriority = priority;
            *source = element;
        }
    }
    LayoutCalls::GiveBackComponentList(components);
    return result;
}
}
