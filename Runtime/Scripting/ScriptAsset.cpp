/*
 * Ties the names stored in a script asset to a managed class. Loading or creating an asset fills
 * in the assembly, namespace and class names; ResolveClass turns them into a class and holds its
 * shared cache, from which GetScriptClass and GetScriptType answer. An asset also enters the
 * scripting manager's script list, which the two Find functions search.
 */
#include "Runtime/Scripting/ScriptAsset.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialization/Hash128Transfer.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord ScriptAsset::s_ClassTypeRecord{.base = &TextAsset::s_ClassTypeRecord,
                                                         .factory = &ObjectFactory<ScriptAsset>,
                                                         .className = "ScriptAsset",
                                                         .persistentTypeID = 115,
                                                         .size = sizeof(ScriptAsset)};

void RegisterClass_ScriptAsset(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ScriptAsset::s_ClassTypeRecord});
}

void ScriptAsset::ReleaseCache()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    // Clearing the pointer makes a second release do nothing and lets the getters fall back to
    // their values for an unresolved script.
    m_ScriptCache = nullptr;
}

void ScriptAsset::CleanupBeforeDestroy()
{
    ReleaseCache();
    TextAsset::CleanupBeforeDestroy();
}

void ScriptAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    // Mode 4, which CreateForClass passes, gives 4 & 2 == 0, so an asset made at run time resolves
    // here, after InitFromClass has set its names.
    if ((mode & 2) == 0)
        ResolveClass();
    // The script list holds every script of the player, read ones too: it keeps them from being unloaded as
    // unused, so a scene loaded later finds its scripts loaded, with their classes.
    AddToScriptList();
}

// Does not resolve the class: the cache still belongs to the former names until ResolveClass or
// AwakeAfterLoad runs.
void ScriptAsset::Init(const core::string& text, const char* className, const char* namespaceName,
                       const char* assemblyName, bool isEditorScript)
{
    SetText(text);
    m_ClassName = className;
    m_Namespace = namespaceName;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = Hash128();
    AddToScriptList();
}

void ScriptAsset::AddToScriptList() const
{
    // Without a scripting manager the asset is not listed; FindScript returns null in that case
    // too.
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->AddScript(GetInstanceID());
}

void ScriptAsset::InitFromClass(ScriptingClassPtr klass)
{
    core::string name(ScriptingClassGetName(klass));
    // Walks outwards and puts each enclosing class in front: for C inside B inside A the name
    // grows from "C" to "B/C" to "A/B/C".
    for (ScriptingClassPtr outer = ScriptingClassGetEnclosingClass(klass); outer != nullptr;
         outer = ScriptingClassGetEnclosingClass(outer))
        name = core::string(ScriptingClassGetName(outer)) + "/" + name;
    // The stored assembly name carries the extension, like the names ConvertAssemblyIdentifier
    // writes.
    const core::string assembly = core::string(ScriptingClassGetAssemblyName(klass)) + ".dll";
    Init(core::string(), name.c_str(), ScriptingClassGetNamespace(klass), assembly.c_str(), false);
}

ScriptAsset* ScriptAsset::CreateForClass(ScriptingClassPtr klass)
{
    Object* object = Object::ProduceObject(s_ClassTypeRecord, &s_ClassTypeRecord, 0, kMemBaseObject,
                                           kCreateObjectDefault);
    auto* script = static_cast<ScriptAsset*>(object);
    if (script == nullptr)
        return nullptr;
    // Defaults come first, then the names, then the awake step, which resolves the class from
    // those names.
    script->ResetToDefaults();
    script->InitFromClass(klass);
    script->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return script;
}

void ScriptAsset::ResolveClass()
{
    ScriptingClassPtr klass = FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    // The old cache is given back before the new one is acquired, even when both are for the same
    // class. The execution order is handed over here; SetExecutionOrder alone changes only the
    // field.
    ReleaseCache();
    m_ScriptCache = AcquireScriptClassCache(klass, this, m_ExecutionOrder);
}

