#pragma once

// What native plug-ins reach of the engine: a registry of interfaces keyed by
// 128-bit identifiers, the graphics interface registered in it (the current
// renderer, device-event callbacks, plug-in event ids), and the configuration
// through which a shader-compiler extension declares the keywords and flags
// it handles. Everything exists from runtime initialisation to its clean-up.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

// Identifiers order by their high half, then their low half.
struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;

    bool operator<(const PluginInterfaceGUID& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
};

// The table handed to plug-ins when they are loaded.
struct PluginInterfaceRegistry
{
    void* (*GetInterface)(const PluginInterfaceGUID* guid);
    void (*RegisterInterface)(const PluginInterfaceGUID* guid, void* ptr);
    void* (*GetInterfaceSplit)(uint64_t high, uint64_t low);
    void (*RegisterInterfaceSplit)(uint64_t high, uint64_t low, void* ptr);
};

using PluginDeviceEventCallback = void (*)(int eventType);

// The graphics interface, registered under kGraphicsPluginInterfaceGUID.
struct GraphicsPluginInterface
{
    int (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(PluginDeviceEventCallback callback);
    int (*ReserveEventIDRange)(int count);
};

inline constexpr PluginInterfaceGUID kGraphicsPluginInterfaceGUID = {0x46454E5241474658ULL, 0x477261706869637BULL};

// Null for an identifier never registered.
void* GetPluginInterface(const PluginInterfaceGUID* guid);
void* GetPluginInterfaceSplit(uint64_t high, uint64_t low);
// The first registration of an identifier stays.
void RegisterPluginInterface(const PluginInterfaceGUID* guid, void* ptr);
void RegisterPluginInterfaceSplit(uint64_t high, uint64_t low, void* ptr);
const PluginInterfaceRegistry& GetPluginInterfaceRegistry();

// The renderer the device events last announced; 4 (none) before any device.
int GetPluginRenderer();
// Any thread: adds count to the event id counter (9 at start) and returns its new value.
int ReservePluginEventIDRange(int count);

class IFenraShaderCompilerExtPluginConfigure
{
public:
    virtual ~IFenraShaderCompilerExtPluginConfigure() = default;
    // The keyword is created when new (while fewer than 256 exist); null does nothing.
    virtual void EnableKeyword(const char* keyword) = 0;
    virtual void AddFlags(uint32_t mask) = 0;
    virtual void AddSecondaryFlags(uint32_t mask) = 0;
};

// The one configuration of the process; its bits only accumulate.
class FenraShaderCompilerExtPluginConfigure : public IFenraShaderCompilerExtPluginConfigure
{
public:
    void EnableKeyword(const char* keyword) override;
    void AddFlags(uint32_t mask) override { m_Flags |= mask; }
    void AddSecondaryFlags(uint32_t mask) override { m_SecondaryFlags |= mask; }

    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetSecondaryFlags() const { return m_SecondaryFlags; }

private:
    ShaderKeywordSet m_Keywords;
    uint32_t m_Flags = 0;
    uint32_t m_SecondaryFlags = 0;
};

FenraShaderCompilerExtPluginConfigure& GetShaderCompilerExtPluginConfigure();

// The shader-compiler extensions' event callbacks and the keyword masks
// they were registered with, filled by the extensions as they load.
using ShaderCompilerExtEventCallback = void (*)(int event, void* data);
dynamic_array<ShaderCompilerExtEventCallback>& GetShaderCompilerExtCallbacks();
dynamic_array<ShaderKeywordSet>& GetShaderCompilerExtKeywordMasks();

// The plug-ins' hooks into rendering and shaders, each list filled by the
// plug-ins as they load (none in this build adds one) and consulted by the
// camera, render and shader code.
struct RenderPluginHookEntry
{
    // Called for each camera render.
    void (*cameraHook)(int a, int b);
    // Answers a render event.
    bool (*eventHook)(int a);
    void* reserved;
};
static_assert(sizeof(RenderPluginHookEntry) == 24);

struct ShaderPluginHookEntry
{
    uint32_t eventMask;
    uint32_t secondaryEventMask;
    uint8_t reserved[16];
};
static_assert(sizeof(ShaderPluginHookEntry) == 24);

dynamic_array<RenderPluginHookEntry>& GetRenderPluginHooks();
dynamic_array<ShaderPluginHookEntry>& GetShaderPluginHooks();

// Each entry's camera hook with (a, b), in list order.
void InvokeRenderPluginHook(int a, int b);
// No entries: false. Event type 0: every event hook is called, true when none
// answered true; 1: true when any answered true; 2: all are called, false;
// any other type: false, nothing called.
bool InvokeRenderPluginEvent(int a, int eventType);
// Whether any shader hook has bit (1 << (bit mod 32)) in its first (second) mask.
bool AnyShaderHookWantsEvent(int bit);
bool AnyShaderHookWantsSecondaryEvent(int bit);
// Whether the keywords meet the shader-compiler extensions' configured keywords.
bool ShaderCompilerExtWantsKeywords(const ShaderKeywordSet& keywords);
