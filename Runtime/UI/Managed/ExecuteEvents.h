/*
 * Links each kind of UI event to a C++ tag type, a runtime class and a functor, so that typed
 * calls end in one set of untyped bodies. A getter such as get_dragHandler fetches the cached
 * functor of its tag; the template operations turn their tag into a class and pass it, with the
 * functor where one is needed, to the matching OfClass function. Functors and list pools live in
 * ExecuteEvents::Statics and are shared by all callers. EventTrigger is a receiving end: each On
 * method stands for one kind and passes on an EventTriggerType id, which is numbered differently
 * from EventKind.
 */
#pragma once

// UI event dispatch (namespace FenraEngine.EventSystems): the seventeen
// handler interfaces, ExecuteEvents, which delivers an event to every
// enabled handler of one game object or to the first object up its parent
// chain that has one, and EventTrigger, a component that forwards every
// kind to the callbacks configured for it. A handler's failure is logged
// and the next handler still runs; dispatch allocates nothing once warm.
//
//   ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(target, data, ExecuteEvents::get_pointerClickHandler());

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/Events/GenericClasses.h"
#include "Runtime/UI/Managed/EventData.h"

namespace FenraEngine::EventSystems
{
// The tags below derive from orrery::Interface directly, so in C++ a pointer to one of them does
// not convert to this type.
class IEventSystemHandler : public orrery::Interface
{
};

// The handler interfaces, in kind order (the kind is the index of the
// interface's functor and its EventTriggerType id).
enum class EventKind : int32_t
{
    // The values double as row numbers of kEventKindNames, so they must run from 0 to 16 without
    // gaps. InitializePotentialDrag is 5, and row 5 of the table holds OnInitializePotentialDrag.
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    InitializePotentialDrag = 5,
    BeginDrag = 6,
    Drag = 7,
    EndDrag = 8,
    Drop = 9,
    Scroll = 10,
    UpdateSelected = 11,
    Select = 12,
    Deselect = 13,
    Move = 14,
    Submit = 15,
    Cancel = 16,
};
// Must be one more than the highest EventKind value (Cancel, 16). A new kind needs this count, a
// row in kEventKindNames, a tag alias and a getter changed together.
inline constexpr int32_t kEventKindCount = 17;

// One interface tag per kind; Data is the record its operation takes.
template<EventKind Kind, class Data>
class EventHandlerInterface : public orrery::Interface
{
public:
    // Lets Functor find its slot from the type alone. As Kind is a template argument, IDragHandler
    // and IDropHandler are distinct types although both take PointerEventData.
    static constexpr EventKind kKind = Kind;
    using EventData = Data;
};

using IPointerEnterHandler = EventHandlerInterface<EventKind::PointerEnter, PointerEventData>;
using IPointerExitHandler = EventHandlerInterface<EventKind::PointerExit, PointerEventData>;
using IPointerDownHandler = EventHandlerInterface<EventKind::PointerDown, PointerEventData>;
using IPointerUpHandler = EventHandlerInterface<EventKind::PointerUp, PointerEventData>;
using IPointerClickHandler = EventHandlerInterface<EventKind::PointerClick, PointerEventData>;
using IInitializePotentialDragHandler = EventHandlerInterface<EventKind::InitializePotentialDrag, PointerEventData>;
using IBeginDragHandler = EventHandlerInterface<EventKind::BeginDrag, PointerEventData>;
using IDragHandler = EventHandlerInterface<EventKind::Drag, PointerEventData>;
using IEndDragHandler = EventHandlerInterface<EventKind::EndDrag, PointerEventData>;
using IDropHandler = EventHandlerInterface<EventKind::Drop, PointerEventData>;
using IScrollHandler = EventHandlerInterface<EventKind::Scroll, PointerEventData>;
using IUpdateSelectedHandler = EventHandlerInterface<EventKind::UpdateSelected, BaseEventData>;
using ISelectHandler = EventHandlerInterface<EventKind::Select, BaseEventData>;
using IDeselectHandler = EventHandlerInterface<EventKind::Deselect, BaseEventData>;
using IMoveHandler = EventHandlerInterface<EventKind::Move, AxisEventData>;
using ISubmitHandler = EventHandlerInterface<EventKind::Submit, BaseEventData>;
using ICancelHandler = EventHandlerInterface<EventKind::Cancel, BaseEventData>;

// The managed name of each interface and of its operation, by kind.
struct EventKindNames
{
    const char* interfaceName;
    // EventTrigger declares a method under each of these names, with the record type of the
    // matching tag as its parameter.
    const char* operation;
};
// Only its position links a row to its kind. The array bound rejects an eighteenth row, but a
// missing row still compiles and leaves null names in the last element.
inline constexpr EventKindNames kEventKindNames[kEventKindCount] = {
    {"IPointerEnterHandler", "OnPointerEnter"},
    {"IPointerExitHandler", "OnPointerExit"},
    {"IPointerDownHandler", "OnPointerDown"},
    {"IPointerUpHandler", "OnPointerUp"},
    {"IPointerClickHandler", "OnPointerClick"},
    {"IInitializePotentialDragHandler", "OnInitializePotentialDrag"},
    {"IBeginDragHandler", "OnBeginDrag"},
    {"IDragHandler", "OnDrag"},
    {"IEndDragHandler", "OnEndDrag"},
    {"IDropHandler", "OnDrop"},
    {"IScrollHandler", "OnScroll"},
    {"IUpdateSelectedHandler", "OnUpdateSelected"},
    {"ISelectHandler", "OnSelect"},
    {"IDeselectHandler", "OnDeselect"},
    {"IMoveHandler", "OnMove"},
    {"ISubmitHandler", "OnSubmit"},
    {"ICancelHandler", "OnCancel"},
};

// Calls the kind's operation on a handler with the event data.
class EventFunctionBase : public orrery::Object
{
public:
    // The kind's interface and the record its operation takes.
    void Construct(int32_t kind, orrery::Class* handlerClass, orrery::Class* dataClass);
    // Raises the argument failure of ValidateEventData for a record of the wrong type.
    void Invoke(orrery::Object* handler, BaseEventData* eventData);

