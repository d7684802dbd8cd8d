// How a script behaviour obtains its script and managed instance, its
// serialized form with the managed fields of the script, the animation
// binding of its enabled flag and the class's registration.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/ScriptBehaviourService.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/AfterLoadQueue.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Utilities/StringFormat.h"

// Script assignment ----------------------------------------------------------------------

bool ScriptBehaviour::CanAssignScript(Object* object) const
{
    // Null and objects that are not scripts pass, since they have no script type to compare;
    // AssignScript then keeps the ID but takes no class from them.
    if (object == nullptr || !object->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord))
        return true;
    const int32_t type = static_cast<ScriptAsset*>(object)->GetScriptType();
    // With neither a game object nor a script the object can still become either kind of host, so
    // any script type passes.
    if (GetGameObjectPtr() == nullptr && m_Script == 0)
        return true;
    // Each host refuses just the other kind. Abstract, generic or missing classes pass here and
    // are reported by RebuildScriptInstance once the cache has classified them.
    if (IsScriptableObjectHost())
        return type != kScriptTypeBehaviour;
    return type != kScriptTypeScriptableObject && type != kScriptTypeEditorScriptableObject;
}

void ScriptBehaviour::SetScript(int32_t scriptInstanceID, ScriptingObjectPtr existing)
{
    // The lookup is skipped for an unchanged ID, because AssignScript returns before it looks at
    // the object.
    AssignScript(scriptInstanceID, scriptInstanceID == m_Script ? nullptr : ResolvePPtr(scriptInstanceID), existing);
}

void ScriptBehaviour::AssignScript(int32_t scriptInstanceID, Object* script, ScriptingObjectPtr existing)
{
    // Assigning the current ID again rebuilds nothing: the managed instance and its field values
    // stay, and at most a warning is logged.
    if (scriptInstanceID == m_Script)
    {
        WarnMissingScript();
        return;
    }
    const bool assignable = CanAssignScript(script);
    // A refused script clears the reference. An accepted ID whose object is null is kept, so the
    // reference survives although no class can be applied now.
    m_Script = assignable ? scriptInstanceID : 0;
    ScriptAsset* asset = assignable && script != nullptr && script->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord)
                             ? static_cast<ScriptAsset*>(script)
                             : nullptr;
    // A null class is passed on as well: it takes down the old instance and leaves the behaviour
    // without a cache.
    ApplyScriptClass(asset != nullptr ? asset->GetScriptClass() : nullptr, existing, asset);
}

void ScriptBehaviour::ApplyScriptClass(ScriptingClassPtr klass, ScriptingObjectPtr existing, ScriptAsset* script)
{
    const bool wasAdded = IsAddedToManager();
    if (wasAdded)
    {
        // The old instance is fetched before RemoveFromManager and checked after it. If its native
        // pointer is then null, the tie to this object was cut during the removal, so the method
        // returns without touching another member.
        ScriptingObjectPtr old = GetInstance();
        RemoveFromManager();
        if (old != nullptr && ScriptingObjectGetCachedPtr(old) == nullptr)
            return;
    }
    // The rebuild happens between removal and re-adding, so the manager does not hold the
    // behaviour while its method table is swapped.
    RebuildScriptInstance(klass, existing, script);
    if (wasAdded)
        AddToManager();
}

void ScriptBehaviour::ReleaseScriptCache()
{
    // m_Methods points into the cache, and Release may free that cache, so the pointer is cleared
    // first.
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    m_ScriptCache = nullptr;
    // Runs after both pointers are null, so the calls are renewed from the state without a script.
    RenewDirectUpdateCalls();
}

