/*
 * Connects a native behaviour to its managed script instance. Loading and activation lead through
 * AwakeAfterLoad or AddToManager to Awake and OnEnable; the managers' lists then drive the
 * per-frame methods, and the first such call, or a queued delayed call, runs Start. Engine
 * messages, rendering, GUI and coroutines have their own entry points but mostly look methods up
 * in the same indexed table. Managed code can destroy the behaviour during a call, so the managed
 * instance is tested afterwards and members are left alone once it is dead.
 */
#include "Runtime/Scripting/ScriptBehaviour.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/IAudio.h"
#include "Runtime/Objects/Modules/IMGUIModule.h"
#include "Runtime/Objects/Modules/IPhysics.h"
#include "Runtime/Objects/Modules/IPhysics2D.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/Backend/ScriptingObjectHandle.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviourCameraService.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

struct ContactPairRecord;

constinit ClassTypeRecord ScriptBehaviour::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<ScriptBehaviour>,
                                                             .className = "ScriptBehaviour",
                                                             .persistentTypeID = 114,
                                                             .size = sizeof(ScriptBehaviour),
                                                             .flagA = true};

namespace
{
// Head of a circular list: both links point to the head itself while the list is empty.
BehaviourListNode s_RenderObjectList{&s_RenderObjectList, &s_RenderObjectList, nullptr};

// Any of the fixed-step, after-Update and early passes.
constexpr int32_t kDelayedStartModes = kDelayedCallFixedStep | kDelayedCallAfterUpdate | kDelayedCallEarlyInFrame;

// Whether the managed instance still points back to its native behaviour.
bool IsAlive(ScriptingObjectPtr instance)
{
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) != nullptr;
}

bool ReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingTypePtr type = ScriptingMethodGetReturnType(method);
    // The declared return type must be exactly the iEnumerator class. A method declared to return
    // a plain object starts no coroutine, even if it hands back an enumerator.
    return manager != nullptr && type != nullptr &&
           ScriptingClassFromType(type) == manager->GetCommonClasses().iEnumerator;
}

ScriptingClassPtr ClassOfType(ScriptingTypePtr type)
{
    return type != nullptr ? ScriptingClassFromType(type) : nullptr;
}

bool DerivesFrom(ScriptingClassPtr klass, ScriptingClassPtr ancestor)
{
    // A class counts as deriving from itself, and null on either side gives false.
    return klass != nullptr && ancestor != nullptr && (klass == ancestor || ScriptingClassIsSubclassOf(klass, ancestor));
}

// The function behind a direct call in a manager node. It works from its arguments alone and tests
// nothing, so MakeDirectUpdateCall must have settled every condition beforehand.
void CallStartedUpdateMethod(void* instance, void* method, int32_t instanceID)
{
    void* noArguments[1] = {nullptr};
    ScriptingInvokeDirect(static_cast<ScriptingMethodPtr>(method), instance, noArguments, instanceID);
}
}

BehaviourListNode& GetRenderObjectBehaviourList()
{
    return s_RenderObjectList;
}

ScriptBehaviour::ScriptBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_GUINode.owner = m_RenderObjectNode.owner = this;
    // The coroutine list starts as a ring of one; the loops below take next == &m_Coroutines to
    // mean empty.
    m_Coroutines.previous = &m_Coroutines;
    m_Coroutines.next = &m_Coroutines;
}

ScriptBehaviour::~ScriptBehaviour()
{
    // Records still linked (held by managed objects) must not point back here.
    while (m_Coroutines.next != &m_Coroutines)
        m_Coroutines.next->Unlink();
    if (m_GUIState != nullptr)
        FENRA_DELETE(m_GUIState, kMemBaseObject);
}

// Queries ------------------------------------------------------------------------------

ScriptingObjectPtr ScriptBehaviour::GetInstance() const
{
    return GetScriptingHandle().GetTarget();
}

bool ScriptBehaviour::IsInstanceAlive() const
{
    return IsAlive(GetInstance());
}

ScriptingMethodPtr ScriptBehaviour::GetMethod(int index) const
{
    // A negative index turns into a huge size_t and so falls outside the table. Like a missing
    // table, it gives null, which callers read as the class having no such method.
    return m_Methods != nullptr && static_cast<size_t>(index) < m_Methods->size() ? (*m_Methods)[index] : nullptr;
}

ScriptingClassPtr ScriptBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t ScriptBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

bool ScriptBehaviour::IsScriptableObjectHost() const
{
    const int32_t type = GetScriptType();
    return type == kScriptTypeScriptableObject || type == kScriptTypeEditorScriptableObject;
}

bool ScriptBehaviour::IsStateMachineBehaviour() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->isStateMachine;
}

// AwakeAfterLoad and DisableScriptObject both gate state-machine behaviours on this test, so a
// change here affects their OnEnable and OnDisable together.
bool ScriptBehaviour::IsSharedOrNotPersistent() const
{
    return (m_ScriptCache != nullptr && m_ScriptCache->sharedBetweenAnimators) || !IsPersistent();
}

int32_t ScriptBehaviour::GetExecutionOrder() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->executionOrder : 0;
}

