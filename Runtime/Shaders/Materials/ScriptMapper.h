#pragma once

// Shader lookup by name: the global manager at slot 4 of the manager table
// keeps every shader the built game can find by name, as the pairs
// (shader, name) of the global managers file, and an index by name that it
// rebuilds after every read. The player never changes it at run time.

#include <cstdint>
#include <functional>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/PPtr.h"

class Shader;

// Names ordered by their bytes as unsigned values, a shorter name first on a common prefix.
struct ShaderNameLess
{
    bool operator()(const core::string& a, const core::string& b) const;
};

struct NameToObjectMap
{
    static const char* GetTypeString() { return "NameToObjectMap"; }

    using ObjectToName = std::map<int32_t, core::string, std::less<int32_t>,
                                  stl_allocator<std::pair<const int32_t, core::string>, kMemShaderId>>;
    using NameToObject =
        std::multimap<core::string, int32_t, ShaderNameLess, stl_allocator<std::pair<const core::string, int32_t>, kMemShaderId>>;

    // Adds the pair unless the shader is there already, and indexes it.
    void Add(int32_t shaderInstanceID, const core::string& name);
    // The last shader of the name without hide flags 61, else the first; null when none resolves.
    Shader* Find(const core::string& name) const;
    void RebuildNameIndex();

    // By the shader's instance id.
    ObjectToName m_ObjectToName;
    // Rebuilt from m_ObjectToName; entries of equal name in insertion order.
    NameToObject m_NameToObject;
};

class ScriptMapper : public GlobalGameManager
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    ScriptMapper(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ~ScriptMapper() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // The shader of the name, or of its replacement name of the built-in legacy table; null when none.
    Shader* FindShader(const core::string& name) const;

    NameToObjectMap& GetShaders() { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

// Slot 4 of the manager table; null before the global managers are loaded.
ScriptMapper* GetScriptMapper();

// The replacement of a legacy built-in shader name (exact match), else null.
const char* FindLegacyShaderName(const core::string& name);

// The shader a shader being built names (pass references, fallback,
// dependencies), built on demand: a baked shader searches only its
// dependency list; otherwise the script mapper is asked and a found shader
// joins the list once.
Shader* FindReferencedShader(const core::string& name, dynamic_array<PPtr<Shader>>& dependencies, bool isBaked);
