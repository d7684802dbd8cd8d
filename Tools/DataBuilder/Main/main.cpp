// The data builder: FenraDataBuilder <content folder> <output folder> [-pack]
// writes the data folder from the JSON sources; with -pack it also packs the
// written files into the player data archive. Exits 1 when the build fails.
// The managed runtime runs with the engine's and the game's assemblies, so
// that script behaviours of the content get the fields of their script classes.
#include <cstring>

#include "Game/GameAssembly.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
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
    RegisterEngineCoreModule();
    RegisterEngineJsonModule();
    RegisterGameAssembly();
    bool built = false;
    if (ScriptingRuntimeInitialize("Managed", "Managed", argc, argv))
    {
        ScriptDomainManager* domain = OpenBuildScriptDomain(
            {"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.JSONSerializeModule.dll", "FenraTween.dll",
             "FenraInput.dll", "FenraSound.dll", "FenraUI.dll",
             "Game.dll"});
        built = BuildDataFolder(argv[1], argv[2], pack);
        DestroyAndFreeObject(domain);
        ScriptingRuntimeCleanup();
    }
    CleanupRuntime();
    return built ? 0 : 1;
}
