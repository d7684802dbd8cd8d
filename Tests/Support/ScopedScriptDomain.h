#pragma once

// A script domain manager listing the given assemblies, opened while the
// holder lives, so that managed classes are found by assembly file name as
// in the player. The managed runtime must be running.

#include <initializer_list>
#include <span>

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptDomainManager.h"

class ScopedScriptDomain
{
public:
    explicit ScopedScriptDomain(std::initializer_list<const char*> assemblyFileNames)
        : ScopedScriptDomain(std::span<const char* const>(assemblyFileNames.begin(), assemblyFileNames.size()))
    {
    }
    explicit ScopedScriptDomain(std::span<const char* const> assemblyFileNames)
    {
        m_Manager = static_cast<ScriptDomainManager*>(::Object::ProduceObject(
            ScriptDomainManager::s_ClassTypeRecord, &ScriptDomainManager::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        for (const char* name : assemblyFileNames)
            m_Manager->EditAssemblyNames().push_back(core::string(name));
        m_Manager->LoadAssemblies();
    }
    ~ScopedScriptDomain() { DestroyAndFreeObject(m_Manager); }
    ScopedScriptDomain(const ScopedScriptDomain&) = delete;
    ScopedScriptDomain& operator=(const ScopedScriptDomain&) = delete;

    ScriptDomainManager& Get() const { return *m_Manager; }

private:
    ScriptDomainManager* m_Manager;
};
