#pragma once

// Culling groups as the scripting bindings reach them. The culling code
// installs the release of what a group registered; until it does, releasing
// a group does nothing more. The caller frees the group's record itself.

using CullingGroupReleaseFunction = void (*)(void* group);

// Null: none.
void SetCullingGroupReleaseFunction(CullingGroupReleaseFunction release);
void DestroyCullingGroup(void* group);