void ScriptBehaviour::AcquireScriptCache(ScriptingClassPtr klass, ScriptAsset* script)
{
    // A cache already held is kept. Acquiring again would take a second reference that
    // ReleaseScriptCache, which gives back one, would not balance.
    if (m_ScriptCache != nullptr)
        return;
    if (script != nullptr)
    {
        // A script read in the same load may not have resolved its class yet.
        if (script->GetScriptCache() == nullptr)
            script->ResolveClass();
        // The script's own class and execution order are used here, not klass, and messages logged
        // while building the cache name the script asset as their owner.
        m_ScriptCache = AcquireScriptClassCache(script->GetScriptClass(), script, script->GetExecutionOrder());
    }
    else if (klass != nullptr)
        m_ScriptCache = AcquireScriptClassCache(klass, this, 0);
}

void ScriptBehaviour::RebuildScriptInstance(ScriptingClassPtr klass, ScriptingObjectPtr existing, ScriptAsset* script)
{
    // The old managed instance is let go before the cache that describes its class is released.
    if (GetInstance() != nullptr)
        SetCachedScriptingObject(nullptr);
    ReleaseScriptCache();
    AcquireScriptCache(klass, script);
    if (m_ScriptCache == nullptr)
        return;
    // The cache exists even for an unusable class. It then carries only the type that says why,
    // and m_Methods stays null.
    const int32_t type = m_ScriptCache->scriptType;
    // The given script names the class: inside a load it is not live yet, and looking it up would load it again.
    const auto className = [&] { return script != nullptr ? script->GetScriptFullClassName() : GetScriptFullClassName(); };
    // The warning is limited to play mode, while the return below applies in any mode.
    if (IsPlayModeActive() && !IsValidScriptType(type))
        WarningStringWithInstanceID(ScriptClassCache::GetErrorMessage(type, className().c_str()), GetInstanceID());
    if (!IsValidScriptType(type))
        return;
    // Set only for valid types, because a cache of an invalid type has an empty method table.
    m_Methods = &m_ScriptCache->methods;
    if (existing != nullptr)
    {
        // A managed object that already exists is tied to this behaviour as it is; no constructor
        // runs here.
        BindScriptingObjectToNative(existing, *this);
        return;
    }
    ScriptingExceptionPtr exception = nullptr;
    // The result is not stored here, only tested for null. Later code reaches the instance through
    // GetInstance().
    ScriptingObjectPtr created = ScriptingObjectNewForNativeAndConstruct(m_ScriptCache->klass, *this, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, GetInstanceID());
    if (created == nullptr && IsPlayModeActive())
        WarningStringWithInstanceID(FormatString("The script behaviour '%s' could not be instantiated!",
                                                 className().c_str()),
                                    GetInstanceID());
}

void ScriptBehaviour::WarnMissingScript() const
{
    // Silent outside play mode, and also when a class is present, since AssignScript calls this
    // for each repeated assignment of the same ID.
    if (!IsPlayModeActive() || (m_ScriptCache != nullptr && m_ScriptCache->klass != nullptr))
        return;
    GameObject* gameObject = GetGameObjectPtr();
    WarningStringWithInstanceID(FormatString("The referenced script on this Behaviour (Game Object '%s') is missing!",
                                             gameObject != nullptr ? gameObject->GetName() : "<null>"),
                                GetInstanceID());
}

void ScriptBehaviour::SetScriptFromClass(ScriptingClassPtr klass, ScriptingObjectPtr existing)
{
    // Without a class the present script and instance are left alone.
    if (klass == nullptr)
    {
        WarnMissingScript();
        return;
    }
    // A script asset for the class is preferred, because its ID in m_Script is what gets
    // serialized. The checks below go from no class, to abstract, to any other invalid type, so
    // the most specific message is logged.
    ScriptAsset* script = FindScriptByClass(klass);
    if (script != nullptr)
    {
        const int32_t type = script->GetScriptType();
        const char* name = ScriptingClassGetName(klass);
        if (script->GetScriptClass() == nullptr)
            ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                     name));
        else if (type == kScriptTypeClassIsAbstract)
            ErrorString(FormatString("Can not create instance of abstract class '%s'.", name));
        else if (!IsValidScriptType(type))
            ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                     "ScriptableObject.",
                                     name));
        else
        {
            SetScript(script->GetInstanceID(), existing);
            return;
        }
    }
    // Reached when no asset has this class, and also after one of the errors above. m_Script does
    // not change. If GetScript() returns an asset, AcquireScriptCache takes that asset's class;
    // otherwise klass is used with execution order 0.
    ApplyScriptClass(klass, existing, GetScript());
}

