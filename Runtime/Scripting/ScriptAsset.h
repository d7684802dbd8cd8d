#pragma once

// The asset that names a managed script class by assembly, namespace and
// class name, with the script's execution order. Resolving it finds the class
// through the scripting manager and acquires the class's shared cache.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/Hash128.h"

struct ScriptClassCache;

class ScriptAsset : public TextAsset
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    static constexpr int16_t kSerializedVersion = 4;

    ScriptAsset(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}

    // Releases the cache.
    void CleanupBeforeDestroy() override;
    // Resolves the class unless the mode has bit 2 (a load, which resolves in PrepareAfterLoad); enters the
    // script list.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareAfterLoad() override { ResolveClass(); }

    // Sets the text, names and flag, clears the properties hash and enters the script list.
    void Init(const core::string& text, const char* className, const char* namespaceName, const char* assemblyName,
              bool isEditorScript);
    // Init with the class's nested name ("Outer/Inner"), namespace and assembly.
    void InitFromClass(ScriptingClassPtr klass);
    // A new script asset for a class without one (AwakeAfterLoad with mode 4).
    static ScriptAsset* CreateForClass(ScriptingClassPtr klass);
    // Finds the class and exchanges the cache for the class's (null class allowed).
    void ResolveClass();

    ScriptClassCache* GetScriptCache() const { return m_ScriptCache; }
    ScriptingClassPtr GetScriptClass() const;
    // The cache's type; -1 without a cache.
    int32_t GetScriptType() const;
    const core::string& GetScriptClassName() const { return m_ClassName; }
    const core::string& GetNamespace() const { return m_Namespace; }
    const core::string& GetAssemblyName() const { return m_AssemblyName; }
    // "Namespace.Class", or the class name alone without a namespace.
    core::string GetScriptFullClassName() const;
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    void SetPropertiesHash(const Hash128& hash) { m_PropertiesHash = hash; }
    bool IsEditorScript() const { return m_IsEditorScript; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    void ReleaseCache();
    void AddToScriptList() const;

    int32_t m_ExecutionOrder = 0;
    Hash128 m_PropertiesHash;
    ScriptClassCache* m_ScriptCache = nullptr;
    core::string m_ClassName{kMemString};
    core::string m_Namespace{kMemString};
    core::string m_AssemblyName{kMemString};
    bool m_IsEditorScript = false;
};

// The first script of the script list named by "Namespace.Class" (split at the
// last dot) or "Class"; scripts are loaded as needed. Null when none matches.
ScriptAsset* FindScriptByFullName(const char* fullName);
// The first script of the list whose cache's class is the class.
ScriptAsset* FindScriptByClass(ScriptingClassPtr klass);
