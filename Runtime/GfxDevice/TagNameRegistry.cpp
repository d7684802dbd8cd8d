/*
 * Maps tag names to small integer ids and back through one map behind a spinning reader-writer
 * lock. Initialize creates the registry and registers the built-in names in a fixed order,
 * Register finds or adds a name, and GetName searches the other way. Before Initialize and after
 * Cleanup, Register returns 0.
 */
#include "Runtime/GfxDevice/TagNameRegistry.h"

#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/GfxDevice/RegistryNames.h"
#include "Runtime/GfxDevice/SharedSpinLock.h"
#include "Runtime/Utilities/StringComparison.h"

int gTagLightMode;
int gTagShadowCaster;
int gTagShadowCollector;
int gTagVertex;
int gTagVertexLM;
int gTagVertexLMRGBM;
int gTagTrue;
int gTagQueue;
int gTagRequireOptions;
int gTagForceNoShadowCasting;
int gTagIgnoreProjector;
int gTagShadowSupport;
int gTagPassFlags;
int gTagRenderType;
int gTagDisableBatching;
int gTagLodFading;
int gTagRenderPipeline;
int gLightModeTagIDs[kPassLightModeCount];

namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const { return StrICmp(a, b) < 0; }
};

struct TagRegistry
{
    // The map holds bare pointers to copies the registry owns, so a name must stay allocated as
    // long as lookups can compare it.
    std::map<const char*, int, CaseInsensitiveLess, stl_allocator<std::pair<const char* const, int>, kMemShaderId>>
        ids;
    SharedSpinLock lock;
};

TagRegistry* s_TagRegistry = nullptr;

// The light-mode names in light-mode index order.
constexpr const char* kLightModeNames[kPassLightModeCount] = {
    "ALWAYS",      "VERTEX",          "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD",  "PREPASSBASE",     "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
    "DEFERRED",    "META",            "MOTIONVECTORS", "NEVEREXECUTED", "SRPDEFAULTUNLIT",
};
}

int TagNameRegistry::Register(const core::string& name)
{
    if (name.empty() || s_TagRegistry == nullptr)
        return 0;
    TagRegistry& registry = *s_TagRegistry;
    {
        // The read lock has to end with this block. WriteLock waits for the lock word to reach 0,
        // so a thread still counted as a reader would wait on itself for ever.
        SharedSpinLock::ReadScope read(registry.lock);
        auto found = registry.ids.find(name.c_str());
        if (found != registry.ids.end())
            return found->second;
    }
    // Copying before the write lock keeps the allocation out of it. Another thread may add the
    // name between the two locks, hence the second lookup, which frees this copy if it finds one.
    char* copy = CopyRegistryName(name.c_str(), name.size());
    SharedSpinLock::WriteScope write(registry.lock);
    auto found = registry.ids.find(copy);
    if (found != registry.ids.end())
    {
        FreeRegistryName(copy);
        return found->second;
    }
    // Entries are not removed singly, so the size is the next free id: with "<invalid>" at 0, the
    // first name gets 1.
    const int id = static_cast<int>(registry.ids.size());
    registry.ids.emplace(copy, id);
    return id;
}

core::string TagNameRegistry::GetName(int tagID)
{
    if (tagID == 0)
        return core::string(kMemString);
    if (s_TagRegistry == nullptr)
        return core::string("<unknown tag>", kMemString);
    SharedSpinLock::ReadScope read(s_TagRegistry->lock);
    // The map is ordered by name, so finding an id takes a walk through the entries.
    for (const auto& [name, id] : s_TagRegistry->ids)
    {
        if (id == tagID)
            return core::string(name, kMemString);
    }
    return core::string("<unknown tag>", kMemString);
}

void TagNameRegistry::Initialize()
{
    s_TagRegistry = FENRA_NEW(TagRegistry, kMemShader)();
    s_TagRegistry->ids.emplace(CopyRegistryName("<invalid>"), 0);
    const auto registerName = [](const char* name) { return Register(core::string(name, kMemTempAlloc)); };
    gTagLightMode = registerName("LIGHTMODE");
    gTagShadowCaster = registerName("SHADOWCASTER");
    gTagShadowCollector = registerName("SHADOWCOLLECTOR");
    gTagVertex = registerName("Vertex");
    gTagVertexLM = registerName("VertexLM");
    gTagVertexLMRGBM = registerName("VertexLMRGBM");
    gTagTrue = registerName("true");
    gTagQueue = registerName("QUEUE");
    gTagRequireOptions = registerName("REQUIREOPTIONS");
    gTagForceNoShadowCasting = registerName("FORCENOSHADOWCASTING");
    gTagIgnoreProjector = registerName("IGNOREPROJECTOR");
    gTagShadowSupport = registerName("SHADOWSUPPORT");
    gTagPassFlags = registerName("PASSFLAGS");
    gTagRenderType = registerName("RenderType");
    gTagDisableBatching = registerName("DisableBatching");
    gTagLodFading = registerName("LodFading");
    gTagRenderPipeline = registerName("RenderPipeline");
    // A name already present keeps its id: "VERTEX" finds "Vertex", so gLightModeTagIDs[1] equals
    // gTagVertex, 4. "ALWAYS" is new and gets 18, after the 17 names above.
    for (int mode = 0; mode < kPassLightModeCount; ++mode)
        gLightModeTagIDs[mode] = registerName(kLightModeNames[mode]);
}

void TagNameRegistry::Cleanup()
{
    if (s_TagRegistry == nullptr)
        return;
    // Runs without the lock, so other threads must have finished with the registry.
    for (const auto& [name, id] : s_TagRegistry->ids)
        FreeRegistryName(name);
    FENRA_DELETE(s_TagRegistry, kMemShader);
    s_TagRegistry = nullptr;
}
