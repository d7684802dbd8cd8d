/*
 * Describes the native UI and event classes to the managed runtime as static tables and registers
 * them as one assembly. Arrays of field, method and interface entries feed the rows of kClasses;
 * RegisterManagedUILibrary joins those rows with the widget classes and hands the result to the
 * runtime. The rows refer to the arrays instead of holding copies, so the arrays must live as long
 * as the registration. A separate table of earlier field names goes to the serialization during
 * runtime initialization. A change to a member's name, signature or access has to be made both in
 * the C++ class and here.
 */
#include "Runtime/UI/Managed/ManagedUILibrary.h"

#include <iterator>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Dropdown.h"
#include "Runtime/UI/Managed/EventSystem.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/FontData.h"
#include "Runtime/UI/Managed/Graphic.h"
#include "Runtime/UI/Managed/GraphicRaycaster.h"
#include "Runtime/UI/Managed/InputFieldClasses.h"
#include "Runtime/UI/Managed/InputModules.h"
#include "Runtime/UI/Managed/LayoutClasses.h"
#include "Runtime/UI/Managed/ManagedUIWidgets.h"
#include "Runtime/UI/Managed/MaskableGraphic.h"
#include "Runtime/UI/Managed/PhysicsRaycasters.h"
#include "Runtime/UI/Managed/RawImage.h"
#include "Runtime/UI/Managed/ScrollClasses.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/TweenRunner.h"

namespace FenraEngine::UI
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;

// The namespace strings are part of a class's managed identity, independent of the C++ namespace
// the type is declared in. Changing one changes the full name under which the classes in those
// rows are found.
constexpr const char* kNamespace = "FenraEngine.UI";
// The UIBehaviour row and HandlerTable spell this same namespace out as a literal. All three
// places must agree, or the handler interfaces and the behaviour base would end up in a different
// managed namespace from the event classes.
constexpr const char* kEventsNamespace = "FenraEngine.EventSystems";
// Shared by the tween rows alone; the IndexedSet row, which also lives in a nested namespace,
// writes its own string.
constexpr const char* kTweenNamespace = "FenraEngine.UI.CoroutineTween";
// One list shared by the fields that carry SerializeField. Its entry names just the attribute
// class, while the Obsolete lists further down add a second member, a function that builds the
// attribute object, because those carry a message. The tag is independent of access: it is used on
// private and on protected fields alike.
const orrery::AttributeDefinition kSerialized[] = {{&ClassOf<SerializeField>}};

using EventSystems::UIBehaviour;
// Public and virtual, for members that a derived class may replace and outside callers may use. A
// table entry without explicit flags takes the macro's default instead, so virtual members have to
// say so.
constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// Family is the CLI's word for protected. Used for the engine callbacks, which derived classes
// override but other classes shouldn't call.
constexpr uint32_t kProtectedVirtual = orrery::kMethodFamily | orrery::kMethodVirtual;
// The base set of callbacks for the UI behaviours. A derived class's table lists again just those
// it overrides, as Graphic does with OnEnable and OnDisable; the rest are inherited through the
// parent named in its row. An override has to repeat the name and the protected virtual flags
// given here. IsDestroyed has no virtual flag, and it also serves ICanvasElement for the graphics
// below.
const orrery::MethodDefinition kBehaviourMethods[] = {
    ORRERY_CONSTRUCTOR(UIBehaviour, Construct),
    ORRERY_METHOD(UIBehaviour, Awake, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, Start, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnDestroy, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, IsActive, kVirtual),
    ORRERY_METHOD(UIBehaviour, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnBeforeTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnDidApplyAnimationProperties, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnCanvasGroupChanged, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, OnCanvasHierarchyChanged, kProtectedVirtual),
    ORRERY_METHOD(UIBehaviour, IsDestroyed)};

// Font data and its tracker.
const orrery::FieldDefinition kFontDataFields[] = {
    ORRERY_FIELD(FontData, m_Font, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_FontSize, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_FontStyle, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_BestFit, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_MinSize, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_MaxSize, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_Alignment, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_AlignByGeometry, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_RichText, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_HorizontalOverflow, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_VerticalOverflow, kFieldPrivate, kSerialized),
    ORRERY_FIELD(FontData, m_LineSpacing, kFieldPrivate, kSerialized)};
// Properties appear as their accessor methods, get_ and set_ plus the property name, which is how
// the CLI names them. The last two entries implement ISerializationCallbackReceiver, which the
// FontData row lists through kSerializationReceiver. Removing either while the interface stays in
// the row would leave an interface method without an implementation.
const orrery::MethodDefinition kFontDataMethods[] = {
    ORRERY_CONSTRUCTOR(FontData, Construct),
    ORRERY_METHOD(FontData, get_defaultFontData),
    ORRERY_METHOD(FontData, get_font),               ORRERY_METHOD(FontData, set_font),
    ORRERY_METHOD(FontData, get_fontSize),           ORRERY_METHOD(FontData, set_fontSize),
    ORRERY_METHOD(FontData, get_fontStyle),          ORRERY_METHOD(FontData, set_fontStyle),
    ORRERY_METHOD(FontData, get_bestFit),            ORRERY_METHOD(FontData, set_bestFit),
    ORRERY_METHOD(FontData, get_minSize),            ORRERY_METHOD(FontData, set_minSize),
    ORRERY_METHOD(FontData, get_maxSize),            ORRERY_METHOD(FontData, set_maxSize),
    ORRERY_METHOD(FontData, get_alignment),          ORRERY_METHOD(FontData, set_alignment),
    ORRERY_METHOD(FontData, get_alignByGeometry),    ORRERY_METHOD(FontData, set_alignByGeometry),
    ORRERY_METHOD(FontData, get_richText),           ORRERY_METHOD(FontData, set_richText),
    ORRERY_METHOD(FontData, get_horizontalOverflow), ORRERY_METHOD(FontData, set_horizontalOverflow),
    ORRERY_METHOD(FontData, get_verticalOverflow),   ORRERY_METHOD(FontData, set_verticalOverflow),
    ORRERY_METHOD(FontData, get_lineSpacing),        ORRERY_METHOD(FontData, set_lineSpacing),
    ORRERY_METHOD(FontData, OnBeforeSerialize),      ORRERY_METHOD(FontData, OnAfterDeserialize)};
