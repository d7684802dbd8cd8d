// The data builder: FenraDataBuilder <content folder> <output folder> [-pack]
// writes the data folder from the JSON sources; with -pack it also packs the
// written files into the player data archive. Exits 1 when the build fails.
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    const bool pack = argc == 4 && std::strcmp(argv[3], "-pack") == 0;
    if (argc != 3 && !pack)
    {
        ConsolePrintf("usage: %s <content folder> <output folder> [-pack]\n", argv[0]);
        return 2;
    }
    InitializeRuntime();
    const bool built = BuildDataFolder(argv[1], argv[2], pack);
    CleanupRuntime();
    return built ? 0 : 1;
}
