#pragma once

// The scenes' culling masks, as game objects ask for them: implemented by
// SceneCullingMasks (Runtime/Objects/RuntimeSceneManager.cpp) and installed
// while the scene manager exists. The methods here find no scene, so that
// without the manager a game object is culled by every camera's scene mask.

#include <cstdint>

#include "Runtime/Core/Services/ServiceRegistry.h"

class Component;

class SceneCullingMaskService
{
public:
    static constexpr const char* kServiceName = "SceneCullingMaskService";
    // Game objects made without a scene manager (tools, tests) are in no scene.
    static constexpr bool kMayBeAbsent = true;

    virtual ~SceneCullingMaskService() = default;

    // The culling mask of the scene that holds the root transform; false when none does.
    virtual bool CullingMaskOfRoot(Component& /*transform*/, uint64_t& /*mask*/) { return false; }
    // The active scene's culling mask; false when there is no active scene.
    virtual bool ActiveSceneCullingMask(uint64_t& /*mask*/) { return false; }
};