    // The EventKind value as a plain integer, as Functor passes it: 14 for IMoveHandler.
    int32_t m_Kind;
    // Runtime metadata, valid while this runtime runs (as the functor is).
    const orrery::Method* m_Operation;
    // Comes from the tag's EventData: AxisEventData for the move functor, BaseEventData for select
    // and submit, PointerEventData for drag.
    orrery::Class* m_DataClass;
};
// Adds no state to the base, so the shared bodies can work through EventFunctionBase alone. T
// exists for the compiler: Execute<IDropHandler> does not accept the functor of IDragHandler,
// because the two pointer types do not convert to each other.
template<class T>
class EventFunction : public EventFunctionBase
{
};
// Tag of the generic definition EventFunction`1.
class EventFunctionDefinition : public orrery::Object
{
};
// Holds the class description for each instance of the generic functor. The name is the same for
// every T; what tells the instances apart is the type argument that ManagedClassOf passes on at
// the end of the header.
template<class T>
struct EventFunctionClass
{
    // The 1 after the backtick is the runtime's usual mark for one type parameter. The parent is
    // given as the address of ClassOf, not as its result, so building this constant runs no class
    // lookup.
    static constexpr orrery::ClassDefinition kDefinition{.namespaceName = "FenraEngine.EventSystems",
                                                         .name = "EventFunction`1",
                                                         ORRERY_CLASS(EventFunction<T>),
                                                         .parent = &orrery::ClassOf<EventFunctionBase>,
                                                         .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed};
};

// The typed templates are a thin front: each resolves its tag to a class and leaves the work to an
// OfClass function, so the bodies are not compiled again for every handler type. Behavior belongs
// in the OfClass functions, where it holds for all kinds at once.
class ExecuteEvents : public orrery::Object
{
public:
    // This and the getters after it return the same object on every call once it is made, so
    // callers may fetch a functor for each event without a new allocation.
    static EventFunction<IPointerEnterHandler>* get_pointerEnterHandler() { return Functor<IPointerEnterHandler>(); }
    static EventFunction<IPointerExitHandler>* get_pointerExitHandler() { return Functor<IPointerExitHandler>(); }
    static EventFunction<IPointerDownHandler>* get_pointerDownHandler() { return Functor<IPointerDownHandler>(); }
    static EventFunction<IPointerUpHandler>* get_pointerUpHandler() { return Functor<IPointerUpHandler>(); }
    static EventFunction<IPointerClickHandler>* get_pointerClickHandler() { return Functor<IPointerClickHandler>(); }
    static EventFunction<IInitializePotentialDragHandler>* get_initializePotentialDrag()
    {
        return Functor<IInitializePotentialDragHandler>();
    }
    static EventFunction<IBeginDragHandler>* get_beginDragHandler() { return Functor<IBeginDragHandler>(); }
    static EventFunction<IDragHandler>* get_dragHandler() { return Functor<IDragHandler>(); }
    static EventFunction<IEndDragHandler>* get_endDragHandler() { return Functor<IEndDragHandler>(); }
    static EventFunction<IDropHandler>* get_dropHandler() { return Functor<IDropHandler>(); }
    static EventFunction<IScrollHandler>* get_scrollHandler() { return Functor<IScrollHandler>(); }
    static EventFunction<IUpdateSelectedHandler>* get_updateSelectedHandler() { return Functor<IUpdateSelectedHandler>(); }
    static EventFunction<ISelectHandler>* get_selectHandler() { return Functor<ISelectHandler>(); }
    static EventFunction<IDeselectHandler>* get_deselectHandler() { return Functor<IDeselectHandler>(); }
    static EventFunction<IMoveHandler>* get_moveHandler() { return Functor<IMoveHandler>(); }
    static EventFunction<ISubmitHandler>* get_submitHandler() { return Functor<ISubmitHandler>(); }
    static EventFunction<ICancelHandler>* get_cancelHandler() { return Functor<ICancelHandler>(); }

