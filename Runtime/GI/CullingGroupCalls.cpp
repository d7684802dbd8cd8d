/*
 * Forwards the release of a culling group to the installed function, passing no null group on.
 */
#include "Runtime/GI/CullingGroupCalls.h"

namespace
{
CullingGroupReleaseFunction s_Release = nullptr;
}

void SetCullingGroupReleaseFunction(CullingGroupReleaseFunction release)
{
    s_Release = release;
}

void DestroyCullingGroup(void* group)
{
    if (s_Release != nullptr && group != nullptr)
        s_Release(group);
}
