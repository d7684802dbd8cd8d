#pragma once

// The auto-layout contract (namespace FenraEngine.UI): ILayoutElement reports
// a rect's minimum, preferred and flexible sizes (negative: not set) with a
// priority; ILayoutController applies layout, as a group arranging its
// children (ILayoutGroup) or as a component sizing its own rect
// (ILayoutSelfController); ILayoutIgnorer takes a child out of its parent
// group. LayoutCalls reach these on a component of any class implementing
// them, and hand out the pooled component lists the layout walks use.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Component.h"

namespace FenraEngine::UI
{
// CalculateLayoutInputHorizontal, CalculateLayoutInputVertical, get_minWidth,
// get_preferredWidth, get_flexibleWidth, get_minHeight, get_preferredHeight,
// get_flexibleHeight, get_layoutPriority.
class ILayoutElement : public orrery::Interface
{
};
// SetLayoutHorizontal, SetLayoutVertical.
class ILayoutController : public orrery::Interface
{
};
class ILayoutGroup : public orrery::Interface
{
};
class ILayoutSelfController : public orrery::Interface
{
};
// get_ignoreLayout.
class ILayoutIgnorer : public orrery::Interface
{
};

// Bits of the rect transform properties a layout component drives, recorded in its tracker.
namespace DrivenProperties
{
inline constexpr int32_t kAnchoredPositionX = 1 << 1;
inline constexpr int32_t kAnchoredPositionY = 1 << 2;
inline constexpr int32_t kAnchors = 0x0F00;
inline constexpr int32_t kSizeDeltaX = 1 << 12;
inline constexpr int32_t kSizeDeltaY = 1 << 13;
}

namespace LayoutCalls
{
bool Implements(orrery::Object* component, orrery::Class* interfaceClass);
// A behaviour that is not active and enabled; false for other components.
bool IsDisabledBehaviour(Component* component);
// A live behaviour, active and enabled.
bool IsLiveEnabledBehaviour(Component* component);
// The components of the object implementing the interface, in component order, into the list.
void GetComponentsImplementing(Component* owner, orrery::Class* interfaceClass, orrery::List<Component*>* results);

// Enabled or not.
bool HasComponentImplementing(Component* owner, orrery::Class* interfaceClass);

void CalculateLayoutInputHorizontal(orrery::Object* element);
void CalculateLayoutInputVertical(orrery::Object* element);
// One of the six size getters, by name ("get_minWidth", ...).
float GetSize(orrery::Object* element, const char* getter);
int32_t GetLayoutPriority(orrery::Object* element);
void SetLayoutHorizontal(orrery::Object* controller);
void SetLayoutVertical(orrery::Object* controller);
bool GetIgnoreLayout(orrery::Object* ignorer);

// An empty list from the layout's pool; give it back when done.
orrery::List<Component*>* TakeComponentList();
void GiveBackComponentList(orrery::List<Component*>* list);
}
}