ScriptAsset* ScriptBehaviour::GetScript() const
{
    Object* object = ResolvePPtr(m_Script);
    return object != nullptr && object->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord) ? static_cast<ScriptAsset*>(object)
                                                                                        : nullptr;
}

// Unlike GetScript, this looks only among objects already alive, so asking for a name does not
// load the script asset.
ScriptAsset* ScriptBehaviour::FindLiveScript() const
{
    Object* object = Object::FindLiveObject(m_Script);
    return object != nullptr && object->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord) ? static_cast<ScriptAsset*>(object)
                                                                                        : nullptr;
}

core::string ScriptBehaviour::GetScriptClassName() const
{
    // The asset's stored name is preferred because it is there even when the class could not be
    // resolved. The class from the cache is the second choice, an empty string the last.
    if (ScriptAsset* script = FindLiveScript())
        return script->GetScriptClassName();
    if (ScriptingClassPtr klass = GetScriptClass())
        return core::string(ScriptingClassGetName(klass));
    return core::string();
}

core::string ScriptBehaviour::GetScriptFullClassName() const
{
    if (ScriptAsset* script = FindLiveScript())
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetScriptClass();
    if (klass == nullptr)
        return core::string();
    const char* namespaceName = ScriptingClassGetNamespace(klass);
    // Without this case a class "Mover" outside any namespace would come out as ".Mover".
    if (namespaceName[0] == '\0')
        return core::string(ScriptingClassGetName(klass));
    return FormatString("%s.%s", namespaceName, ScriptingClassGetName(klass));
}

const char* ScriptBehaviour::GetName() const
{
    GameObject* gameObject = GetGameObjectPtr();
    // A component goes by its game object's name; m_Name serves only behaviours without a game
    // object.
    return gameObject != nullptr ? gameObject->GetName() : m_Name.c_str();
}

void ScriptBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

bool ScriptBehaviour::HasGameObjectActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

// The state is made on first use and belongs to the behaviour, whose destructor deletes it.
ObjectGUIState& ScriptBehaviour::GetGUIState()
{
    if (m_GUIState == nullptr)
        m_GUIState = FENRA_NEW(ObjectGUIState, kMemBaseObject)();
    return *m_GUIState;
}

ScriptingMethodPtr ScriptBehaviour::FindMethod(const char* name) const
{
    // The search goes through the class by name and not through the indexed table, so it also
    // finds methods that have no index. Without an instance there is nothing to call them on.
    if (GetInstance() == nullptr)
        return nullptr;
    return ScriptingClassGetMethodByName(GetScriptClass(), name);
}

// Calls ----------------------------------------------------------------------------------

bool ScriptBehaviour::CallMethodChecked(ScriptingMethodPtr method, ScriptingExceptionPtr* exception)
{
    ScriptingObjectPtr instance = GetInstance();
    ScriptingInvocation invocation(instance, method);
    invocation.logContextInstanceID = GetInstanceID();
    invocation.Invoke(exception);
    // The behaviour may be gone: only the managed instance is read from here on.
    return IsAlive(instance);
}

// A missing method also gives true, so false means just one thing to the caller: the behaviour is
// gone and its members must not be touched.
bool ScriptBehaviour::CallIfPresent(int index)
{
    ScriptingMethodPtr method = GetMethod(index);
    return method == nullptr || CallMethodChecked(method);
}

bool ScriptBehaviour::CallOnDisableMessages()
{
    // The internal counterpart runs after the script's own OnDisable and is skipped if that call
    // destroyed the behaviour.
    return CallIfPresent(kOnDisableMethod) && CallIfPresent(kOnDisableInternalMethod);
}

// Here the result tells whether a method was found; it says nothing about whether the behaviour is
// still alive.
bool ScriptBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
        return false;
    CallMethodChecked(method);
    return true;
}