// Interface lists hold resolver functions, not classes. Taking the address of ClassOf looks
// nothing up, so these tables can be initialised before the managed classes exist, and a list can
// name an interface whose row comes later.
const orrery::ClassResolver kSerializationReceiver[] = {&ClassOf<ISerializationCallbackReceiver>};
// Static fields are described against the nested Statics struct, not the class, and carry the
// static flag. The class's row must give both these entries and the size of that struct; StaticsOf
// returns the block laid out this way. A field added to the struct needs an entry here to be known
// to the runtime.
const orrery::FieldDefinition kTrackerStaticFields[] = {
    ORRERY_STATIC_FIELD(FontUpdateTracker::Statics, m_Tracked, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(FontUpdateTracker::Statics, m_Rebuild, kFieldPrivate | orrery::kFieldStatic)};
// No constructor entry: the row marks the class both abstract and sealed, the CLI form of a static
// class, so no instance is ever created.
const orrery::MethodDefinition kTrackerMethods[] = {ORRERY_METHOD(FontUpdateTracker, TrackText),
                                                    ORRERY_METHOD(FontUpdateTracker, UntrackText),
                                                    ORRERY_METHOD(FontUpdateTracker, RebuildForFont)};

// Tweens.
namespace tween = CoroutineTween;
// The row derives from ValueType, so this is a struct: assigning a tween copies all six fields,
// and a change to the copy leaves the first one as it was. The fields are private and without a
// serialization tag.
const orrery::FieldDefinition kColorTweenFields[] = {
    ORRERY_FIELD(tween::ColorTween, m_Target, kFieldPrivate),
    ORRERY_FIELD(tween::ColorTween, m_StartColor, kFieldPrivate),
    ORRERY_FIELD(tween::ColorTween, m_TargetColor, kFieldPrivate),
    ORRERY_FIELD(tween::ColorTween, m_TweenMode, kFieldPrivate),
    ORRERY_FIELD(tween::ColorTween, m_Duration, kFieldPrivate),
    ORRERY_FIELD(tween::ColorTween, m_IgnoreTimeScale, kFieldPrivate)};
// FloatTween registers the same two method names, so code that is generic over the tween type can
// treat both alike. A member added to one for such code is needed on the other as well.
const orrery::MethodDefinition kColorTweenMethods[] = {ORRERY_METHOD(tween::ColorTween, TweenValue),
                                                       ORRERY_METHOD(tween::ColorTween, AddOnChangedCallback)};
// The same shape as ColorTween without a mode field, since a single float has no channels to
// choose between. It is also a value type, copied on assignment.
const orrery::FieldDefinition kFloatTweenFields[] = {
    ORRERY_FIELD(tween::FloatTween, m_Target, kFieldPrivate),
    ORRERY_FIELD(tween::FloatTween, m_StartValue, kFieldPrivate),
    ORRERY_FIELD(tween::FloatTween, m_TargetValue, kFieldPrivate),
    ORRERY_FIELD(tween::FloatTween, m_Duration, kFieldPrivate),
    ORRERY_FIELD(tween::FloatTween, m_IgnoreTimeScale, kFieldPrivate)};
const orrery::MethodDefinition kFloatTweenMethods[] = {ORRERY_METHOD(tween::FloatTween, TweenValue),
                                                       ORRERY_METHOD(tween::FloatTween, AddOnChangedCallback)};

// Event data.
using namespace EventSystems;
// Again a value type, so results are copied into and out of lists. The public fields are part of
// the managed interface under exactly these unprefixed names; m_GameObject is the private
// exception and is reached through the gameObject accessors.
const orrery::FieldDefinition kRaycastResultFields[] = {
    ORRERY_FIELD(RaycastResult, m_GameObject, kFieldPrivate), ORRERY_FIELD(RaycastResult, module, orrery::kFieldPublic),
    ORRERY_FIELD(RaycastResult, distance, orrery::kFieldPublic),      ORRERY_FIELD(RaycastResult, index, orrery::kFieldPublic),
    ORRERY_FIELD(RaycastResult, depth, orrery::kFieldPublic),         ORRERY_FIELD(RaycastResult, sortingLayer, orrery::kFieldPublic),
    ORRERY_FIELD(RaycastResult, sortingOrder, orrery::kFieldPublic),  ORRERY_FIELD(RaycastResult, worldPosition, orrery::kFieldPublic),
    ORRERY_FIELD(RaycastResult, worldNormal, orrery::kFieldPublic),   ORRERY_FIELD(RaycastResult, screenPosition, orrery::kFieldPublic)};
// Because RaycastResult is a struct, Clear and the gameObject setter change the copy they are
// called on. A result read from a list by value has to be written back for the change to last.
const orrery::MethodDefinition kRaycastResultMethods[] = {
    ORRERY_METHOD(RaycastResult, get_gameObject), ORRERY_METHOD(RaycastResult, set_gameObject),
    ORRERY_METHOD(RaycastResult, get_isValid), ORRERY_METHOD(RaycastResult, Clear),
    ORRERY_METHOD(RaycastResult, ToString)};
// Protected, so the derived event data classes can reach the flag directly, while other code goes
// through Use, Reset and the used getter.
const orrery::FieldDefinition kAbstractDataFields[] = {ORRERY_FIELD(AbstractEventData, m_Used, orrery::kFieldFamily)};
// BaseEventData, AxisEventData and PointerEventData list none of these three again, so they
// inherit this implementation. They are virtual, so a further event data class may still replace
// them.
const orrery::MethodDefinition kAbstractDataMethods[] = {ORRERY_METHOD(AbstractEventData, Reset, kVirtual),
                                                         ORRERY_METHOD(AbstractEventData, Use, kVirtual),
                                                         ORRERY_METHOD(AbstractEventData, get_used, kVirtual)};
// Private and with no accessor in the method table, so managed code has no named property for the
// event system held here.
const orrery::FieldDefinition kBaseDataFields[] = {ORRERY_FIELD(BaseEventData, m_EventSystem, kFieldPrivate)};
// The input module has a getter and no setter, while the selected object has both. Registering a
// set_ entry is what makes a property writable for managed callers.
const orrery::MethodDefinition kBaseDataMethods[] = {
    ORRERY_CONSTRUCTOR(BaseEventData, Construct), ORRERY_METHOD(BaseEventData, get_currentInputModule),
    ORRERY_METHOD(BaseEventData, get_selectedObject), ORRERY_METHOD(BaseEventData, set_selectedObject)};
// The fields and the accessors differ in name: m_MoveVector and m_MoveDir are seen from outside as
// moveVector and moveDir. Managed code depends on the accessor names, so a field can be renamed
// here more freely than a property.
const orrery::FieldDefinition kAxisDataFields[] = {ORRERY_FIELD(AxisEventData, m_MoveVector, kFieldPrivate),
                                                   ORRERY_FIELD(AxisEventData, m_MoveDir, kFieldPrivate)};
// The constructor is registered again for this class, because constructors aren't inherited in the
// CLI; without the entry a managed new on AxisEventData would find none of its own.
const orrery::MethodDefinition kAxisDataMethods[] = {
    ORRERY_CONSTRUCTOR(AxisEventData, Construct), ORRERY_METHOD(AxisEventData, get_moveVector),
    ORRERY_METHOD(AxisEventData, set_moveVector), ORRERY_METHOD(AxisEventData, get_moveDir),
    ORRERY_METHOD(AxisEventData, set_moveDir)};
// These private fields mostly carry the plain property name without a prefix, so field and
// accessor differ by get_ or set_ alone. Two break the pattern: m_PointerPress stands behind
// pointerPress, and hovered is public and therefore has no accessor pair in the method table.
const orrery::FieldDefinition kPointerDataFields[] = {
    ORRERY_FIELD(PointerEventData, pointerEnter, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, m_PointerPress, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, lastPress, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, rawPointerPress, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, pointerDrag, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, pointerCurrentRaycast, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, pointerPressRaycast, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, hovered, orrery::kFieldPublic),
    ORRERY_FIELD(PointerEventData, eligibleForClick, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, pointerId, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, position, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, delta, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, pressPosition, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, worldPosition, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, worldNormal, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, clickTime, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, clickCount, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, scrollDelta, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, useDragThreshold, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, dragging, kFieldPrivate),
    ORRERY_FIELD(PointerEventData, button, kFieldPrivate)};
// Expands to two table entries separated by a comma, for example get_position and set_position. A
// property that has one accessor can't use it, which is why the getter of lastPress is written out
// by hand. It is undefined after the table, as it is tied to PointerEventData.
#define POINTER_PROPERTY(name) ORRERY_METHOD(PointerEventData, get_##name), ORRERY_METHOD(PointerEventData, set_##name)
// Computed members such as IsPointerMoving and the two event cameras have no setter, so they are
// entered singly after the property pairs. ToString carries the virtual flag because it overrides
// the one of the managed base object.
const orrery::MethodDefinition kPointerDataMethods[] = {
    ORRERY_CONSTRUCTOR(PointerEventData, Construct),
    POINTER_PROPERTY(pointerEnter),
    POINTER_PROPERTY(pointerPress),
    ORRERY_METHOD(PointerEventData, get_lastPress),
    POINTER_PROPERTY(rawPointerPress),
    POINTER_PROPERTY(pointerDrag),
    POINTER_PROPERTY(pointerCurrentRaycast),
    POINTER_PROPERTY(pointerPressRaycast),
    POINTER_PROPERTY(eligibleForClick),
    POINTER_PROPERTY(pointerId),
    POINTER_PROPERTY(position),
    POINTER_PROPERTY(delta),
    POINTER_PROPERTY(pressPosition),
    POINTER_PROPERTY(worldPosition),
    POINTER_PROPERTY(worldNormal),
    POINTER_PROPERTY(clickTime),
    POINTER_PROPERTY(clickCount),
    POINTER_PROPERTY(scrollDelta),
    POINTER_PROPERTY(useDragThreshold),
    POINTER_PROPERTY(dragging),
    POINTER_PROPERTY(button),
    ORRERY_METHOD(PointerEventData, IsPointerMoving),
    ORRERY_METHOD(PointerEventData, IsScrolling),
    ORRERY_METHOD(PointerEventData, get_enterEventCamera),
    ORRERY_METHOD(PointerEventData, get_pressEventCamera),
    ORRERY_METHOD(PointerEventData, ToString, kVirtual)};
#undef POINTER_PROPERTY

// Raycasters, input modules and the event system.
const orrery::MethodDefinition kRaycasterMethods[] = {
    ORRERY_METHOD(BaseRaycaster, Raycast, kVirtual | orrery::kMethodAbstract),
    ORRERY_METHOD(BaseRaycaster, get_eventCamera, kVirtual | orrery::kMethodAbstract),
    ORRERY_METHOD(BaseRaycaster, get_priority, kVirtual),
    ORRERY_METHOD(BaseRaycaster, get_sortOrderPriority, kVirtual),
    ORRERY_METHOD(BaseRaycaster, get_renderOrderPriority, kVirtual),
    ORRERY_METHOD(BaseRaycaster, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(BaseRaycaster, OnDisable, kProtectedVirtual)};
// One list for the whole class, kept in its static block. RaycasterManager is registered as
// abstract and sealed, so this static is its entire state and the three methods are the way to
// reach it.
const orrery::FieldDefinition kRaycasterManagerStatics[] = {
    ORRERY_STATIC_FIELD(RaycasterManager::Statics, s_Raycasters, kFieldPrivate | orrery::kFieldStatic)};
// The row marks the class as not public, so these methods serve code within the UI assembly, even
// though the entries themselves take the default access of the macro.
const orrery::MethodDefinition kRaycasterManagerMethods[] = {ORRERY_METHOD(RaycasterManager, AddRaycaster),
                                                             ORRERY_METHOD(RaycasterManager, RemoveRaycasters),
                                                             ORRERY_METHOD(RaycasterManager, GetRaycasters)};
// The raycast cache is protected so that concrete modules can fill it directly. The event data
// objects and the event system stay private, and subclasses reach them through GetAxisEventData,
// GetBaseEventData and the eventSystem getter.
const orrery::FieldDefinition kModuleFields[] = {
    ORRERY_FIELD(BaseInputModule, m_RaycastResultCache, orrery::kFieldFamily),
    ORRERY_FIELD(BaseInputModule, m_AxisEventData, kFieldPrivate),
    ORRERY_FIELD(BaseInputModule, m_EventSystem, kFieldPrivate),
    ORRERY_FIELD(BaseInputModule, m_BaseEventData, kFieldPrivate)};
using DirectionWithDeadZone = MoveDirection (*)(float, float, float);
using Direction = MoveDirection (*)(float, float);
// Process is the one abstract entry, so a concrete module has to supply it. DetermineMoveDirection
// is overloaded: its bare name doesn't say which function is meant, so a cast to one of the
// aliases above picks it. Those aliases are plain function pointers, not member pointers, which
// makes both overloads static: one takes two floats, the other three. Both are registered under
// one name and told apart by their signatures.
const orrery::MethodDefinition kModuleMethods[] = {
    ORRERY_CONSTRUCTOR(BaseInputModule, Construct),
    ORRERY_METHOD(BaseInputModule, Process, kVirtual | orrery::kMethodAbstract),
    ORRERY_METHOD(BaseInputModule, GetAxisEventData, kProtectedVirtual),
    ORRERY_METHOD(BaseInputModule, GetBaseEventData, kProtectedVirtual),
    ORRERY_METHOD(BaseInputModule, IsPointerOverGameObject, kVirtual),
    ORRERY_METHOD(BaseInputModule, ShouldActivateModule, kVirtual),
    ORRERY_METHOD(BaseInputModule, DeactivateModule, kVirtual),
    ORRERY_METHOD(BaseInputModule, ActivateModule, kVirtual),
    ORRERY_METHOD(BaseInputModule, UpdateModule, kVirtual),
    ORRERY_METHOD(BaseInputModule, IsModuleSupported, kVirtual),
    ORRERY_METHOD(BaseInputModule, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(BaseInputModule, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(BaseInputModule, get_eventSystem),
    ORRERY_METHOD(BaseInputModule, FindFirstRaycast),
    ORRERY_METHOD_NAMED("DetermineMoveDirection", static_cast<Direction>(&BaseInputModule::DetermineMoveDirection)),
    ORRERY_METHOD_NAMED("DetermineMoveDirection",
                        static_cast<DirectionWithDeadZone>(&BaseInputModule::DetermineMoveDirection))};
// Three fields carry the serialization tag: the first selected object, the navigation switch and
// the drag threshold. The others are state of the running system. m_FirstSelected also has an
// entry in kRenames for its earlier name; renaming another tagged field calls for such an entry
// too, or data written under the old name no longer finds its field.
const orrery::FieldDefinition kEventSystemFields[] = {
    ORRERY_FIELD(EventSystem, m_SystemInputModules, kFieldPrivate),
    ORRERY_FIELD(EventSystem, m_CurrentInputModule, kFieldPrivate),
    ORRERY_FIELD(EventSystem, m_FirstSelected, kFieldPrivate, kSerialized),
    ORRERY_FIELD(EventSystem, m_SendNavigationEvents, kFieldPrivate, kSerialized),
    ORRERY_FIELD(EventSystem, m_DragThreshold, kFieldPrivate, kSerialized),
    ORRERY_FIELD(EventSystem, m_CurrentSelected, kFieldPrivate),
    ORRERY_FIELD(EventSystem, m_HasFocus, kFieldPrivate),
    ORRERY_FIELD(EventSystem, m_SelectionGuard, kFieldPrivate),
    ORRERY_FIELD(EventSystem, m_DummyData, kFieldPrivate)};
// A static in spite of its m_ prefix: it belongs to the Statics struct and is shared by all event
// systems, so it must not be moved to the instance table above.
const orrery::FieldDefinition kEventSystemStatics[] = {
    ORRERY_STATIC_FIELD(EventSystem::Statics, m_EventSystems, kFieldPrivate | orrery::kFieldStatic)};
using Select = void (EventSystem::*)(FenraEngine::GameObject*);
using SelectWithData = void (EventSystem::*)(FenraEngine::GameObject*, BaseEventData*);
using PointerOver = bool (EventSystem::*)();
using PointerOverId = bool (EventSystem::*)(int32_t);
// SetSelectedGameObject and IsPointerOverGameObject each have two overloads, chosen by the aliases
// above. Both forms must stay listed, since a managed call binds by name and parameters together.
// RaycastComparer and ChangeEventModule are private but still listed, because a method has to be
// in the table to be found by name. The protected entries at the end override callbacks first
// listed for UIBehaviour, apart from OnApplicationFocus and Update, which start here.
const orrery::MethodDefinition kEventSystemMethods[] = {
    ORRERY_CONSTRUCTOR(EventSystem, Construct),
    ORRERY_METHOD(EventSystem, get_current),
    ORRERY_METHOD(EventSystem, set_current),
    ORRERY_METHOD(EventSystem, get_sendNavigationEvents),
    ORRERY_METHOD(EventSystem, set_sendNavigationEvents),
    ORRERY_METHOD(EventSystem, get_pixelDragThreshold),
    ORRERY_METHOD(EventSystem, set_pixelDragThreshold),
    ORRERY_METHOD(EventSystem, get_firstSelectedGameObject),
    ORRERY_METHOD(EventSystem, set_firstSelectedGameObject),
    ORRERY_METHOD(EventSystem, get_currentInputModule),
    ORRERY_METHOD(EventSystem, get_currentSelectedGameObject),
    ORRERY_METHOD(EventSystem, get_lastSelectedGameObject),
    ORRERY_METHOD(EventSystem, get_isFocused),
    ORRERY_METHOD(EventSystem, get_alreadySelecting),
    ORRERY_METHOD(EventSystem, get_baseEventDataCache),
    ORRERY_METHOD(EventSystem, UpdateModules),
    ORRERY_METHOD_NAMED("SetSelectedGameObject", static_cast<SelectWithData>(&EventSystem::SetSelectedGameObject)),
    ORRERY_METHOD_NAMED("SetSelectedGameObject", static_cast<Select>(&EventSystem::SetSelectedGameObject)),
    ORRERY_METHOD(EventSystem, RaycastAll),
    ORRERY_METHOD(EventSystem, RaycastComparer, orrery::kMethodPrivate),
    ORRERY_METHOD_NAMED("IsPointerOverGameObject", static_cast<PointerOver>(&EventSystem::IsPointerOverGameObject)),
    ORRERY_METHOD_NAMED("IsPointerOverGameObject", static_cast<PointerOverId>(&EventSystem::IsPointerOverGameObject)),
    ORRERY_METHOD(EventSystem, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(EventSystem, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(EventSystem, OnApplicationFocus, kProtectedVirtual),
    ORRERY_METHOD(EventSystem, Update, kProtectedVirtual),
    ORRERY_METHOD(EventSystem, ChangeEventModule, orrery::kMethodPrivate),
    ORRERY_METHOD(EventSystem, ToString, kVirtual)};

// The input modules.
// An ObsoleteAttribute with its message on a method.
template<const char* Message>
orrery::Object* MakeObsolete()
{
    // The message is a template argument, so each text yields its own function that fits the plain
    // function pointer in an AttributeDefinition. C++ doesn't accept a string literal in that
    // position, hence the named constexpr arrays below. The managed objects are created when the
    // function is called and not while the tables are set up, when there may be no runtime to
    // allocate from.
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    obsolete->m_Message = orrery::String::New(Message);
    return obsolete;
}
// Takes the entry by value and returns the changed copy, so it can wrap an ORRERY_METHOD inside an
// initializer list. The attributes are replaced, not appended: a method that needs two attributes
// needs one list holding both. The span is a view, so the list passed in must have static storage.
orrery::MethodDefinition WithObsolete(orrery::MethodDefinition method, std::span<const orrery::AttributeDefinition> attributes)
{
    method.attributes = attributes;
    return method;
}
// Adjacent literals are joined without a separator, so the blank at the end of the first part is
// what keeps the two sentences apart. The message names the replacement property, and it must be
// changed if that property is renamed.
constexpr char kAllowOnMobileText[] = "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                                      "(FenraUpgradable) -> forceModuleActive";
// Attached to a single getter: inputMode has no setter in the StandaloneInputModule table.
constexpr char kInputModeText[] =
    "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.";
// Tells anyone who overrides the method that its result has no effect. The entry nevertheless
// keeps its virtual flag, so existing overrides still have a method to bind to.
constexpr char kForceAutoSelectText[] = "This method is no longer checked, overriding it with return true does nothing!";
// One list serves both the getter and the setter of the property. Each entry pairs the attribute
// class with the function that builds the object; the two must belong together, so a list for
// another attribute needs its own maker.
const orrery::AttributeDefinition kAllowOnMobileObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kAllowOnMobileText>}};
const orrery::AttributeDefinition kInputModeObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kInputModeText>}};
const orrery::AttributeDefinition kForceAutoSelectObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kForceAutoSelectText>}};
// Each of these entries is virtual, so a subclass can replace any single query, for example to
// feed recorded input, and inherit the others. The class has no field table and thus no registered
// state of its own. PointerInputModule has an override slot and a default slot for an input
// object, and its get_input accessor is what the modules go through.
const orrery::MethodDefinition kBaseInputMethods[] = {
    ORRERY_METHOD(BaseInput, get_compositionString, kVirtual),
    ORRERY_METHOD(BaseInput, get_imeCompositionMode, kVirtual),
    ORRERY_METHOD(BaseInput, set_imeCompositionMode, kVirtual),
    ORRERY_METHOD(BaseInput, get_compositionCursorPos, kVirtual),
    ORRERY_METHOD(BaseInput, set_compositionCursorPos, kVirtual),
    ORRERY_METHOD(BaseInput, get_mousePresent, kVirtual),
    ORRERY_METHOD(BaseInput, GetMouseButtonDown, kVirtual),
    ORRERY_METHOD(BaseInput, GetMouseButtonUp, kVirtual),
    ORRERY_METHOD(BaseInput, GetMouseButton, kVirtual),
    ORRERY_METHOD(BaseInput, get_mousePosition, kVirtual),
    ORRERY_METHOD(BaseInput, get_mouseScrollDelta, kVirtual),
    ORRERY_METHOD(BaseInput, get_touchSupported, kVirtual),
    ORRERY_METHOD(BaseInput, get_touchCount, kVirtual),
    ORRERY_METHOD(BaseInput, GetTouch, kVirtual),
    ORRERY_METHOD(BaseInput, GetAxisRaw, kVirtual),
    ORRERY_METHOD(BaseInput, GetButtonDown, kVirtual)};
