/*
 * Constant tables describe the fields, methods and interfaces of two UI components, and the macro
 * at the end gathers them into class definitions for a larger list. The tables only hold data;
 * nothing here registers them by itself. They are inline, so several source files can include the
 * header and still share one definition of each. Data flows one way: member entries go into the
 * tables, the class entries refer to the tables, and whoever expands the macro receives the
 * entries. A member added to a component becomes part of its definition only when it is added to
 * the matching table too.
 */
#pragma once

// The registration tables of the scrollbar and the scroll rect.
// FENRA_UI_SCROLL_CLASSES lists their class definitions for the UI library's
// assembly.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/LayoutClasses.h"
#include "Runtime/UI/Managed/ScrollRect.h"
#include "Runtime/UI/Managed/Scrollbar.h"

namespace FenraEngine::UI::scroll_tables
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using layout_tables::kProtectedVirtual;
using layout_tables::kSerialized;
using layout_tables::kVirtual;
namespace es = EventSystems;

// The first six entries carry kSerialized and are the component's settings; the last four are
// working state and go without it. Keep that split when adding a field: a setting left without the
// flag is described like mere working state. Entries refer to the C++ members by name, so renaming
// a member in the class means changing its entry here as well. All ten are marked private in the
// table, including isPointerDownAndNotDragging, which lacks the usual m_ prefix.
inline const orrery::FieldDefinition kScrollbarFields[] = {
    ORRERY_FIELD(Scrollbar, m_HandleRect, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_Direction, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_Value, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_Size, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_NumberOfSteps, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_OnValueChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Scrollbar, m_ContainerRect, kFieldPrivate),
    ORRERY_FIELD(Scrollbar, m_Offset, kFieldPrivate),
    ORRERY_FIELD(Scrollbar, m_PointerDownRepeat, kFieldPrivate),
    ORRERY_FIELD(Scrollbar, isPointerDownAndNotDragging, kFieldPrivate)};
