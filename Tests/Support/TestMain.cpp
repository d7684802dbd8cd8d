// Entry of every test executable: the runtime is set up around the tests as
// the player sets it up around the engine.
#include <gtest/gtest.h>

#include "Runtime/Misc/RuntimeSetup.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    InitializeRuntime();
    int result = RUN_ALL_TESTS();
    CleanupRuntime();
    return result;
}