    // T appears both as the handler interface and in the functor's type, which keeps the two in
    // agreement before the types are dropped in ExecuteOfClass.
    template<class T>
    static bool Execute(GameObject* target, BaseEventData* eventData, EventFunction<T>* functor)
    {
        return ExecuteOfClass(orrery::ClassOf<T>(), target, eventData, functor);
    }
    template<class T>
    static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData* eventData, EventFunction<T>* functor)
    {
        return ExecuteHierarchyOfClass(orrery::ClassOf<T>(), root, eventData, functor);
    }
    template<class T>
    static GameObject* GetEventHandler(GameObject* root)
    {
        return GetEventHandlerOfClass(orrery::ClassOf<T>(), root);
    }
    template<class T>
    static bool CanHandleEvent(GameObject* go)
    {
        return CanHandleEventOfClass(orrery::ClassOf<T>(), go);
    }
    // The results are plain objects, since the tag types declare no operations that could be
    // called through them; a handler is called through a functor's Invoke.
    template<class T>
    static void GetEventList(GameObject* go, orrery::List<orrery::Object*>* results)
    {
        GetEventListOfClass(orrery::ClassOf<T>(), go, results);
    }
    template<class T>
    static bool ShouldSendToComponent(Component* component)
    {
        return ShouldSendToComponentOfClass(orrery::ClassOf<T>(), component);
    }
    // Here T is a record type such as PointerEventData, not a handler tag. The static_cast checks
    // nothing itself and relies on ValidateEventDataOfClass having checked the record's class
    // first.
    template<class T>
    static T* ValidateEventData(BaseEventData* data)
    {
        return static_cast<T*>(ValidateEventDataOfClass(orrery::ClassOf<T>(), data));
    }
    // Root's transform and all its ancestors, root first; empty for none.
    static void GetEventChain(GameObject* root, orrery::List<Transform*>* eventChain);

    // The shared bodies of the generic operations, for the handler interface's class.
    static bool ExecuteOfClass(orrery::Class* handlerClass, GameObject* target, BaseEventData* eventData,
                               EventFunctionBase* functor);
    // The handler class and the functor are separate untyped arguments here, so a direct caller
    // must pair them itself: the class of IMoveHandler goes with the functor from get_moveHandler.
    static GameObject* ExecuteHierarchyOfClass(orrery::Class* handlerClass, GameObject* root,
                                               BaseEventData* eventData, EventFunctionBase* functor);
    static GameObject* GetEventHandlerOfClass(orrery::Class* handlerClass, GameObject* root);
    static bool CanHandleEventOfClass(orrery::Class* handlerClass, GameObject* go);
    static void GetEventListOfClass(orrery::Class* handlerClass, GameObject* go, orrery::List<orrery::Object*>* results);
    static bool ShouldSendToComponentOfClass(orrery::Class* handlerClass, Component* component);
    // Expects the class of an event record, while the other OfClass functions expect the class of
    // a handler interface.
    static BaseEventData* ValidateEventDataOfClass(orrery::Class* dataClass, BaseEventData* data);

    struct Statics
    {
        // One functor per kind, made on first use.
        orrery::ArrayOf<EventFunctionBase*>* s_Functors;
        // Handler lists handed out by Execute and given back before it returns.
        orrery::List<orrery::List<orrery::Object*>*>* s_HandlerListPool;
        orrery::List<orrery::List<Component*>*>* s_ComponentListPool;
        // A single list where the two fields above are pools of lists, so overlapping uses would
        // work on the same contents.
        orrery::List<Transform*>* s_InternalTransformList;
    };

private:
    // The kind's functor, made on first use.
    template<class T>
    static EventFunction<T>* Functor()
    {
        // Taken by reference, so the assignment below fills the shared slot itself. FunctorSlot is
        // no template and needs only the kind, which leaves the storage out of this header.
        EventFunctionBase*& functor = FunctorSlot(T::kKind);
        if (functor == nullptr)
        {
            auto* made = orrery::New<EventFunction<T>>();
            // For IMoveHandler this passes 14, the class of IMoveHandler and the class of
            // AxisEventData.
            made->Construct(int32_t(T::kKind), orrery::ClassOf<T>(), orrery::ClassOf<typename T::EventData>());
            // Stored only after Construct has returned. If Construct raises, the slot stays null
            // and the next call starts over instead of handing out a half-built functor.
            functor = made;
        }
        // The cast holds because a slot is filled only by the tag with that kKind. Two tags with
        // the same kind would share a slot and break it.
        return static_cast<EventFunction<T>*>(functor);
    }
    static EventFunctionBase*& FunctorSlot(EventKind kind);
};

