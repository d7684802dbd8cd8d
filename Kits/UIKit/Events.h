#pragma once

// FenraUI.EventCallback and EventCallbacks: the kit's callback lists. A
// callback names a behaviour and one of its parameterless methods (what a
// scene stores), or holds an action that code added; executing a list calls
// each live callback in order. A one-shot callback leaves the list when it ran.

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraUI
{
class EventCallback : public orrery::Object
{
public:
    FenraEngine::ScriptBehaviour* target;
    orrery::String* methodName;
    bool oneShot;
    // Set by code (Add); not stored with the scene.
    FenraEngine::Events::FenraAction<>* m_Action;

    // Calls the method or the action; false when the target is gone, disabled or has no such method.
    bool Execute();
};

using EventCallbackList = orrery::List<EventCallback*>;

class EventCallbacks : public orrery::Object
{
public:
    // Runs the callbacks in order; a null list runs nothing.
    static void Execute(EventCallbackList* list);
    // Runs them with `current` naming the sender (a control's "current" static) for their length.
    template<class T>
    static void ExecuteAs(T*& current, T* sender, EventCallbackList* list)
    {
        T* previous = current;
        current = sender;
        Execute(list);
        current = previous;
    }
    // Appends a callback that calls the action (a list made when null); the list.
    static EventCallbackList* Add(EventCallbackList* list, FenraEngine::Events::FenraAction<>* action);
    // Appends a callback of the behaviour's method (a list made when null); the list.
    static EventCallbackList* AddMethod(EventCallbackList* list, FenraEngine::ScriptBehaviour* target, orrery::String* methodName);
    // Takes out every callback of the behaviour's method.
    static void Remove(EventCallbackList* list, FenraEngine::ScriptBehaviour* target, orrery::String* methodName);
    static bool IsValid(EventCallbackList* list);
};
}
