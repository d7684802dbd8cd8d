/*
 * Describes the layout classes to the orrery runtime as constant data: arrays of field, method,
 * interface and attribute rows, and two macros that turn those arrays into class definitions. The
 * arrays take effect through FENRA_UI_LAYOUT_CLASSES, which refers to them by name from each
 * definition. Other classes are given as the address of ClassOf and attribute builders as function
 * addresses, so listing them here runs neither. The rows name real C++ members, so a registered
 * member that is renamed in its class must be renamed in its row too.
 */
#pragma once

// The registration tables of the layout classes: the layout interfaces, the
// rebuilder and size queries, the layout element, the groups, the fitters and
// the canvas scaler. FENRA_UI_LAYOUT_CLASSES lists their class definitions
// for the UI library's assembly.

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/UI/Managed/CanvasScaler.h"
#include "Runtime/UI/Managed/LayoutElement.h"
#include "Runtime/UI/Managed/LayoutFitters.h"
#include "Runtime/UI/Managed/LayoutGroup.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"

namespace FenraEngine::UI::layout_tables
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using orrery::InterfaceMethod;

// Shared by every definition below, the nested enums included. As an inline constant it has one
// definition for all sources that include this header.
inline constexpr const char* kNamespace = "FenraEngine.UI";
// The row names only the attribute class and gives no builder function, unlike the
// RequireComponent rows below, which need one to pass an argument. Fields that carry this row are
// the settings of a component; caches and running state such as m_Rect or m_DelayedSetDirty are
// listed without it.
inline const orrery::AttributeDefinition kSerialized[] = {{&ClassOf<SerializeField>}};
// For public methods that a derived class may override or that implement an interface. Method rows
// with no flags argument take the default of ORRERY_METHOD instead.
inline constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// For the messages and hooks that derived classes may override but outside code may not call, such
// as OnEnable and OnDisable. Family is the CLI word for protected.
inline constexpr uint32_t kProtectedVirtual = orrery::kMethodFamily | orrery::kMethodVirtual;
// An interface also carries the abstract flag, as CLI metadata demands of every interface type.
inline constexpr uint32_t kInterface = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;
// Abstract and sealed together are how CLI metadata expresses a C# static class: abstract rules
// out instances and sealed rules out derived classes. LayoutUtility uses it.
inline constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Used by LayoutGroup and HorizontalOrVerticalLayoutGroup, which serve as bases and cannot be
// created themselves. It must stay free of the sealed flag, or the concrete groups could not
// derive from them.
inline constexpr uint32_t kAbstract = orrery::kTypePublic | orrery::kTypeAbstract;
// A nested type has its own visibility flag, so kTypeNestedPublic stands in place of kTypePublic
// and is not added to it. Enums are sealed because nothing can derive from them.
inline constexpr uint32_t kNestedEnum = orrery::kTypeNestedPublic | orrery::kTypeSealed;

// Components that need a rect transform, and the scaler its canvas.
inline orrery::Object* RequireRectTransform()
{
    // Each call creates a new attribute object. Creation and construction are two steps here: New
    // gives the object, and Construct must then run before it is handed out.
    auto* attribute = orrery::New<RequireComponent>();
    // The type is looked up inside the function, thus when the attribute is asked for and not
    // while the constant tables are being initialized.
    attribute->Construct(SystemTypeOf<RectTransform>());
    return attribute;
}
// Counterpart of RequireRectTransform with another required type. A separate function is needed
// because the row stores a plain function address and has no place for the type argument.
inline orrery::Object* RequireCanvas()
{
    auto* attribute = orrery::New<RequireComponent>();
    attribute->Construct(SystemTypeOf<Canvas>());
    return attribute;
}
// Pairs the attribute class with the function that builds it. LayoutElement, LayoutGroup,
// ContentSizeFitter and AspectRatioFitter share this array; the concrete groups do not repeat it
// in their own definitions. The code of these components counts on it: LayoutElement::SetDirty,
// for one, casts its transform to RectTransform without testing the result.
inline const orrery::AttributeDefinition kNeedsRectTransform[] = {{&ClassOf<RequireComponent>, &RequireRectTransform}};
// Used by CanvasScaler alone, which keeps the component it scales in m_Canvas.
inline const orrery::AttributeDefinition kNeedsCanvas[] = {{&ClassOf<RequireComponent>, &RequireCanvas}};