using SetWithCallback = void (Scrollbar::*)(float, bool);
using SetValue = void (Scrollbar::*)(float);
// One use yields two entries, the getter first: (Scrollbar, value) becomes get_value and
// set_value. There is a comma between them but none at the end, so a use stands in a table like a
// single item and the table supplies its own comma. It fits only properties that have both
// accessors and need no extra flags; get_stepSize is therefore listed by itself. The macro is
// undefined after the last table that uses it.
#define FENRA_SCROLL_PROPERTY(T, name) ORRERY_METHOD(T, get_##name), ORRERY_METHOD(T, set_##name)
// Set has two overloads, so its bare address would be ambiguous; the casts to SetValue and
// SetWithCallback pick one each. Both are listed under the name "Set" and differ in their
// parameters and flags: the one taking only a float is private, the one with the additional bool
// is family and virtual. A further overload would need its own pointer type and a named entry in
// the same way. The event handlers and rebuild methods use kVirtual, while OnEnable, OnDisable and
// the dimension callback use kProtectedVirtual.
inline const orrery::MethodDefinition kScrollbarMethods[] = {
    ORRERY_CONSTRUCTOR(Scrollbar, Construct),
    FENRA_SCROLL_PROPERTY(Scrollbar, handleRect),
    FENRA_SCROLL_PROPERTY(Scrollbar, direction),
    FENRA_SCROLL_PROPERTY(Scrollbar, value),
    FENRA_SCROLL_PROPERTY(Scrollbar, size),
    FENRA_SCROLL_PROPERTY(Scrollbar, numberOfSteps),
    FENRA_SCROLL_PROPERTY(Scrollbar, onValueChanged),
    ORRERY_METHOD(Scrollbar, get_stepSize),
    ORRERY_METHOD(Scrollbar, get_axis, orrery::kMethodPrivate),
    ORRERY_METHOD(Scrollbar, get_reverseValue, orrery::kMethodPrivate),
    ORRERY_METHOD_NAMED("Set", static_cast<SetValue>(&Scrollbar::Set), orrery::kMethodPrivate),
    ORRERY_METHOD_NAMED("Set", static_cast<SetWithCallback>(&Scrollbar::Set), orrery::kMethodFamily | orrery::kMethodVirtual),
    ORRERY_METHOD(Scrollbar, SetDirection),
    ORRERY_METHOD(Scrollbar, Rebuild, kVirtual),
    ORRERY_METHOD(Scrollbar, LayoutComplete, kVirtual),
    ORRERY_METHOD(Scrollbar, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(Scrollbar, OnPointerDown, kVirtual),
    ORRERY_METHOD(Scrollbar, OnPointerUp, kVirtual),
    ORRERY_METHOD(Scrollbar, OnInitializePotentialDrag, kVirtual),
    ORRERY_METHOD(Scrollbar, OnBeginDrag, kVirtual),
    ORRERY_METHOD(Scrollbar, OnDrag, kVirtual),
    ORRERY_METHOD(Scrollbar, OnMove, kVirtual),
    ORRERY_METHOD(Scrollbar, FindNeighbourLeft, kVirtual),
    ORRERY_METHOD(Scrollbar, FindNeighbourRight, kVirtual),
    ORRERY_METHOD(Scrollbar, FindNeighbourUp, kVirtual),
    ORRERY_METHOD(Scrollbar, FindNeighbourDown, kVirtual),
    ORRERY_METHOD(Scrollbar, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Scrollbar, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Scrollbar, OnRectTransformDimensionsChange, kProtectedVirtual)};
// Entries are addresses of ClassOf instances rather than class objects, so the table holds a way
// to reach each class and not the class itself. Names behind es come from EventSystems, while
// ICanvasElement belongs to the UI namespace and needs no prefix. Only what this component itself
// declares has to be looked for here: its parent, Selectable, is given separately in the class
// entry.
inline const orrery::ClassResolver kScrollbarInterfaces[] = {
    &ClassOf<es::IPointerDownHandler>, &ClassOf<es::IPointerUpHandler>, &ClassOf<es::IBeginDragHandler>,
    &ClassOf<es::IDragHandler>, &ClassOf<es::IInitializePotentialDragHandler>, &ClassOf<ICanvasElement>};

// The sixteen entries up to m_OnValueChanged are serialized settings; the fifteen after it hold
// drag, motion and layout state and are not. m_ContentStartPosition is the one field marked family
// instead of private, so it is described as open to derived classes. Horizontal and vertical
// settings come in pairs, such as the scrollbar, its visibility and its spacing, and a new setting
// for one axis normally needs its partner beside it.
inline const orrery::FieldDefinition kScrollRectFields[] = {
    ORRERY_FIELD(ScrollRect, m_Content, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_Horizontal, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_Vertical, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_MovementType, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_Elasticity, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_Inertia, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_DecelerationRate, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_ScrollSensitivity, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_Viewport, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_HorizontalScrollbar, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_VerticalScrollbar, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_HorizontalScrollbarVisibility, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_VerticalScrollbarVisibility, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_HorizontalScrollbarSpacing, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_VerticalScrollbarSpacing, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_OnValueChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ScrollRect, m_PointerStartLocalCursor, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_ContentStartPosition, orrery::kFieldFamily),
    ORRERY_FIELD(ScrollRect, m_ViewRect, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_Velocity, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_Dragging, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_PrevPosition, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_HasRebuiltLayout, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_HSliderExpand, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_VSliderExpand, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_HSliderHeight, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_VSliderWidth, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_Rect, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_HorizontalScrollbarRect, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_VerticalScrollbarRect, kFieldPrivate),
    ORRERY_FIELD(ScrollRect, m_Corners, kFieldPrivate)};
// No method here is listed twice, so unlike the scrollbar's table this one needs no casts or
// explicit names. Take care with the similar names around the normalized position: the three
// properties are public, SetHorizontalNormalizedPosition and SetVerticalNormalizedPosition are
// private, and SetNormalizedPosition is a protected virtual. None of those three properties has a
// field of the same name in the field table, whereas velocity has m_Velocity.
inline const orrery::MethodDefinition kScrollRectMethods[] = {
    ORRERY_CONSTRUCTOR(ScrollRect, Construct),
    FENRA_SCROLL_PROPERTY(ScrollRect, content),
    FENRA_SCROLL_PROPERTY(ScrollRect, horizontal),
    FENRA_SCROLL_PROPERTY(ScrollRect, vertical),
    FENRA_SCROLL_PROPERTY(ScrollRect, movementType),
    FENRA_SCROLL_PROPERTY(ScrollRect, elasticity),
    FENRA_SCROLL_PROPERTY(ScrollRect, inertia),
    FENRA_SCROLL_PROPERTY(ScrollRect, decelerationRate),
    FENRA_SCROLL_PROPERTY(ScrollRect, scrollSensitivity),
    FENRA_SCROLL_PROPERTY(ScrollRect, viewport),
    FENRA_SCROLL_PROPERTY(ScrollRect, horizontalScrollbar),
    FENRA_SCROLL_PROPERTY(ScrollRect, verticalScrollbar),
    FENRA_SCROLL_PROPERTY(ScrollRect, horizontalScrollbarVisibility),
    FENRA_SCROLL_PROPERTY(ScrollRect, verticalScrollbarVisibility),
    FENRA_SCROLL_PROPERTY(ScrollRect, horizontalScrollbarSpacing),
    FENRA_SCROLL_PROPERTY(ScrollRect, verticalScrollbarSpacing),
    FENRA_SCROLL_PROPERTY(ScrollRect, onValueChanged),
    FENRA_SCROLL_PROPERTY(ScrollRect, velocity),
    FENRA_SCROLL_PROPERTY(ScrollRect, normalizedPosition),
    FENRA_SCROLL_PROPERTY(ScrollRect, horizontalNormalizedPosition),
    FENRA_SCROLL_PROPERTY(ScrollRect, verticalNormalizedPosition),
    ORRERY_METHOD(ScrollRect, get_viewRect, orrery::kMethodFamily),
    ORRERY_METHOD(ScrollRect, get_rectTransform, orrery::kMethodPrivate),
    ORRERY_METHOD(ScrollRect, SetHorizontalNormalizedPosition, orrery::kMethodPrivate),
    ORRERY_METHOD(ScrollRect, SetVerticalNormalizedPosition, orrery::kMethodPrivate),
    ORRERY_METHOD(ScrollRect, SetContentAnchoredPosition, kProtectedVirtual),
    ORRERY_METHOD(ScrollRect, SetNormalizedPosition, kProtectedVirtual),
    ORRERY_METHOD(ScrollRect, StopMovement),
    ORRERY_METHOD(ScrollRect, IsActive, kVirtual),
    ORRERY_METHOD(ScrollRect, OnInitializePotentialDrag, kVirtual),
    ORRERY_METHOD(ScrollRect, OnBeginDrag, kVirtual),
    ORRERY_METHOD(ScrollRect, OnDrag, kVirtual),
    ORRERY_METHOD(ScrollRect, OnEndDrag, kVirtual),
    ORRERY_METHOD(ScrollRect, OnScroll, kVirtual),
    ORRERY_METHOD(ScrollRect, Rebuild, kVirtual),
    ORRERY_METHOD(ScrollRect, LayoutComplete, kVirtual),
    ORRERY_METHOD(ScrollRect, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(ScrollRect, CalculateLayoutInputHorizontal, kVirtual),
    ORRERY_METHOD(ScrollRect, CalculateLayoutInputVertical, kVirtual),
    ORRERY_METHOD(ScrollRect, get_minWidth, kVirtual),
    ORRERY_METHOD(ScrollRect, get_preferredWidth, kVirtual),
    ORRERY_METHOD(ScrollRect, get_flexibleWidth, kVirtual),
    ORRERY_METHOD(ScrollRect, get_minHeight, kVirtual),
    ORRERY_METHOD(ScrollRect, get_preferredHeight, kVirtual),
    ORRERY_METHOD(ScrollRect, get_flexibleHeight, kVirtual),
    ORRERY_METHOD(ScrollRect, get_layoutPriority, kVirtual),
    ORRERY_METHOD(ScrollRect, SetLayoutHorizontal, kVirtual),
    ORRERY_METHOD(ScrollRect, SetLayoutVertical, kVirtual),
    ORRERY_METHOD(ScrollRect, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(ScrollRect, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(ScrollRect, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(ScrollRect, LateUpdate, kProtectedVirtual)};
#undef FENRA_SCROLL_PROPERTY
// Compared with the scrollbar's list, this one has no pointer-down or pointer-up handler but adds
// end-drag and scroll. The three layout interfaces make the component known both as an element
// that is measured and as a controller and group that lays others out.
inline const orrery::ClassResolver kScrollRectInterfaces[] = {
    &ClassOf<es::IInitializePotentialDragHandler>, &ClassOf<es::IBeginDragHandler>, &ClassOf<es::IDragHandler>,
    &ClassOf<es::IEndDragHandler>, &ClassOf<es::IScrollHandler>, &ClassOf<ICanvasElement>, &ClassOf<ILayoutElement>,
    &ClassOf<ILayoutController>, &ClassOf<ILayoutGroup>};
}

// Expands to class entries separated by commas with none after the last, so the place of use adds
// its own comma before a further entry. ClassOf, Selectable, layout_tables and the other short
// names are looked up where the macro is expanded, which must therefore be a scope that sees them.
// Designated initializers have to follow the declaration order of the members they name. The two
// event classes name their enclosing component and give only a parent, FenraEvent of float or of
// Vector2, with no tables. A // comment inside the macro would swallow the lines joined after it.
#define FENRA_UI_SCROLL_CLASSES                                                                                        \
    {.namespaceName = layout_tables::kNamespace, .name = "Scrollbar", ORRERY_CLASS(Scrollbar),                        \
     .parent = &ClassOf<Selectable>, .fields = scroll_tables::kScrollbarFields,                                       \
     .methods = scroll_tables::kScrollbarMethods, .interfaces = scroll_tables::kScrollbarInterfaces,                  \
     .attributes = layout_tables::kNeedsRectTransform},                                                               \
        FENRA_UI_LAYOUT_NESTED_ENUM(Scrollbar, Direction), FENRA_UI_LAYOUT_NESTED_ENUM(Scrollbar, Axis),              \
        {.namespaceName = layout_tables::kNamespace, .name = "ScrollEvent", ORRERY_CLASS(ScrollEvent),                \
         .parent = &ClassOf<Events::FenraEvent<float>>, .enclosing = &ClassOf<Scrollbar>,                             \
         .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSerializable},                                    \
        {.namespaceName = layout_tables::kNamespace, .name = "ScrollRect", ORRERY_CLASS(ScrollRect),                  \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = scroll_tables::kScrollRectFields,                   \
         .methods = scroll_tables::kScrollRectMethods, .interfaces = scroll_tables::kScrollRectInterfaces,            \
         .attributes = layout_tables::kNeedsRectTransform},                                                           \
        FENRA_UI_LAYOUT_NESTED_ENUM(ScrollRect, MovementType), FENRA_UI_LAYOUT_NESTED_ENUM(ScrollRect, ScrollbarVisibility), \
        {.namespaceName = layout_tables::kNamespace, .name = "ScrollRectEvent", ORRERY_CLASS(ScrollRectEvent),        \
         .parent = &ClassOf<Events::FenraEvent<Vector2>>, .enclosing = &ClassOf<ScrollRect>,                          \
         .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSerializable}
