/*
 * Compiles the fields of a managed class into command lists and runs them on objects.
 * TransferManagedObject looks for a list in the class's cache, which the first request builds from
 * the registered providers and extra builders, and otherwise compiles a temporary one. Running a
 * list moves a cursor held in the CommandExecutionState, from which operations take their child
 * commands. Providers and builders share one registry and have to be in it before a class's cache
 * is built to have a part in that cache.
 */
#include "Runtime/Serialization/SerializationCommands.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr size_t kTemporaryCommandCapacity = 64;

struct ManagedSerializationRegistry
{
    // Indexed by kind number, with null where a number has no provider; the registry owns the
    // entries.
    dynamic_array<SerializationCommandProvider*> providers{kMemSerialization};
    // Ordered by function address, each held once.
    dynamic_array<CommandCacheBuilder> builders{kMemSerialization};
};

ManagedSerializationRegistry* s_Registry = nullptr;

// Creates the registry on demand, so that a registration made before CreateRegistry runs still
// finds one.
ManagedSerializationRegistry& GetRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = FENRA_NEW(ManagedSerializationRegistry, kMemSerialization)();
    return *s_Registry;
}

void CreateRegistry(void*)
{
    GetRegistry();
}

void DestroyRegistry(void*)
{
    if (s_Registry == nullptr)
        return;
    for (SerializationCommandProvider* provider : s_Registry->providers)
        FENRA_DELETE(provider, kMemSerialization);
    FENRA_DELETE(s_Registry, kMemSerialization);
    // Null again, so that a later GetRegistry makes a new registry instead of using the freed one.
    s_Registry = nullptr;
}

const RegisterRuntimeInitializeAndCleanup s_RegistryInitializer(&CreateRegistry, &DestroyRegistry, 0);

// The kinds every class's cache holds, in slot order.
constexpr TransferKindId kStandardCachedKinds[] = {kManagedStreamRead, kManagedStreamWrite, kManagedTypeTreeBuild,
                                                   kReferenceRemapKindId, kManagedConvertingRead};

// Fills the slots with the standard kinds first, then lets the builders append theirs. With all
// five standard providers present, four of the nine slots remain for the builders.
SerializationCommandCache* BuildCommandCache(ScriptingClassPtr klass, uint8_t& depthReported)
{
    auto* cache = FENRA_NEW_ALIGNED(SerializationCommandCache, kMemScriptingHeap, 16)();
    for (TransferKindId kind : kStandardCachedKinds)
    {
        // A kind whose provider is not registered yet gets no slot and runs with temporary lists.
        if (GetSerializationCommandProvider(kind) != nullptr)
            AppendCommandListToCache(kind, klass, *cache, depthReported);
    }
    // Copied: a builder may register or unregister others.
    dynamic_array<CommandCacheBuilder> builders(GetRegistry().builders);
    for (CommandCacheBuilder builder : builders)
        builder(klass, *cache, depthReported);
    return cache;
}
}

SerializationCommandProvider::SerializationCommandProvider() : rows(kMemSerialization) {}

void ClearRows(SerializationCommandProvider& provider)
{
    provider.rows.clear_dealloc();
}

void AddRow(SerializationCommandProvider& provider, const BuiltinTypeBinding& binding)
{
    provider.rows.push_back(binding);
}

void AppendSerializationCommand(SerializationCommandList& list, const SerializationCommand& command)
{
    list.commands.push_back(command);
}

void DestroySerializationCommandList(SerializationCommandList& list)
{
    list.commands.clear_dealloc();
}

// Takes ownership: replacing a provider deletes the old one, while registering the same pointer
// again leaves it alive.
void RegisterSerializationCommandProvider(uint8_t kindNumber, SerializationCommandProvider* provider)
{
    auto& providers = GetRegistry().providers;
    // Kind number 5 in an empty registry grows the array to 6 entries, with 0 to 4 null.
    if (providers.size() <= kindNumber)
        providers.resize_fill(size_t(kindNumber) + 1, nullptr);
    if (providers[kindNumber] != nullptr && providers[kindNumber] != provider)
        FENRA_DELETE(providers[kindNumber], kMemSerialization);
    providers[kindNumber] = provider;
}

SerializationCommandProvider* GetSerializationCommandProvider(TransferKindId kind)
{
    auto& providers = GetRegistry().providers;
    // Only the low byte picks the provider: kReferenceRemapKindId is 0x0107 and finds entry 7. Its
    // option byte matters later, when the whole kind goes to BuildClassSerializationCommands.
    const uint8_t number = GetTransferKindNumber(kind);
    return number < providers.size() ? providers[number] : nullptr;
}

void RegisterCommandCacheBuilder(CommandCacheBuilder builder)
{
    auto& builders = GetRegistry().builders;
    // The language guarantees no order for < on unrelated function pointers, so the addresses are
    // compared as integers.
    auto less = [](CommandCacheBuilder a, CommandCacheBuilder b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    };
    auto position = std::lower_bound(builders.begin(), builders.end(), builder, less);
    if (position != builders.end() && *position == builder)
        return;
    builders.insert(position, builder);
}

bool UnregisterCommandCacheBuilder(CommandCacheBuilder builder)
{
    auto& builders = GetRegistry().builders;
    auto position = std::find(builders.begin(), builders.end(), builder);
    if (position == builders.end())
        return false;
    builders.erase(position);
    return true;
}

