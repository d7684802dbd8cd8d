/*
 * Turns shader property names into integer ids and back through one process-wide registry.
 * RegisterName looks a name up under a read lock and, if it is new, resolves it against the
 * built-in tables or hands out the next running id, entering it under the write lock. Until
 * InitializeFastPropertyNames creates the registry, Init queues the address of the id together
 * with the name, and initialisation fills those ids in. Cleanup frees the name copies, so pointers
 * that GetName took from the registry end with it.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <zlib.h>

#include <cstring>
#include <map>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StringHashMap.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/RegistryNames.h"
#include "Runtime/GfxDevice/SharedSpinLock.h"

namespace
{
constexpr const char kUninitializedName[] = "<noninit>";
constexpr size_t kUninitializedNameLength = sizeof(kUninitializedName) - 1;
constexpr int kMaxPendingNames = 500;

// Compares the text; by default the map would order and match the pointers themselves.
struct PropertyNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using NameToID = std::map<const char*, int, PropertyNameLess, stl_allocator<std::pair<const char* const, int>, kMemShaderId>>;

struct PropertyNameRegistry
{
    // Holds every registered name, built-in ones included, and owns the copies: cleanup frees them
    // through this map.
    NameToID ids;
    // The same entries by hash, for the lookups; the ordered map gives the name order.
    StringHashMap<int> idsByHash{kMemShader};
    // Indexed by running id, so it has to grow in step with nextID; built-in names have no entry
    // here.
    dynamic_array<const char*> names{kMemDynamicArray};
    int nextID = 0;
    SharedSpinLock lock;
};

struct PendingName
{
    // Both pointers are the caller's and have to stay good until the registry is created.
    int* id;
    const char* name;
};

PropertyNameRegistry* s_Registry = nullptr;
PendingName s_Pending[kMaxPendingNames];
int s_PendingCount = 0;

// The tagged id of a built-in name, or -1.
int FindBuiltinID(const char* name)
{
    int index = 0;
    if (FindBuiltinVector(name, &index))
        return static_cast<int>(kBuiltinVectorTag | static_cast<uint32_t>(index));
    // A matrix at place 3 becomes 0x80000003, which is negative as an int, so a negative id is not
    // in itself invalid.
    if (FindBuiltinMatrix(name, &index))
        return static_cast<int>(kBuiltinMatrixTag | static_cast<uint32_t>(index));
    if (FindBuiltinTexture(name, &index))
        return static_cast<int>(kBuiltinTextureTag | static_cast<uint32_t>(index));
    return FastPropertyName::kNotInitialized;
}

int RegisterName(PropertyNameRegistry& registry, const char* name)
{
    const size_t length = std::strlen(name);
    if (length == kUninitializedNameLength && std::memcmp(name, kUninitializedName, length) == 0)
        return FastPropertyName::kNotInitialized;
    {
        SharedSpinLock::ReadScope readLock(registry.lock);
        if (const int* found = registry.idsByHash.find(name, length))
            return *found;
    }
    int builtinID = FindBuiltinID(name);
    char* copy = CopyRegistryName(name);

    // No lock was held since the first lookup, so another thread may have added the name; looking
    // again keeps one id per name.
    SharedSpinLock::WriteScope writeLock(registry.lock);
    if (const int* found = registry.idsByHash.find(name, length))
    {
        FreeRegistryName(copy);
        return *found;
    }
    int id = builtinID;
    if (id == FastPropertyName::kNotInitialized)
    {
        id = registry.nextID++;
        registry.names.push_back(copy);
    }
    registry.ids.emplace(copy, id);
    registry.idsByHash.insert(core::string(copy, length, kMemShader), id);
    return id;
}

void InitializeFastPropertyNames(void*)
{
    // The built-in tables come first, since RegisterName searches them.
    BuildBuiltinParamNames();
    s_Registry = FENRA_NEW(PropertyNameRegistry, kMemShader)();
    RegisterName(*s_Registry, "");
    for (int i = 0; i < s_PendingCount; ++i)
        *s_Pending[i].id = RegisterName(*s_Registry, s_Pending[i].name);
    s_PendingCount = 0;
}

void CleanupFastPropertyNames(void*)
{
    if (s_Registry != nullptr)
    {
        for (auto& [name, id] : s_Registry->ids)
            FreeRegistryName(name);
        FENRA_DELETE(s_Registry, kMemShader);
        s_Registry = nullptr;
    }
    DestroyBuiltinParamNames();
}

RegisterRuntimeInitializeAndCleanup s_FastPropertyNamesInitializer(&InitializeFastPropertyNames,
                                                                   &CleanupFastPropertyNames, 0);
}

void FastPropertyName::Init(const char* name)
{
    Assert(index == kNotInitialized);
    if (name == nullptr)
        return;
    if (s_Registry == nullptr)
    {
        if (s_PendingCount >= kMaxPendingNames)
        {
            ErrorString("Too many shader property names registered before start-up");
            return;
        }
        s_Pending[s_PendingCount++] = {&index, name};
        return;
    }
    index = RegisterName(*s_Registry, name);
}

int FastPropertyName::GetID(const char* name)
{
    // Only a lasting id may wait for the registry.
    if (s_Registry == nullptr || name == nullptr)
        return kNotInitialized;
    FastPropertyName property;
    property.Init(name);
    return property.index;
}

const char* FastPropertyName::GetName(int id)
{
    // Has to come before the tag tests: -1 is 0xFFFFFFFF, whose top two bits are the texture tag.
    if (id == kNotInitialized)
        return kUninitializedName;
    uint32_t tag = static_cast<uint32_t>(id) & kBuiltinTagMask;
    int place = static_cast<int>(static_cast<uint32_t>(id) & ~kBuiltinTagMask);
    if (tag == kBuiltinVectorTag)
        return GetBuiltinVectorName(place);
    if (tag == kBuiltinMatrixTag)
        return GetBuiltinMatrixName(place);
    if (tag == kBuiltinTextureTag)
        return GetBuiltinTextureName(place);
    if (s_Registry == nullptr)
        return kUninitializedName;
    // The lock is needed because a registration may move the array as it grows.
    SharedSpinLock::ReadScope readLock(s_Registry->lock);
    // With both tag bits clear the id cannot be negative, so one comparison bounds it.
    if (static_cast<size_t>(id) >= s_Registry->names.size())
        return kUninitializedName;
    return s_Registry->names[id];
}

uint32_t FastPropertyName::HashName(const char* name)
{
    // The text "123456789" has the CRC 0xCBF43926 and so the hash 0x0BF43926.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(name), static_cast<uInt>(std::strlen(name)));
    return static_cast<uint32_t>(crc) & 0x0FFFFFFFu;
}

void FastPropertyName::FindByNameHash(int* id, uint32_t hash)
{
    *id = kNotInitialized;
    if (s_Registry == nullptr)
        return;
    SharedSpinLock::ReadScope readLock(s_Registry->lock);
    // Hashes the registered names anew on every call, so the cost grows with the registry. A
    // built-in name is found only once it has been registered, as its own table is not searched.
    for (const auto& [name, nameID] : s_Registry->ids)
    {
        if (HashName(name) == hash)
            *id = nameID;
    }
}