// Calls the method with at most one argument and starts a coroutine if it returns an enumerator.
// Null covers a refused call, one that threw and one that started no coroutine; callers cannot
// tell these apart.
Coroutine* ScriptBehaviour::InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr argument)
{
    ScriptingObjectPtr instance = GetInstance();
    // Kept in a local because an exception may have to be logged after the call has destroyed the
    // behaviour.
    const int instanceID = GetInstanceID();
    const int parameterCount = ScriptingMethodGetParameterCount(method);
    const char* methodName = ScriptingMethodGetName(method);
    if (parameterCount > 0 && argument == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Failed to call function %s of class %s\n", methodName,
                                               GetScriptClassName().c_str()) +
                                      FormatString("Calling function %s with no parameters but the function requires %d.",
                                                   methodName, parameterCount),
                                  instanceID);
        return nullptr;
    }
    if (parameterCount > 1)
    {
        ErrorStringWithInstanceID(FormatString("Failed to call function %s of class %s\n", methodName,
                                               GetScriptClassName().c_str()) +
                                      FormatString("Calling function %s with 1 parameter but the function requires %d.",
                                                   methodName, parameterCount),
                                  instanceID);
        return nullptr;
    }

    ScriptingInvocation invocation(instance, method);
    // The exception is logged further down with the instance id, so the invocation must not log it
    // as well.
    invocation.logException = false;
    // Converted numbers live here while the call runs.
    double convertedDouble = 0.0;
    float convertedFloat = 0.0f;
    int32_t convertedInt = 0;
    // A method without parameters is called even when an argument was supplied; the argument is
    // dropped.
    bool accepted = parameterCount == 0;
    if (parameterCount == 1)
    {
        ScriptingTypePtr parameterType = ScriptingMethodGetParameterType(method, 0);
        ScriptingClassPtr parameterClass = ClassOfType(parameterType);
        ScriptingClassPtr argumentClass = ScriptingObjectGetClass(argument);
        const int parameterCode = ScriptingTypeGetTypeCode(parameterType);
        const int argumentCode = ScriptingTypeGetTypeCode(ScriptingClassGetType(argumentClass));
        // Only the branches for primitives and value types use this pointer. Objects are passed as
        // the argument itself.
        void* value = ScriptingObjectUnbox(argument);
        constexpr int kBoolean = 0x02, kInt32 = 0x08, kSingle = 0x0C, kDouble = 0x0D, kString = 0x0E,
                      kValueType = 0x11, kClass = 0x12, kObject = 0x1C;
        // With the same primitive type on both sides, the value is passed straight from its box,
        // without a copy.
        if (parameterCode >= kBoolean && parameterCode <= kDouble && argumentCode == parameterCode)
        {
            invocation.AddValuePointer(value);
            accepted = true;
        }
        else if (parameterCode == kDouble && (argumentCode == kSingle || argumentCode == kInt32))
        {
            // Conversions are made only among Int32, Single and Double. A boxed integer 3, for
            // example, reaches a double parameter as 3.0.
            convertedDouble = argumentCode == kSingle ? *static_cast<float*>(value) : *static_cast<int32_t*>(value);
            invocation.AddValuePointer(&convertedDouble);
            accepted = true;
        }
        else if (parameterCode == kSingle && (argumentCode == kDouble || argumentCode == kInt32))
        {
            convertedFloat = argumentCode == kDouble ? static_cast<float>(*static_cast<double*>(value))
                                                     : static_cast<float>(*static_cast<int32_t*>(value));
            invocation.AddValuePointer(&convertedFloat);
            accepted = true;
        }
        else if (parameterCode == kInt32 && (argumentCode == kDouble || argumentCode == kSingle))
        {
            // The cast drops the fraction: 2.9 arrives as 2 and -2.9 as -2.
            convertedInt = argumentCode == kDouble ? static_cast<int32_t>(*static_cast<double*>(value))
                                                   : static_cast<int32_t>(*static_cast<float*>(value));
            invocation.AddValuePointer(&convertedInt);
            accepted = true;
        }
        else if ((parameterCode == kString && argumentCode == kString) || parameterCode == kObject ||
                 (parameterCode == kClass && DerivesFrom(argumentClass, parameterClass)))
        {
            // An object parameter takes any argument, still boxed. A class parameter takes only an
            // argument of that class or of one derived from it.
            invocation.AddObject(argument);
            accepted = true;
        }
        else if (parameterCode == kValueType && argumentClass == parameterClass)
        {
            // A value type has to match exactly, because the method reads the unboxed bytes by its
            // own type's layout.
            invocation.AddValuePointer(value);
            accepted = true;
        }
    }

    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = nullptr;
    if (accepted)
        result = invocation.Invoke(&exception);
    else
    {
        // The managed side finds the method by reflection and converts the argument itself.
        ScriptingInvocation byName(GetCoreScriptingClasses()->setupCoroutineInvokeMember);
        // A 64-bit integer given to an Int32 parameter ends up here, for example: the type codes
        // differ and none of the conversions above covers it.
        byName.logException = false;
        byName.AddObject(instance);
        byName.AddString(methodName);
        byName.AddObject(argument);
        result = byName.Invoke(&exception);
    }
    if (exception != nullptr)
    {
        LogScriptingException(exception, instanceID);
        return nullptr;
    }
    // Starting a coroutine uses this behaviour's members, so the instance must be known to be
    // alive first.
    return result != nullptr && IsAlive(instance) ? TryStartCoroutine(method, result) : nullptr;
}

