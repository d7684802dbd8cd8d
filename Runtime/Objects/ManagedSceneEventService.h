#pragma once

// What the managed side hears of scenes: implemented by ManagedSceneEvents
// (Runtime/Scripting/ScriptDomainManager.cpp) and installed while the script
// domain is set up (ScriptDomainManager::AwakeAfterLoad to
// CleanupBeforeDestroy). The methods here tell no one.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class ManagedSceneEventService
{
public:
    static constexpr const char* kServiceName = "ManagedSceneEventService";
    // The scene manager runs without scripts in tools and tests.
    static constexpr bool kMayBeAbsent = true;

    virtual ~ManagedSceneEventService() = default;

    virtual void SceneLoaded(int32_t /*handle*/, int32_t /*loadMode*/) {}
    virtual void SceneUnloaded(int32_t /*handle*/) {}
    virtual void ActiveSceneChanged(int32_t /*previousHandle*/, int32_t /*newHandle*/) {}
};