// No flags are given here, so the macro's default access applies, unlike the tables around it that
// name theirs. The field names have no prefix, as managed code uses them directly.
const orrery::FieldDefinition kButtonEventFields[] = {ORRERY_FIELD(MouseButtonEventData, buttonState),
                                                      ORRERY_FIELD(MouseButtonEventData, buttonData)};
// Two separate questions and not one three-way answer, because a button can be both pressed and
// released within the same frame, and then both have to be true.
const orrery::MethodDefinition kButtonEventMethods[] = {ORRERY_METHOD(MouseButtonEventData, PressedThisFrame),
                                                        ORRERY_METHOD(MouseButtonEventData, ReleasedThisFrame)};
// The ButtonState row has this field table but no method table, so its members are known to the
// runtime as data alone. Code that looks up a method on this class by name will find just what it
// inherits from Object.
const orrery::FieldDefinition kButtonStateFields[] = {ORRERY_FIELD(ButtonState, m_Button, kFieldPrivate),
                                                      ORRERY_FIELD(ButtonState, m_EventData, kFieldPrivate)};
// The module's buttons are tracked as one collection, not as a fixed field per button, so a
// further button needs no new entry here.
const orrery::FieldDefinition kMouseStateFields[] = {ORRERY_FIELD(MouseState, m_TrackedButtons, kFieldPrivate)};
// The two frame queries look across the tracked buttons, while GetButtonState and SetButtonState
// deal with one of them. The constructor has to be listed so that managed code can create the
// object with its collection in place.
const orrery::MethodDefinition kMouseStateMethods[] = {
    ORRERY_CONSTRUCTOR(MouseState, Construct), ORRERY_METHOD(MouseState, AnyPressesThisFrame),
    ORRERY_METHOD(MouseState, AnyReleasesThisFrame), ORRERY_METHOD(MouseState, GetButtonState),
    ORRERY_METHOD(MouseState, SetButtonState)};
// The pointer data and the input override are protected, as derived modules work with them; the
// mouse state and the default input stay private to this class. None of the four is tagged for
// serialization, so they are set up anew at run time.
const orrery::FieldDefinition kPointerModuleFields[] = {
    ORRERY_FIELD(PointerInputModule, m_PointerData, orrery::kFieldFamily),
    ORRERY_FIELD(PointerInputModule, m_MouseState, kFieldPrivate),
    ORRERY_FIELD(PointerInputModule, m_InputOverride, orrery::kFieldFamily),
    ORRERY_FIELD(PointerInputModule, m_DefaultInput, kFieldPrivate)};
using MouseData = MouseState* (PointerInputModule::*)();
using MouseDataWithId = MouseState* (PointerInputModule::*)(int32_t);
// GetMousePointerEventData has a form without parameters and one that takes an id, and both are
// protected virtual. In the named form of the macro the flags come after the function, so an
// overload picked by a cast has to repeat them. ShouldStartDrag and FindCommonRoot give no flags
// and take the default. IsPointerOverGameObject overrides the virtual entry of BaseInputModule,
// and ToString that of the managed base.
const orrery::MethodDefinition kPointerModuleMethods[] = {
    ORRERY_CONSTRUCTOR(PointerInputModule, Construct),
    ORRERY_METHOD(PointerInputModule, get_input),
    ORRERY_METHOD(PointerInputModule, GetPointerData, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, RemovePointerData, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, GetTouchPointerEventData, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, CopyFromTo, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, StateForMouseButton, kProtectedVirtual),
    ORRERY_METHOD_NAMED("GetMousePointerEventData", static_cast<MouseData>(&PointerInputModule::GetMousePointerEventData),
                        kProtectedVirtual),
    ORRERY_METHOD_NAMED("GetMousePointerEventData",
                        static_cast<MouseDataWithId>(&PointerInputModule::GetMousePointerEventData), kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, GetLastPointerEventData, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, ShouldStartDrag),
    ORRERY_METHOD(PointerInputModule, ProcessMove, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, ProcessDrag, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, IsPointerOverGameObject, kVirtual),
    ORRERY_METHOD(PointerInputModule, ClearSelection, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, DeselectIfSelectionChanged, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, HandlePointerExitAndEnter, kProtectedVirtual),
    ORRERY_METHOD(PointerInputModule, FindCommonRoot),
    ORRERY_METHOD(PointerInputModule, ToString, kVirtual)};
// The first seven fields are running state such as the last move and the mouse positions; the last
// seven are tagged and make up the settings. m_ForceModuleActive is also the target of a rename,
// from the name that matches the deprecated mobile property. The two position fields are kept
// apart so that the previous position is still there when the current one has been stored.
const orrery::FieldDefinition kStandaloneFields[] = {
    ORRERY_FIELD(StandaloneInputModule, m_PrevActionTime, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_LastMoveVector, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_ConsecutiveMoveCount, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_LastMousePosition, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_MousePosition, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_CurrentFocusedGameObject, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_InputPointerEvent, kFieldPrivate),
    ORRERY_FIELD(StandaloneInputModule, m_HorizontalAxis, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_VerticalAxis, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_SubmitButton, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_CancelButton, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_InputActionsPerSecond, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_RepeatDelay, kFieldPrivate, kSerialized),
    ORRERY_FIELD(StandaloneInputModule, m_ForceModuleActive, kFieldPrivate, kSerialized)};
using ProcessMouse = void (StandaloneInputModule::*)();
using ProcessMouseWithId = void (StandaloneInputModule::*)(int32_t);
// Settings appear as accessor pairs, then the deprecated members wrapped in WithObsolete, then the
// module callbacks. UpdateModule, IsModuleSupported, ShouldActivateModule, ActivateModule,
// DeactivateModule and Process override entries of BaseInputModule and must keep their public
// virtual flags. ProcessMouseEvent is overloaded, with and without an id. The helpers marked
// family can be called by subclasses but not replaced, as they lack the virtual flag; the private
// ones are closed to subclasses altogether.
const orrery::MethodDefinition kStandaloneMethods[] = {
    ORRERY_CONSTRUCTOR(StandaloneInputModule, Construct),
    ORRERY_METHOD(StandaloneInputModule, get_horizontalAxis),
    ORRERY_METHOD(StandaloneInputModule, set_horizontalAxis),
    ORRERY_METHOD(StandaloneInputModule, get_verticalAxis),
    ORRERY_METHOD(StandaloneInputModule, set_verticalAxis),
    ORRERY_METHOD(StandaloneInputModule, get_submitButton),
    ORRERY_METHOD(StandaloneInputModule, set_submitButton),
    ORRERY_METHOD(StandaloneInputModule, get_cancelButton),
    ORRERY_METHOD(StandaloneInputModule, set_cancelButton),
    ORRERY_METHOD(StandaloneInputModule, get_inputActionsPerSecond),
    ORRERY_METHOD(StandaloneInputModule, set_inputActionsPerSecond),
    ORRERY_METHOD(StandaloneInputModule, get_repeatDelay),
    ORRERY_METHOD(StandaloneInputModule, set_repeatDelay),
    ORRERY_METHOD(StandaloneInputModule, get_forceModuleActive),
    ORRERY_METHOD(StandaloneInputModule, set_forceModuleActive),
    WithObsolete(ORRERY_METHOD(StandaloneInputModule, get_allowActivationOnMobileDevice), kAllowOnMobileObsolete),
    WithObsolete(ORRERY_METHOD(StandaloneInputModule, set_allowActivationOnMobileDevice), kAllowOnMobileObsolete),
    WithObsolete(ORRERY_METHOD(StandaloneInputModule, get_inputMode), kInputModeObsolete),
    WithObsolete(ORRERY_METHOD(StandaloneInputModule, ForceAutoSelect, kVirtual), kForceAutoSelectObsolete),
    ORRERY_METHOD(StandaloneInputModule, get_CurrentFocusedGameObject),
    ORRERY_METHOD(StandaloneInputModule, UpdateModule, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, IsModuleSupported, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, ShouldActivateModule, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, ActivateModule, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, DeactivateModule, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, Process, kVirtual),
    ORRERY_METHOD(StandaloneInputModule, ShouldIgnoreEventsOnNoFocus, orrery::kMethodPrivate),
    ORRERY_METHOD(StandaloneInputModule, ProcessTouchEvents, orrery::kMethodPrivate),
    ORRERY_METHOD(StandaloneInputModule, ProcessTouchPress, orrery::kMethodFamily),
    ORRERY_METHOD(StandaloneInputModule, SendSubmitEventToSelectedObject, orrery::kMethodFamily),
    ORRERY_METHOD(StandaloneInputModule, GetRawMoveVector, orrery::kMethodPrivate),
    ORRERY_METHOD(StandaloneInputModule, SendMoveEventToSelectedObject, orrery::kMethodFamily),
    ORRERY_METHOD_NAMED("ProcessMouseEvent", static_cast<ProcessMouse>(&StandaloneInputModule::ProcessMouseEvent),
                        orrery::kMethodFamily),
    ORRERY_METHOD_NAMED("ProcessMouseEvent", static_cast<ProcessMouseWithId>(&StandaloneInputModule::ProcessMouseEvent),
                        orrery::kMethodFamily),
    ORRERY_METHOD(StandaloneInputModule, SendUpdateEventToSelectedObject, orrery::kMethodFamily),
    ORRERY_METHOD(StandaloneInputModule, ProcessMousePress, orrery::kMethodFamily)};

// This message is attached to the class and not to a method, so a use of the type itself is
// reported, whichever member is called.
constexpr char kTouchModuleText[] =
    "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.";
// The counterpart of the mobile message above, for the touch module's own deprecated property.
// Again the trailing blank of the first literal separates the two parts.
constexpr char kAllowOnStandaloneText[] = "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead "
                                          "(FenraUpgradable) -> forceModuleActive";
// Goes into the attributes of the TouchInputModule row. The class stays registered in full, so
// projects and saved scenes that still use it keep working while the warning points to the
// replacement.
const orrery::AttributeDefinition kTouchModuleObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kTouchModuleText>}};
// Shared by the getter and the setter, so both accessors of the property give the same message.
const orrery::AttributeDefinition kAllowOnStandaloneObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kAllowOnStandaloneText>}};
// m_ForceModuleActive is the one saved setting. Data written under m_AllowActivationOnStandalone
// reaches it through kRenames, in the way the standalone module does with its own earlier name.
const orrery::FieldDefinition kTouchModuleFields[] = {
    ORRERY_FIELD(TouchInputModule, m_LastMousePosition, kFieldPrivate),
    ORRERY_FIELD(TouchInputModule, m_MousePosition, kFieldPrivate),
    ORRERY_FIELD(TouchInputModule, m_InputPointerEvent, kFieldPrivate),
    ORRERY_FIELD(TouchInputModule, m_ForceModuleActive, kFieldPrivate, kSerialized)};
// ActivateModule isn't in this table nor in PointerInputModule's, so the version from
// BaseInputModule runs for this class. UseFakeInput and FakeTouches are private and so can't be
// reached from a derived module, whereas ProcessTouchPress is protected and can.
const orrery::MethodDefinition kTouchModuleMethods[] = {
    ORRERY_METHOD(TouchInputModule, get_forceModuleActive),
    ORRERY_METHOD(TouchInputModule, set_forceModuleActive),
    WithObsolete(ORRERY_METHOD(TouchInputModule, get_allowActivationOnStandalone), kAllowOnStandaloneObsolete),
    WithObsolete(ORRERY_METHOD(TouchInputModule, set_allowActivationOnStandalone), kAllowOnStandaloneObsolete),
    ORRERY_METHOD(TouchInputModule, UpdateModule, kVirtual),
    ORRERY_METHOD(TouchInputModule, IsModuleSupported, kVirtual),
    ORRERY_METHOD(TouchInputModule, ShouldActivateModule, kVirtual),
    ORRERY_METHOD(TouchInputModule, Process, kVirtual),
    ORRERY_METHOD(TouchInputModule, DeactivateModule, kVirtual),
    ORRERY_METHOD(TouchInputModule, ToString, kVirtual),
    ORRERY_METHOD(TouchInputModule, UseFakeInput, orrery::kMethodPrivate),
    ORRERY_METHOD(TouchInputModule, FakeTouches, orrery::kMethodPrivate),
    ORRERY_METHOD(TouchInputModule, ProcessTouchEvents, orrery::kMethodPrivate),
    ORRERY_METHOD(TouchInputModule, ProcessTouchPress, orrery::kMethodFamily)};

// The graphic raycaster and the physics queries.
const orrery::FieldDefinition kMethodsCacheStatics[] = {
    ORRERY_STATIC_FIELD(ReflectionMethodsCache::Statics, s_Singleton, kFieldPrivate | orrery::kFieldStatic)};
// The singleton getter stands for the whole class: there is no other method, and the row marks the
// type as not public. The instance sits in the static block described by the table above.
const orrery::MethodDefinition kMethodsCacheMethods[] = {ORRERY_CONSTRUCTOR(ReflectionMethodsCache, Construct),
                                                         ORRERY_METHOD(ReflectionMethodsCache, get_Singleton)};
