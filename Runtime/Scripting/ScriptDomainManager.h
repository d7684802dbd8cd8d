#pragma once

// The global game manager that owns the player's managed assemblies. Loaded
// with the other global managers, it opens every listed assembly after its
// fields are read, prepares the managed class caches and gives engine log
// entries their managed stack traces. From then on managed classes are found
// through it, by assembly file name.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Scripting/ScriptingManager.h"

class ScriptDomainManager : public ScriptingManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // The value GetAssemblyIndexFromImage gives for an image that is not listed.
    static constexpr uint32_t kNoAssemblyIndex = ~uint32_t(0);

    ScriptDomainManager(MemLabelId label, ObjectCreationMode mode);

    // Opens the assemblies, sets up the common classes and the managed class
    // caches, and installs the log's managed stack-trace provider.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Removes the stack-trace provider and clears the class caches.
    void CleanupBeforeDestroy() override;
    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // The class in the listed assembly of that file name ("Game.dll" also as
    // "Game"; exact case). A class asked for in the first listed assembly is
    // also searched in every later one, in list order. "mscorlib.dll" is the
    // core library. Null when missing.
    ScriptingClassPtr FindClass(const char* assemblyName, const char* namespaceName, const char* className) const;
    uint32_t GetAssemblyIndexFromImage(ScriptingImagePtr image) const;

    // The steps of AwakeAfterLoad.
    void LoadAssemblies();
    void SetupCommonClasses();
    void ClearCommonClasses();

private:
    template<typename TransferFunction>
    void TransferFields(TransferFunction& transfer);

    static std::string_view View(std::string_view name) { return name; }
    static std::string_view View(const core::string& name) { return {name.c_str(), name.size()}; }
    struct NameHash
    {
        using is_transparent = void;
        template<typename Name>
        size_t operator()(const Name& name) const
        {
            return std::hash<std::string_view>()(View(name));
        }
    };
    struct NameEqual
    {
        using is_transparent = void;
        template<typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return View(a) == View(b);
        }
    };
    using AssemblyNameMap = std::unordered_map<core::string, int32_t, NameHash, NameEqual,
                                               stl_allocator<std::pair<const core::string, int32_t>, kMemHashMapId>>;
    // Listed name, and name without folder and extension, to the index of its image.
    AssemblyNameMap m_AssemblyNameMap;
};

// The manager of slot 5, or null before it is loaded (also while objects are freed).
ScriptDomainManager* GetScriptDomainManagerPtr();
ScriptDomainManager& GetScriptDomainManager();
// FindClass of the current manager; null while there is none.
ScriptingClassPtr FindScriptingClassInAssembly(const char* assemblyName, const char* namespaceName, const char* className);