// Interfaces.
inline const orrery::MethodDefinition kElementMethods[] = {
    InterfaceMethod<void()>::Define("CalculateLayoutInputHorizontal"),
    InterfaceMethod<void()>::Define("CalculateLayoutInputVertical"),
    InterfaceMethod<float()>::Define("get_minWidth"),
    InterfaceMethod<float()>::Define("get_preferredWidth"),
    InterfaceMethod<float()>::Define("get_flexibleWidth"),
    InterfaceMethod<float()>::Define("get_minHeight"),
    InterfaceMethod<float()>::Define("get_preferredHeight"),
    InterfaceMethod<float()>::Define("get_flexibleHeight"),
    InterfaceMethod<int32_t()>::Define("get_layoutPriority")};
// Horizontal comes before vertical, and implementers build on that order. ContentSizeFitter clears
// its tracker in SetLayoutHorizontal only, so a vertical call without a horizontal one before it
// would add to the entries of the last pass.
inline const orrery::MethodDefinition kControllerMethods[] = {InterfaceMethod<void()>::Define("SetLayoutHorizontal"),
                                                              InterfaceMethod<void()>::Define("SetLayoutVertical")};
// A property is registered through its accessor, so a read-only one has just the get_ row.
// LayoutElement fills this slot with its own get_ignoreLayout, which it registers together with a
// setter that is not part of the interface.
inline const orrery::MethodDefinition kIgnorerMethods[] = {InterfaceMethod<bool()>::Define("get_ignoreLayout")};
// ILayoutGroup and ILayoutSelfController share this list. Neither definition has method rows, so
// both act as markers that tell a controller of children from a controller of its own rect, while
// the two methods come from ILayoutController.
inline const orrery::ClassResolver kControllerParent[] = {&ClassOf<ILayoutController>};

// Rebuilder and queries.
inline const orrery::FieldDefinition kRebuilderFields[] = {ORRERY_FIELD(LayoutRebuilder, m_ToRebuild, kFieldPrivate),
                                                           ORRERY_FIELD(LayoutRebuilder, m_CachedHashCode, kFieldPrivate)};