// The first three fields are settings and carry the serialization tag. m_BlockingMask is protected
// where the other two are private, which makes no difference to the tag. m_IgnoreReversedGraphics
// and m_BlockingObjects have entries in kRenames for earlier names without the prefix. The canvas
// and the result list are working state of the instance.
const orrery::FieldDefinition kGraphicRaycasterFields[] = {
    ORRERY_FIELD(GraphicRaycaster, m_IgnoreReversedGraphics, kFieldPrivate, kSerialized),
    ORRERY_FIELD(GraphicRaycaster, m_BlockingObjects, kFieldPrivate, kSerialized),
    ORRERY_FIELD(GraphicRaycaster, m_BlockingMask, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(GraphicRaycaster, m_Canvas, kFieldPrivate),
    ORRERY_FIELD(GraphicRaycaster, m_RaycastResults, kFieldPrivate)};
// One list for the class, shared by all raycasters, in contrast to m_RaycastResults above, which
// each raycaster owns.
const orrery::FieldDefinition kGraphicRaycasterStatics[] = {
    ORRERY_STATIC_FIELD(GraphicRaycaster::Statics, s_SortedGraphics, kFieldPrivate | orrery::kFieldStatic)};
// Raycast and get_eventCamera supply the two abstract entries of BaseRaycaster; without them the
// class couldn't be instantiated. Both order priorities are overridden as well, while get_priority
// isn't listed and so keeps the base version. The settings have ordinary accessors, but the
// blocking mask is offered to subclasses as a field alone.
const orrery::MethodDefinition kGraphicRaycasterMethods[] = {
    ORRERY_CONSTRUCTOR(GraphicRaycaster, Construct),
    ORRERY_METHOD(GraphicRaycaster, get_ignoreReversedGraphics),
    ORRERY_METHOD(GraphicRaycaster, set_ignoreReversedGraphics),
    ORRERY_METHOD(GraphicRaycaster, get_blockingObjects),
    ORRERY_METHOD(GraphicRaycaster, set_blockingObjects),
    ORRERY_METHOD(GraphicRaycaster, get_sortOrderPriority, kVirtual),
    ORRERY_METHOD(GraphicRaycaster, get_renderOrderPriority, kVirtual),
    ORRERY_METHOD(GraphicRaycaster, get_eventCamera, kVirtual),
    ORRERY_METHOD(GraphicRaycaster, Raycast, kVirtual)};

// The event mask and the limit on ray intersections are the saved settings.
// m_LastMaxRayIntersections stands next to the limit without a tag, so the two can differ after a
// load or after the setting is changed. The fields are protected apart from the hit buffer, which
// stays private because its element type is of use to this class's own queries.
const orrery::FieldDefinition kPhysicsRaycasterFields[] = {
    ORRERY_FIELD(EventSystems::PhysicsRaycaster, m_EventCamera, orrery::kFieldFamily),
    ORRERY_FIELD(EventSystems::PhysicsRaycaster, m_EventMask, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(EventSystems::PhysicsRaycaster, m_MaxRayIntersections, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(EventSystems::PhysicsRaycaster, m_LastMaxRayIntersections, orrery::kFieldFamily),
    ORRERY_FIELD(EventSystems::PhysicsRaycaster, m_Hits, kFieldPrivate)};
// The depth, the camera and the final mask are virtual and may be replaced, while the plain mask
// and limit accessors aren't. ComputeRayAndDistance is protected, so a derived raycaster can build
// its ray in the same way. The base class's priorities aren't listed here and are therefore
// inherited.
const orrery::MethodDefinition kPhysicsRaycasterMethods[] = {
    ORRERY_CONSTRUCTOR(EventSystems::PhysicsRaycaster, Construct),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, get_eventCamera, kVirtual),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, get_depth, kVirtual),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, get_finalEventMask, kVirtual),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, get_eventMask),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, set_eventMask),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, get_maxRayIntersections),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, set_maxRayIntersections),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, ComputeRayAndDistance, orrery::kMethodFamily),
    ORRERY_METHOD(EventSystems::PhysicsRaycaster, Raycast, kVirtual)};
// A second buffer beside the inherited one: hits from the 2D physics have another type and can't
// share the 3D array.
const orrery::FieldDefinition kPhysics2DRaycasterFields[] = {
    ORRERY_FIELD(EventSystems::Physics2DRaycaster, m_Hits2D, kFieldPrivate)};
// Raycast is the one method this class replaces. The camera, the depth, the mask, the intersection
// limit and the ray computation come from PhysicsRaycaster, so a change to any of those affects 2D
// queries as well.
const orrery::MethodDefinition kPhysics2DRaycasterMethods[] = {
    ORRERY_METHOD(EventSystems::Physics2DRaycaster, Raycast, kVirtual)};

// Both fields are saved. m_Texture is also reached from its earlier name m_Tex through kRenames.
// Note the capitals in m_UVRect against the accessors' uvRect: the field name is what saved data
// uses, the accessor name is what scripts use.
const orrery::FieldDefinition kRawImageFields[] = {ORRERY_FIELD(RawImage, m_Texture, kFieldPrivate, kSerialized),
                                                   ORRERY_FIELD(RawImage, m_UVRect, kFieldPrivate, kSerialized)};
// mainTexture and SetNativeSize override virtual entries of Graphic, so drawing code that holds a
// Graphic gets this class's texture. The texture property is a separate, non-virtual pair with a
// setter, whereas mainTexture is read-only.
const orrery::MethodDefinition kRawImageMethods[] = {
    ORRERY_CONSTRUCTOR(RawImage, Construct),         ORRERY_METHOD(RawImage, get_mainTexture, kVirtual),
    ORRERY_METHOD(RawImage, get_texture),            ORRERY_METHOD(RawImage, set_texture),
    ORRERY_METHOD(RawImage, get_uvRect),             ORRERY_METHOD(RawImage, set_uvRect),
    ORRERY_METHOD(RawImage, SetNativeSize, kVirtual), ORRERY_METHOD(RawImage, OnPopulateMesh, kProtectedVirtual)};

// Dispatch.
template<class I>
struct HandlerTable
{
    // The handler's one method takes a pointer to its own event data type and returns nothing. Its
    // name is read from kEventKindNames at the index of the interface's kKind, so that table has
    // to stay in the order of the enum; a shifted entry would register an interface under another
    // event's method name.
    static constexpr orrery::MethodDefinition kMethods[] = {orrery::InterfaceMethod<void(typename I::EventData*)>::Define(
        kEventKindNames[int32_t(I::kKind)].operation)};
    // Gives each handler interface the common parent IEventSystemHandler, so a component can be
    // asked for event handling in general before a particular handler is looked for.
    static constexpr orrery::ClassResolver kParents[] = {&ClassOf<IEventSystemHandler>};
    // A constant that is complete at compile time, one per handler type, copied into kClasses as a
    // row. The interface name comes from the same kEventKindNames entry as the method name, so the
    // two can't drift apart. The type attributes are written out because the short constant for
    // interfaces is declared further down.
    static constexpr orrery::ClassDefinition kDefinition{
        .namespaceName = "FenraEngine.EventSystems",
        .name = kEventKindNames[int32_t(I::kKind)].interfaceName,
        ORRERY_CLASS(I),
        .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract,
        .methods = kMethods,
        .interfaces = kParents};
};
// The complete set for EventTrigger, which implements all 17. The same 17 events recur in three
// other places: the On methods of kTriggerMethods, the getters of kExecuteMethods and the
// HandlerTable rows of kClasses. A new event has to be added to each of them; listing an interface
// here without its On method would leave EventTrigger with an unimplemented member.
const orrery::ClassResolver kAllHandlers[] = {
    &ClassOf<IPointerEnterHandler>, &ClassOf<IPointerExitHandler>, &ClassOf<IPointerDownHandler>,
    &ClassOf<IPointerUpHandler>, &ClassOf<IPointerClickHandler>, &ClassOf<IInitializePotentialDragHandler>,
    &ClassOf<IBeginDragHandler>, &ClassOf<IDragHandler>, &ClassOf<IEndDragHandler>, &ClassOf<IDropHandler>,
    &ClassOf<IScrollHandler>, &ClassOf<IUpdateSelectedHandler>, &ClassOf<ISelectHandler>,
    &ClassOf<IDeselectHandler>, &ClassOf<IMoveHandler>, &ClassOf<ISubmitHandler>, &ClassOf<ICancelHandler>};
