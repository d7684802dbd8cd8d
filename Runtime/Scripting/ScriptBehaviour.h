#pragma once

// The component that carries one instance of a managed script class. It
// turns the engine's lifecycle into calls of the script's message methods:
// Awake, OnEnable, Start (or Main), the per-frame updates, OnDisable,
// OnDestroy, OnGUI, OnRenderObject, OnRenderImage, the engine messages and
// OnDidApplyAnimationProperties. The same class hosts instances of
// scriptable-object classes: those have no game object, never join the
// update managers and get Awake, OnEnable, OnDisable and OnDestroy from
// loading and destruction. State-machine behaviours are driven by the
// animator: the update, message, image-effect and disable paths skip them.
//
// Every script call goes through a scripting invocation with the behaviour's
// instance id as log context; after a call that may destroy the behaviour the
// sequence checks that the managed instance still points back to it (alive).
// Once a registered behaviour has started, its update managers' slots hold a
// direct call of the update method on the instance (the checks of
// CallUpdateMethod hold while it stays registered); any change of instance,
// methods or registration renews them. Main thread only.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourListNode.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/Modules/IMGUIIDList.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/Coroutine.h"

struct ScriptClassCache;
class ScriptAsset;

// The immediate-mode GUI module's per-behaviour state: the control ids of its OnGUI.
struct ObjectGUIState
{
    IDList ids;
};

class ScriptBehaviour : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ScriptBehaviour(MemLabelId label, ObjectCreationMode mode);
    ~ScriptBehaviour() override;

    // Object and component operations --------------------------------------------

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Also renews the managers' direct calls.
    void SetCachedScriptingObject(ScriptingObjectPtr wrapper) override;
    // Calls the script's Reset outside play mode only.
    void ResetWithContext() override;
    bool HasScriptOwnedManagedObject() const override { return true; }
    const char* GetName() const override;
    void SetName(const char* name) override;
    uint32_t GetMessageMask() const override;
    void WillDestroyComponent() override;
    // Stops every coroutine, then leaves the managers.
    void Deactivate(int mode) override;

    void CallUpdate() override { CallUpdateMethod(kUpdateIndex); }
    void CallFixedUpdate() override { CallUpdateMethod(kFixedUpdateIndex); }
    void CallLateUpdate() override { CallUpdateMethod(kLateUpdateIndex); }
    void AddToManager() override;
    void RemoveFromManager() override;
    // Runs OnGUI through the GUI module for the display; false without OnGUI.
    bool DoGUI(int32_t layoutMode, int32_t skinMode, int32_t displayIndex);

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Lifecycle -------------------------------------------------------------------

    enum UpdateIndex : int32_t
    {
        kUpdateIndex = 0,
        kLateUpdateIndex = 1,
        kFixedUpdateIndex = 2,
    };
    void CallUpdateMethod(int index);
    // The RenderManager's call for members of its list.
    void CallOnRenderObject();
    void CallAwake();
    // Main, then Start, once.
    void StartIfNeeded();
    // The delayed call that runs Start once (queued by AddToManager).
    static int32_t DelayedStartCall(Object* behaviour, void* userData);
    // Registers OnRenderImage with the game object's camera.
    void AddImageEffectToCamera();
    static void RenderImageFilter(Object* behaviour, Object* source, Object* destination);
    // The disable notification of scriptable-object hosts; false when the instance did not survive it.
    bool DisableScriptObject();

    // Calls with zero or one argument (checked); an enumerator result starts a
    // coroutine, which is returned while it runs on.
    Coroutine* InvokeMethodOrCoroutineChecked(ScriptingMethodPtr method, ScriptingObjectPtr argument);
    // The method by name (class, then bases) called without arguments; true when found.
    bool CallMethodByName(const char* name);
    // Null without a managed instance.
    ScriptingMethodPtr FindMethod(const char* name) const;
    // The script's method at a table index, or null.
    ScriptingMethodPtr GetMethod(int index) const;

    // Engine messages (the class's generic handler).
    static void HandleEngineMessage(Object* receiver, int messageIndex, MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int messageIndex, MessageData& data);

    // Coroutines -----------------------------------------------------------------------

    // The managed StartCoroutine entries: a managed Coroutine, or null.
    ScriptingObjectPtr StartCoroutineByName(const char* name, ScriptingObjectPtr argument);
    ScriptingObjectPtr StartCoroutineWithEnumerator(ScriptingObjectPtr enumerator);
    // Starts a coroutine from a call's result when the method returns IEnumerator.
    Coroutine* TryStartCoroutine(ScriptingMethodPtr method, ScriptingObjectPtr result);
    void StopCoroutineByName(const char* name);
    void StopCoroutineByEnumerator(ScriptingObjectPtr enumerator);
    void StopCoroutineObject(Coroutine& coroutine);
    void StopAllCoroutines();
    CoroutineListNode& GetCoroutineList() { return m_Coroutines; }

    // Script assignment --------------------------------------------------------------

    int32_t GetScriptInstanceID() const { return m_Script; }
    ScriptAsset* GetScript() const;
    bool CanAssignScript(Object* script) const;
    // Assigns the script and rebuilds the managed instance (existing: bind it instead of creating one).
    void SetScript(int32_t scriptInstanceID, ScriptingObjectPtr existing = nullptr);
    void SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr existing = nullptr);
    void CopyScriptFrom(const ScriptBehaviour& other);
    // A script added by its class alone (no script asset names it) is given to the clone by its class.
    void PrepareCloneFrom(const Object& source) override;
    // script: the assigned script asset, or null.
    void ApplyScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing, ScriptAsset* script);
    void RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existing, ScriptAsset* script);
    void WarnMissingScript() const;
    // SetScript with the script's object already found (null when there is none).
    void AssignScript(int32_t scriptInstanceID, Object* script, ScriptingObjectPtr existing);
    // ResetToDefaults, ResetWithContext and, with awake, AwakeAfterLoad with mode 4.
    static void ResetAndAwake(Object& object, bool awake);
    static ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);

    // Queries --------------------------------------------------------------------------

    ScriptClassCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetScriptClass() const;
    // Names for messages: from the live script, else from the cache's class; never loads the script.
    core::string GetScriptClassName() const;
    core::string GetScriptFullClassName() const;
    // The cache's type; -1 without a cache.
    int32_t GetScriptType() const;
    bool IsScriptableObjectHost() const;
    bool IsStateMachineBehaviour() const;
    int32_t GetExecutionOrder() const;
    ScriptingObjectPtr GetInstance() const;
    // The managed instance still points back to this behaviour.
    bool IsInstanceAlive() const;
    bool DidAwake() const { return m_DidAwake; }
    bool DidStart() const { return m_DidStart; }

    ObjectGUIState& GetGUIState();
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    int32_t GetGUIDisplayMask() const { return m_GUIDisplayMask; }
    BehaviourListNode& GetGUINode() { return m_GUINode; }

    // The audio module's DSP object of the script's filter, created on demand; null without the module.
    void* GetOrCreateAudioFilter();
    void* GetAudioFilter() const;
    // Whether the script has a filter, with or without its DSP object.
    bool HasAudioFilter() const { return m_AudioFilter != nullptr; }