bool AppendCommandListToCache(TransferKindId kind, ScriptingClassPtr klass, SerializationCommandCache& cache,
                              uint8_t& depthReported)
{
    SerializationCommandProvider* provider = GetSerializationCommandProvider(kind);
    if (provider == nullptr)
    {
        ErrorString(FormatString("No managed serialization provider for transfer kind %d", GetTransferKindNumber(kind)));
        return false;
    }
    if (cache.filledSlots >= SerializationCommandCache::kSlotCount)
    {
        ErrorString(FormatString("The serialization command cache of '%s' holds no more than %d lists; kind 0x%04x refused",
                                 ScriptingClassGetName(klass), SerializationCommandCache::kSlotCount, kind));
        return false;
    }
    SerializationCommandCache::Slot& slot = cache.slots[cache.filledSlots];
    slot.kind = kind;
    // The flag goes into the list before the build and is merged back after it, so that a depth
    // limit reported for one kind is known when the next is built.
    slot.list.depthReported = depthReported;
    BuildClassSerializationCommands(klass, kind, *provider, slot.list);
    depthReported |= slot.list.depthReported;
    ++cache.filledSlots;
    return true;
}

const SerializationCommandList* GetCachedSerializationCommands(ScriptClassCache* scriptCache, TransferKindId kind,
                                                               uint8_t& depthReported)
{
    if (scriptCache == nullptr)
        return nullptr;
    ScriptingBridgeService& bridge = ServiceRegistry::Get<ScriptingBridgeService>();
    ScriptingClassPtr klass = bridge.ScriptCacheClass(scriptCache);
    if (klass == nullptr)
        return nullptr;
    std::atomic<SerializationCommandCache*>& commands = *bridge.ScriptCacheSerializationCommands(scriptCache);
    // Acquire pairs with the release half of the exchange below: a thread that sees the pointer
    // also sees the finished lists.
    SerializationCommandCache* cache = commands.load(std::memory_order_acquire);
    if (cache == nullptr)
    {
        SerializationCommandCache* built = BuildCommandCache(klass, depthReported);
        SerializationCommandCache* expected = nullptr;
        // Several threads may build the same cache at once, and the first exchange wins. On
        // failure expected holds the winner's cache, so the loser frees its own and uses that one.
        if (commands.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            cache = built;
        else
        {
            DestroySerializationCommandCache(built);
            cache = expected;
        }
    }
    for (int32_t i = 0; i < cache->filledSlots; ++i)
    {
        // The option byte counts here: a request for 0x0007 does not match a slot built for
        // 0x0107.
        if (cache->slots[i].kind == kind)
            return &cache->slots[i].list;
    }
    return nullptr;
}

void DestroySerializationCommandCache(SerializationCommandCache* cache)
{
    if (cache == nullptr)
        return;
    for (int32_t i = 0; i < cache->filledSlots; ++i)
        DestroySerializationCommandList(cache->slots[i].list);
    FENRA_DELETE(cache, kMemScriptingHeap);
}

// Overwrites the cursor and does not restore it. After a nested run on the same state the cursor
// stands at the end of the children, where the outer loop would stop too, so the caller has to
// keep the outer cursor or use another state.
void RunSerializationCommandRange(const SerializationCommand* begin, int32_t count, CommandExecutionState& state)
{
    state.cursor.next = begin;
    state.cursor.end = begin + count;
    while (state.cursor.next < state.cursor.end)
    {
        const SerializationCommand& command = *state.cursor.next;
        // Advanced before the call, so that the operation finds its children at the cursor and can
        // move past them with TakeChildCommands.
        ++state.cursor.next;
        command.operation(command.data, state);
    }
}

void RunSerializationCommands(const SerializationCommandList& list, CommandExecutionState& state)
{
    RunSerializationCommandRange(list.commands.data(), static_cast<int32_t>(list.commands.size()), state);
}

// With the cursor at index 3 of 10 commands and a count of 4, the children are 3 to 6 and the
// enclosing run goes on at 7.
const SerializationCommand* TakeChildCommands(CommandExecutionState& state, int32_t count)
{
    const SerializationCommand* children = state.cursor.next;
    // A list is built whole: its children always follow their command.
    state.cursor.next = std::min(state.cursor.next + count, state.cursor.end);
    return children;
}

void TransferManagedObject(TransferBase& transfer, TransferKindId kind, ScriptingObjectPtr object,
                           ScriptingClassPtr klass, ScriptClassCache* scriptCache)
{
    // Only a type tree can be built without an object, from the class alone.
    if (klass == nullptr || (object == nullptr && kind != kManagedTypeTreeBuild))
        return;
    CommandExecutionState state;
    state.isHeapObject = 1;
    // Field offsets of a heap object count its header, so the base is the object's own address; it
    // is null when a type tree is built from the class alone.
    state.base = reinterpret_cast<uint8_t*>(object);
    state.klass = klass;
    state.embeddedOffset = -1;
    state.transfer = &transfer;

    uint8_t depthReported = 0;
    if (const SerializationCommandList* cached = GetCachedSerializationCommands(scriptCache, kind, depthReported))
    {
        RunSerializationCommands(*cached, state);
        return;
    }
    // Reached when there is no script cache or when the cache has no slot for this kind.
    SerializationCommandProvider* provider = GetSerializationCommandProvider(kind);
    if (provider == nullptr)
        return;
    // A list for this call only: temporary memory with room for a class of some fifty fields.
    SerializationCommandList temporary;
    temporary.commands = dynamic_array<SerializationCommand>(kMemTempAlloc);
    temporary.commands.reserve(kTemporaryCommandCapacity);
    BuildClassSerializationCommands(klass, kind, *provider, temporary);
    RunSerializationCommands(temporary, state);
    DestroySerializationCommandList(temporary);
}