// The kind is the single piece of data a function object holds, so one class can stand for any
// event and choose the handler when it is invoked.
const orrery::FieldDefinition kFunctionFields[] = {ORRERY_FIELD(EventFunctionBase, m_Kind, kFieldPrivate)};
// Registered once on the non-generic base. EventFunction`1 derives from it, so its instantiations
// share this Invoke and need no method table of their own.
const orrery::MethodDefinition kFunctionMethods[] = {ORRERY_METHOD(EventFunctionBase, Invoke)};
// The function objects, two pools of lists and a list of transforms, all held once for the class.
// ExecuteEvents is registered as a static class, so there is no instance that could hold them.
const orrery::FieldDefinition kExecuteStatics[] = {
    ORRERY_STATIC_FIELD(ExecuteEvents::Statics, s_Functors, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ExecuteEvents::Statics, s_HandlerListPool, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ExecuteEvents::Statics, s_ComponentListPool, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(ExecuteEvents::Statics, s_InternalTransformList, kFieldPrivate | orrery::kFieldStatic)};
// One getter per event, plus GetEventChain. The names follow the pattern of the event name and
// Handler, with one exception: the getter for the potential drag is initializePotentialDrag
// without that ending, so code that builds these names from the event name has to treat it
// separately. The getters have no setters, so managed code can't swap a function object for
// another.
const orrery::MethodDefinition kExecuteMethods[] = {
    ORRERY_METHOD(ExecuteEvents, get_pointerEnterHandler),   ORRERY_METHOD(ExecuteEvents, get_pointerExitHandler),
    ORRERY_METHOD(ExecuteEvents, get_pointerDownHandler),    ORRERY_METHOD(ExecuteEvents, get_pointerUpHandler),
    ORRERY_METHOD(ExecuteEvents, get_pointerClickHandler),   ORRERY_METHOD(ExecuteEvents, get_initializePotentialDrag),
    ORRERY_METHOD(ExecuteEvents, get_beginDragHandler),      ORRERY_METHOD(ExecuteEvents, get_dragHandler),
    ORRERY_METHOD(ExecuteEvents, get_endDragHandler),        ORRERY_METHOD(ExecuteEvents, get_dropHandler),
    ORRERY_METHOD(ExecuteEvents, get_scrollHandler),         ORRERY_METHOD(ExecuteEvents, get_updateSelectedHandler),
    ORRERY_METHOD(ExecuteEvents, get_selectHandler),         ORRERY_METHOD(ExecuteEvents, get_deselectHandler),
    ORRERY_METHOD(ExecuteEvents, get_moveHandler),           ORRERY_METHOD(ExecuteEvents, get_submitHandler),
    ORRERY_METHOD(ExecuteEvents, get_cancelHandler),         ORRERY_METHOD(ExecuteEvents, GetEventChain)};
// Both fields are public and unprefixed, since scripts fill in an entry directly. The managed name
// of this class is Entry, while the C++ type is EventTriggerEntry: the name in the row and the
// type in ORRERY_CLASS are independent.
const orrery::FieldDefinition kEntryFields[] = {ORRERY_FIELD(EventTriggerEntry, eventID, orrery::kFieldPublic),
                                                ORRERY_FIELD(EventTriggerEntry, callback, orrery::kFieldPublic)};
// The constructor has to be registered so that scripts and the deserializer can create entries,
// which live in a list and not as components.
const orrery::MethodDefinition kEntryMethods[] = {ORRERY_CONSTRUCTOR(EventTriggerEntry, Construct)};
// The list of entries, saved under m_Delegates. The earlier name delegates is mapped to it in
// kRenames; the property triggers is a matter of the accessors alone and doesn't affect saved
// data.
const orrery::FieldDefinition kTriggerFields[] = {
    ORRERY_FIELD(EventTrigger, m_Delegates, kFieldPrivate, kSerialized)};
// The table offers two accessor pairs, triggers and delegates, although m_Delegates is the one
// registered field. The On methods are public and virtual, one for each interface in kAllHandlers,
// so a script can derive from EventTrigger and override a single event. Execute is private, so
// such an override can't call it and has to go through the base version of its own On method.
const orrery::MethodDefinition kTriggerMethods[] = {
    ORRERY_METHOD(EventTrigger, get_triggers),      ORRERY_METHOD(EventTrigger, set_triggers),
    ORRERY_METHOD(EventTrigger, get_delegates),     ORRERY_METHOD(EventTrigger, set_delegates),
    ORRERY_METHOD(EventTrigger, Execute, orrery::kMethodPrivate),
    ORRERY_METHOD(EventTrigger, OnPointerEnter, kVirtual),  ORRERY_METHOD(EventTrigger, OnPointerExit, kVirtual),
    ORRERY_METHOD(EventTrigger, OnPointerDown, kVirtual),   ORRERY_METHOD(EventTrigger, OnPointerUp, kVirtual),
    ORRERY_METHOD(EventTrigger, OnPointerClick, kVirtual),
    ORRERY_METHOD(EventTrigger, OnInitializePotentialDrag, kVirtual),
    ORRERY_METHOD(EventTrigger, OnBeginDrag, kVirtual),     ORRERY_METHOD(EventTrigger, OnDrag, kVirtual),
    ORRERY_METHOD(EventTrigger, OnEndDrag, kVirtual),       ORRERY_METHOD(EventTrigger, OnDrop, kVirtual),
    ORRERY_METHOD(EventTrigger, OnScroll, kVirtual),        ORRERY_METHOD(EventTrigger, OnUpdateSelected, kVirtual),
    ORRERY_METHOD(EventTrigger, OnSelect, kVirtual),        ORRERY_METHOD(EventTrigger, OnDeselect, kVirtual),
    ORRERY_METHOD(EventTrigger, OnMove, kVirtual),          ORRERY_METHOD(EventTrigger, OnSubmit, kVirtual),
    ORRERY_METHOD(EventTrigger, OnCancel, kVirtual)};
// For the enum rows. CLI enums are sealed value types; their rows have Enum as the parent and a
// single field entry for the underlying value, supplied by kEnumValueField.
constexpr uint32_t kSealedEnum = orrery::kTypePublic | orrery::kTypeSealed;
// The CLI requires an interface to be abstract as well, so both bits go together. Interface rows
// name no parent class, unlike the others.
constexpr uint32_t kInterface = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;
// Abstract prevents instances and sealed prevents subclasses, which together is how the CLI
// expresses a static class. ExecuteEvents and FontUpdateTracker spell out the same bits in their
// rows. RaycasterManager can't use the constant, as it combines them with the non-public
// attribute.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;

// The rebuild registry, clipping and graphics.
const orrery::MethodDefinition kCanvasElementMethods[] = {
    orrery::InterfaceMethod<void(CanvasUpdate)>::Define("Rebuild"),
    orrery::InterfaceMethod<Transform*()>::Define("get_transform"),
    orrery::InterfaceMethod<void()>::Define("LayoutComplete"),
    orrery::InterfaceMethod<void()>::Define("GraphicUpdateComplete"),
    orrery::InterfaceMethod<bool()>::Define("IsDestroyed")};
// InterfaceMethod takes the signature as a template argument and the name as a string, with no C++
// function behind it. Nothing here ties it to its implementation, so RectMask2D's entry for
// PerformClipping has to be kept equal to this one by hand.
const orrery::MethodDefinition kClipperMethods[] = {orrery::InterfaceMethod<void()>::Define("PerformClipping")};
// Two methods of one name, one for a mesh and one for a vertex helper. No cast is needed as in the
// class tables, because the signature is given as a type and is already unambiguous. An
// implementing class has to provide both.
const orrery::MethodDefinition kMeshModifierMethods[] = {orrery::InterfaceMethod<void(Mesh*)>::Define("ModifyMesh"),
                                                         orrery::InterfaceMethod<void(VertexHelper*)>::Define("ModifyMesh")};
// Takes a material and returns one, so several modifiers can be chained, each working on the
// previous result. MaskableGraphic implements it and lists the interface in its row.
const orrery::MethodDefinition kMaterialModifierMethods[] = {
    orrery::InterfaceMethod<Material*(Material*)>::Define("GetModifiedMaterial")};
// Each of the two stages, layout and graphics, has its own queue and its own flag for being in
// progress. LayoutRebuilder puts its rebuilders forward for the layout queue. The flags are what
// IsRebuildingLayout and IsRebuildingGraphics have to report, so they belong to the instance and
// not to one pass.
const orrery::FieldDefinition kUpdateRegistryFields[] = {
    ORRERY_FIELD(CanvasUpdateRegistry, m_PerformingLayoutUpdate, kFieldPrivate),
    ORRERY_FIELD(CanvasUpdateRegistry, m_PerformingGraphicUpdate, kFieldPrivate),
    ORRERY_FIELD(CanvasUpdateRegistry, m_LayoutRebuildQueue, kFieldPrivate),
    ORRERY_FIELD(CanvasUpdateRegistry, m_GraphicRebuildQueue, kFieldPrivate)};
// The single registry, held in the static block and reached through get_instance. It is private,
// so managed code can't replace it.
const orrery::FieldDefinition kUpdateRegistryStatics[] = {
    ORRERY_STATIC_FIELD(CanvasUpdateRegistry::Statics, s_Instance, kFieldPrivate | orrery::kFieldStatic)};
// Registration comes in two forms per stage. The Try form returns whether the element was
// accepted, and LayoutRebuilder relies on that: a refusal makes it put the rebuilder back in its
// pool. UnRegister covers both stages with one name, in this unusual capitalisation, which managed
// callers have to match. PerformUpdate is private and is meant to be reached as a callback, not
// called from outside.
const orrery::MethodDefinition kUpdateRegistryMethods[] = {
    ORRERY_METHOD(CanvasUpdateRegistry, get_instance),
    ORRERY_METHOD(CanvasUpdateRegistry, RegisterCanvasElementForLayoutRebuild),
    ORRERY_METHOD(CanvasUpdateRegistry, TryRegisterCanvasElementForLayoutRebuild),
    ORRERY_METHOD(CanvasUpdateRegistry, RegisterCanvasElementForGraphicRebuild),
    ORRERY_METHOD(CanvasUpdateRegistry, TryRegisterCanvasElementForGraphicRebuild),
    ORRERY_METHOD(CanvasUpdateRegistry, UnRegisterCanvasElementForRebuild),
    ORRERY_METHOD(CanvasUpdateRegistry, IsRebuildingLayout),
    ORRERY_METHOD(CanvasUpdateRegistry, IsRebuildingGraphics),
    ORRERY_METHOD(CanvasUpdateRegistry, PerformUpdate, orrery::kMethodPrivate)};
// Holds the clippers of the one instance; the methods below add to it, remove from it and run over
// it.
const orrery::FieldDefinition kClipperRegistryFields[] = {ORRERY_FIELD(ClipperRegistry, m_Clippers, kFieldPrivate)};
// Private, so outside code gets the instance from the getter. The layout matches the other
// registries here: instance data in the field table, the instance itself in the static block.
const orrery::FieldDefinition kClipperRegistryStatics[] = {
    ORRERY_STATIC_FIELD(ClipperRegistry::Statics, s_Instance, kFieldPrivate | orrery::kFieldStatic)};
// A clipper registers itself and has to unregister again, or the registry would go on holding it.
// The objects in question implement IClipper, whose one method is PerformClipping.
const orrery::MethodDefinition kClipperRegistryMethods[] = {
    ORRERY_METHOD(ClipperRegistry, get_instance), ORRERY_METHOD(ClipperRegistry, Register),
    ORRERY_METHOD(ClipperRegistry, Unregister), ORRERY_METHOD(ClipperRegistry, Cull)};
// Pure computations without fields or statics, which is why the row uses kStaticClass and has no
// field table.
const orrery::MethodDefinition kClippingMethods[] = {ORRERY_METHOD(Clipping, RectIntersect),
                                                     ORRERY_METHOD(Clipping, FindCullAndClipWorldRect)};
// One member per vertex attribute, with four sets of texture coordinates, and one for the triangle
// indices. They are private and have no accessors; reading and writing goes through whole vertices
// or streams, which lets the class keep the attributes in step with each other.
const orrery::FieldDefinition kVertexHelperFields[] = {
    ORRERY_FIELD(VertexHelper, m_Positions, kFieldPrivate), ORRERY_FIELD(VertexHelper, m_Colors, kFieldPrivate),
    ORRERY_FIELD(VertexHelper, m_Uv0S, kFieldPrivate),      ORRERY_FIELD(VertexHelper, m_Uv1S, kFieldPrivate),
    ORRERY_FIELD(VertexHelper, m_Uv2S, kFieldPrivate),      ORRERY_FIELD(VertexHelper, m_Uv3S, kFieldPrivate),
    ORRERY_FIELD(VertexHelper, m_Normals, kFieldPrivate),   ORRERY_FIELD(VertexHelper, m_Tangents, kFieldPrivate),
    ORRERY_FIELD(VertexHelper, m_Indices, kFieldPrivate)};
using ShortVertex = void (VertexHelper::*)(Vector3, Color32, Vector2);
using FullVertex = void (VertexHelper::*)(Vector3, Color32, Vector2, Vector2, Vector3, Vector4);
using RecordVertex = void (VertexHelper::*)(UIVertex);
using MeshHelper = void (VertexHelper::*)(Mesh*);
// Construct is overloaded, so both constructors are written out: .ctor is the fixed CLI name, and
// the two special-name flags mark it as a constructor for the runtime. The constant kConstructor
// for the same three flags is declared further down. AddVertex has three forms: all attributes, a
// short one with position, colour and one coordinate pair, and one that takes a complete UIVertex.
// Dispose is listed as an ordinary method, so callers have to invoke it themselves.
const orrery::MethodDefinition kVertexHelperMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<void (VertexHelper::*)()>(&VertexHelper::Construct),
                        orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD_NAMED(".ctor", static_cast<MeshHelper>(&VertexHelper::Construct),
                        orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName),
    ORRERY_METHOD(VertexHelper, Clear),
    ORRERY_METHOD(VertexHelper, Dispose),
    ORRERY_METHOD(VertexHelper, get_vertexCount),
    ORRERY_METHOD(VertexHelper, get_indexCount),
    ORRERY_METHOD(VertexHelper, get_currentVertCount),
    ORRERY_METHOD(VertexHelper, get_currentIndexCount),
    ORRERY_METHOD(VertexHelper, ReadVertex),
    ORRERY_METHOD(VertexHelper, WriteVertex),
    ORRERY_METHOD_NAMED("AddVertex", static_cast<FullVertex>(&VertexHelper::AddVertex)),
    ORRERY_METHOD_NAMED("AddVertex", static_cast<ShortVertex>(&VertexHelper::AddVertex)),
    ORRERY_METHOD_NAMED("AddVertex", static_cast<RecordVertex>(&VertexHelper::AddVertex)),
    ORRERY_METHOD(VertexHelper, AddVert),
    ORRERY_METHOD(VertexHelper, AddTriangle),
    ORRERY_METHOD(VertexHelper, AddQuad),
    ORRERY_METHOD(VertexHelper, LoadVertexStream),
    ORRERY_METHOD(VertexHelper, LoadTriangleStream),
    ORRERY_METHOD(VertexHelper, ExpandToTriangleStream),
    ORRERY_METHOD(VertexHelper, WriteToMesh),
    ORRERY_METHOD(VertexHelper, FillMesh)};
// Material, colour and the raycast switch are the saved settings. The cached components, the two
// dirty flags, the callbacks and the tween runner are rebuilt at run time. The callbacks are
// protected, yet outside code changes them through the Register and Unregister methods of the
// table below. There is a dirty flag for vertices and one for the material but none for layout, as
// a layout change is handed to the rebuild registry's layout stage.
const orrery::FieldDefinition kGraphicFields[] = {
    ORRERY_FIELD(Graphic, m_Material, orrery::kFieldFamily, kSerialized),
    ORRERY_FIELD(Graphic, m_Color, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Graphic, m_RaycastTarget, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Graphic, m_RectTransform, kFieldPrivate),
    ORRERY_FIELD(Graphic, m_CanvasRenderer, kFieldPrivate),
    ORRERY_FIELD(Graphic, m_Canvas, kFieldPrivate),
    ORRERY_FIELD(Graphic, m_VertsDirty, kFieldPrivate),
    ORRERY_FIELD(Graphic, m_MaterialDirty, kFieldPrivate),
    ORRERY_FIELD(Graphic, m_OnDirtyLayoutCallback, orrery::kFieldFamily),
    ORRERY_FIELD(Graphic, m_OnDirtyVertsCallback, orrery::kFieldFamily),
    ORRERY_FIELD(Graphic, m_OnDirtyMaterialCallback, orrery::kFieldFamily),
    ORRERY_FIELD(Graphic, m_ColorTweenRunner, kFieldPrivate),
    ORRERY_FIELD(Graphic, useLegacyMeshGeneration, orrery::kFieldFamily)};
// One material, one texture, one mesh and one vertex helper for all graphics. As the mesh and the
// helper are shared, a graphic can't count on finding its own data in them after another has used
// them. The first three are protected and open to subclasses; the vertex helper is private.
const orrery::FieldDefinition kGraphicStatics[] = {
    ORRERY_STATIC_FIELD(Graphic::Statics, s_DefaultUI, orrery::kFieldFamily | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Graphic::Statics, s_WhiteTexture, orrery::kFieldFamily | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Graphic::Statics, s_Mesh, orrery::kFieldFamily | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Graphic::Statics, s_VertexHelper, orrery::kFieldPrivate | orrery::kFieldStatic)};