void ScriptBehaviour::CallAwake()
{
    // Set before any managed code runs, so that a script which is activated again from inside
    // Awake does not get a second Awake.
    m_DidAwake = true;
    if (!CallIfPresent(kInternalAwakeMethod))
        return;
    ScriptingMethodPtr awake = GetMethod(kAwakeMethod);
    if (awake == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    // A script whose Awake throws is switched off, provided it still exists. AddToManager then
    // finds it disabled and leaves out OnEnable.
    if (CallMethodChecked(awake, &exception) && exception != nullptr)
        SetEnabled(false);
}

void ScriptBehaviour::StartIfNeeded()
{
    if (m_DidStart)
        return;
    // Set before Main and Start run, so an update or render call made from inside them does not
    // start the script again. The direct calls are renewed only afterwards, because
    // MakeDirectUpdateCall gives an empty one until the flag is set.
    m_DidStart = true;
    RenewDirectUpdateCalls();
    ScriptingObjectPtr instance = GetInstance();
    // Main runs before Start, and either may be a coroutine. Main can destroy the behaviour, hence
    // the test in between; after Start nothing more is read here, and callers make their own test.
    if (ScriptingMethodPtr main = GetMethod(kMainMethod))
    {
        InvokeMethodOrCoroutineChecked(main, nullptr);
        if (!IsAlive(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kStartMethod))
        InvokeMethodOrCoroutineChecked(start, nullptr);
}

// This queued call and the first update compete to run Start: whichever comes first does it, and
// the other finds m_DidStart set. A null object means there is nothing left to start.
int32_t ScriptBehaviour::DelayedStartCall(Object* behaviour, void*)
{
    if (behaviour != nullptr)
        static_cast<ScriptBehaviour*>(behaviour)->StartIfNeeded();
    return 1;
}

// The checked counterpart of CallStartedUpdateMethod: it can run Start first and tests each
// condition again at every call.
void ScriptBehaviour::CallUpdateMethod(int index)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    StartIfNeeded();
    // Start may have destroyed the behaviour or deactivated its game object, so both are tested
    // after it and not before.
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(index);
    if (method != nullptr && HasGameObjectActiveInHierarchy())
        CallMethodChecked(method);
}

void ScriptBehaviour::CallOnRenderObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Rendering can reach a script before its first update does, so Start has to be ensured here
    // as well.
    StartIfNeeded();
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr method = GetMethod(kOnRenderObjectMethod);
    if (method != nullptr && HasGameObjectActiveInHierarchy())
        CallMethodChecked(method);
}

bool ScriptBehaviour::DoGUI(int32_t layoutMode, int32_t skinMode, int32_t displayIndex)
{
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr onGUI = GetMethod(kOnGUIMethod);
    // A class without OnGUI returns before StartIfNeeded, so a GUI pass does not start scripts
    // that draw nothing.
    if (instance == nullptr || onGUI == nullptr)
        return false;
    StartIfNeeded();
    if (!IsAlive(instance))
        return false;
    IIMGUI* gui = GetIIMGUI();
    // The GUI state is created only when a GUI module is present, because the null test ends the
    // expression before GetGUIState is reached.
    return gui != nullptr && gui->CallOnGUI(displayIndex, GetGUIState().ids, layoutMode, skinMode, onGUI, GetInstanceID());
}

// Lifecycle --------------------------------------------------------------------------------

void ScriptBehaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateMessageMask();
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    const bool stateMachine = IsStateMachineBehaviour();
    const bool active = HasGameObjectActiveInHierarchy();
    if ((mode & 16) != 0 && !stateMachine && active)
    {
        // If the callback destroys the behaviour, not even the base class may run any more.
        if (!CallIfPresent(kOnDidApplyAnimationPropertiesMethod))
            return;
    }
    if (!stateMachine && GetEnabled() && active)
    {
        // The managers' path calls Awake and OnEnable.
        Behaviour::AwakeAfterLoad(mode);
        return;
    }
    if (!m_DidAwake)
    {
        // An enabled component on an active object has already returned above, so this is true
        // only for a disabled one. Together with the next two flags it names those that get Awake
        // without the managers: disabled components on active objects, scriptable objects and
        // certain enabled state-machine behaviours.
        const bool awakeAsComponent = !stateMachine && active;
        const bool scriptableObject = !stateMachine && IsScriptableObjectHost();
        const bool animatorOwned = stateMachine && GetEnabled() && IsSharedOrNotPersistent();
        if (awakeAsComponent || scriptableObject || animatorOwned)
        {
            CallAwake();
            if (!IsAlive(instance))
                return;
        }
        // A component that is merely disabled gets no OnEnable here; it waits until AddToManager
        // runs. Being inside the m_DidAwake test, a later awake of the same behaviour does not
        // repeat the call.
        if ((scriptableObject || animatorOwned) && !CallIfPresent(kOnEnableMethod))
            return;
    }
    Behaviour::AwakeAfterLoad(mode);
}

// Queues Start, links the update nodes, then runs Awake and OnEnable. After each managed call the
// instance and the enabled flag are read again: the script may have destroyed itself or switched
// itself off, and going on would attach an image effect to a camera for it.
void ScriptBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr || IsStateMachineBehaviour())
        return;
    // The queued call gets Start run even for a class that has no update method to trigger it.
    if (GetMethod(kStartMethod) != nullptr || GetMethod(kMainMethod) != nullptr)
    {
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CallDelayed(&DelayedStartCall, GetInstanceID(), nullptr, nullptr, kDelayedStartModes, -10.0f,
                                 0.0f);
    }
    RegisterWithManagers();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!IsAlive(instance) || !GetEnabled())
            return;
    }
    ScriptingMethodPtr onEnable = GetMethod(kOnEnableMethod);
    // Asked again at this point because Awake may have deactivated the game object.
    if (onEnable != nullptr && HasGameObjectActiveInHierarchy())
    {
        if (!CallMethodChecked(onEnable) || !GetEnabled())
            return;
    }
    AddImageEffectToCamera();
    // Lifts the bypass that RemoveFromManager sets. The audio filter itself is kept while the
    // script is disabled and goes only in CleanupBeforeDestroy.
    SetAudioFilterBypass(false);
}