ScriptingClassPtr ScriptAsset::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t ScriptAsset::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

core::string ScriptAsset::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

namespace
{
// What a legacy identifier of the assembly becomes: assembly file name and namespace.
void ConvertAssemblyIdentifier(const core::string& identifier, core::string& assemblyName, core::string& namespaceName)
{
    // Two identifiers set the namespace as well. Any other, say "Tools", becomes "Assembly -
    // Tools.dll" and leaves namespaceName as the caller read it.
    if (identifier == "Fenra Engine Special")
    {
        assemblyName = "FenraEngine.dll";
        namespaceName = "FenraEngine";
    }
    else if (identifier == "Fenra Editor Special")
    {
        assemblyName = "FenraEditor.dll";
        namespaceName = "FenraEditor";
    }
    else
        assemblyName = "Assembly - " + identifier + ".dll";
}

constexpr uint32_t kScriptFieldMetaFlags = 16;
}

template<typename TransferFunction>
void ScriptAsset::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldMetaFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldMetaFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldMetaFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldMetaFlags);
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
    {
        // Version 1 data holds a single identifier in place of the assembly name. The conversion
        // may replace m_Namespace, so it must come after the transfer of that field. If the
        // identifier is absent, both names stay as they are.
        if (transfer.IsVersionAtMost(1))
        {
            core::string identifier(kMemTempAlloc);
            if (transfer.TransferIfPresent(identifier, "m_AssemblyIdentifier"))
                ConvertAssemblyIdentifier(identifier, m_AssemblyName, m_Namespace);
        }
        else
            transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
    }
    else
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldMetaFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 0x1);
}

// The text of a script is not stored: the fields follow the named object's.
FENRA_IMPLEMENT_OBJECT_TRANSFERS(ScriptAsset, NamedObject)

// Finding scripts -------------------------------------------------------------------

namespace
{
// Returns the first match in list order. Resolving a reference can load it, so a search that finds
// nothing goes through every listed script.
template<typename Matches>
ScriptAsset* FindScript(Matches matches)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // Loading a script may change the list: iterate over a copy.
    const dynamic_array<ScriptAssetReference>& listed = manager->GetScripts();
    dynamic_array<ScriptAssetReference> scripts(kMemTempAlloc);
    scripts.assign(listed.begin(), listed.end());
    for (const ScriptAssetReference& reference : scripts)
    {
        Object* object = ResolvePPtr(reference.instanceID);
        // A reference may resolve to nothing or to an object of another class, so the type is
        // checked before the cast that the predicate depends on.
        if (object != nullptr && object->IsDerivedFrom(ScriptAsset::s_ClassTypeRecord) &&
            matches(*static_cast<ScriptAsset*>(object)))
            return static_cast<ScriptAsset*>(object);
    }
    return nullptr;
}
}

ScriptAsset* FindScriptByFullName(const char* fullName)
{
    // "A.B.C" splits into namespace "A.B" and class "C". A name without a dot is compared with the
    // class name alone, whatever the script's namespace.
    const char* dot = std::strrchr(fullName, '.');
    if (dot == nullptr)
        return FindScript([fullName](const ScriptAsset& script) { return script.GetScriptClassName() == fullName; });
    const core::string namespaceName(fullName, static_cast<size_t>(dot - fullName), kMemTempAlloc);
    const char* className = dot + 1;
    return FindScript([&](const ScriptAsset& script) {
        return script.GetScriptClassName() == className && script.GetNamespace() == namespaceName;
    });
}

ScriptAsset* FindScriptByClass(ScriptingClassPtr klass)
{
    // Compares with the class held by the cache, so a null class matches the first script that has
    // none resolved.
    return FindScript([klass](const ScriptAsset& script) { return script.GetScriptClass() == klass; });
}