void ScriptBehaviour::PrepareCloneFrom(const Object& source)
{
    // The cast is unchecked, so source must be a script behaviour. A class that came without an
    // asset is not carried by m_Script; unless it is set here first, the clone would have no
    // instance to receive the managed fields.
    const auto& original = static_cast<const ScriptBehaviour&>(source);
    if (original.GetScript() == nullptr && original.GetScriptClass() != nullptr && GetScriptClass() == nullptr)
        SetScriptFromClass(original.GetScriptClass(), nullptr);
}

void ScriptBehaviour::CopyScriptFrom(const ScriptBehaviour& other)
{
    // Goes through the asset when there is one, so that m_Script is set too; otherwise just the
    // class is taken over. A new instance is built, and field values are not copied here.
    if (ScriptAsset* script = other.GetScript())
        SetScript(script->GetInstanceID());
    else
        SetScriptFromClass(other.GetScriptClass(), nullptr);
}

void ScriptBehaviour::ResetAndAwake(Object& object, bool awake)
{
    // Defaults are restored before the reset that uses the context, and awakening comes last so
    // that it sees the reset values.
    object.ResetToDefaults();
    object.ResetWithContext();
    if (awake)
        object.AwakeAfterLoad(kAwakeAfterScriptCreation);
}

ScriptingArrayPtr ScriptBehaviour::GetRequiredComponents(ScriptingClassPtr klass)
{
    return ManagedAttributeManager::GetRequiredComponents(klass);
}

// Serialized form ----------------------------------------------------------------------------

template<typename TransferFunction>
void ScriptBehaviour::TransferFields(TransferFunction& transfer)
{
    // A local reference is transferred instead of m_Script itself, so a read cannot change the ID
    // without the instance being rebuilt: AssignScript must still see the old ID to notice the
    // difference.
    PPtr<ScriptAsset> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // On the loading thread the script asset is found or produced by the load itself: a plain lookup there
        // would load it a second, recursive time.
        const int32_t id = script.GetInstanceID();
        // The script has to be assigned before the managed fields are read, because its class
        // decides which fields follow and its instance receives them.
        AssignScript(id, FindObjectForReferenceRead(id, (transfer.GetFlags() & kTransferPersistentManagerLoad) != 0),
                     nullptr);
    }
    else if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Remapping writes back only a changed ID. Calling SetScript with the same one would do
        // nothing but possibly warn of a missing script.
        if (transfer.IsWritingBack() && script.GetInstanceID() != m_Script)
            SetScript(script.GetInstanceID());
    }
}

bool ScriptBehaviour::HasManagedFields() const
{
    // All three conditions are needed: the transfers below pass the instance, and take the class
    // from the cache, without further checks.
    return GetInstance() != nullptr && m_ScriptCache != nullptr && IsValidScriptType(m_ScriptCache->scriptType);
}

void ScriptBehaviour::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    // Base data, then the script reference and name, then the managed fields. The other transfers
    // keep this order, since a reader must consume the data as it was written.
    Behaviour::TransferStreamWrite(transfer);
    TransferFields(transfer);
    if (HasManagedFields())
        TransferManagedObjectStreamWrite(transfer, GetInstance(), m_ScriptCache->klass, m_ScriptCache);
}

void ScriptBehaviour::TransferStreamRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferStreamRead(transfer);
    TransferFields(transfer);
    // Asked only after TransferFields, which may just have created the instance or taken it away.
    if (HasManagedFields())
        TransferManagedObjectStreamRead(transfer, GetInstance(), m_ScriptCache->klass, m_ScriptCache);
}

