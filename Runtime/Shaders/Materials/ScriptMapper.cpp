/*
 * Finds shaders by name and moves the map of their names in and out of its stored form. Two maps
 * share the work: one from instance id to name, which is what gets stored, and an index from name
 * to id, which lookups use and which is rebuilt from the first after a read. A lookup tries the
 * name as given, then its legacy replacement. While a shader is being built, a baked one searches
 * its own dependency list, and any other goes through the manager and records what it found.
 */
#include "Runtime/Shaders/Materials/ScriptMapper.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Shaders/Runtime/Shader.h"

constinit ClassTypeRecord ScriptMapper::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<ScriptMapper>,
                                                          .className = "ScriptMapper",
                                                          .persistentTypeID = 94,
                                                          .size = sizeof(ScriptMapper)};

void RegisterClass_ScriptMapper(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ScriptMapper::s_ClassTypeRecord});
}

namespace
{
// A transfer option under which the shader map is left out while the
// shaders are not preloaded; no transfer of this build sets it.
constexpr uint32_t kTransferOnlyPreloadedShaders = 0x2000000;
// Hide flags of a shader that a later shader of the same name does not replace.
constexpr uint32_t kHiddenShaderFlags = 0x3D;

struct LegacyShaderName
{
    const char* name;
    const char* replacement;
};

// Names that become "Legacy Shaders/" + the name.
constexpr const char* kLegacyPrefixedNames[] = {
    "Diffuse", "Bumped Specular", "Bumped Diffuse", "VertexLit", "Parallax Specular", "Parallax Diffuse", "Specular",
    "Diffuse Detail", "Decal", "Reflective/Bumped Diffuse", "Reflective/VertexLit", "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse", "Reflective/Specular", "Reflective/Diffuse", "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular", "Reflective/Bumped Unlit", "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular", "Self-Illumin/Parallax Diffuse", "Self-Illumin/Specular", "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular", "Self-Illumin/VertexLit", "Transparent/Bumped Diffuse", "Transparent/VertexLit",
    "Transparent/Parallax Specular", "Transparent/Parallax Diffuse", "Transparent/Specular", "Transparent/Diffuse",
    "Transparent/Bumped Specular", "Transparent/Cutout/VertexLit", "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular", "Transparent/Cutout/Diffuse", "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse", "Lightmapped/VertexLit", "Lightmapped/Diffuse", "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse", "Lightmapped/Bumped Specular", "Diffuse Fast",
};

// Names are matched exactly, so the leading space in some rows matters: " Diffuse" is found here,
// "Diffuse" only in the prefixed list above.
constexpr LegacyShaderName kLegacyRenamedShaders[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
// Counts 44 prefixed and 34 renamed rows, so adding or dropping a row has to be matched here.
static_assert(std::size(kLegacyPrefixedNames) + std::size(kLegacyRenamedShaders) == 78);

// The replacements of the prefixed rows, spelled out once on first use.
struct LegacyPrefixedReplacements
{
    // Index i here matches index i of the name list. The prefix takes 15 characters and the
    // longest name 34, so with the terminator at most 50 of the 64 bytes are used; snprintf would
    // cut a name over 48 characters without notice.
    LegacyPrefixedReplacements()
    {
        for (size_t i = 0; i < std::size(kLegacyPrefixedNames); ++i)
            std::snprintf(text[i], sizeof(text[i]), "Legacy Shaders/%s", kLegacyPrefixedNames[i]);
    }
    char text[std::size(kLegacyPrefixedNames)][64];
};

// One entry of the stored map: the shader and its name.
struct ShaderNamePair
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr uint64_t kMinimumStoredSize = 12 + 4;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second", kAlignBytesFlag);
    }

    PPtr<Shader> first;
    core::string second;
};

// The stored "m_Shaders": "m_ObjectToName" as a "map" of those pairs.
struct StoredNameToObjectMap
{
    struct Pairs
    {
        static const char* GetTypeString() { return "map"; }
        template<typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferSTLStyleArray(entries);
        }

        // A list can hold the same shader twice; the reader decides which pair stays.
        dynamic_array<ShaderNamePair> entries{kMemTempAlloc};
    };

    static const char* GetTypeString() { return NameToObjectMap::GetTypeString(); }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }

    Pairs m_ObjectToName;
};

Shader* ResolveShader(int instanceID)
{
    return PPtr<Shader>(instanceID).Resolve();
}

bool ContainsDependency(const dynamic_array<PPtr<Shader>>& dependencies, int instanceID)
{
    return std::any_of(dependencies.begin(), dependencies.end(),
                       [instanceID](const PPtr<Shader>& entry) { return entry.GetInstanceID() == instanceID; });
}
}

