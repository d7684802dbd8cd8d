/*
 * Keeps GUI state objects in one process-wide dictionary keyed by control id, with a lookup that
 * either reuses the entry or constructs and stores a new one.
 */
#include "Runtime/Export/Graphics/GUIStateObjects.h"

#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
orrery::Dictionary<int32_t, orrery::Object*>* GUIStateObjects::GetStateCache()
{
    // The static initializer's work, on first use.
    auto* statics = static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<GUIStateObjects>()));
    if (statics->s_StateCache == nullptr)
        statics->s_StateCache = orrery::Dictionary<int32_t, orrery::Object*>::New();
    return statics->s_StateCache;
}

orrery::Object* GUIStateObjects::GetStateObject(orrery::ReflectionType* type, int32_t controlID)
{
    orrery::Dictionary<int32_t, orrery::Object*>* cache = GetStateCache();
    orrery::Object* state = nullptr;
    orrery::Class* klass = orrery_api_class_of_reflection_type(orrery::NullCheck(type));
    // Classes are compared for identity, so a cached object of a derived class counts as a miss.
    if (cache->TryGetValue(controlID, &state) && orrery::NullCheck(state)->GetClass() == klass)
        return state;
    orrery::Object* created = orrery_api_make_object(klass);
    orrery::Object* exception = nullptr;
    orrery_api_run_default_constructor(created, &exception);
    if (exception != nullptr)
        orrery::Throw(exception);
    // Stored only after the constructor succeeded: a throwing one leaves the previous entry, and
    // set_Item overwrites where one exists.
    cache->set_Item(controlID, created);
    return created;
}
}
