/*
 * Sets up the process once, before libFuzzer passes the first input.
 */
#include "Tools/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeQuietRuntime();
    FuzzTargetInitialize();
    return 0;
}
