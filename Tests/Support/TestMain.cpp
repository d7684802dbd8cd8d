// Entry of every test executable: the runtime is set up around the tests as
// the player sets it up around the engine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Misc/RuntimeSetup.h"
#include "Tests/Support/TemporaryFolder.h"

#if defined(__SANITIZE_ADDRESS__)
// Leaks of the sanitizer runtimes themselves, not of the engine: the
// undefined-behaviour runtime never frees its records of threads that the GL
// driver starts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libubsan.so\n";
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The user's configuration, data and cache folders (the preferences, the persistent data and the
    // caches) are this process's own, so that no test reads what another process or an earlier run
    // stored, and none writes the user's own files.
    TemporaryFolder configuration;
    TemporaryFolder data;
    TemporaryFolder caches;
    if (!configuration.Path().empty())
        setenv("XDG_CONFIG_HOME", configuration.Path().c_str(), 1);
    if (!data.Path().empty())
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    if (!caches.Path().empty())
        setenv("XDG_CACHE_HOME", caches.Path().c_str(), 1);
    InitializeRuntime();
    int result = RUN_ALL_TESTS();
    CleanupRuntime();
    return result;
}
