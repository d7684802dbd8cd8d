#include "Platform/Orrery/InternalCall.h"

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace orrery
{
constinit std::atomic<uint32_t> g_InternalCallGeneration{1};

namespace
{
// Kept for the whole process: registration happens once, before the runtime starts.
struct InternalCallRegistry
{
    Mutex lock;
    std::map<std::string, const void*, std::less<>> functions;
};

InternalCallRegistry& GetRegistry()
{
    static InternalCallRegistry s_Registry;
    return s_Registry;
}

const void* Find(InternalCallRegistry& registry, std::string_view name)
{
    auto found = registry.functions.find(name);
    return found != registry.functions.end() ? found->second : nullptr;
}
}

void RegisterInternalCall(const char* name, const void* function)
{
    if (name == nullptr)
        return;
    InternalCallRegistry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.lock);
    registry.functions.insert_or_assign(name, function);
    g_InternalCallGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void UnregisterInternalCall(const char* name)
{
    if (name == nullptr)
        return;
    InternalCallRegistry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.lock);
    if (auto found = registry.functions.find(std::string_view(name)); found != registry.functions.end())
        registry.functions.erase(found);
    g_InternalCallGeneration.fetch_add(1, std::memory_order_acq_rel);
}

const void* LookupInternalCall(const char* name)
{
    if (name == nullptr)
        return nullptr;
    InternalCallRegistry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.lock);
    std::string_view asked(name);
    if (const void* function = Find(registry, asked))
        return function;
    size_t parenthesis = asked.find('(');
    return parenthesis != std::string_view::npos ? Find(registry, asked.substr(0, parenthesis)) : nullptr;
}

const void* ResolveInternalCall(const char* name)
{
    const void* function = LookupInternalCall(name);
    if (function == nullptr)
        ThrowNew<MissingMethodException>(name);
    return function;
}
}

void orrery_api_register_internal_call(const char* name, const void* function)
{
    orrery::RegisterInternalCall(name, function);
}

const void* orrery_api_lookup_internal_call(const char* name)
{
    return orrery::LookupInternalCall(name);
}
