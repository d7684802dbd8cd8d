// The data builder: FenraDataBuilder <content folder> <output folder> [-pack] [-scenes <folder>]
// writes the data folder from the JSON sources, with the scenes of the game
// or of the named scene folder ("DefaultScene"); with -pack it also packs the
// written files into the player data archive. Exits 1 when the build fails.
// The managed runtime runs with the engine's and the game's assemblies, so
// that script behaviours of the content get the fields of their script classes.
#include <cstring>

#include "Game/GameAssembly.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/UI/Managed/ManagedUILibrary.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    bool pack = false;
    const char* sceneFolder = kGameSceneFolder;
    bool usage = argc < 3;
    for (int i = 3; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "-pack") == 0)
            pack = true;
        else if (std::strcmp(argv[i], "-scenes") == 0 && i + 1 < argc)
            sceneFolder = argv[++i];
        else
            usage = true;
    }
    if (usage)
    {
        ConsolePrintf("usage: %s <content folder> <output folder> [-pack] [-scenes <folder>]\n", argv[0]);
        return 2;
    }
    InitializeRuntime();
    RegisterEngineCoreModule();
    RegisterEngineJsonModule();
    RegisterEngineUIModule();
    RegisterManagedUILibrary();
    RegisterGameAssembly();
    bool built = false;
    if (ScriptingRuntimeInitialize("Managed", "Managed", argc, argv))
    {
        ScriptDomainManager* domain = OpenBuildScriptDomain(
            {"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.JSONSerializeModule.dll", "FenraEngine.UIModule.dll", "FenraEngine.UI.dll", "FenraTween.dll",
             "FenraInput.dll", "FenraSound.dll", "FenraUI.dll",
             "Game.dll"});
        built = BuildDataFolder(argv[1], argv[2], pack, sceneFolder);
        DestroyAndFreeObject(domain);
        ScriptingRuntimeCleanup();
    }
    CleanupRuntime();
    return built ? 0 : 1;
}