// On a first activation m_DidStart is still false, so the nodes get empty direct calls and
// StartIfNeeded fills them in later. On a later activation they get working ones at once.
void ScriptBehaviour::RegisterWithManagers()
{
    // The execution order is read once per registration, so a changed order takes effect only when
    // the nodes are added again.
    const int queueIndex = GetExecutionOrder();
    if (GetMethod(kUpdateMethod) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, queueIndex, MakeDirectUpdateCall(kUpdateIndex));
    if (GetMethod(kFixedUpdateMethod) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, queueIndex, MakeDirectUpdateCall(kFixedUpdateIndex));
    if (GetMethod(kLateUpdateMethod) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, queueIndex, MakeDirectUpdateCall(kLateUpdateIndex));
    if (GetMethod(kOnRenderObjectMethod) != nullptr)
    {
        // Unlinking first keeps the node from being linked twice. Inserting before the head's next
        // element puts it at the front; in an empty list that element is the head itself, and the
        // same step works.
        m_RenderObjectNode.Unlink();
        m_RenderObjectNode.InsertBefore(*s_RenderObjectList.next);
    }
    if (GetMethod(kOnGUIMethod) != nullptr)
    {
        if (IIMGUI* gui = GetIIMGUI())
        {
            m_GUIDisplayMask = gui->GetGUITargetDisplays(GetScriptClass());
            gui->AddGUIBehaviour(m_GUINode);
        }
        else
            ConsolePrintf("OnGUI function detected on ScriptBehaviour, but not called, because IMGUI module is stripped.\n");
    }
}

// Unlinks every node without asking whether it was linked, so callers need not know which methods
// the class has.
void ScriptBehaviour::UnlinkManagerNodes()
{
    for (BehaviourManagerNode* node : {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode})
        node->Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

BehaviourDirectCall ScriptBehaviour::MakeDirectUpdateCall(int index) const
{
    // Registration already holds CallUpdateMethod's other checks: the game
    // object is active in the hierarchy and the instance alive (both leave
    // the managers first), and the script is no state-machine behaviour.
    ScriptingObjectPtr instance = GetInstance();
    ScriptingMethodPtr method = GetMethod(index);
    // An empty record means that there is no direct call. Until Start has run the update must go
    // through CallUpdateMethod, which is what runs it.
    if (!m_DidStart || method == nullptr || !IsAlive(instance) || IsStateMachineBehaviour())
        return {};
    // The record holds the plain managed pointer, so it has to be renewed whenever the instance
    // changes; SetCachedScriptingObject does that.
    return {&CallStartedUpdateMethod, instance, method, GetInstanceID()};
}

// Covers all three nodes whether linked or not; one whose method the class lacks just gets an
// empty call.
void ScriptBehaviour::RenewDirectUpdateCalls()
{
    m_UpdateNode.SetDirectCall(MakeDirectUpdateCall(kUpdateIndex));
    m_FixedUpdateNode.SetDirectCall(MakeDirectUpdateCall(kFixedUpdateIndex));
    m_LateUpdateNode.SetDirectCall(MakeDirectUpdateCall(kLateUpdateIndex));
}

void ScriptBehaviour::SetCachedScriptingObject(ScriptingObjectPtr wrapper)
{
    // The base class must store the wrapper first, because the renewed direct calls are built from
    // the instance then in force. Without the renewal the nodes would go on using the former
    // managed object.
    Behaviour::SetCachedScriptingObject(wrapper);
    // The managed object's class decides which searches by type find the behaviour.
    if (wrapper != nullptr)
        Object::NoteFindableObjectsChanged();
    RenewDirectUpdateCalls();
}

void ScriptBehaviour::RemoveFromManager()
{
    // The nodes go before OnDisable runs, so the script is off the lists even when OnDisable
    // destroys the behaviour and the function returns early.
    UnlinkManagerNodes();
    ScriptingObjectPtr instance = GetInstance();
    // The image filter is also taken off ahead of the managed call, because the early return after
    // OnDisable would otherwise leave the camera holding a pointer to this behaviour.
    if (instance != nullptr && GetMethod(kOnRenderImageMethod) != nullptr && GetGameObjectPtr() != nullptr)
    {
        ScriptBehaviourCameraService& cameras = ServiceRegistry::Get<ScriptBehaviourCameraService>();
        if (Object* camera = cameras.FindCamera(*GetGameObjectPtr()))
            cameras.RemoveImageFilter(*camera, *this);
    }
    if (IsStateMachineBehaviour() || instance == nullptr)
        return;
    // A script that never had its Awake gets no OnDisable either. If the call reports the
    // behaviour gone, the steps below must not touch it.
    if (m_DidAwake && !CallOnDisableMessages())
        return;
    // A script disabled before its Start has run must not be started by the call still queued. The
    // next AddToManager queues a new one.
    if (GetMethod(kStartMethod) != nullptr || GetMethod(kMainMethod) != nullptr)
    {
        if (DelayedCallManager* delayed = GetDelayedCallManagerPtr())
            delayed->CancelCalls(GetInstanceID(), &DelayedStartCall);
    }
    SetAudioFilterBypass(true);
}

void ScriptBehaviour::WillDestroyComponent()
{
    if (m_Destroying)
    {
        ErrorStringWithInstanceID("DestroyImmediate should not be called on the same game object when destroying a "
                                  "ScriptBehaviour",
                                  GetInstanceID());
        return;
    }
    // Set before any managed code runs: OnDisable or OnDestroy may ask for the same destruction
    // again, and the nested call then ends in the error above and not in a second OnDestroy.
    m_Destroying = true;
    if (GetInstance() == nullptr || !m_DidAwake)
        return;
    // Component scripts get OnDisable from RemoveFromManager; a scriptable object host gets it
    // here, right before OnDestroy.
    if (IsScriptableObjectHost() && !CallOnDisableMessages())
        return;
    CallIfPresent(kOnDestroyMethod);
}

void ScriptBehaviour::Deactivate(int mode)
{
    // Coroutines end when the behaviour is deactivated, not when it is merely disabled:
    // RemoveFromManager leaves them running.
    StopAllCoroutines();
    Behaviour::Deactivate(mode);
}

void ScriptBehaviour::CleanupBeforeDestroy()
{
    // Queued continuations must not reach the freed behaviour.
    StopAllCoroutines();
    UnlinkManagerNodes();
    if (m_AudioFilter != nullptr)
    {
        if (IAudio* audio = GetIAudio())
            audio->DestroyCustomFilter(m_AudioFilter);
        // Cleared even when there is no audio module to destroy the filter, so nothing uses the
        // pointer afterwards.
        m_AudioFilter = nullptr;
    }
    ReleaseScriptCache();
    Behaviour::CleanupBeforeDestroy();
}

void ScriptBehaviour::ResetWithContext()
{
    // Does nothing for a behaviour without an instance or a class without the method, as
    // FindMethod then gives null.
    if (!IsPlayModeActive())
        CallMethodByName("Reset");
}

// Sends OnDisable to the kinds of script that AwakeAfterLoad enables without the managers. A
// component gets no call, and the result then only says whether its instance is alive; having no
// instance counts as success.
bool ScriptBehaviour::DisableScriptObject()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return true;
    const bool stateMachine = IsStateMachineBehaviour();
    if ((IsScriptableObjectHost() && !stateMachine) || (stateMachine && IsSharedOrNotPersistent()))
        return CallOnDisableMessages();
    return IsAlive(instance);
}