// These fields belong to the LayoutRebuilder::Statics struct and not to the instances, so their
// rows name that struct. The class definition must give staticSize as the size of the same struct
// along with this array.
inline const orrery::FieldDefinition kRebuilderStatics[] = {
    ORRERY_STATIC_FIELD(LayoutRebuilder::Statics, s_Rebuilders, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(LayoutRebuilder::Statics, s_SubscribedToDrivenProperties, kFieldPrivate | orrery::kFieldStatic)};
// MarkLayoutForRebuild is the entry that LayoutElement and the fitters call from C++ when their
// settings change. Initialize, Clear and ReapplyDrivenProperties are registered as private, so
// managed metadata shows them without offering them to other classes. Equals, GetHashCode and
// ToString carry kVirtual because they override the virtual methods of the root object, which is
// the parent in the definition.
inline const orrery::MethodDefinition kRebuilderMethods[] = {
    ORRERY_METHOD(LayoutRebuilder, MarkLayoutForRebuild),
    ORRERY_METHOD(LayoutRebuilder, ForceRebuildLayoutImmediate),
    ORRERY_METHOD(LayoutRebuilder, ReapplyDrivenProperties, orrery::kMethodPrivate),
    ORRERY_METHOD(LayoutRebuilder, Initialize, orrery::kMethodPrivate),
    ORRERY_METHOD(LayoutRebuilder, Clear, orrery::kMethodPrivate),
    ORRERY_METHOD(LayoutRebuilder, Rebuild),
    ORRERY_METHOD(LayoutRebuilder, LayoutComplete),
    ORRERY_METHOD(LayoutRebuilder, GraphicUpdateComplete),
    ORRERY_METHOD(LayoutRebuilder, get_transform),
    ORRERY_METHOD(LayoutRebuilder, IsDestroyed),
    ORRERY_METHOD(LayoutRebuilder, Equals, kVirtual),
    ORRERY_METHOD(LayoutRebuilder, GetHashCode, kVirtual),
    ORRERY_METHOD(LayoutRebuilder, ToString, kVirtual)};
// Interfaces are listed apart from the parent class, which for LayoutRebuilder is plain
// orrery::Object. It is therefore not a component, and its definition has no RequireComponent
// attribute.
inline const orrery::ClassResolver kRebuilderInterfaces[] = {&ClassOf<ICanvasElement>};
// LayoutUtility has no instance fields, in keeping with its static class flags. Its pool is kept
// in LayoutUtility::Statics, whose size the definition passes as staticSize.
inline const orrery::FieldDefinition kUtilityStatics[] = {
    ORRERY_STATIC_FIELD(LayoutUtility::Statics, s_ComponentListPool, kFieldPrivate | orrery::kFieldStatic)};
// The three Size queries take the axis as an argument, and the other six name the axis in the
// method. ContentSizeFitter uses the first kind, calling GetMinSize or GetPreferredSize with 0 for
// width and 1 for height.
inline const orrery::MethodDefinition kUtilityMethods[] = {
    ORRERY_METHOD(LayoutUtility, GetMinSize),         ORRERY_METHOD(LayoutUtility, GetPreferredSize),
    ORRERY_METHOD(LayoutUtility, GetFlexibleSize),    ORRERY_METHOD(LayoutUtility, GetMinWidth),
    ORRERY_METHOD(LayoutUtility, GetPreferredWidth),  ORRERY_METHOD(LayoutUtility, GetFlexibleWidth),
    ORRERY_METHOD(LayoutUtility, GetMinHeight),       ORRERY_METHOD(LayoutUtility, GetPreferredHeight),
    ORRERY_METHOD(LayoutUtility, GetFlexibleHeight)};

// Layout element.
inline const orrery::FieldDefinition kElementFields[] = {
    ORRERY_FIELD(LayoutElement, m_IgnoreLayout, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_MinWidth, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_MinHeight, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_PreferredWidth, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_PreferredHeight, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_FlexibleWidth, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_FlexibleHeight, kFieldPrivate, kSerialized),
    ORRERY_FIELD(LayoutElement, m_LayoutPriority, kFieldPrivate, kSerialized)};
// Expands to two method rows: FENRA_LAYOUT_PROPERTY(LayoutElement, minWidth) gives get_minWidth
// and set_minWidth, both public and virtual. The class must declare both accessors, so a read-only
// or non-virtual property, such as those of LayoutGroup, has to be written out with ORRERY_METHOD.
// There is no comma at the end, so the place of use supplies it. The macro is undefined after the
// last table, which is possible because the class list refers to finished arrays.
#define FENRA_LAYOUT_PROPERTY(T, name) ORRERY_METHOD(T, get_##name, kVirtual), ORRERY_METHOD(T, set_##name, kVirtual)
// The eight properties give sixteen rows. Seven of their getters, together with the two Calculate
// methods, cover the nine methods of ILayoutElement, and get_ignoreLayout covers ILayoutIgnorer;
// the remaining rows are setters, the constructor and messages. SetDirty has no row, because it is
// called from the C++ bodies of these methods.
inline const orrery::MethodDefinition kLayoutElementMethods[] = {
    ORRERY_CONSTRUCTOR(LayoutElement, Construct),
    FENRA_LAYOUT_PROPERTY(LayoutElement, ignoreLayout),
    FENRA_LAYOUT_PROPERTY(LayoutElement, minWidth),
    FENRA_LAYOUT_PROPERTY(LayoutElement, minHeight),
    FENRA_LAYOUT_PROPERTY(LayoutElement, preferredWidth),
    FENRA_LAYOUT_PROPERTY(LayoutElement, preferredHeight),
    FENRA_LAYOUT_PROPERTY(LayoutElement, flexibleWidth),
    FENRA_LAYOUT_PROPERTY(LayoutElement, flexibleHeight),
    FENRA_LAYOUT_PROPERTY(LayoutElement, layoutPriority),
    ORRERY_METHOD(LayoutElement, CalculateLayoutInputHorizontal, kVirtual),
    ORRERY_METHOD(LayoutElement, CalculateLayoutInputVertical, kVirtual),
    ORRERY_METHOD(LayoutElement, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(LayoutElement, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(LayoutElement, OnTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(LayoutElement, OnDidApplyAnimationProperties, kProtectedVirtual),
    ORRERY_METHOD(LayoutElement, OnBeforeTransformParentChanged, kProtectedVirtual)};
// Both interfaces are listed because neither extends the other. One object can thus report sizes
// and also ask to be left out of the layout.
inline const orrery::ClassResolver kLayoutElementInterfaces[] = {&ClassOf<ILayoutElement>, &ClassOf<ILayoutIgnorer>};

// Groups.
inline const orrery::FieldDefinition kGroupFields[] = {
    ORRERY_FIELD(LayoutGroup, m_Padding, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(LayoutGroup, m_ChildAlignment, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(LayoutGroup, m_Rect, kFieldPrivate),
    ORRERY_FIELD(LayoutGroup, m_TotalMinSize, kFieldPrivate),
    ORRERY_FIELD(LayoutGroup, m_TotalPreferredSize, kFieldPrivate),
    ORRERY_FIELD(LayoutGroup, m_TotalFlexibleSize, kFieldPrivate),
    ORRERY_FIELD(LayoutGroup, m_RectChildren, kFieldPrivate)};
// The padding and alignment accessors are written out because they are not virtual, and the size
// getters because they have no setters: a group works out its sizes, while a LayoutElement has
// them assigned. The nine ILayoutElement methods and the two of ILayoutController are all here, so
// derived groups need rows just for what they override. The rect and child list accessors are
// protected, for use by those derived groups, whereas the fields behind them are private.
inline const orrery::MethodDefinition kGroupMethods[] = {
    ORRERY_CONSTRUCTOR(LayoutGroup, Construct),
    ORRERY_METHOD(LayoutGroup, get_padding),
    ORRERY_METHOD(LayoutGroup, set_padding),
    ORRERY_METHOD(LayoutGroup, get_childAlignment),
    ORRERY_METHOD(LayoutGroup, set_childAlignment),
    ORRERY_METHOD(LayoutGroup, get_rectTransform, orrery::kMethodFamily),
    ORRERY_METHOD(LayoutGroup, get_rectChildren, orrery::kMethodFamily),
    ORRERY_METHOD(LayoutGroup, CalculateLayoutInputHorizontal, kVirtual),
    ORRERY_METHOD(LayoutGroup, CalculateLayoutInputVertical, kVirtual),
    ORRERY_METHOD(LayoutGroup, SetLayoutHorizontal, kVirtual),
    ORRERY_METHOD(LayoutGroup, SetLayoutVertical, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_minWidth, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_preferredWidth, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_flexibleWidth, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_minHeight, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_preferredHeight, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_flexibleHeight, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_layoutPriority, kVirtual),
    ORRERY_METHOD(LayoutGroup, get_isRootLayoutGroup, orrery::kMethodPrivate),
    ORRERY_METHOD(LayoutGroup, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(LayoutGroup, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(LayoutGroup, OnDidApplyAnimationProperties, kProtectedVirtual),
    ORRERY_METHOD(LayoutGroup, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(LayoutGroup, OnTransformChildrenChanged, kProtectedVirtual)};
// ILayoutController is listed although ILayoutGroup already extends it, so the array names the
// complete set. The derived groups give no interface list of their own and rely on their parent
// for it.
inline const orrery::ClassResolver kGroupInterfaces[] = {&ClassOf<ILayoutElement>, &ClassOf<ILayoutController>,
                                                         &ClassOf<ILayoutGroup>};
// Settings shared by the horizontal and the vertical group. They are protected, as the settings of
// LayoutGroup are, so that both subclasses can read them directly.
inline const orrery::FieldDefinition kLineGroupFields[] = {
    ORRERY_FIELD(HorizontalOrVerticalLayoutGroup, m_Spacing, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildForceExpandWidth, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildForceExpandHeight, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildControlWidth, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(HorizontalOrVerticalLayoutGroup, m_ChildControlHeight, orrery::kFieldFamily, kSerialized)};
// Holds the constructor and the property accessors but none of the four layout operations. Those
// are registered by HorizontalLayoutGroup and VerticalLayoutGroup, the only two classes that name
// this one as parent.
inline const orrery::MethodDefinition kLineGroupMethods[] = {
    ORRERY_CONSTRUCTOR(HorizontalOrVerticalLayoutGroup, Construct),
    FENRA_LAYOUT_PROPERTY(HorizontalOrVerticalLayoutGroup, spacing),
    FENRA_LAYOUT_PROPERTY(HorizontalOrVerticalLayoutGroup, childForceExpandWidth),
    FENRA_LAYOUT_PROPERTY(HorizontalOrVerticalLayoutGroup, childForceExpandHeight),
    FENRA_LAYOUT_PROPERTY(HorizontalOrVerticalLayoutGroup, childControlWidth),
    FENRA_LAYOUT_PROPERTY(HorizontalOrVerticalLayoutGroup, childControlHeight)};
// Expands to four method rows, both input calculations and then both placements, each horizontal
// before vertical. The class passed in must declare all four itself, since the rows stand for its
// own overrides of the LayoutGroup methods. Like the property macro, it ends without a comma and
// is undefined after the tables.
#define FENRA_LAYOUT_OPERATIONS(T)                                                                                     \
    ORRERY_METHOD(T, CalculateLayoutInputHorizontal, kVirtual), ORRERY_METHOD(T, CalculateLayoutInputVertical, kVirtual), \
        ORRERY_METHOD(T, SetLayoutHorizontal, kVirtual), ORRERY_METHOD(T, SetLayoutVertical, kVirtual)
// The four operations are the whole table. Fields and properties are inherited from
// HorizontalOrVerticalLayoutGroup, so a new setting for both directions belongs in that table and
// not in this one.
inline const orrery::MethodDefinition kHorizontalMethods[] = {FENRA_LAYOUT_OPERATIONS(HorizontalLayoutGroup)};
// Has the same four names as the horizontal table but refers to the members of
// VerticalLayoutGroup, so the two arrays cannot be shared.
inline const orrery::MethodDefinition kVerticalMethods[] = {FENRA_LAYOUT_OPERATIONS(VerticalLayoutGroup)};
// m_Spacing does not clash with the field of the same name in kLineGroupFields, because
// GridLayoutGroup derives from LayoutGroup directly and the two classes are siblings.
inline const orrery::FieldDefinition kGridFields[] = {
    ORRERY_FIELD(GridLayoutGroup, m_StartCorner, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GridLayoutGroup, m_StartAxis, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GridLayoutGroup, m_CellSize, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GridLayoutGroup, m_Spacing, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GridLayoutGroup, m_Constraint, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GridLayoutGroup, m_ConstraintCount, orrery::kFieldFamily, kSerialized)};
// Six properties make twelve rows, and with the constructor and the four operations the table has
// seventeen. Corner, Axis and Constraint, the enums nested in GridLayoutGroup, are registered in
// the class list right after it.
inline const orrery::MethodDefinition kGridMethods[] = {
    ORRERY_CONSTRUCTOR(GridLayoutGroup, Construct),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, startCorner),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, startAxis),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, cellSize),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, spacing),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, constraint),
    FENRA_LAYOUT_PROPERTY(GridLayoutGroup, constraintCount),
    FENRA_LAYOUT_OPERATIONS(GridLayoutGroup)};

// Fitters.
inline const orrery::FieldDefinition kContentFitterFields[] = {
    ORRERY_FIELD(ContentSizeFitter, m_HorizontalFit, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(ContentSizeFitter, m_VerticalFit, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(ContentSizeFitter, m_Rect, kFieldPrivate)};
// SetLayoutHorizontal and SetLayoutVertical are the methods through which a layout pass reaches
// the fitter. The setters, OnEnable and OnDisable lead to LayoutRebuilder::MarkLayoutForRebuild
// instead, which asks for such a pass. The shared helper HandleSelfFittingAlongAxis is plain C++
// and has no row.
inline const orrery::MethodDefinition kContentFitterMethods[] = {
    FENRA_LAYOUT_PROPERTY(ContentSizeFitter, horizontalFit),
    FENRA_LAYOUT_PROPERTY(ContentSizeFitter, verticalFit),
    ORRERY_METHOD(ContentSizeFitter, get_rectTransform, orrery::kMethodPrivate),
    ORRERY_METHOD(ContentSizeFitter, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(ContentSizeFitter, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(ContentSizeFitter, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(ContentSizeFitter, SetLayoutHorizontal, kVirtual),
    ORRERY_METHOD(ContentSizeFitter, SetLayoutVertical, kVirtual)};
// Used by both fitters. As with the groups, the base interface is written out next to the one that
// extends it. ILayoutSelfController marks components that size their own rect, not those of their
// children.
inline const orrery::ClassResolver kSelfControllerInterfaces[] = {&ClassOf<ILayoutController>,
                                                                  &ClassOf<ILayoutSelfController>};
// Only the mode and the ratio are serialized. m_Rect is a cache that get_rectTransform fills on
// demand, and m_DelayedSetDirty is a request that OnEnable leaves for the next Update, so neither
// has a value worth storing.
inline const orrery::FieldDefinition kAspectFitterFields[] = {
    ORRERY_FIELD(AspectRatioFitter, m_AspectMode, kFieldPrivate, kSerialized),
    ORRERY_FIELD(AspectRatioFitter, m_AspectRatio, kFieldPrivate, kSerialized),
    ORRERY_FIELD(AspectRatioFitter, m_Rect, kFieldPrivate),
    ORRERY_FIELD(AspectRatioFitter, m_DelayedSetDirty, kFieldPrivate)};
// Update must be registered along with OnEnable, because OnEnable only sets m_DelayedSetDirty and
// the first fit after enabling is made in Update. Without this row the runtime would have no entry
// for that message. UpdateRect, which does the fitting, is called from C++ and is not listed.
inline const orrery::MethodDefinition kAspectFitterMethods[] = {
    ORRERY_CONSTRUCTOR(AspectRatioFitter, Construct),
    FENRA_LAYOUT_PROPERTY(AspectRatioFitter, aspectMode),
    FENRA_LAYOUT_PROPERTY(AspectRatioFitter, aspectRatio),
    ORRERY_METHOD(AspectRatioFitter, get_rectTransform, orrery::kMethodPrivate),
    ORRERY_METHOD(AspectRatioFitter, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(AspectRatioFitter, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(AspectRatioFitter, Update, kProtectedVirtual),
    ORRERY_METHOD(AspectRatioFitter, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(AspectRatioFitter, SetLayoutHorizontal, kVirtual),
    ORRERY_METHOD(AspectRatioFitter, SetLayoutVertical, kVirtual)};

// Canvas scaler.
inline const orrery::FieldDefinition kScalerFields[] = {
    ORRERY_FIELD(CanvasScaler, m_UiScaleMode, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_ReferencePixelsPerUnit, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_ScaleFactor, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_ReferenceResolution, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_ScreenMatchMode, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_MatchWidthOrHeight, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_PhysicalUnit, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_FallbackScreenDPI, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_DefaultSpriteDPI, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_DynamicPixelsPerUnit, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(CanvasScaler, m_Canvas, kFieldPrivate),
    ORRERY_FIELD(CanvasScaler, m_PrevScaleFactor, kFieldPrivate),
    ORRERY_FIELD(CanvasScaler, m_PrevReferencePixelsPerUnit, kFieldPrivate)};
// Ten properties give twenty rows, one pair for each serialized field of kScalerFields; its three
// other fields, the canvas and the two previous values, have no accessors here. Handle is
// protected and virtual like the messages above it, so a derived scaler can override it.
inline const orrery::MethodDefinition kScalerMethods[] = {
    ORRERY_CONSTRUCTOR(CanvasScaler, Construct),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, uiScaleMode),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, referencePixelsPerUnit),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, scaleFactor),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, referenceResolution),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, screenMatchMode),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, matchWidthOrHeight),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, physicalUnit),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, fallbackScreenDPI),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, defaultSpriteDPI),
    FENRA_LAYOUT_PROPERTY(CanvasScaler, dynamicPixelsPerUnit),
    ORRERY_METHOD(CanvasScaler, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(CanvasScaler, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(CanvasScaler, Update, kProtectedVirtual),
    ORRERY_METHOD(CanvasScaler, Handle, kProtectedVirtual)};
#undef FENRA_LAYOUT_PROPERTY
#undef FENRA_LAYOUT_OPERATIONS
}

// Builds the definition of an enum nested in a class. For GridLayoutGroup and Corner the name is
// the text Corner, the C++ type is GridLayoutGroup::Corner and the enclosing class is
// GridLayoutGroup. The parent is orrery::Enum, and kEnumValueField supplies the one kind of field
// an enum needs, its value. The tables and orrery names are written with leading colons and so
// resolve from any namespace, but Owner is used as passed and must be visible where the macro
// expands.
#define FENRA_UI_LAYOUT_NESTED_ENUM(Owner, E)                                                                         \
    {.namespaceName = ::FenraEngine::UI::layout_tables::kNamespace, .name = #E, ORRERY_CLASS(Owner::E),                \
     .parent = &::orrery::ClassOf<::orrery::Enum>, .enclosing = &::orrery::ClassOf<Owner>,                            \
     .typeAttributes = ::FenraEngine::UI::layout_tables::kNestedEnum, .fields = ::orrery::kEnumValueField<Owner::E>}

// Expands to a comma-separated list without a final comma, meant to sit inside an array
// initializer. It uses ClassOf, orrery, layout_tables and the class names unqualified, so they
// must resolve at the place of use; the using declarations inside layout_tables do not reach
// there. Designated initializers must follow the order in which the members are declared, so a new
// entry should copy the order of an existing one. Bases stand before derived classes and owners
// before their nested enums. A class without typeAttributes takes the default of the definition
// type.
#define FENRA_UI_LAYOUT_CLASSES                                                                                        \
    {.namespaceName = layout_tables::kNamespace, .name = "ILayoutElement", ORRERY_CLASS(ILayoutElement),              \
     .typeAttributes = layout_tables::kInterface, .methods = layout_tables::kElementMethods},                          \
        {.namespaceName = layout_tables::kNamespace, .name = "ILayoutController", ORRERY_CLASS(ILayoutController),    \
         .typeAttributes = layout_tables::kInterface, .methods = layout_tables::kControllerMethods},                   \
        {.namespaceName = layout_tables::kNamespace, .name = "ILayoutGroup", ORRERY_CLASS(ILayoutGroup),              \
         .typeAttributes = layout_tables::kInterface, .interfaces = layout_tables::kControllerParent},                 \
        {.namespaceName = layout_tables::kNamespace, .name = "ILayoutSelfController",                                 \
         ORRERY_CLASS(ILayoutSelfController), .typeAttributes = layout_tables::kInterface,                            \
         .interfaces = layout_tables::kControllerParent},                                                             \
        {.namespaceName = layout_tables::kNamespace, .name = "ILayoutIgnorer", ORRERY_CLASS(ILayoutIgnorer),          \
         .typeAttributes = layout_tables::kInterface, .methods = layout_tables::kIgnorerMethods},                      \
        {.namespaceName = layout_tables::kNamespace, .name = "LayoutRebuilder", ORRERY_CLASS(LayoutRebuilder),        \
         .parent = &ClassOf<orrery::Object>, .fields = layout_tables::kRebuilderFields,                               \
         .methods = layout_tables::kRebuilderMethods, .interfaces = layout_tables::kRebuilderInterfaces,              \
         .staticSize = sizeof(LayoutRebuilder::Statics), .staticFields = layout_tables::kRebuilderStatics},           \
        {.namespaceName = layout_tables::kNamespace, .name = "LayoutUtility", ORRERY_CLASS(LayoutUtility),            \
         .parent = &ClassOf<orrery::Object>, .typeAttributes = layout_tables::kStaticClass,                           \
         .methods = layout_tables::kUtilityMethods, .staticSize = sizeof(LayoutUtility::Statics),                     \
         .staticFields = layout_tables::kUtilityStatics},                                                             \
        {.namespaceName = layout_tables::kNamespace, .name = "LayoutElement", ORRERY_CLASS(LayoutElement),            \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = layout_tables::kElementFields,                      \
         .methods = layout_tables::kLayoutElementMethods, .interfaces = layout_tables::kLayoutElementInterfaces,   \
         .attributes = layout_tables::kNeedsRectTransform},     \
        {.namespaceName = layout_tables::kNamespace, .name = "LayoutGroup", ORRERY_CLASS(LayoutGroup),                \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .typeAttributes = layout_tables::kAbstract,                   \
         .fields = layout_tables::kGroupFields, .methods = layout_tables::kGroupMethods,                              \
         .interfaces = layout_tables::kGroupInterfaces, .attributes = layout_tables::kNeedsRectTransform},                                                              \
        {.namespaceName = layout_tables::kNamespace, .name = "HorizontalOrVerticalLayoutGroup",                       \
         ORRERY_CLASS(HorizontalOrVerticalLayoutGroup), .parent = &ClassOf<LayoutGroup>,                             \
         .typeAttributes = layout_tables::kAbstract, .fields = layout_tables::kLineGroupFields,                       \
         .methods = layout_tables::kLineGroupMethods},                                                                \
        {.namespaceName = layout_tables::kNamespace, .name = "HorizontalLayoutGroup",                                 \
         ORRERY_CLASS(HorizontalLayoutGroup), .parent = &ClassOf<HorizontalOrVerticalLayoutGroup>,                   \
         .methods = layout_tables::kHorizontalMethods},                                                               \
        {.namespaceName = layout_tables::kNamespace, .name = "VerticalLayoutGroup", ORRERY_CLASS(VerticalLayoutGroup), \
         .parent = &ClassOf<HorizontalOrVerticalLayoutGroup>, .methods = layout_tables::kVerticalMethods},            \
        {.namespaceName = layout_tables::kNamespace, .name = "GridLayoutGroup", ORRERY_CLASS(GridLayoutGroup),        \
         .parent = &ClassOf<LayoutGroup>, .fields = layout_tables::kGridFields, .methods = layout_tables::kGridMethods}, \
        FENRA_UI_LAYOUT_NESTED_ENUM(GridLayoutGroup, Corner), FENRA_UI_LAYOUT_NESTED_ENUM(GridLayoutGroup, Axis),     \
        FENRA_UI_LAYOUT_NESTED_ENUM(GridLayoutGroup, Constraint),                                                     \
        {.namespaceName = layout_tables::kNamespace, .name = "ContentSizeFitter", ORRERY_CLASS(ContentSizeFitter),    \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = layout_tables::kContentFitterFields,                \
         .methods = layout_tables::kContentFitterMethods, .interfaces = layout_tables::kSelfControllerInterfaces,    \
         .attributes = layout_tables::kNeedsRectTransform},    \
        FENRA_UI_LAYOUT_NESTED_ENUM(ContentSizeFitter, FitMode),                                                      \
        {.namespaceName = layout_tables::kNamespace, .name = "AspectRatioFitter", ORRERY_CLASS(AspectRatioFitter),    \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = layout_tables::kAspectFitterFields,                 \
         .methods = layout_tables::kAspectFitterMethods, .interfaces = layout_tables::kSelfControllerInterfaces,     \
         .attributes = layout_tables::kNeedsRectTransform},     \
        FENRA_UI_LAYOUT_NESTED_ENUM(AspectRatioFitter, AspectMode),                                                   \
        {.namespaceName = layout_tables::kNamespace, .name = "CanvasScaler", ORRERY_CLASS(CanvasScaler),              \
         .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = layout_tables::kScalerFields,                       \
         .methods = layout_tables::kScalerMethods, .attributes = layout_tables::kNeedsCanvas},                                                                   \
        FENRA_UI_LAYOUT_NESTED_ENUM(CanvasScaler, ScaleMode), FENRA_UI_LAYOUT_NESTED_ENUM(CanvasScaler, ScreenMatchMode), \
        FENRA_UI_LAYOUT_NESTED_ENUM(CanvasScaler, PhysicalUnit)
