/*
 * Keeps a map from identifiers to interface pointers and hands plug-ins a table of functions that
 * read and extend it. At runtime initialisation the map is created, the table is filled, and the
 * engine's own graphics interface is registered through the same function the table exposes.
 * Beside it sit lists of callbacks, keyword masks and hooks, returned by reference so that whoever
 * fills them and whoever walks them share one array. The last functions walk the hook lists, or
 * compare a keyword set with the extension configuration, to give a yes or no. Apart from the
 * atomic event id counter, this state has no lock of its own.
 */
#include "Runtime/GfxDevice/PluginInterfaces.h"

#include <atomic>
#include <map>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Misc/NativePluginCallbacks.h"
#include "Runtime/GfxDevice/ShaderKeywordRegistry.h"

namespace
{
using InterfaceMap = std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                              stl_allocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanentId, 16>>;

// Main thread only: interfaces are registered and looked up at start-up and plug-in load.
InterfaceMap* s_Interfaces = nullptr;
PluginInterfaceRegistry s_Registry = {};
GraphicsPluginInterface s_GraphicsInterface = {};
constexpr int kFirstPluginEventID = 9;
std::atomic<int> s_PluginEventIDs{kFirstPluginEventID};

RuntimeStatic<dynamic_array<ShaderCompilerExtEventCallback>> s_CompilerExtCallbacks(
    kMemRenderer, "", "", kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
RuntimeStatic<dynamic_array<ShaderKeywordSet>> s_CompilerExtKeywordMasks(kMemShader, "", "",
                                                                        kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
RuntimeStatic<dynamic_array<RenderPluginHookEntry>> s_RenderHooks(kMemRenderer, "", "",
                                                                   kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
RuntimeStatic<dynamic_array<ShaderPluginHookEntry>> s_ShaderHooks(kMemShader, "", "",
                                                                  kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);
RuntimeStatic<FenraShaderCompilerExtPluginConfigure> s_CompilerExtConfigure(
    kMemShader, "", "", kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);

void CreateRegistry(void*)
{
    // The map holds bare pointers and deletes none of them, so a registered object has to outlive
    // its use by plug-ins.
    s_Interfaces = FENRA_NEW(InterfaceMap, kMemPermanent)();
    s_Registry = {&GetPluginInterface, &RegisterPluginInterface, &GetPluginInterfaceSplit,
                  &RegisterPluginInterfaceSplit};
}

void DestroyRegistry(void*)
{
    // s_Registry keeps its function pointers after this. Nulling the map pointer makes later calls
    // through them return null or do nothing instead of reaching a freed map.
    FENRA_DELETE(s_Interfaces, kMemPermanent);
    s_Interfaces = nullptr;
}

void RegisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Register(callback);
}

void UnregisterDeviceEventCallback(PluginDeviceEventCallback callback)
{
    GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(callback);
}

void RegisterGraphicsInterface(void*)
{
    s_GraphicsInterface = {&GetPluginRenderer, &RegisterDeviceEventCallback, &UnregisterDeviceEventCallback,
                           &ReservePluginEventIDRange};
    RegisterPluginInterface(&kGraphicsPluginInterfaceGUID, &s_GraphicsInterface);
}

// The callback at -1 has to run before the one at 0: RegisterPluginInterface silently drops a
// registration while the map is null, so in the other order plug-ins would not find the graphics
// interface.
RegisterRuntimeInitializeAndCleanup s_RegistryLifetime(&CreateRegistry, &DestroyRegistry, -1);
RegisterRuntimeInitializeAndCleanup s_GraphicsInterfaceRegistration(&RegisterGraphicsInterface, nullptr, 0);
}

void* GetPluginInterface(const PluginInterfaceGUID* guid)
{
    if (guid == nullptr || s_Interfaces == nullptr)
        return nullptr;
    auto found = s_Interfaces->find(*guid);
    return found != s_Interfaces->end() ? found->second : nullptr;
}

void* GetPluginInterfaceSplit(uint64_t high, uint64_t low)
{
    const PluginInterfaceGUID guid = {high, low};
    return GetPluginInterface(&guid);
}

void RegisterPluginInterface(const PluginInterfaceGUID* guid, void* ptr)
{
    if (guid == nullptr || s_Interfaces == nullptr)
        return;
    // emplace leaves an existing entry alone. A null ptr is stored too: lookups then return null
    // as if nothing were registered, yet the identifier is taken.
    s_Interfaces->emplace(*guid, ptr);
}

void RegisterPluginInterfaceSplit(uint64_t high, uint64_t low, void* ptr)
{
    const PluginInterfaceGUID guid = {high, low};
    RegisterPluginInterface(&guid, ptr);
}

const PluginInterfaceRegistry& GetPluginInterfaceRegistry()
{
    return s_Registry;
}

int GetPluginRenderer()
{
    return GetPluginRendererType();
}

int ReservePluginEventIDRange(int count)
{
    // fetch_add yields the value before the addition, so count is added again to return the
    // counter as this call left it. From the start value 9, reserving 4 returns 13, and reserving
    // 2 after that returns 15.
    return s_PluginEventIDs.fetch_add(count, std::memory_order_seq_cst) + count;
}

void FenraShaderCompilerExtPluginConfigure::EnableKeyword(const char* keyword)
{
    // Register answers null with its last index, so without this test a null keyword would switch
    // on an unrelated bit.
    if (keyword == nullptr)
        return;
    m_Keywords.Enable(ShaderKeywordRegistry::Register(keyword));
}

FenraShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure()
{
    return s_CompilerExtConfigure.Get();
}

dynamic_array<ShaderCompilerExtEventCallback>& GetShaderCompilerExtCallbacks()
{
    return s_CompilerExtCallbacks.Get();
}

dynamic_array<ShaderKeywordSet>& GetShaderCompilerExtKeywordMasks()
{
    return s_CompilerExtKeywordMasks.Get();
}

dynamic_array<RenderPluginHookEntry>& GetRenderPluginHooks()
{
    return s_RenderHooks.Get();
}

dynamic_array<ShaderPluginHookEntry>& GetShaderPluginHooks()
{
    return s_ShaderHooks.Get();
}

void InvokeRenderPluginHook(int a, int b)
{
    for (const RenderPluginHookEntry& entry : GetRenderPluginHooks())
    {
        // The two hooks of an entry are independent and either may be null.
        if (entry.cameraHook != nullptr)
            entry.cameraHook(a, b);
    }
}

bool InvokeRenderPluginEvent(int a, int eventType)
{
    const dynamic_array<RenderPluginHookEntry>& hooks = GetRenderPluginHooks();
    // An empty list gives false even for type 0, while a list whose entries all lack an event hook
    // gives true for type 0.
    if (hooks.empty() || eventType < 0 || eventType > 2)
        return false;
    bool anyTrue = false;
    for (const RenderPluginHookEntry& entry : hooks)
    {
        if (entry.eventHook != nullptr && entry.eventHook(a))
        {
            anyTrue = true;
            // Type 1 stops at the first hook that answers true, so later hooks do not see the
            // event. Types 0 and 2 go on to the end of the list.
            if (eventType == 1)
                return true;
        }
    }
    // For hooks answering false then true, type 0 gives false here and type 1 has already returned
    // true. Type 1 gets this far when no hook answered true.
    return eventType == 0 ? !anyTrue : false;
}

namespace
{
// The member pointer selects which of the two masks is tested, so both public queries share one
// loop.
bool AnyShaderHookMaskHas(uint32_t ShaderPluginHookEntry::*mask, int bit)
{
    // The unsigned cast keeps the shift within 0 to 31 for any input: bit 33 tests bit 1, and bit
    // -1 tests bit 31.
    const uint32_t wanted = 1u << (static_cast<unsigned>(bit) % 32u);
    for (const ShaderPluginHookEntry& entry : GetShaderPluginHooks())
    {
        if ((entry.*mask & wanted) != 0)
            return true;
    }
    return false;
}
}

bool AnyShaderHookWantsEvent(int bit)
{
    return AnyShaderHookMaskHas(&ShaderPluginHookEntry::eventMask, bit);
}

bool AnyShaderHookWantsSecondaryEvent(int bit)
{
    return AnyShaderHookMaskHas(&ShaderPluginHookEntry::secondaryEventMask, bit);
}

bool ShaderCompilerExtWantsKeywords(const ShaderKeywordSet& keywords)
{
    const ShaderKeywordSet& configured = GetShaderCompilerExtPluginConfigure().GetKeywords();
    for (int word = 0; word < 4; ++word)
    {
        // One shared keyword is enough; an empty set on either side gives false.
        if ((keywords.GetWord(word) & configured.GetWord(word)) != 0)
            return true;
    }
    return false;
}
