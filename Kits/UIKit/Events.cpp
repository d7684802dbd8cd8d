/*
 * Runs lists of callbacks that each hold either an action or a behaviour plus a method name.
 * EventCallbacks builds and edits the lists, and its Execute hands each entry to
 * EventCallback::Execute, which resolves a named method at the moment of the call. Targets and
 * names are therefore checked when run, not when added.
 */
#include "Kits/UIKit/Events.h"

#include "Platform/Orrery/Metadata.h"
#include "Runtime/Export/Core/Debug.h"

namespace FenraUI
{
// An action takes precedence, and the target and method name are then ignored.
bool EventCallback::Execute()
{
    if (m_Action != nullptr)
    {
        m_Action->Invoke();
        return true;
    }
    // A dead, inactive or disabled target is passed over silently; only a missing method is
    // logged.
    if (!FenraEngine::Object::op_Implicit(target) || methodName == nullptr || !target->get_isActiveAndEnabled())
        return false;
    const orrery::Method* method = orrery::FindMethodInHierarchy(target->GetClass(), methodName->ToUtf8().c_str(), 0);
    if (method == nullptr)
    {
        FenraEngine::Debug::LogWarning(orrery::String::New(("FenraUI: no method \"" + methodName->ToUtf8() + "\" to call").c_str()));
        return false;
    }
    void* arguments[1] = {nullptr};
    method->invoker(method, target, arguments);
    return true;
}

void EventCallbacks::Execute(EventCallbackList* list)
{
    if (list == nullptr)
        return;
    // A callback may change the list: run over a copy of its entries.
    const int32_t count = list->get_Count();
    // An entry added by a callback waits for the next run, and one removed by a callback is still
    // called in this one.
    orrery::ArrayOf<EventCallback*>* entries = orrery::ArrayOf<EventCallback*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*entries)[i] = list->get_Item(i);
    for (EventCallback* callback : *entries)
    {
        if (callback == nullptr)
            continue;
        callback->Execute();
        if (callback->oneShot)
            list->Remove(callback);
    }
}

// A caller that passes null must store the returned list, or the callback is lost.
EventCallbackList* EventCallbacks::Add(EventCallbackList* list, FenraEngine::Events::FenraAction<>* action)
{
    if (list == nullptr)
        list = EventCallbackList::New();
    auto* callback = orrery::New<EventCallback>();
    callback->m_Action = action;
    list->Add(callback);
    return list;
}

EventCallbackList* EventCallbacks::AddMethod(EventCallbackList* list, FenraEngine::ScriptBehaviour* target, orrery::String* methodName)
{
    if (list == nullptr)
        list = EventCallbackList::New();
    auto* callback = orrery::New<EventCallback>();
    callback->target = target;
    callback->methodName = methodName;
    list->Add(callback);
    return list;
}

void EventCallbacks::Remove(EventCallbackList* list, FenraEngine::ScriptBehaviour* target, orrery::String* methodName)
{
    if (list == nullptr)
        return;
    // Runs backwards because RemoveAt shifts the later entries down. The target is matched by
    // pointer without a liveness check, so callbacks of a destroyed behaviour can still be
    // removed.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (EventCallback* callback = list->get_Item(i);
            callback != nullptr && callback->target == target && orrery::String::Equal(callback->methodName, methodName))
            list->RemoveAt(i);
}

// One usable entry is enough. Neither the enabled state nor the method's existence is checked, so
// Execute may still call nothing.
bool EventCallbacks::IsValid(EventCallbackList* list)
{
    if (list == nullptr)
        return false;
    for (EventCallback* callback : *list)
        if (callback != nullptr && (callback->m_Action != nullptr ||
                                    (FenraEngine::Object::op_Implicit(callback->target) && callback->methodName != nullptr)))
            return true;
    return false;
}
}
