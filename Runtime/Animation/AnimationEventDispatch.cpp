/*
 * Delivers an animation event by calling the method it names on the script behaviours of the
 * component's game object. DispatchAnimationEvent walks the components, stamps the sender details
 * into the event, lets AddArgument turn the event into the one argument the method takes, and
 * invokes it. A method that takes the whole event gets a managed copy, built field by field from
 * the same stamped record. The stamp must therefore come before the argument is made, and it is
 * wiped after each behaviour.
 */
#include "Runtime/Animation/AnimationEventDispatch.h"

#include <cstring>

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/AnimatorStateInfo.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The managed class of an engine object as a script sees it.
ScriptingClassPtr ManagedClassOf(Object& object)
{
    // A script behaviour knows its class directly; other objects are asked through their managed
    // wrapper, which is created here if needed. The result is null when there is no wrapper.
    if (object.IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
        return static_cast<ScriptBehaviour&>(object).GetScriptClass();
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(&object);
    return wrapper != nullptr ? ScriptingObjectGetClass(wrapper) : nullptr;
}

ScriptingClassPtr ManagedEventClass()
{
    return GetAnimationScriptingClasses()->animationEvent;
}

// Copies the raw bytes of value to the field's offset inside the managed object. T must have
// exactly the size and layout of the managed field, since only the name is looked up. A name the
// class does not have is skipped silently.
template<typename T>
void SetField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name, const T& value)
{
    if (ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, name))
        std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

// Adds the argument the method's one parameter asks for; false when none fits.
bool AddArgument(ScriptingInvocation& invocation, ScriptingClassPtr parameter, const AnimationEvent& event)
{
    const CommonScriptingClasses& common = GetScriptingManager().GetCommonClasses();
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ScriptingClassPtr engineObject = core != nullptr ? core->object : nullptr;
    if (parameter == nullptr)
        return false;
    // The built-in types and the event class are matched exactly; enums and engine objects cover
    // many classes, so they are tested by kind afterwards. An enum parameter shares intParameter
    // with int: an event with intParameter 2 passes the enum value 2.
    if (parameter == common.single)
        invocation.AddFloat(event.floatParameter);
    else if (parameter == common.int32)
        invocation.AddInt(event.intParameter);
    else if (parameter == common.string)
        invocation.AddString(event.stringParameter.c_str());
    else if (parameter == ManagedEventClass())
        invocation.AddObject(CreateManagedAnimationEvent(event));
    else if (ScriptingClassIsEnum(parameter))
        invocation.AddEnum(event.intParameter);
    else if (engineObject != nullptr && ScriptingClassIsSubclassOf(parameter, engineObject))
    {
        // An empty or unresolvable reference still counts as a fit and the method is called with
        // null. A live object whose class does not match the parameter is refused instead, so the
        // method never receives an object of the wrong type.
        Object* referenced = event.objectReferenceParameter.Resolve();
        if (referenced == nullptr)
        {
            invocation.AddObject(nullptr);
            return true;
        }
        ScriptingClassPtr referencedClass = ManagedClassOf(*referenced);
        if (referencedClass == nullptr || !ScriptingClassIsSubclassOf(referencedClass, parameter))
            return false;
        invocation.AddObject(GetOrCreateScriptingObject(referenced));
    }
    else
        return false;
    return true;
}
}

