/*
 * Hands every caller the same LightingCalls, built on first use.
 */
#include "Runtime/Camera/LightingCalls.h"

LightingCalls& GetLightingCalls()
{
    static LightingCalls s_Calls;
    return s_Calls;
}