void ScriptBehaviour::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    Behaviour::TransferPPtrRemap(transfer);
    TransferFields(transfer);
    if (HasManagedFields())
        TransferManagedObjectRemap(transfer, GetInstance(), m_ScriptCache->klass, m_ScriptCache);
}

void ScriptBehaviour::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
    if (HasManagedFields())
        TransferManagedObjectTypeTree(transfer, GetInstance(), m_ScriptCache->klass, m_ScriptCache);
}

void ScriptBehaviour::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
    if (!HasManagedFields())
        return;
    // Renames registered for the script class apply to its fields.
    transfer.SetCurrentTypeName(ScriptingClassGetName(m_ScriptCache->klass));
    TransferManagedObjectConvertingRead(transfer, GetInstance(), m_ScriptCache->klass, m_ScriptCache);
}

// Animation of the enabled flag -----------------------------------------------------------

namespace
{
// Registration and removal of the binding must use the same value.
constexpr int kScriptBehaviourBindingType = 24;

// Lets animation curves drive one property, the enabled flag, as a float. It keeps no state: the
// behaviour is found through the bound curve's target.
class ScriptBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        return static_cast<Behaviour*>(bound.target)->GetEnabled() ? 1.0f : 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        // Values within 0.001 of zero count as off, so rounding noise in a curve does not enable
        // the behaviour: 0.0005 disables it, while 1 and -0.5 enable it.
        static_cast<Behaviour*>(bound.target)->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetObjectReferenceValue(const BoundCurve&, int) const override {}
    int GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                         GenericBinding& outBinding) const override
    {
        // One property can be bound, so the attribute needs no hash of the name to tell properties
        // apart. It is set even when the name is refused, so callers must go by the return value.
        outBinding.attribute = 0;
        return attributeName == "m_Enabled" && !isObjectReferenceCurve;
    }
    const ClassTypeRecord* BindValue(Object& target, const GenericBinding&, BoundCurve& outBound) const override
    {
        // The target is kept as a plain pointer, so the bound curve must not be used after the
        // object is gone. The type is reported as bool although values travel as floats.
        outBound.target = &target;
        return &PlainType::Bool;
    }
    core::string SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return core::string(); }
    core::string CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return core::string(); }
};

ScriptBehaviourPropertyBinding* s_PropertyBinding = nullptr;
}

// What other layers ask of script behaviours ------------------------------------------------

namespace
{
ScriptBehaviour& AsBehaviour(Object& object)
{
    // Unchecked: callers must pass an object that is a ScriptBehaviour.
    return static_cast<ScriptBehaviour&>(object);
}

int32_t ExecutionOrderOfBehaviour(const Object& object)
{
    // Objects of other classes get 0, the neutral order, so the function can be asked about any
    // object.
    return object.IsDerivedFrom(ScriptBehaviour::s_ClassTypeRecord)
               ? static_cast<const ScriptBehaviour&>(object).GetExecutionOrder()
               : 0;
}

// Forwards calls from layers that know only Object to the behaviour itself. It adds no state, so
// one constant-initialized instance serves everyone.
class ScriptBehaviours final : public ScriptBehaviourService
{
public:
    constexpr ScriptBehaviours() : ScriptBehaviourService(ScriptBehaviour::s_ClassTypeRecord) {}

    Object* Create() override
    {
        return Object::ProduceObject(ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::s_ClassTypeRecord, 0,
                                     kMemBaseObject, kCreateObjectDefault);
    }

    ScriptingClassPtr GetScriptClass(Object& behaviour) override { return AsBehaviour(behaviour).GetScriptClass(); }
    int GetScriptType(Object& behaviour) override { return AsBehaviour(behaviour).GetScriptType(); }
    bool IsScriptableObjectHost(Object& behaviour) override { return AsBehaviour(behaviour).IsScriptableObjectHost(); }
    bool DisableScriptObject(Object& behaviour) override { return AsBehaviour(behaviour).DisableScriptObject(); }