// Image effects, audio filters ----------------------------------------------------------------

void ScriptBehaviour::AddImageEffectToCamera()
{
    ScriptingMethodPtr onRenderImage = GetMethod(kOnRenderImageMethod);
    GameObject* gameObject = GetGameObjectPtr();
    if (onRenderImage == nullptr || gameObject == nullptr)
        return;
    ScriptBehaviourCameraService& cameras = ServiceRegistry::Get<ScriptBehaviourCameraService>();
    Object* camera = cameras.FindCamera(*gameObject);
    if (camera == nullptr)
        return;
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    auto has = [onRenderImage](ScriptingClassPtr attribute) {
        // An attribute class that could not be found counts as absent from the method.
        return attribute != nullptr && ScriptingMethodHasAttribute(onRenderImage, attribute);
    };
    // The kind starts as 1 and becomes 0 for the opaque attribute or 2 for the after-scale one.
    // With both present, opaque wins because it is tested first.
    ScriptImageFilter filter{this, &RenderImageFilter, has(core.imageEffectTransformsToLDR), 1};
    if (has(core.imageEffectOpaque))
        filter.kind = 0;
    else if (has(core.imageEffectAfterScale))
        filter.kind = 2;
    cameras.AddImageFilter(*camera, filter);
}

// The camera holds this as a plain function with the behaviour beside it, so it repeats the
// instance and Start checks itself and does not count on the state at registration.
void ScriptBehaviour::RenderImageFilter(Object* behaviour, Object* source, Object* destination)
{
    auto& self = *static_cast<ScriptBehaviour*>(behaviour);
    ScriptingObjectPtr instance = self.GetInstance();
    if (self.IsStateMachineBehaviour() || instance == nullptr)
        return;
    self.StartIfNeeded();
    if (!IsAlive(instance))
        return;
    ScriptingMethodPtr onRenderImage = self.GetMethod(kOnRenderImageMethod);
    if (onRenderImage == nullptr)
        return;
    ScriptingInvocation invocation(instance, onRenderImage);
    invocation.logContextInstanceID = self.GetInstanceID();
    invocation.AddObject(GetOrCreateScriptingObject(source));
    invocation.AddObject(GetOrCreateScriptingObject(destination));
    invocation.Invoke();
}

void* ScriptBehaviour::GetOrCreateAudioFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioFilter == nullptr)
    {
        // The method and the active game object are required only for creating the filter; once it
        // exists, neither is asked for again.
        if (GetMethod(kOnAudioFilterReadMethod) == nullptr || !HasGameObjectActiveInHierarchy())
            return nullptr;
        m_AudioFilter = audio->CreateCustomFilter(*this);
        // m_AudioFilter stays null after a failed creation, so the next call tries again.
        if (m_AudioFilter == nullptr)
            return nullptr;
    }
    return audio->GetOrCreateCustomFilterDSP(m_AudioFilter);
}

// Unlike GetOrCreateAudioFilter, this never creates a filter; null means there is none yet or no
// audio module.
void* ScriptBehaviour::GetAudioFilter() const
{
    IAudio* audio = GetIAudio();
    return audio != nullptr && m_AudioFilter != nullptr ? audio->GetCustomFilterDSP(m_AudioFilter) : nullptr;
}

void ScriptBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = GetIAudio();
    // Scripts without an audio filter pass through unchanged, so activation and removal can call
    // this for every behaviour.
    if (audio != nullptr && m_AudioFilter != nullptr)
        audio->SetDSPBypass(audio->GetCustomFilterDSP(m_AudioFilter), bypass);
}

// Engine messages --------------------------------------------------------------------------

void ScriptBehaviour::HandleEngineMessage(Object* receiver, int messageIndex, MessageData& data)
{
    auto& self = *static_cast<ScriptBehaviour*>(receiver);
    ScriptingObjectPtr instance = self.GetInstance();
    if (self.IsStateMachineBehaviour() || instance == nullptr)
        return;
    // Message indices map onto the method table at a fixed offset: message 5 uses entry
    // kFirstEngineMessageMethod + 5. CanHandleEngineMessage and GetMessageMask use the same sum,
    // and the three must agree.
    ScriptingMethodPtr method = self.GetMethod(kFirstEngineMessageMethod + messageIndex);
    const EngineMessage* message = GetEngineMessageHandler().GetMessageByIndex(messageIndex);
    if (method == nullptr || message == nullptr)
        return;
    // A disabled script still receives messages, except those marked for enabled scripts only.
    if (!self.GetEnabled() && message->HasOption(kMessageOnlyWhileEnabled))
        return;

    ScriptingInvocation invocation(instance, method);
    invocation.logContextInstanceID = self.GetInstanceID();
    const ClassTypeRecord* kind = data.parameterClass;
    // The payload's type record decides how the data is read. Records are compared by address, and
    // any other non-null record falls through to the last branch, which treats the data as an
    // Object pointer.
    if (kind == &PlainType::Int)
        invocation.AddInt(data.GetData<int32_t>());
    else if (kind == &PlainType::Float)
        invocation.AddFloat(data.GetData<float>());
    else if (kind == &PlainType::Bool)
        invocation.AddBool(data.GetData<bool>());
    else if (kind == &PlainType::Collision)
    {
        IPhysics* physics = GetIPhysics();
        // Without the physics module the script is still called, with null in place of the
        // collision.
        invocation.AddObject(physics != nullptr ? physics->CollisionToManaged(data.GetData<void*>()) : nullptr);
    }
    else if (kind == &PlainType::Collision2D)
    {
        IPhysics2D* physics = GetIPhysics2D();
        auto* collision = data.GetData<const ContactPairRecord*>();
        invocation.AddObject(physics != nullptr && collision != nullptr ? physics->CreateCollision2DObject(*collision)
                                                                        : nullptr);
    }
    else if (kind == &PlainType::ScriptObject)
    {
        auto argument = data.GetData<ScriptingObjectPtr>();
        ScriptingClassPtr expected = ClassOfType(ScriptingMethodGetParameterType(method, 0));
        ScriptingClassPtr given = ScriptingObjectGetClass(argument);
        // A null argument passes, and so does any argument when the parameter's class is unknown.
        // Only a definite mismatch is refused, before the method can receive an object of the
        // wrong class.
        if (argument != nullptr && expected != nullptr && !DerivesFrom(given, expected))
        {
            ErrorStringWithInstanceID(FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                                   "match %s.",
                                                   ScriptingMethodGetName(method), ScriptingClassGetName(expected),
                                                   ScriptingClassGetName(given)),
                                      self.GetInstanceID());
            return;
        }
        invocation.AddObject(argument);
    }
    else if (kind != nullptr)
        invocation.AddObject(GetOrCreateScriptingObject(data.GetData<Object*>()));
    // A script may declare fewer parameters than the message carries, such as a collision handler
    // that takes none, so the surplus is removed before the call.
    invocation.TrimArgumentsToParameters();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // A message method can be a coroutine too. The instance is tested before self is used, since
    // the call may have destroyed the behaviour.
    if (result != nullptr && exception == nullptr && IsAlive(instance))
        self.TryStartCoroutine(method, result);
}

// Asks only for an instance and a method. Whether the script is enabled is left to
// HandleEngineMessage.
bool ScriptBehaviour::CanHandleEngineMessage(Object* receiver, int messageIndex, MessageData&)
{
    auto& self = *static_cast<ScriptBehaviour*>(receiver);
    return self.GetInstance() != nullptr && self.GetMethod(kFirstEngineMessageMethod + messageIndex) != nullptr;
}

uint32_t ScriptBehaviour::GetMessageMask() const
{
    const EngineMessageList* messages = GetEngineMessageHandler().GetMessageList();
    if (GetInstance() == nullptr || messages == nullptr)
        return 0;
    uint32_t mask = 0;
    for (const EngineMessage* message : *messages)
    {
        const int index = message->messageIndex;
        // Bit n stands for message n, so methods for messages 0 and 3 give 1 | 8 = 9. The index
        // must stay below 32, as a wider shift of a 32-bit value is undefined.
        if (message->HasOption(kMessageForScripts) && message->HasOption(kMessageInMessageMask) && index >= 0 &&
            index < 32 && GetMethod(kFirstEngineMessageMethod + index) != nullptr)
            mask |= 1u << index;
    }
    return mask;
}

