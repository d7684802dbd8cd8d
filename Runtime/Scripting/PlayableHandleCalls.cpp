#include "Runtime/Scripting/PlayableHandleCalls.h"

namespace
{
constinit const PlayableHandleCalls* s_Calls = nullptr;
}

void SetPlayableHandleCalls(const PlayableHandleCalls* calls)
{
    s_Calls = calls;
}

const PlayableHandleCalls* GetPlayableHandleCalls()
{
    return s_Calls;
}
