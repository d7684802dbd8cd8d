/*
 * Gives each shader keyword name a small fixed index, counted up from 0 in order of registration.
 * Initialize creates the table and registers the built-in names first, so their indices equal
 * their positions in the array; later names follow. Register looks a name up under the shared lock
 * and takes the exclusive lock to add one, while GetName maps an index back to its name. The table
 * owns copies of the names and frees them in Cleanup.
 */
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/LogMessageOnce.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/RegistryNames.h"
#include "Runtime/GfxDevice/SharedSpinLock.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Utilities/StringComparison.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Compares the characters and not the pointers, so a caller's string finds the registry's own copy
// of the same name.
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return StrCmp(a, b) < 0; }
};

struct KeywordRegistry
{
    std::map<const char*, int, ByteLess, stl_allocator<std::pair<const char* const, int>, kMemShaderId>> indices;
    SharedSpinLock lock;
};

KeywordRegistry* s_KeywordRegistry = nullptr;

// The order fixes the indices: SPOT is 0, DIRECTIONAL 1, POINT 3. Inserting or moving a name
// shifts those after it.
constexpr const char* kBuiltinKeywords[kBuiltinKeywordCount] = {
    "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SCREEN",
    "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON", "LIGHTMAP_SHADOW_MIXING", "SHADOWS_SHADOWMASK", "LIGHTPROBE_SH",
    "FOG_LINEAR", "FOG_EXP", "FOG_EXP2", "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "FENRA_HDR_ON",
    "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE", "INSTANCING_ON", "PROCEDURAL_INSTANCING_ON",
    "FENRA_SINGLE_PASS_STEREO", "ETC1_EXTERNAL_ALPHA", "STEREO_INSTANCING_ON", "STEREO_MULTIVIEW_ON",
    "EDITOR_VISUALIZATION",
};

// Reported once per new name beyond the limit; called under the read lock.
void ReportRegistryFull(const KeywordRegistry& registry, const char* name)
{
    core::string message =
        FormatString("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have "
                     "to delete some shaders or make them use less keywords.\nKeywords used in project now:",
                     ShaderKeywordRegistry::kMaxKeywords, name);
    // Walks the map, which is why the caller's lock has to be held; the names come out in byte
    // order, not by index.
    for (const auto& [keyword, index] : registry.indices)
    {
        message += ' ';
        message += keyword;
    }
    LogMessageOnce(message, kLogModeScriptingError, 0);
}

// The shader statics: the keyword table first, then the tag registry.
void InitializeShaderStatics(void*)
{
    ShaderKeywordRegistry::Initialize();
    TagNameRegistry::Initialize();
}

void CleanupShaderStatics(void*)
{
    ShaderKeywordRegistry::Cleanup();
    TagNameRegistry::Cleanup();
}

RegisterRuntimeInitializeAndCleanup s_ShaderStaticsInitializer(&InitializeShaderStatics, &CleanupShaderStatics, -1);
}

int ShaderKeywordRegistry::Register(const char* name)
{
    // Before Initialize and after Cleanup there is no table, and a caller gets the last index, the
    // same answer as for a name beyond the limit.
    if (s_KeywordRegistry == nullptr || name == nullptr)
        return kMaxKeywords - 1;
    KeywordRegistry& registry = *s_KeywordRegistry;
    {
        // Known names, the common case once shaders are loaded, need no more than this shared
        // lock. It is released at the end of the block, before the exclusive lock is requested.
        SharedSpinLock::ReadScope read(registry.lock);
        auto found = registry.indices.find(name);
        if (found != registry.indices.end())
            return found->second;
        if (registry.indices.size() >= static_cast<size_t>(kMaxKeywords))
        {
            ReportRegistryFull(registry, name);
            return kMaxKeywords - 1;
        }
    }
    // Allocated before the exclusive lock is taken, which keeps the time under that lock short.
    char* copy = CopyRegistryName(name);
    SharedSpinLock::WriteScope write(registry.lock);
    // Another thread may have added the same name between the two locks; its index is returned and
    // the spare copy freed, so a name keeps a single index.
    auto found = registry.indices.find(copy);
    if (found != registry.indices.end())
    {
        FreeRegistryName(copy);
        return found->second;
    }
    // Another thread may have taken the last index meanwhile.
    if (registry.indices.size() >= static_cast<size_t>(kMaxKeywords))
    {
        FreeRegistryName(copy);
        return kMaxKeywords - 1;
    }
    // Entries are not removed before Cleanup, so the size is the next free index: with 40 names
    // stored, the new one gets 40.
    const int index = static_cast<int>(registry.indices.size());
    // The map key is the copy itself, which from here on belongs to the registry.
    registry.indices.emplace(copy, index);
    return index;
}

const char* ShaderKeywordRegistry::GetName(int index)
{
    if (s_KeywordRegistry == nullptr)
        return "";
    SharedSpinLock::ReadScope read(s_KeywordRegistry->lock);
    // The map is ordered by name, so finding an index takes a walk over all entries. The returned
    // pointer outlives the lock because names stay allocated until Cleanup.
    for (const auto& [name, keywordIndex] : s_KeywordRegistry->indices)
    {
        if (keywordIndex == index)
            return name;
    }
    return "";
}

void ShaderKeywordRegistry::Initialize()
{
    // The table has to be in place before the loop, since Register adds nothing while the pointer
    // is null.
    s_KeywordRegistry = FENRA_NEW(KeywordRegistry, kMemShader)();
    for (const char* name : kBuiltinKeywords)
        Register(name);
}

void ShaderKeywordRegistry::Cleanup()
{
    if (s_KeywordRegistry == nullptr)
        return;
    // The keys dangle once this loop ends, so nothing may look a name up between here and the
    // deletion; destroying the map does not compare keys.
    for (const auto& [name, index] : s_KeywordRegistry->indices)
        FreeRegistryName(name);
    FENRA_DELETE(s_KeywordRegistry, kMemShader);
    s_KeywordRegistry = nullptr;
}
