/*
 * Delivers an event to the components of a game object that implement a given handler class.
 * Dispatch collects the matching active components into a pooled list, then invokes the functor on
 * each, which checks the event data's class before calling the handler method. Hierarchy variants
 * climb from an object through its parents until one has a handler. The pools, functor slots and
 * transform list are static data shared by all calls. Event triggers are a separate last stage
 * that maps an event id to the callbacks stored for it.
 */
#include "Runtime/UI/Managed/ExecuteEvents.h"

#include <string>

#include "Platform/Orrery/Metadata.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine::EventSystems
{

namespace
{
ExecuteEvents::Statics& DispatchStatics()
{
    return *static_cast<ExecuteEvents::Statics*>(orrery_api_class_static_data(orrery::ClassOf<ExecuteEvents>()));
}

std::string FullName(const orrery::Class* klass)
{
    // A class "Foo" in namespace "A.B" gives "A.B.Foo"; without a namespace it gives just "Foo",
    // with no leading dot.
    return klass->namespaceName.empty() ? klass->name : klass->namespaceName + "." + klass->name;
}

template<class L>
L* TakeFrom(orrery::List<L*>*& pool)
{
    // The pool is passed by reference so that its first use can create it. A taken list leaves the
    // pool until GiveBack, so a handler that dispatches another event gets a different list from
    // the one being walked.
    if (pool == nullptr)
        pool = orrery::List<L*>::New();
    if (pool->get_Count() == 0)
        return L::New();
    // Taking from the end means RemoveAt has no entries to shift.
    L* list = pool->get_Item(pool->get_Count() - 1);
    pool->RemoveAt(pool->get_Count() - 1);
    return list;
}

template<class L>
void GiveBack(orrery::List<L*>* pool, L* list)
{
    // Clearing on return keeps two promises: the next taker starts with an empty list, and the
    // pool holds no references to old components.
    list->Clear();
    pool->Add(list);
}

void LogFailure(const orrery::ManagedException& failure)
{
    Debug::LogException(failure.Get());
}
}

void EventFunctionBase::Construct(int32_t kind, orrery::Class* handlerClass, orrery::Class* dataClass)
{
    m_Kind = kind;
    // Looks up the one-parameter handler method once, so Invoke needn't search by name for each
    // event. The kind indexes the name table directly and must be one of its entries.
    m_Operation = orrery::FindMethodInHierarchy(handlerClass, kEventKindNames[kind].operation, 1);
    m_DataClass = dataClass;
}

void EventFunctionBase::Invoke(orrery::Object* handler, BaseEventData* eventData)
{
    // The data check runs for each handler just before the call, so data of the wrong class never
    // reaches the handler.
    void* arguments[] = {ExecuteEvents::ValidateEventDataOfClass(m_DataClass, eventData)};
    orrery::InvokeInterfaceMethod(m_Operation, handler, arguments);
}

EventFunctionBase*& ExecuteEvents::FunctorSlot(EventKind kind)
{
    orrery::ArrayOf<EventFunctionBase*>*& functors = DispatchStatics().s_Functors;
    if (functors == nullptr)
        functors = orrery::ArrayOf<EventFunctionBase*>::New(kEventKindCount);
    // Returns a reference into the shared array, so a caller can store a functor in the slot as
    // well as read it.
    return (*functors)[int32_t(kind)];
}

BaseEventData* ExecuteEvents::ValidateEventDataOfClass(orrery::Class* dataClass, BaseEventData* data)
{
    // The null check has to come first, since the class test reads the object.
    orrery::NullCheck(data);
    if (orrery::ClassDerivesFrom(data->GetClass(), dataClass, false))
        return data;
    const std::string message = "Invalid type: " + FullName(data->GetClass()) + " passed to event expecting " +
                                FullName(dataClass);
    orrery::Throw(orrery::MakeArgumentException(message.c_str(), "data"));
}

bool ExecuteEvents::ShouldSendToComponentOfClass(orrery::Class* handlerClass, Component* component)
{
    if (component == nullptr || !orrery::ClassDerivesFrom(component->GetClass(), handlerClass, true))
        return false;
    // Only behaviours have an enabled state to respect; a matching component that is not a
    // behaviour passes without this test.
    if (auto* behaviour = dynamic_cast<Behaviour*>(component); FenraEngine::Object::op_Implicit(behaviour))
        return behaviour->get_isActiveAndEnabled();
    return true;
}

void ExecuteEvents::GetEventListOfClass(orrery::Class* handlerClass, GameObject* go,
                                        orrery::List<orrery::Object*>* results)
{
    if (results == nullptr)
        orrery::Throw(orrery::MakeArgumentException("Results array is null", "results"));
    // An inactive or missing object adds nothing and is not an error. The results list is appended
    // to, never cleared here, so callers pass an empty one if they want only this object's
    // handlers.
    if (!FenraEngine::Object::op_Implicit(go) || !go->get_activeInHierarchy())
        return;
    Statics& statics = DispatchStatics();
    orrery::List<Component*>* components = TakeFrom(statics.s_ComponentListPool);
    go->GetComponents<Component>(components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
        if (ShouldSendToComponentOfClass(handlerClass, components->get_Item(i)))
            results->Add(components->get_Item(i));
    GiveBack(statics.s_ComponentListPool, components);
}

bool ExecuteEvents::CanHandleEventOfClass(orrery::Class* handlerClass, GameObject* go)
{
    Statics& statics = DispatchStatics();
    orrery::List<orrery::Object*>* handlers = TakeFrom(statics.s_HandlerListPool);
    // Uses the same collection as real dispatch but invokes nothing, so asking has no effect on
    // the handlers.
    GetEventListOfClass(handlerClass, go, handlers);
    const bool found = handlers->get_Count() > 0;
    GiveBack(statics.s_HandlerListPool, handlers);
    return found;
}

bool ExecuteEvents::ExecuteOfClass(orrery::Class* handlerClass, GameObject* target, BaseEventData* eventData,
                                   EventFunctionBase* functor)
{
    Statics& statics = DispatchStatics();
    orrery::List<orrery::Object*>* handlers = TakeFrom(statics.s_HandlerListPool);
    // The handlers are gathered before the first one runs, so a component enabled by a handler
    // gets no call in this pass.
    GetEventListOfClass(handlerClass, target, handlers);
    for (int32_t i = 0; i < handlers->get_Count(); ++i)
    {
        orrery::Object* handler = handlers->get_Item(i);
        if (!orrery::ClassDerivesFrom(handler->GetClass(), handlerClass, true))
        {
            const std::string message = "Type " + FullName(handlerClass) + " expected " + FullName(handler->GetClass()) +
                                        " received.";
            auto* failure = orrery::MakeException(orrery::ClassOf<orrery::Exception>(), message.c_str());
            Debug::LogException(failure);
            continue;
        }
        // Each handler has its own try block: a managed exception is logged and the remaining
        // handlers still run.
        try
        {
            orrery::NullCheck(functor)->Invoke(handler, eventData);
        }
        catch (const orrery::ManagedException& failure)
        {
            LogFailure(failure);
        }
    }
    // The count must be read before GiveBack, which empties the list. It counts the handlers
    // found, not those that succeeded, so the result is true even if each one threw.
    const int32_t count = handlers->get_Count();
    GiveBack(statics.s_HandlerListPool, handlers);
    return count > 0;
}

void ExecuteEvents::GetEventChain(GameObject* root, orrery::List<Transform*>* eventChain)
{
    eventChain->Clear();
    if (!FenraEngine::Object::op_Implicit(root))
        return;
    // The chain starts with the object itself and ends at the topmost parent.
    for (Transform* t = root->get_transform(); FenraEngine::Object::op_Implicit(t); t = t->get_parent())
        eventChain->Add(t);
}

GameObject* ExecuteEvents::ExecuteHierarchyOfClass(orrery::Class* handlerClass, GameObject* root,
                                                   BaseEventData* eventData, EventFunctionBase* functor)
{
    Statics& statics = DispatchStatics();
    if (statics.s_InternalTransformList == nullptr)
        statics.s_InternalTransformList = orrery::List<Transform*>::New(30);
    orrery::List<Transform*>* chain = statics.s_InternalTransformList;
    // The whole chain is collected before any handler runs, so a handler that reparents the object
    // doesn't change the path of this event.
    GetEventChain(root, chain);
    for (int32_t i = 0; i < chain->get_Count(); ++i)
    {
        GameObject* candidate = chain->get_Item(i)->get_gameObject();
        // The climb ends at the first object that has a handler, even if that handler failed. With
        // a button inside a panel, the panel gets the event only when the button has no handler
        // for it.
        if (ExecuteOfClass(handlerClass, candidate, eventData, functor))
            return candidate;
    }
    return nullptr;
}

GameObject* ExecuteEvents::GetEventHandlerOfClass(orrery::Class* handlerClass, GameObject* root)
{
    if (!FenraEngine::Object::op_Implicit(root))
        return nullptr;
    // Finds the object at which ExecuteHierarchyOfClass would stop, without sending anything. It
    // needs no stored chain because no handler runs during the walk.
    for (Transform* t = root->get_transform(); FenraEngine::Object::op_Implicit(t); t = t->get_parent())
        if (CanHandleEventOfClass(handlerClass, t->get_gameObject()))
            return t->get_gameObject();
    return nullptr;
}

// Event trigger -----------------------------------------------------------------------

void EventTriggerEntry::Construct()
{
    eventID = EventTriggerType::PointerClick;
    // A new entry gets its own callback at once, so listeners can be added without a null test.
    callback = orrery::New<TriggerEvent>();
    callback->Construct();
}

orrery::List<EventTriggerEntry*>* EventTrigger::get_triggers()
{
    // Created on demand, so a trigger without entries behaves as an empty list in Execute.
    if (m_Delegates == nullptr)
        m_Delegates = orrery::List<Entry*>::New();
    return m_Delegates;
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    // The count is fixed before the loop, so entries that a callback appends wait for the next
    // event.
    const int32_t count = get_triggers()->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Entry* entry = get_triggers()->get_Item(i);
        // Several entries may share an id; they run in list order. An entry without a callback is
        // passed over.
        if (entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}
}