// Coroutines ---------------------------------------------------------------------------------

namespace
{
// Queued continuations carry their Coroutine as user data; the tests below are called with it to
// pick which ones to cancel.
Coroutine& RecordOf(void* userData)
{
    return *static_cast<Coroutine*>(userData);
}

int32_t HasMethodNamed(void* userData, void* name)
{
    ScriptingMethodPtr method = RecordOf(userData).method;
    // A coroutine started from an enumerator has no method, so it never matches a name.
    return method != nullptr && std::strcmp(ScriptingMethodGetName(method), static_cast<const char*>(name)) == 0;
}

int32_t RunsEnumerator(void* userData, void* enumerator)
{
    Coroutine& coroutine = RecordOf(userData);
    auto is = [enumerator](Coroutine* record) {
        return record != nullptr && record->enumerator.GetTarget() == static_cast<ScriptingObjectPtr>(enumerator);
    };
    // A nested record also matches through the coroutine that waits for it, so stopping the outer
    // enumerator cancels the continuation of the inner one as well.
    return is(&coroutine) || (coroutine.nested && is(coroutine.waiter));
}

int32_t IsRecordOrItsNested(void* userData, void* record)
{
    Coroutine& coroutine = RecordOf(userData);
    return &coroutine == record || (coroutine.nested && coroutine.waiter == record);
}

void CancelContinuations(int instanceID, DelayedCallManager::CompareCallback compare, void* compareData)
{
    if (DelayedCallManager* manager = GetDelayedCallManagerPtr())
        manager->CancelCalls(instanceID, &CoroutineContinue, compare, compareData);
}
}

// The caller must have made sure that the result is not null and the instance is alive. Whatever
// the method returns, only its declared type decides whether a coroutine starts.
Coroutine* ScriptBehaviour::TryStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr result)
{
    if (!ReturnsEnumerator(method))
        return nullptr;
    Coroutine* coroutine = nullptr;
    CoroutineStart(*this, result, method, &coroutine);
    return coroutine;
}

ScriptingObjectPtr ScriptBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    // Deactivate stops all coroutines, so none may be started while the game object is inactive.
    if (!HasGameObjectActiveInHierarchy())
    {
        ErrorStringWithInstanceID(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is "
                                               "inactive!",
                                               name, GetName()),
                                  GetInstanceID());
        return nullptr;
    }
    ScriptingMethodPtr method = FindMethod(name);
    if (method == nullptr)
    {
        ErrorStringWithInstanceID(FormatString("Coroutine '%s' couldn't be started!", name), GetInstanceID());
        return nullptr;
    }
    return CoroutineWrapManaged(InvokeMethodOrCoroutineChecked(method, argument));
}

ScriptingObjectPtr ScriptBehaviour::StartCoroutineWithEnumerator(ScriptingObjectPtr enumerator)
{
    if (!HasGameObjectActiveInHierarchy())
    {
        ErrorStringWithInstanceID(FormatString("Coroutine couldn't be started because the the game object '%s' is "
                                               "inactive!",
                                               GetName()),
                                  GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = nullptr;
    // No method is known here, so this coroutine can be stopped by its enumerator or its record
    // but not by name.
    CoroutineStart(*this, enumerator, nullptr, &coroutine);
    return CoroutineWrapManaged(coroutine);
}

void ScriptBehaviour::StopCoroutineByName(const char* name)
{
    // Cancels the queued continuations of all coroutines with this name, then stops the first such
    // record in the list.
    CancelContinuations(GetInstanceID(), &HasMethodNamed, const_cast<char*>(name));
    for (CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        auto& coroutine = static_cast<Coroutine&>(*node);
        if (HasMethodNamed(&coroutine, const_cast<char*>(name)))
        {
            CoroutineStop(coroutine);
            // Returning at once matters: after the stop the node may be off the list, and its next
            // link must not be followed.
            return;
        }
    }
}

void ScriptBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    CancelContinuations(GetInstanceID(), &RunsEnumerator, enumerator);
    for (CoroutineListNode* node = m_Coroutines.next; node != &m_Coroutines; node = node->next)
    {
        auto& coroutine = static_cast<Coroutine&>(*node);
        // Only the record's own enumerator counts here, whereas the cancelling above also looks at
        // the waiting coroutine.
        if (coroutine.enumerator.GetTarget() == enumerator)
        {
            CoroutineStop(coroutine);
            return;
        }
    }
}

void ScriptBehaviour::StopCoroutineObject(Coroutine& coroutine)
{
    // The continuations go first, so that no queued call still refers to the record when it is
    // stopped.
    CancelContinuations(GetInstanceID(), &IsRecordOrItsNested, &coroutine);
    CoroutineStop(coroutine);
}

void ScriptBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.next == &m_Coroutines)
        return;
    // A null comparison puts no condition on the continuations, so all those queued for this
    // behaviour are cancelled.
    CancelContinuations(GetInstanceID(), nullptr, nullptr);
    // Starts again from the head each time, because stopping one coroutine may take others off the
    // list too. The loop ends only because CoroutineStop removes the record it is given.
    while (m_Coroutines.next != &m_Coroutines)
        CoroutineStop(static_cast<Coroutine&>(*m_Coroutines.next));
}