// Ids of the kinds an EventTrigger entry answers, as scenes store them.
enum class EventTriggerType : int32_t
{
    // Only 0 to 4, 15 and 16 agree with EventKind; the values from 5 to 14 differ for every name.
    // Drag is 5 here and 7 there, so convert by name and never by casting the number. As scenes
    // store these ids, renumbering would make stored entries answer other events.
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Gives the callbacks one argument type for all kinds. A callback that needs pointer or axis
// details has to cast the BaseEventData down to the record of its kind.
class TriggerEvent : public Events::FenraEvent<BaseEventData*>
{
};

class EventTriggerEntry : public orrery::Object
{
public:
    void Construct();

    // Compared in the EventTriggerType numbering: 9 means Select here, while 9 in EventKind means
    // Drop.
    EventTriggerType eventID;
    TriggerEvent* callback;
};

// Forwards every event kind it receives to the callbacks of its entries for that kind.
class EventTrigger : public ScriptBehaviour
{
public:
    using Entry = EventTriggerEntry;

    orrery::List<Entry*>* get_triggers();
    // Keeps the caller's list and makes no copy, so later changes to that list also change this
    // trigger.
    void set_triggers(orrery::List<Entry*>* value) { m_Delegates = value; }
    // Obsolete: use triggers.
    orrery::List<Entry*>* get_delegates() { return get_triggers(); }
    void set_delegates(orrery::List<Entry*>* value) { set_triggers(value); }
    // Every entry of that id, in list order.
    void Execute(EventTriggerType id, BaseEventData* eventData);

    // The On methods differ only in the id they pass. The typed record converts to BaseEventData
    // on the way, so Execute sees the same object under its base type.
    void OnPointerEnter(PointerEventData* eventData) { Execute(EventTriggerType::PointerEnter, eventData); }
    void OnPointerExit(PointerEventData* eventData) { Execute(EventTriggerType::PointerExit, eventData); }
    void OnPointerDown(PointerEventData* eventData) { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(PointerEventData* eventData) { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData* eventData) { Execute(EventTriggerType::PointerClick, eventData); }
    void OnInitializePotentialDrag(PointerEventData* eventData)
    {
        Execute(EventTriggerType::InitializePotentialDrag, eventData);
    }
    void OnBeginDrag(PointerEventData* eventData) { Execute(EventTriggerType::BeginDrag, eventData); }
    // Passes id 5, though the functor that delivers the event has kind 7; naming the enumerator
    // keeps the two numberings apart.
    void OnDrag(PointerEventData* eventData) { Execute(EventTriggerType::Drag, eventData); }
    void OnEndDrag(PointerEventData* eventData) { Execute(EventTriggerType::EndDrag, eventData); }
    void OnDrop(PointerEventData* eventData) { Execute(EventTriggerType::Drop, eventData); }
    void OnScroll(PointerEventData* eventData) { Execute(EventTriggerType::Scroll, eventData); }
    void OnUpdateSelected(BaseEventData* eventData) { Execute(EventTriggerType::UpdateSelected, eventData); }
    void OnSelect(BaseEventData* eventData) { Execute(EventTriggerType::Select, eventData); }
    void OnDeselect(BaseEventData* eventData) { Execute(EventTriggerType::Deselect, eventData); }
    void OnMove(AxisEventData* eventData) { Execute(EventTriggerType::Move, eventData); }
    void OnSubmit(BaseEventData* eventData) { Execute(EventTriggerType::Submit, eventData); }
    void OnCancel(BaseEventData* eventData) { Execute(EventTriggerType::Cancel, eventData); }

    // The one list behind both the triggers and the delegates accessors.
    orrery::List<Entry*>* m_Delegates;
};
}

template<class T>
struct orrery::ManagedClassOf<FenraEngine::EventSystems::EventFunction<T>>
{
    // Specializes a template of the orrery namespace, so it has to stand outside FenraEngine,
    // after that namespace is closed.
    static Class* Get()
    {
        using namespace FenraEngine::EventSystems;
        // Combines the generic definition's tag, the C++ instance type and the type argument T, so
        // each handler tag gets a functor class of its own.
        return FenraEngine::Events::GenericInstanceClass<EventFunctionDefinition, EventFunction<T>, T>(
            EventFunctionClass<T>::kDefinition);
    }
};