using CrossFadeFive = void (Graphic::*)(Color, float, bool, bool, bool);
using CrossFadeFour = void (Graphic::*)(Color, float, bool, bool);
// Of the two CrossFadeColor forms only the one with five parameters is virtual, so a subclass
// overrides that one and not the shorter form. Rebuild, LayoutComplete and GraphicUpdateComplete
// implement ICanvasElement, whose IsDestroyed comes from UIBehaviour. The dirty methods are
// virtual, so a subclass can add work to them, while registering and unregistering a callback is
// fixed. materialForRendering is separate from material: the first is read-only, the second is the
// setting.
const orrery::MethodDefinition kGraphicMethods[] = {
    ORRERY_CONSTRUCTOR(Graphic, Construct),
    ORRERY_METHOD(Graphic, get_color, kVirtual),
    ORRERY_METHOD(Graphic, set_color, kVirtual),
    ORRERY_METHOD(Graphic, get_raycastTarget, kVirtual),
    ORRERY_METHOD(Graphic, set_raycastTarget, kVirtual),
    ORRERY_METHOD(Graphic, get_depth),
    ORRERY_METHOD(Graphic, get_rectTransform),
    ORRERY_METHOD(Graphic, get_canvas),
    ORRERY_METHOD(Graphic, get_canvasRenderer),
    ORRERY_METHOD(Graphic, get_defaultMaterial, kVirtual),
    ORRERY_METHOD(Graphic, get_material, kVirtual),
    ORRERY_METHOD(Graphic, set_material, kVirtual),
    ORRERY_METHOD(Graphic, get_materialForRendering, kVirtual),
    ORRERY_METHOD(Graphic, get_mainTexture, kVirtual),
    ORRERY_METHOD(Graphic, get_defaultGraphicMaterial),
    ORRERY_METHOD(Graphic, SetAllDirty, kVirtual),
    ORRERY_METHOD(Graphic, MarkLayoutDirty, kVirtual),
    ORRERY_METHOD(Graphic, MarkVerticesDirty, kVirtual),
    ORRERY_METHOD(Graphic, MarkMaterialDirty, kVirtual),
    ORRERY_METHOD(Graphic, RegisterDirtyLayoutCallback),
    ORRERY_METHOD(Graphic, UnregisterDirtyLayoutCallback),
    ORRERY_METHOD(Graphic, RegisterDirtyVerticesCallback),
    ORRERY_METHOD(Graphic, UnregisterDirtyVerticesCallback),
    ORRERY_METHOD(Graphic, RegisterDirtyMaterialCallback),
    ORRERY_METHOD(Graphic, UnregisterDirtyMaterialCallback),
    ORRERY_METHOD(Graphic, Rebuild, kVirtual),
    ORRERY_METHOD(Graphic, LayoutComplete, kVirtual),
    ORRERY_METHOD(Graphic, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(Graphic, GetPixelAdjustedRect),
    ORRERY_METHOD(Graphic, PixelAdjustPoint),
    ORRERY_METHOD(Graphic, Raycast, kVirtual),
    ORRERY_METHOD_NAMED("CrossFadeColor", static_cast<CrossFadeFive>(&Graphic::CrossFadeColor), kVirtual),
    ORRERY_METHOD_NAMED("CrossFadeColor", static_cast<CrossFadeFour>(&Graphic::CrossFadeColor)),
    ORRERY_METHOD(Graphic, CrossFadeAlpha),
    ORRERY_METHOD(Graphic, SetNativeSize, kVirtual),
    ORRERY_METHOD(Graphic, OnCullingChanged),
    ORRERY_METHOD(Graphic, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnBeforeTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnDidApplyAnimationProperties, kProtectedVirtual),
    ORRERY_METHOD(Graphic, OnCanvasHierarchyChanged, kProtectedVirtual)};
// Used by the Graphic row. MaskableGraphic lists the interface again next to its own, so its list
// can be read without looking at the parent.
const orrery::ClassResolver kCanvasElementInterface[] = {&ClassOf<ICanvasElement>};
// The graphics are kept by the one registry instance, grouped for lookup by canvas, as the methods
// below show by taking their canvas in the name.
const orrery::FieldDefinition kGraphicRegistryFields[] = {ORRERY_FIELD(GraphicRegistry, m_Graphics, kFieldPrivate)};
// The instance and an empty list share the static block. Since the list exists once for the class,
// a caller that receives it must treat it as read-only; adding to it would show up for the others
// as well.
const orrery::FieldDefinition kGraphicRegistryStatics[] = {
    ORRERY_STATIC_FIELD(GraphicRegistry::Statics, s_Instance, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(GraphicRegistry::Statics, s_EmptyList, kFieldPrivate | orrery::kFieldStatic)};
// Registering and unregistering belong together for the same canvas: a graphic that moves to
// another canvas has to be taken out under the old one before it is entered under the new one.
const orrery::MethodDefinition kGraphicRegistryMethods[] = {
    ORRERY_METHOD(GraphicRegistry, get_instance), ORRERY_METHOD(GraphicRegistry, RegisterGraphicForCanvas),
    ORRERY_METHOD(GraphicRegistry, UnregisterGraphicForCanvas), ORRERY_METHOD(GraphicRegistry, GetGraphicsForCanvas)};

// Masking and rectangular clipping.
const orrery::MethodDefinition kClippableMethods[] = {
    orrery::InterfaceMethod<GameObject*()>::Define("get_gameObject"),
    orrery::InterfaceMethod<void()>::Define("RecalculateClipping"),
    orrery::InterfaceMethod<RectTransform*()>::Define("get_rectTransform"),
    orrery::InterfaceMethod<void(Rect, bool)>::Define("Cull"),
    orrery::InterfaceMethod<void(Rect, bool)>::Define("SetClipRect")};
// A notification without parameters: the receiver has to find out by itself what changed above it.
// MaskableGraphic answers it with a public virtual entry.
const orrery::MethodDefinition kMaskableMethods[] = {orrery::InterfaceMethod<void()>::Define("RecalculateMasking")};
// Attached to ParentMaskStateChanged alone. As with the other deprecated members, the method stays
// in the table so that existing calls and overrides still bind.
constexpr char kNotUsedText[] = "Not used anymore.";
const orrery::AttributeDefinition kNotUsedObsolete[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kNotUsedText>}};
// The cull event is the one saved field, since listeners can be set up in advance. The stencil
// value, the mask material and the flag for recalculating are protected working state for
// subclasses. m_Maskable has accessors but no tag, so a change made through the property isn't
// saved with the object.
const orrery::FieldDefinition kMaskableGraphicFields[] = {
    ORRERY_FIELD(MaskableGraphic, m_ShouldRecalculateStencil, orrery::kFieldFamily),
    ORRERY_FIELD(MaskableGraphic, m_MaskMaterial, orrery::kFieldFamily),
    ORRERY_FIELD(MaskableGraphic, m_ParentMask, kFieldPrivate),
    ORRERY_FIELD(MaskableGraphic, m_Maskable, kFieldPrivate),
    ORRERY_FIELD(MaskableGraphic, m_OnCullStateChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(MaskableGraphic, m_StencilValue, orrery::kFieldFamily),
    ORRERY_FIELD(MaskableGraphic, m_Corners, kFieldPrivate)};
// Cull, SetClipRect and RecalculateClipping implement IClippable, RecalculateMasking implements
// IMaskable, and GetModifiedMaterial implements IMaterialModifier. IClippable also asks for the
// rect transform, which Graphic's table already supplies. All of these are virtual, so a subclass
// may refine them. The four protected callbacks override the versions of Graphic, which therefore
// have to be called from them to keep its registration working.
const orrery::MethodDefinition kMaskableGraphicMethods[] = {
    ORRERY_CONSTRUCTOR(MaskableGraphic, Construct),
    ORRERY_METHOD(MaskableGraphic, get_maskable),
    ORRERY_METHOD(MaskableGraphic, set_maskable),
    ORRERY_METHOD(MaskableGraphic, get_onCullStateChanged),
    ORRERY_METHOD(MaskableGraphic, set_onCullStateChanged),
    ORRERY_METHOD(MaskableGraphic, GetModifiedMaterial, kVirtual),
    ORRERY_METHOD(MaskableGraphic, Cull, kVirtual),
    ORRERY_METHOD(MaskableGraphic, SetClipRect, kVirtual),
    ORRERY_METHOD(MaskableGraphic, RecalculateClipping, kVirtual),
    ORRERY_METHOD(MaskableGraphic, RecalculateMasking, kVirtual),
    WithObsolete(ORRERY_METHOD(MaskableGraphic, ParentMaskStateChanged, kVirtual), kNotUsedObsolete),
    ORRERY_METHOD(MaskableGraphic, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(MaskableGraphic, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(MaskableGraphic, OnTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(MaskableGraphic, OnCanvasHierarchyChanged, kProtectedVirtual)};
// Each interface named here needs its methods in this class's table or in a parent's. Dropping one
// from the list makes a search for that interface pass over these graphics, even if the methods
// remain.
const orrery::ClassResolver kMaskableGraphicInterfaces[] = {&ClassOf<ICanvasElement>, &ClassOf<IClippable>,
                                                            &ClassOf<IMaskable>, &ClassOf<IMaterialModifier>};
// Two corner buffers, one for world space and one for canvas space, kept as fields so that a
// conversion needs no new arrays each time.
const orrery::FieldDefinition kVertexClipperFields[] = {
    ORRERY_FIELD(RectangularVertexClipper, m_WorldCorners, kFieldPrivate),
    ORRERY_FIELD(RectangularVertexClipper, m_CanvasCorners, kFieldPrivate)};
// The constructor sets up the object with its buffers, so managed code has to create it through
// this entry. GetCanvasRect writes to the buffers and so isn't suited to use from two places at
// once on one instance.
const orrery::MethodDefinition kVertexClipperMethods[] = {ORRERY_CONSTRUCTOR(RectangularVertexClipper, Construct),
                                                          ORRERY_METHOD(RectangularVertexClipper, GetCanvasRect)};
// No field is tagged for serialization: the mask has no settings of its own, and its area is that
// of its rect transform. The last clip rect and the two flags allow a frame without changes to be
// recognised. m_VertexClipper is the helper class described just above, which does the conversion
// to canvas space.
const orrery::FieldDefinition kRectMaskFields[] = {
    ORRERY_FIELD(RectMask2D, m_VertexClipper, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_RectTransform, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_ClipTargets, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_ShouldRecalculateClipRects, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_Clippers, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_LastClipRectCanvasSpace, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_ForceClip, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_Canvas, kFieldPrivate),
    ORRERY_FIELD(RectMask2D, m_Corners, kFieldPrivate)};
// PerformClipping implements IClipper and IsRaycastLocationValid implements the raycast filter,
// the two interfaces listed below. AddClippable and RemoveClippable maintain the targets and
// aren't virtual. The callbacks for a new parent and a changed canvas hierarchy are overridden
// because either can change which masks and which canvas apply.
const orrery::MethodDefinition kRectMaskMethods[] = {
    ORRERY_CONSTRUCTOR(RectMask2D, Construct),
    ORRERY_METHOD(RectMask2D, get_canvasRect),
    ORRERY_METHOD(RectMask2D, get_rectTransform),
    ORRERY_METHOD(RectMask2D, IsRaycastLocationValid, kVirtual),
    ORRERY_METHOD(RectMask2D, AddClippable),
    ORRERY_METHOD(RectMask2D, RemoveClippable),
    ORRERY_METHOD(RectMask2D, PerformClipping, kVirtual),
    ORRERY_METHOD(RectMask2D, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(RectMask2D, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(RectMask2D, OnTransformParentChanged, kProtectedVirtual),
    ORRERY_METHOD(RectMask2D, OnCanvasHierarchyChanged, kProtectedVirtual)};
// The filter interface lives outside the UI namespace, hence the full name. Through it the mask
// also affects input: a point outside its area can be rejected and not just left undrawn.
const orrery::ClassResolver kRectMaskInterfaces[] = {&ClassOf<IClipper>, &ClassOf<FenraEngine::ICanvasRaycastFilter>};
// Helper functions without any registered state. Unlike Clipping, the row gives no type
// attributes, so the class takes the default and isn't marked static.
const orrery::MethodDefinition kMaskUtilitiesMethods[] = {
    ORRERY_METHOD(MaskUtilities, Notify2DMaskStateChanged), ORRERY_METHOD(MaskUtilities, FindRootSortOverrideCanvas),
    ORRERY_METHOD(MaskUtilities, IsDescendantOrSelf), ORRERY_METHOD(MaskUtilities, GetRectMaskForClippable),
    ORRERY_METHOD(MaskUtilities, GetRectMasksForClip)};

// The text and the image of one option, both saved. The option list is part of a Dropdown's saved
// data, so these names appear in it too.
const orrery::FieldDefinition kOptionFields[] = {ORRERY_FIELD(OptionData, m_Text, kFieldPrivate, kSerialized),
                                                 ORRERY_FIELD(OptionData, m_Image, kFieldPrivate, kSerialized)};
using OptionWithText = void (OptionData::*)(orrery::String*);
using OptionWithImage = void (OptionData::*)(Sprite*);
using OptionWithBoth = void (OptionData::*)(orrery::String*, Sprite*);
using OptionEmpty = void (OptionData::*)();
// The flags a constructor entry needs when it is written by hand. ORRERY_CONSTRUCTOR is the short
// form for a class with a single Construct; with overloads each one has to be chosen by a cast and
// given these flags.
constexpr uint32_t kConstructor = orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName;
// Four constructors for the four combinations of text and image, including neither. They differ by
// parameter types alone, so a managed call that passes null as its single argument matches two of
// them and needs a cast at the call site.
const orrery::MethodDefinition kOptionMethods[] = {
    ORRERY_METHOD_NAMED(".ctor", static_cast<OptionEmpty>(&OptionData::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor", static_cast<OptionWithText>(&OptionData::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor", static_cast<OptionWithImage>(&OptionData::Construct), kConstructor),
    ORRERY_METHOD_NAMED(".ctor", static_cast<OptionWithBoth>(&OptionData::Construct), kConstructor),
    ORRERY_METHOD(OptionData, get_text), ORRERY_METHOD(OptionData, set_text),
    ORRERY_METHOD(OptionData, get_image), ORRERY_METHOD(OptionData, set_image)};
// Wraps the list in a class of its own, which is what Dropdown saves in m_Options. The wrapper
// adds one level to the saved data, so replacing it by a bare list would change the format.
const orrery::FieldDefinition kOptionListFields[] = {
    ORRERY_FIELD(OptionDataList, m_Options, kFieldPrivate, kSerialized)};
// The constructor is listed so that a Dropdown can be given an empty list object and not null. The
// setter replaces the whole list, as opposed to adding to it.
const orrery::MethodDefinition kOptionListMethods[] = {ORRERY_CONSTRUCTOR(OptionDataList, Construct),
                                                       ORRERY_METHOD(OptionDataList, get_options),
                                                       ORRERY_METHOD(OptionDataList, set_options)};

// The first eight fields are saved: the template, the caption and item parts, the value, the
// options and the event. The other five exist while the dropdown is in use: the open list, its
// blocker, its items, the fade and the result of the template check. m_Dropdown is the shown list
// object and not a reference to this component.
const orrery::FieldDefinition kDropdownFields[] = {
    ORRERY_FIELD(Dropdown, m_Template, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_CaptionText, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_CaptionImage, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_ItemText, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_ItemImage, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_Value, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_Options, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_OnValueChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Dropdown, m_Dropdown, kFieldPrivate),
    ORRERY_FIELD(Dropdown, m_Blocker, kFieldPrivate),
    ORRERY_FIELD(Dropdown, m_Items, kFieldPrivate),
    ORRERY_FIELD(Dropdown, m_AlphaTweenRunner, kFieldPrivate),
    ORRERY_FIELD(Dropdown, validTemplate, kFieldPrivate)};
// All four references are tagged, so they are saved with the component. They have to point at
// parts of the same item, as the Dropdown fills in its options through them.
const orrery::FieldDefinition kDropdownItemFields[] = {
    ORRERY_FIELD(DropdownItem, m_Text, kFieldPrivate, kSerialized),
    ORRERY_FIELD(DropdownItem, m_Image, kFieldPrivate, kSerialized),
    ORRERY_FIELD(DropdownItem, m_RectTransform, kFieldPrivate, kSerialized),
    ORRERY_FIELD(DropdownItem, m_Toggle, kFieldPrivate, kSerialized)};
// Accessor pairs for the four references, then the two event methods. OnPointerEnter and OnCancel
// are public and virtual because they implement handler interfaces and are called from the event
// dispatch.
const orrery::MethodDefinition kDropdownItemMethods[] = {
    ORRERY_METHOD(DropdownItem, get_text), ORRERY_METHOD(DropdownItem, set_text),
    ORRERY_METHOD(DropdownItem, get_image), ORRERY_METHOD(DropdownItem, set_image),
    ORRERY_METHOD(DropdownItem, get_rectTransform), ORRERY_METHOD(DropdownItem, set_rectTransform),
    ORRERY_METHOD(DropdownItem, get_toggle), ORRERY_METHOD(DropdownItem, set_toggle),
    ORRERY_METHOD(DropdownItem, OnPointerEnter, kVirtual), ORRERY_METHOD(DropdownItem, OnCancel, kVirtual)};
// Just the two events an item reacts to; clicks on it are handled by its toggle.
const orrery::ClassResolver kDropdownItemInterfaces[] = {&ClassOf<EventSystems::IPointerEnterHandler>,
                                                         &ClassOf<EventSystems::ICancelHandler>};
// Holds a dropdown and one of its toggles together. A toggle's change event passes no sender, so
// this small object is the target of the listener and remembers which item the call is about.
const orrery::FieldDefinition kDropdownChoiceFields[] = {ORRERY_FIELD(DropdownItemChoice, m_Dropdown, kFieldPrivate),
                                                         ORRERY_FIELD(DropdownItemChoice, m_Toggle, kFieldPrivate)};
// Must stay listed under this name, since a listener delegate is bound to a registered method. One
// object per item is needed, because the toggle is part of its state.
const orrery::MethodDefinition kDropdownChoiceMethods[] = {ORRERY_METHOD(DropdownItemChoice, OnToggleChanged)};
// Click and submit open the list, cancel closes it; the matching On methods are in the table
// below. Selection and movement come from the parent, Selectable.
const orrery::ClassResolver kDropdownInterfaces[] = {&ClassOf<EventSystems::IPointerClickHandler>,
                                                     &ClassOf<EventSystems::ISubmitHandler>,
                                                     &ClassOf<EventSystems::ICancelHandler>};
// A single option object shared by all dropdowns, for the case without a real option to show. As
// it is shared, its text and image must not be changed by one dropdown.
const orrery::FieldDefinition kDropdownStatics[] = {
    ORRERY_STATIC_FIELD(Dropdown::Statics, s_NoOptionData, kFieldPrivate | orrery::kFieldStatic)};
using AddOptionData = void (Dropdown::*)(orrery::List<OptionData*>*);
using AddOptionTexts = void (Dropdown::*)(orrery::List<orrery::String*>*);
using AddOptionImages = void (Dropdown::*)(orrery::List<Sprite*>*);
// AddOptions accepts lists of options, of strings or of sprites. The three casts select by element
// type, and managed code sees three overloads of one name. The hooks come in pairs for the
// blocker, the list and the item; a subclass that overrides a Create method to use its own objects
// will usually need the matching Destroy method too. Show, Hide and OnSelectItem aren't virtual,
// so the sequence in which the hooks are called is fixed.
const orrery::MethodDefinition kDropdownMethods[] = {
    ORRERY_CONSTRUCTOR(Dropdown, Construct),
    ORRERY_METHOD(Dropdown, get_template), ORRERY_METHOD(Dropdown, set_template),
    ORRERY_METHOD(Dropdown, get_captionText), ORRERY_METHOD(Dropdown, set_captionText),
    ORRERY_METHOD(Dropdown, get_itemText), ORRERY_METHOD(Dropdown, set_itemText),
    ORRERY_METHOD(Dropdown, get_captionImage), ORRERY_METHOD(Dropdown, set_captionImage),
    ORRERY_METHOD(Dropdown, get_itemImage), ORRERY_METHOD(Dropdown, set_itemImage),
    ORRERY_METHOD(Dropdown, get_options), ORRERY_METHOD(Dropdown, set_options),
    ORRERY_METHOD(Dropdown, get_onValueChanged), ORRERY_METHOD(Dropdown, set_onValueChanged),
    ORRERY_METHOD(Dropdown, get_value), ORRERY_METHOD(Dropdown, set_value),
    ORRERY_METHOD_NAMED("AddOptions", static_cast<AddOptionData>(&Dropdown::AddOptions)),
    ORRERY_METHOD_NAMED("AddOptions", static_cast<AddOptionTexts>(&Dropdown::AddOptions)),
    ORRERY_METHOD_NAMED("AddOptions", static_cast<AddOptionImages>(&Dropdown::AddOptions)),
    ORRERY_METHOD(Dropdown, ClearOptions), ORRERY_METHOD(Dropdown, RefreshShownValue),
    ORRERY_METHOD(Dropdown, Awake, kProtectedVirtual), ORRERY_METHOD(Dropdown, OnPointerClick, kVirtual),
    ORRERY_METHOD(Dropdown, OnSubmit, kVirtual), ORRERY_METHOD(Dropdown, OnCancel, kVirtual),
    ORRERY_METHOD(Dropdown, Show), ORRERY_METHOD(Dropdown, Hide), ORRERY_METHOD(Dropdown, OnSelectItem),
    ORRERY_METHOD(Dropdown, CreateBlocker, kProtectedVirtual), ORRERY_METHOD(Dropdown, DestroyBlocker, kProtectedVirtual),
    ORRERY_METHOD(Dropdown, CreateDropdownList, kProtectedVirtual),
    ORRERY_METHOD(Dropdown, DestroyDropdownList, kProtectedVirtual),
    ORRERY_METHOD(Dropdown, CreateItem, kProtectedVirtual), ORRERY_METHOD(Dropdown, DestroyItem, kProtectedVirtual),
    ORRERY_METHOD(Dropdown, SetAlpha, orrery::kMethodPrivate)};

// Public with the CLI's serializable bit, for plain classes whose contents are saved inside a
// component, such as option data, font data and the event types. Behaviours have no need of it and
// leave it out.
constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;

// One row per managed class. Parents, interfaces and enclosing classes are resolver functions, so
// a row may refer to a class that comes later: Dropdown names IPointerClickHandler, whose row is
// near the end. The initializers must follow the order in which ClassDefinition declares its
// members. A row with static fields needs both staticSize and staticFields. Names such as
// IndexedSet`1 follow the CLI rule of a backtick and the number of type parameters, and such rows
// carry the generic definition flag. The FENRA_UI macros insert further rows.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "FenraEngine.EventSystems", .name = "UIBehaviour", ORRERY_CLASS(EventSystems::UIBehaviour),
     .parent = &ClassOf<ScriptBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kBehaviourMethods},
    FENRA_UI_INPUT_FIELD_CLASSES,
    {.namespaceName = kNamespace, .name = "OptionData", ORRERY_CLASS(OptionData), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kOptionFields, .methods = kOptionMethods},
    {.namespaceName = kNamespace, .name = "OptionDataList", ORRERY_CLASS(OptionDataList),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable, .fields = kOptionListFields,
     .methods = kOptionListMethods},
    {.namespaceName = kNamespace, .name = "Dropdown", ORRERY_CLASS(Dropdown), .parent = &ClassOf<Selectable>,
     .fields = kDropdownFields, .methods = kDropdownMethods, .interfaces = kDropdownInterfaces,
     .staticSize = sizeof(Dropdown::Statics), .staticFields = kDropdownStatics},
    {.namespaceName = kNamespace, .name = "DropdownItem", ORRERY_CLASS(DropdownItem), .parent = &ClassOf<ScriptBehaviour>,
     .enclosing = &ClassOf<Dropdown>, .typeAttributes = orrery::kTypeNestedPublic, .fields = kDropdownItemFields,
     .methods = kDropdownItemMethods, .interfaces = kDropdownItemInterfaces},
    {.namespaceName = kNamespace, .name = "DropdownItemChoice", ORRERY_CLASS(DropdownItemChoice),
     .parent = &ClassOf<orrery::Object>, .enclosing = &ClassOf<Dropdown>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .fields = kDropdownChoiceFields, .methods = kDropdownChoiceMethods},
    {.namespaceName = kNamespace, .name = "DropdownEvent", ORRERY_CLASS(DropdownEvent),
     .parent = &ClassOf<Events::FenraEvent<int32_t>>, .enclosing = &ClassOf<Dropdown>,
     .typeAttributes = orrery::kTypeNestedPublic | orrery::kTypeSerializable},
    {.namespaceName = kNamespace, .name = "CanvasUpdate", ORRERY_CLASS(CanvasUpdate), .parent = &ClassOf<orrery::Enum>,
     .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<CanvasUpdate>},
    {.namespaceName = kNamespace, .name = "ICanvasElement", ORRERY_CLASS(ICanvasElement), .typeAttributes = kInterface,
     .methods = kCanvasElementMethods},
    {.namespaceName = kNamespace, .name = "IClipper", ORRERY_CLASS(IClipper), .typeAttributes = kInterface,
     .methods = kClipperMethods},
    {.namespaceName = kNamespace, .name = "IMeshModifier", ORRERY_CLASS(IMeshModifier), .typeAttributes = kInterface,
     .methods = kMeshModifierMethods},
    {.namespaceName = kNamespace, .name = "IMaterialModifier", ORRERY_CLASS(IMaterialModifier),
     .typeAttributes = kInterface, .methods = kMaterialModifierMethods},
    {.namespaceName = "FenraEngine.UI.Collections", .name = "IndexedSet`1", ORRERY_CLASS(Collections::IndexedSetDefinition),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic,
     .flags = orrery::kClassGenericDefinition},
    {.namespaceName = kNamespace, .name = "CanvasUpdateRegistry", ORRERY_CLASS(CanvasUpdateRegistry),
     .parent = &ClassOf<orrery::Object>, .fields = kUpdateRegistryFields, .methods = kUpdateRegistryMethods,
     .staticSize = sizeof(CanvasUpdateRegistry::Statics), .staticFields = kUpdateRegistryStatics},
    {.namespaceName = kNamespace, .name = "ClipperRegistry", ORRERY_CLASS(ClipperRegistry),
     .parent = &ClassOf<orrery::Object>, .fields = kClipperRegistryFields, .methods = kClipperRegistryMethods,
     .staticSize = sizeof(ClipperRegistry::Statics), .staticFields = kClipperRegistryStatics},
    {.namespaceName = kNamespace, .name = "Clipping", ORRERY_CLASS(Clipping), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kStaticClass, .methods = kClippingMethods},
    {.namespaceName = kNamespace, .name = "VertexHelper", ORRERY_CLASS(VertexHelper), .parent = &ClassOf<orrery::Object>,
     .fields = kVertexHelperFields, .methods = kVertexHelperMethods},
    {.namespaceName = kNamespace, .name = "Graphic", ORRERY_CLASS(Graphic), .parent = &ClassOf<UIBehaviour>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract, .fields = kGraphicFields,
     .methods = kGraphicMethods, .interfaces = kCanvasElementInterface, .staticSize = sizeof(Graphic::Statics),
     .staticFields = kGraphicStatics},
    {.namespaceName = kNamespace, .name = "GraphicRegistry", ORRERY_CLASS(GraphicRegistry),
     .parent = &ClassOf<orrery::Object>, .fields = kGraphicRegistryFields, .methods = kGraphicRegistryMethods,
     .staticSize = sizeof(GraphicRegistry::Statics), .staticFields = kGraphicRegistryStatics},
    FENRA_UI_LAYOUT_CLASSES,
    FENRA_UI_SCROLL_CLASSES,
    {.namespaceName = kNamespace, .name = "IClippable", ORRERY_CLASS(IClippable), .typeAttributes = kInterface,
     .methods = kClippableMethods},
    {.namespaceName = kNamespace, .name = "IMaskable", ORRERY_CLASS(IMaskable), .typeAttributes = kInterface,
     .methods = kMaskableMethods},
    {.namespaceName = kNamespace, .name = "CullStateChangedEvent", ORRERY_CLASS(CullStateChangedEvent),
     .parent = &ClassOf<Events::FenraEvent<bool>>, .typeAttributes = kSerializable},
    {.namespaceName = kNamespace, .name = "MaskableGraphic", ORRERY_CLASS(MaskableGraphic), .parent = &ClassOf<Graphic>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract, .fields = kMaskableGraphicFields,
     .methods = kMaskableGraphicMethods, .interfaces = kMaskableGraphicInterfaces},
    {.namespaceName = kNamespace, .name = "RawImage", ORRERY_CLASS(RawImage), .parent = &ClassOf<MaskableGraphic>,
     .fields = kRawImageFields, .methods = kRawImageMethods},
    {.namespaceName = kNamespace, .name = "RectangularVertexClipper", ORRERY_CLASS(RectangularVertexClipper),
     .parent = &ClassOf<orrery::Object>, .fields = kVertexClipperFields, .methods = kVertexClipperMethods},
    {.namespaceName = kNamespace, .name = "RectMask2D", ORRERY_CLASS(RectMask2D), .parent = &ClassOf<UIBehaviour>,
     .fields = kRectMaskFields, .methods = kRectMaskMethods, .interfaces = kRectMaskInterfaces},
    {.namespaceName = kNamespace, .name = "MaskUtilities", ORRERY_CLASS(MaskUtilities),
     .parent = &ClassOf<orrery::Object>, .methods = kMaskUtilitiesMethods},
    {.namespaceName = kNamespace, .name = "FontData", ORRERY_CLASS(FontData), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kSerializable, .fields = kFontDataFields, .methods = kFontDataMethods,
     .interfaces = kSerializationReceiver},
    {.namespaceName = kNamespace, .name = "FontUpdateTracker", ORRERY_CLASS(FontUpdateTracker),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kTrackerMethods, .staticSize = sizeof(FontUpdateTracker::Statics), .staticFields = kTrackerStaticFields},
    {.namespaceName = kTweenNamespace, .name = "ColorTweenMode", ORRERY_CLASS(tween::ColorTweenMode),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<tween::ColorTweenMode>},
    {.namespaceName = kTweenNamespace, .name = "ColorTweenCallback", ORRERY_CLASS(tween::ColorTweenCallback),
     .parent = &ClassOf<Events::FenraEvent<Color>>, .typeAttributes = kSerializable},
    {.namespaceName = kTweenNamespace, .name = "FloatTweenCallback", ORRERY_CLASS(tween::FloatTweenCallback),
     .parent = &ClassOf<Events::FenraEvent<float>>, .typeAttributes = kSerializable},
    {.namespaceName = kTweenNamespace, .name = "ColorTween", ORRERY_CLASS(tween::ColorTween),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypeNotPublic, .fields = kColorTweenFields,
     .methods = kColorTweenMethods},
    {.namespaceName = kTweenNamespace, .name = "FloatTween", ORRERY_CLASS(tween::FloatTween),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypeNotPublic, .fields = kFloatTweenFields,
     .methods = kFloatTweenMethods},
    {.namespaceName = kTweenNamespace, .name = "TweenRunner`1", ORRERY_CLASS(tween::TweenRunnerDefinition),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic,
     .flags = orrery::kClassGenericDefinition},
    {.namespaceName = kTweenNamespace, .name = "TweenTask`1", ORRERY_CLASS(tween::TweenTaskDefinition),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic,
     .flags = orrery::kClassGenericDefinition},
    {.namespaceName = kEventsNamespace, .name = "MoveDirection", ORRERY_CLASS(MoveDirection),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<MoveDirection>},
    {.namespaceName = kEventsNamespace, .name = "InputButton", ORRERY_CLASS(InputButton),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<InputButton>},
    {.namespaceName = kEventsNamespace, .name = "RaycastResult", ORRERY_CLASS(RaycastResult),
     .parent = &ClassOf<orrery::ValueType>, .fields = kRaycastResultFields, .methods = kRaycastResultMethods},
    {.namespaceName = kEventsNamespace, .name = "AbstractEventData", ORRERY_CLASS(AbstractEventData),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kAbstractDataFields, .methods = kAbstractDataMethods},
    {.namespaceName = kEventsNamespace, .name = "BaseEventData", ORRERY_CLASS(BaseEventData),
     .parent = &ClassOf<AbstractEventData>, .fields = kBaseDataFields, .methods = kBaseDataMethods},
    {.namespaceName = kEventsNamespace, .name = "AxisEventData", ORRERY_CLASS(AxisEventData),
     .parent = &ClassOf<BaseEventData>, .fields = kAxisDataFields, .methods = kAxisDataMethods},
    {.namespaceName = kEventsNamespace, .name = "PointerEventData", ORRERY_CLASS(PointerEventData),
     .parent = &ClassOf<BaseEventData>, .fields = kPointerDataFields, .methods = kPointerDataMethods},
    {.namespaceName = kEventsNamespace, .name = "BaseRaycaster", ORRERY_CLASS(BaseRaycaster),
     .parent = &ClassOf<UIBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kRaycasterMethods},
    {.namespaceName = kEventsNamespace, .name = "RaycasterManager", ORRERY_CLASS(RaycasterManager),
     .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kRaycasterManagerMethods, .staticSize = sizeof(RaycasterManager::Statics),
     .staticFields = kRaycasterManagerStatics},
    {.namespaceName = kEventsNamespace, .name = "BaseInputModule", ORRERY_CLASS(BaseInputModule),
     .parent = &ClassOf<UIBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kModuleFields, .methods = kModuleMethods},
    {.namespaceName = kEventsNamespace, .name = "BaseInput", ORRERY_CLASS(BaseInput), .parent = &ClassOf<UIBehaviour>,
     .methods = kBaseInputMethods},
    {.namespaceName = kEventsNamespace, .name = "FramePressState", ORRERY_CLASS(FramePressState),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<FramePressState>},
    {.namespaceName = kEventsNamespace, .name = "MouseButtonEventData", ORRERY_CLASS(MouseButtonEventData),
     .parent = &ClassOf<orrery::Object>, .fields = kButtonEventFields, .methods = kButtonEventMethods},
    {.namespaceName = kEventsNamespace, .name = "ButtonState", ORRERY_CLASS(ButtonState),
     .parent = &ClassOf<orrery::Object>, .fields = kButtonStateFields},
    {.namespaceName = kEventsNamespace, .name = "MouseState", ORRERY_CLASS(MouseState),
     .parent = &ClassOf<orrery::Object>, .fields = kMouseStateFields, .methods = kMouseStateMethods},
    {.namespaceName = kEventsNamespace, .name = "PointerInputModule", ORRERY_CLASS(PointerInputModule),
     .parent = &ClassOf<BaseInputModule>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kPointerModuleFields, .methods = kPointerModuleMethods},
    {.namespaceName = kEventsNamespace, .name = "StandaloneInputModule", ORRERY_CLASS(StandaloneInputModule),
     .parent = &ClassOf<PointerInputModule>, .fields = kStandaloneFields, .methods = kStandaloneMethods},
    {.namespaceName = kNamespace, .name = "ReflectionMethodsCache", ORRERY_CLASS(ReflectionMethodsCache),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic, .methods = kMethodsCacheMethods,
     .staticSize = sizeof(ReflectionMethodsCache::Statics), .staticFields = kMethodsCacheStatics},
    {.namespaceName = kNamespace, .name = "BlockingObjects", ORRERY_CLASS(GraphicRaycaster::BlockingObjects),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<GraphicRaycaster::BlockingObjects>},
    {.namespaceName = kNamespace, .name = "GraphicRaycaster", ORRERY_CLASS(GraphicRaycaster),
     .parent = &ClassOf<BaseRaycaster>, .fields = kGraphicRaycasterFields, .methods = kGraphicRaycasterMethods,
     .staticSize = sizeof(GraphicRaycaster::Statics), .staticFields = kGraphicRaycasterStatics},
    {.namespaceName = kEventsNamespace, .name = "PhysicsRaycaster", ORRERY_CLASS(EventSystems::PhysicsRaycaster),
     .parent = &ClassOf<BaseRaycaster>, .fields = kPhysicsRaycasterFields, .methods = kPhysicsRaycasterMethods},
    {.namespaceName = kEventsNamespace, .name = "Physics2DRaycaster", ORRERY_CLASS(EventSystems::Physics2DRaycaster),
     .parent = &ClassOf<EventSystems::PhysicsRaycaster>, .fields = kPhysics2DRaycasterFields,
     .methods = kPhysics2DRaycasterMethods},
    {.namespaceName = kEventsNamespace, .name = "TouchInputModule", ORRERY_CLASS(TouchInputModule),
     .parent = &ClassOf<PointerInputModule>, .fields = kTouchModuleFields, .methods = kTouchModuleMethods,
     .attributes = kTouchModuleObsolete},
    {.namespaceName = kEventsNamespace, .name = "EventSystem", ORRERY_CLASS(EventSystem),
     .parent = &ClassOf<UIBehaviour>, .fields = kEventSystemFields, .methods = kEventSystemMethods,
     .staticSize = sizeof(EventSystem::Statics), .staticFields = kEventSystemStatics},
    {.namespaceName = kEventsNamespace, .name = "IEventSystemHandler", ORRERY_CLASS(IEventSystemHandler),
     .typeAttributes = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract},
    HandlerTable<IPointerEnterHandler>::kDefinition,
    HandlerTable<IPointerExitHandler>::kDefinition,
    HandlerTable<IPointerDownHandler>::kDefinition,
    HandlerTable<IPointerUpHandler>::kDefinition,
    HandlerTable<IPointerClickHandler>::kDefinition,
    HandlerTable<IInitializePotentialDragHandler>::kDefinition,
    HandlerTable<IBeginDragHandler>::kDefinition,
    HandlerTable<IDragHandler>::kDefinition,
    HandlerTable<IEndDragHandler>::kDefinition,
    HandlerTable<IDropHandler>::kDefinition,
    HandlerTable<IScrollHandler>::kDefinition,
    HandlerTable<IUpdateSelectedHandler>::kDefinition,
    HandlerTable<ISelectHandler>::kDefinition,
    HandlerTable<IDeselectHandler>::kDefinition,
    HandlerTable<IMoveHandler>::kDefinition,
    HandlerTable<ISubmitHandler>::kDefinition,
    HandlerTable<ICancelHandler>::kDefinition,
    {.namespaceName = kEventsNamespace, .name = "EventFunctionBase", ORRERY_CLASS(EventFunctionBase),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract,
     .fields = kFunctionFields, .methods = kFunctionMethods},
    {.namespaceName = kEventsNamespace, .name = "EventFunction`1", ORRERY_CLASS(EventFunctionDefinition),
     .parent = &ClassOf<EventFunctionBase>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .flags = orrery::kClassGenericDefinition},
    {.namespaceName = kEventsNamespace, .name = "ExecuteEvents", ORRERY_CLASS(ExecuteEvents),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kExecuteMethods, .staticSize = sizeof(ExecuteEvents::Statics), .staticFields = kExecuteStatics},
    {.namespaceName = kEventsNamespace, .name = "EventTriggerType", ORRERY_CLASS(EventTriggerType),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<EventTriggerType>},
    {.namespaceName = kEventsNamespace, .name = "TriggerEvent", ORRERY_CLASS(TriggerEvent),
     .parent = &ClassOf<Events::FenraEvent<BaseEventData*>>, .typeAttributes = kSerializable},
    {.namespaceName = kEventsNamespace, .name = "Entry", ORRERY_CLASS(EventTriggerEntry),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable, .fields = kEntryFields,
     .methods = kEntryMethods},
    {.namespaceName = kEventsNamespace, .name = "EventTrigger", ORRERY_CLASS(EventTrigger),
     .parent = &ClassOf<ScriptBehaviour>, .fields = kTriggerFields, .methods = kTriggerMethods,
     .interfaces = kAllHandlers},
};


// Earlier names of serialized fields, accepted when reading.
constexpr struct
{
    // The class name without its namespace. Each class has its own rows: the change from
    // m_Alignment to m_ChildAlignment is given for LayoutGroup and again for the horizontal,
    // vertical and grid groups.
    const char* typeName;
    // The name found in older data. Several old names may lead to one field: onSubmit, m_OnSubmit
    // and m_EndEdit of InputField all become m_OnEndEdit. Old rows have to stay when a field is
    // renamed again, with their new name brought up to date.
    const char* oldName;
    // Has to be the exact name in the class's field table. Similar names can mislead: for
    // InputField the old text goes to m_TextComponent, while m_Text is reached from mValue.
    const char* newName;
} kRenames[] = {
    {"FontData", "font", "m_Font"},           {"FontData", "fontSize", "m_FontSize"},
    {"FontData", "fontStyle", "m_FontStyle"}, {"FontData", "alignment", "m_Alignment"},
    {"FontData", "richText", "m_RichText"},   {"EventSystem", "m_Selected", "m_FirstSelected"},
    {"EventTrigger", "delegates", "m_Delegates"}, {"Graphic", "m_Mat", "m_Material"},
    {"StandaloneInputModule", "m_AllowActivationOnMobileDevice", "m_ForceModuleActive"},
    {"TouchInputModule", "m_AllowActivationOnStandalone", "m_ForceModuleActive"},
    {"RawImage", "m_Tex", "m_Texture"},
    {"GraphicRaycaster", "ignoreReversedGraphics", "m_IgnoreReversedGraphics"},
    {"GraphicRaycaster", "blockingObjects", "m_BlockingObjects"},
    {"LayoutGroup", "m_Alignment", "m_ChildAlignment"},
    {"HorizontalLayoutGroup", "m_Alignment", "m_ChildAlignment"},
    {"VerticalLayoutGroup", "m_Alignment", "m_ChildAlignment"},
    {"GridLayoutGroup", "m_Alignment", "m_ChildAlignment"},
    {"InputField", "text", "m_TextComponent"},
    {"InputField", "inputType", "m_InputType"},
    {"InputField", "asteriskChar", "m_AsteriskChar"},
    {"InputField", "keyboardType", "m_KeyboardType"},
    {"InputField", "hideMobileInput", "m_HideMobileInput"},
    {"InputField", "validation", "m_CharacterValidation"},
    {"InputField", "characterLimit", "m_CharacterLimit"},
    {"InputField", "onSubmit", "m_OnEndEdit"},
    {"InputField", "m_OnSubmit", "m_OnEndEdit"},
    {"InputField", "m_EndEdit", "m_OnEndEdit"},
    {"InputField", "onValueChange", "m_OnValueChanged"},
    {"InputField", "m_OnValueChange", "m_OnValueChanged"},
    {"InputField", "onValidateInput", "m_OnValidateInput"},
    {"InputField", "selectionColor", "m_SelectionColor"},
    {"InputField", "mValue", "m_Text"},
};

// The signature is that of an initialization callback; its argument isn't used. It must have run
// before UI data in an older form is read, since a rename registered later doesn't help an object
// that has already been loaded.
void RegisterRenames(void*)
{
    // The rows are independent of each other, so their order in the table makes no difference to a
    // lookup by type and old name.
    for (const auto& rename : kRenames)
        RegisterFieldRename(rename.typeName, rename.oldName, rename.newName);
}
// After the serialization's registries, which runtime statics make at order 0.
const RegisterRuntimeInitializeAndCleanup s_RenamesInitializer(&RegisterRenames, nullptr, 1);
}
}

// May be called repeatedly: the work hangs on function-local statics, which C++ initialises once,
// on the first call, and also just once if several threads arrive together. The three statics
// depend on one another from top to bottom, so their order has to be kept. The function stands
// outside the namespace so that startup code can call it by its plain name.
void RegisterManagedUILibrary()
{
    // The library's own classes, then its widgets'.
    static const std::vector<orrery::ClassDefinition> s_Classes = [] {
        // Copies the rows into a vector, since the widget rows come from another source and both
        // have to lie in one contiguous sequence. The copies still point at the static method and
        // field arrays above, so copying costs little and leaves those arrays in use.
        std::vector<orrery::ClassDefinition> classes(std::begin(FenraEngine::UI::kClasses), std::end(FenraEngine::UI::kClasses));
        const std::span<const orrery::ClassDefinition> widgets = ManagedUIWidgetClasses();
        // Appended after the library's rows. The vector is complete once the lambda returns and is
        // const from then on, so its storage doesn't move while the assembly refers to it.
        classes.insert(classes.end(), widgets.begin(), widgets.end());
        return classes;
    }();
    // The assembly name equals the main namespace, but the assembly also holds the classes of the
    // event and tween namespaces. Both this object and the class list are static, so they outlive
    // the call and stay valid for a runtime that keeps referring to them.
    static const orrery::AssemblyDefinition s_Assembly{"FenraEngine.UI", s_Classes};
    // The comma expression runs the registration for its effect and yields true, which gives the
    // static something to be initialised with; that initialisation is what limits the registration
    // to one run. The cast below keeps the otherwise unread variable from causing a warning.
    static const bool s_Registered = (orrery::RegisterAssembly(s_Assembly), true);
    (void)s_Registered;
}