bool ShaderNameLess::operator()(const core::string& a, const core::string& b) const
{
    // With "Diffuse" and "Diffuse Detail" the first 7 bytes are equal, so the lengths 7 and 14
    // decide and "Diffuse" comes first. Equal names are less in neither direction, which lets
    // equal_range gather them.
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

// The name map ------------------------------------------------------------------

void NameToObjectMap::Add(int32_t shaderInstanceID, const core::string& name)
{
    // A shader already present keeps its first name and gets no second index entry, which would
    // otherwise make it findable under a name the id map does not hold.
    if (m_ObjectToName.emplace(shaderInstanceID, name).second)
        m_NameToObject.emplace(name, shaderInstanceID);
}

void NameToObjectMap::RebuildNameIndex()
{
    m_NameToObject.clear();
    // The walk goes by ascending instance id, and a multimap puts an equal key after those already
    // there, so shaders of one name end up in id order. Find depends on that order.
    for (const auto& [instanceID, name] : m_ObjectToName)
        m_NameToObject.emplace(name, instanceID);
}

Shader* NameToObjectMap::Find(const core::string& name) const
{
    Shader* result = nullptr;
    auto [first, last] = m_NameToObject.equal_range(name);
    for (auto entry = first; entry != last; ++entry)
    {
        Shader* shader = ResolveShader(entry->second);
        // An id that does not resolve must not hide a live shader of the same name.
        if (shader == nullptr)
            continue;
        // A shader counts as hidden only when every bit of 0x3D is set; with flags 0x3C it still
        // replaces the result. For hidden, visible, hidden in that order, the first is taken, the
        // second replaces it and the third does not, so the second is returned.
        if (result == nullptr || (shader->GetHideFlags() & kHiddenShaderFlags) != kHiddenShaderFlags)
            result = shader;
    }
    return result;
}

// The manager ------------------------------------------------------------------

ScriptMapper::~ScriptMapper() = default;

template<typename TransferFunction>
void ScriptMapper::TransferFields(TransferFunction& transfer)
{
    const bool transfersShaders = (transfer.GetFlags() & kTransferOnlyPreloadedShaders) == 0 || m_PreloadShaders;
    if (transfersShaders)
    {
        StoredNameToObjectMap stored;
        if constexpr (!TransferFunction::IsReading())
        {
            for (const auto& [instanceID, name] : m_Shaders.m_ObjectToName)
                stored.m_ObjectToName.entries.push_back({PPtr<Shader>(instanceID), name});
        }
        transfer.Transfer(stored, "m_Shaders");
        bool readBack = TransfersReferencesBack(transfer);
        // A converting read may find no m_Shaders field; the current map is then kept. This must
        // be asked before m_PreloadShaders is transferred, since it concerns the last field.
        if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
            readBack = transfer.DidReadLastField();
        // Instance ids are map keys and cannot be changed in place, so the map is emptied and
        // refilled from the pairs.
        if (readBack)
        {
            // A shader listed twice keeps its first name.
            m_Shaders.m_ObjectToName.clear();
            for (const ShaderNamePair& pair : stored.m_ObjectToName.entries)
                m_Shaders.m_ObjectToName.emplace(pair.first.GetInstanceID(), pair.second);
            if constexpr (TransferFunction::IsReading())
                m_Shaders.RebuildNameIndex();
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ScriptMapper, GlobalGameManager)

ScriptMapper* GetScriptMapper()
{
    // The cast is unchecked: the slot must hold a ScriptMapper or null.
    return static_cast<ScriptMapper*>(GetGameManagerAt(kScriptMapperSlot));
}

Shader* ScriptMapper::FindShader(const core::string& name) const
{
    // A shader that really has the legacy name wins over its replacement. Otherwise "Alpha/Glossy"
    // is searched once more as "Legacy Shaders/Transparent/Specular", and that name is not put
    // through the legacy table again.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* replacement = FindLegacyShaderName(name);
    return replacement != nullptr ? m_Shaders.Find(core::string(replacement, kMemTempAlloc)) : nullptr;
}

// The returned text is a literal or part of a static table, so it outlives the call and the caller
// must not free it.
const char* FindLegacyShaderName(const core::string& name)
{
    for (const LegacyShaderName& row : kLegacyRenamedShaders)
    {
        if (name == row.name)
            return row.replacement;
    }
    for (size_t i = 0; i < std::size(kLegacyPrefixedNames); ++i)
    {
        if (name == kLegacyPrefixedNames[i])
        {
            // Built when a prefixed name first matches, and only once even if threads arrive
            // together. For "Decal", i is 8 and text[8] is "Legacy Shaders/Decal".
            static const LegacyPrefixedReplacements replacements;
            return replacements.text[i];
        }
    }
    return nullptr;
}

Shader* FindReferencedShader(const core::string& name, dynamic_array<PPtr<Shader>>& dependencies, bool isBaked)
{
    if (isBaked)
    {
        const char* replacement = FindLegacyShaderName(name);
        // The first dependency that carries either name is returned, so list order decides: an
        // exact match further on does not win over an earlier replacement match.
        for (const PPtr<Shader>& dependency : dependencies)
        {
            Shader* shader = dependency.Resolve();
            if (shader == nullptr)
                continue;
            // Runs for each resolved dependency up to the match, before its name is read, and not
            // just for the shader returned.
            shader->EnsureRuntimeShader();
            const char* shaderName = shader->GetShaderName();
            if (name == shaderName || (replacement != nullptr && std::strcmp(replacement, shaderName) == 0))
                return shader;
        }
        return nullptr;
    }
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    if (shader == nullptr)
        return nullptr;
    shader->EnsureRuntimeShader();
    // The check is by instance id and not by name, so a shader reached through both its legacy and
    // its current name is listed once.
    if (!ContainsDependency(dependencies, shader->GetInstanceID()))
        dependencies.push_back(PPtr<Shader>(shader->GetInstanceID()));
    return shader;
}