    void SetScriptFromClass(Object& behaviour, ScriptingClassPtr klass, ScriptingObjectPtr existing) override
    {
        AsBehaviour(behaviour).SetScriptFromClass(klass, existing);
    }

    void ResetAndAwake(Object& behaviour, bool awake) override { ScriptBehaviour::ResetAndAwake(behaviour, awake); }

    ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name) override
    {
        // The leading :: is needed; without it the name would find this member and call itself
        // without end.
        return ::FindScriptMethodCached(klass, name);
    }

    void InvokeMethodOrCoroutineChecked(Object& behaviour, ScriptingMethodPtr method,
                                        ScriptingObjectPtr argument) override
    {
        AsBehaviour(behaviour).InvokeMethodOrCoroutineChecked(method, argument);
    }

    bool CallMethodByName(Object& behaviour, const char* name) override
    {
        return AsBehaviour(behaviour).CallMethodByName(name);
    }

    void AssignScriptOfLoad(Object& behaviour, int32_t scriptInstanceID, Object& script) override
    {
        if (!script.IsDerivedFrom(ScriptAsset::s_ClassTypeRecord))
            return;
        auto& asset = static_cast<ScriptAsset&>(script);
        // Resolves the class on demand, as a script from the same load may not have done so yet.
        // If there is still no class, the behaviour is left unchanged.
        if (asset.GetScriptCache() == nullptr)
            asset.ResolveClass();
        // Calls AssignScript directly with the object in hand, which avoids the lookup by ID that
        // SetScript would make.
        if (asset.GetScriptClass() != nullptr)
            AsBehaviour(behaviour).AssignScript(scriptInstanceID, &script, nullptr);
    }
};

constinit ScriptBehaviours s_ScriptBehaviours;
}

// Class registration ----------------------------------------------------------------------

void InitializeScriptBehaviourClass()
{
    GetEngineMessageHandler().SetGenericHandler(ScriptBehaviour::s_ClassTypeRecord, &ScriptBehaviour::HandleEngineMessage,
                                                &ScriptBehaviour::CanHandleEngineMessage);
    RegisterFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterFieldRename("ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    // Without an animation module no binding is made and s_PropertyBinding stays null, which the
    // cleanup checks.
    if (IAnimation* animation = GetIAnimation())
    {
        s_PropertyBinding = FENRA_NEW(ScriptBehaviourPropertyBinding, kMemAnimation)();
        animation->RegisterAnimationBinding(ScriptBehaviour::s_ClassTypeRecord, kScriptBehaviourBindingType,
                                            s_PropertyBinding);
    }
    CreateScriptExecutionOrderTable();
    SetScriptExecutionOrderFunction(&ExecutionOrderOfBehaviour);
    // Installed last, so whoever finds the service also finds the order table and function in
    // place.
    ServiceRegistry::Install<ScriptBehaviourService>(s_ScriptBehaviours);
}

void CleanupScriptBehaviourClass()
{
    // Undoes the setup in reverse: the service goes first, then the order function, then the
    // table.
    ServiceRegistry::Uninstall<ScriptBehaviourService>(s_ScriptBehaviours);
    SetScriptExecutionOrderFunction(nullptr);
    DestroyScriptExecutionOrderTable();
    if (s_PropertyBinding != nullptr)
    {
        // The animation module holds the raw pointer, so its registration is replaced with null
        // before the binding is deleted.
        if (IAnimation* animation = GetIAnimation())
            animation->RegisterAnimationBinding(ScriptBehaviour::s_ClassTypeRecord, kScriptBehaviourBindingType,
                                                nullptr);
        FENRA_DELETE(s_PropertyBinding, kMemAnimation);
        s_PropertyBinding = nullptr;
    }
}

void RegisterClass_ScriptBehaviour(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ScriptBehaviour::s_ClassTypeRecord, &InitializeScriptBehaviourClass, nullptr,
                            &CleanupScriptBehaviourClass});
}