ScriptingObjectPtr CreateManagedAnimationEvent(const AnimationEvent& event)
{
    // Returns null when the class is not available or the object cannot be created; AddArgument
    // then passes that null on and the method is still called.
    ScriptingClassPtr klass = ManagedEventClass();
    ScriptingObjectPtr managed = klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    SetField(managed, klass, "m_Time", event.time);
    SetField(managed, klass, "m_FunctionName", ScriptingStringNew(event.functionName.c_str()));
    SetField(managed, klass, "m_StringParameter", ScriptingStringNew(event.stringParameter.c_str()));
    SetField(managed, klass, "m_ObjectReferenceParameter", GetOrCreateScriptingObject(event.objectReferenceParameter.Resolve()));
    SetField(managed, klass, "m_FloatParameter", event.floatParameter);
    SetField(managed, klass, "m_IntParameter", event.intParameter);
    SetField(managed, klass, "m_MessageOptions", event.messageOptions);
    // The source is 1 for a legacy state, 2 for an animator clip and 0 for neither. The state is
    // tested first, so an event carrying both gives 1.
    const int32_t source = event.stateSender != nullptr ? 1 : (event.animatorClipInfo != nullptr ? 2 : 0);
    SetField(managed, klass, "m_Source", source);
    SetField(managed, klass, "m_StateSender",
             event.stateSender != nullptr ? event.stateSender->GetOrCreateManagedWrapper() : ScriptingObjectPtr(nullptr));
    // These structs are copied by value into the managed object, so a missing record is replaced
    // by a default one rather than by null.
    SetField(managed, klass, "m_AnimatorStateInfo",
             event.animatorStateInfo != nullptr ? *event.animatorStateInfo : AnimatorStateInfo());
    SetField(managed, klass, "m_AnimatorClipInfo",
             event.animatorClipInfo != nullptr ? *event.animatorClipInfo : AnimatorClipInfo());
    return managed;
}

bool DispatchAnimationEvent(const AnimationEvent& event, Object& component, AnimationState* state,
                            const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    // An object that is not a component, has no game object, or sits on an inactive one receives
    // nothing, and false is returned.
    auto* owner = dynamic_cast<Component*>(&component);
    GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // The sender fields are written into the caller's own event despite the const reference,
    // because CreateManagedAnimationEvent reads them from there.
    auto& record = const_cast<AnimationEvent&>(event);
    // The count is read again on each pass because an invoked script may add or remove components.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* candidate = gameObject->GetComponentAtIndex(i);
        if (candidate == nullptr || !candidate->IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord))
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(candidate);
        ScriptingObjectPtr instance = behaviour->GetInstance();
        ScriptingMethodPtr method = behaviour->FindMethod(event.functionName.c_str());
        // Behaviours without the method, or without a managed instance to call it on, are passed
        // over without a message.
        if (method == nullptr || instance == nullptr)
            continue;
        record.stateSender = state;
        record.animatorStateInfo = stateInfo;
        record.animatorClipInfo = clipInfo;
        ScriptingInvocation invocation(instance, method);
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        const int parameters = ScriptingMethodGetParameterCount(method);
        // Without parameters no argument is made. With two or more, both alternatives are false
        // and AddArgument is not even called, so the error below is logged.
        const bool fits =
            parameters == 0 ||
            (parameters == 1 &&
             AddArgument(invocation, ScriptingClassFromType(ScriptingMethodGetParameterType(method, 0)), event));
        if (!fits)
        {
            ErrorStringWithInstanceID(
                FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                             "parameters and the parameter can only be: string, float, int, enum, Object and "
                             "AnimationEvent.",
                             ScriptingMethodGetName(method), behaviour->GetScriptClassName().c_str()),
                behaviour->GetInstanceID());
        }
        else
        {
            // Immediate destruction is restricted during the call, as behaviour and gameObject are
            // still used after it. Putting back the previous flags, not zero, keeps an outer
            // restriction alive when dispatches nest.
            const int previous = SetRestrictedCallFlags(kRestrictImmediateDestruction);
            ScriptingObjectPtr result = invocation.Invoke();
            SetRestrictedCallFlags(previous);
            // A returned object is offered as a coroutine, so an event method may be one.
            if (result != nullptr)
                behaviour->TryStartCoroutine(method, result);
        }
        // The pointers belong to the caller of this dispatch and must not stay behind in an event
        // that outlives it.
        record.stateSender = nullptr;
        record.animatorStateInfo = nullptr;
        record.animatorClipInfo = nullptr;
    }
    // True means the game object was active and its components were visited, not that a method was
    // found or called.
    return true;
}

void InstallAnimationEventDispatch()
{
    SetAnimationEventDispatch(&DispatchAnimationEvent);
}