private:
    // The script when it is live; never loads it.
    ScriptAsset* FindLiveScript() const;
    bool HasGameObjectActiveInHierarchy() const;
    bool IsSharedOrNotPersistent() const;
    void UnlinkManagerNodes();
    void RegisterWithManagers();
    // The direct call of the update method at index while CallUpdateMethod would only make that call; else empty.
    BehaviourDirectCall MakeDirectUpdateCall(int index) const;
    void RenewDirectUpdateCalls();
    void SetAudioFilterBypass(bool bypass);
    // Calls the method without arguments; false when the behaviour did not survive the call.
    bool CallMethodChecked(ScriptingMethodPtr method, ScriptingExceptionPtr* exception = nullptr);
    // The table's method when present; false when the behaviour did not survive it.
    bool CallIfPresent(int index);
    // OnDisable, then OnDisableINTERNAL while the behaviour survives.
    bool CallOnDisableMessages();
    void ReleaseScriptCache();
    void AcquireScriptCache(ScriptingClassPtr klass, ScriptAsset* script);
    // The managed instance of a valid script class, whose fields follow the behaviour's.
    bool HasManagedFields() const;

    int32_t m_Script = 0;
    core::string m_Name{kMemString};
    ScriptClassCache* m_ScriptCache = nullptr;
    const dynamic_array<ScriptingMethodPtr>* m_Methods = nullptr;
    CoroutineListNode m_Coroutines;
    BehaviourManagerNode m_UpdateNode{this};
    BehaviourManagerNode m_FixedUpdateNode{this};
    BehaviourManagerNode m_LateUpdateNode{this};
    BehaviourListNode m_GUINode;
    BehaviourListNode m_RenderObjectNode;
    ObjectGUIState* m_GUIState = nullptr;
    int32_t m_GUIDisplayMask = 1;
    bool m_DidAwake = false;
    bool m_DidStart = false;
    bool m_UseGUILayout = true;
    bool m_Destroying = false;
    void* m_AudioFilter = nullptr;
};

// The class's start-up and shutdown (registered with the class): the engine
// message handler, field renames, the animation binding of "m_Enabled", the
// execution order table and the script behaviour calls.
void InitializeScriptBehaviourClass();
void CleanupScriptBehaviourClass();

// The head of the RenderManager's list of behaviours with OnRenderObject.
BehaviourListNode& GetRenderObjectBehaviourList();
