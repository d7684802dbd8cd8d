// The data builder: FenraDataBuilder <content folder> <output folder> [-pack] [-scenes <folder>]
// [-graphics-apis <id,id,...>] writes the data folder from the JSON sources, with the scenes of the game
// or of the named scene folder ("DefaultScene"); with -pack it also packs the
// written files into the player data archive; -graphics-apis gives the build
// settings' renderer list (16 Metal, 11 OpenGL ES 3, 8 OpenGL ES 2). Exits 1
// when the build fails, 2 on a wrong argument.
// The managed runtime runs with the engine's and the game's assemblies, so
// that script behaviours of the content get the fields of their script classes.
// FenraDataBuilder -list-game-classes prints the game's behaviour and data-asset
// classes as it registers them, one a line: "behaviour <name>" or "asset <name>"
// (a generic class by its name without the parameter count), each followed by
// the serialized fields of the class and of its game bases that refer to engine
// objects: "reference <class> <field> one|many" (many: an array or a list).
// FenraDataBuilder -write-content-schema <file> writes the game's content schema (ContentSchema.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Game/GameAssembly.h"
#include "Platform/Orrery/MetadataFlags.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Export/EngineModules.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/UI/Managed/ManagedUILibrary.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/Main/ContentSchema.h"

namespace
{
// The class of the engine objects a field refers to: one, or many through an array or a list of them.
OrreryClass* ReferencedClass(OrreryField* field, bool& many)
{
    OrreryType* type = orrery_api_field_type(field);
    many = orrery_api_type_kind(type) == orrery::kTypeSZArray;
    OrreryClass* klass = orrery_api_class_or_element_class_of_type(type);
    if (!many && klass != nullptr && ScriptingClassIsCoreLibraryList(klass))
        if (OrreryField* items = ScriptingListGetItemsField(klass))
        {
            many = true;
            klass = orrery_api_class_or_element_class_of_type(orrery_api_field_type(items));
        }
    return klass;
}

// The serialized engine-object fields of the class and of its bases in the game's image.
void ListReferenceFields(OrreryClass* klass, OrreryImage* game, OrreryClass* engineObject, OrreryClass* serializeField,
                         const std::string& name)
{
    for (OrreryField* field : SerializedFields(klass, serializeField, game))
    {
        bool many = false;
        OrreryClass* referenced = ReferencedClass(field, many);
        if (referenced != nullptr && orrery_api_class_has_ancestor(referenced, engineObject))
            std::printf("reference %s %s %s\n", name.c_str(), orrery_api_field_name(field), many ? "many" : "one");
    }
}

// False when the engine's base classes are not found.
bool ListGameClasses()
{
    OrreryImage* engine = orrery_api_image_of_assembly(orrery_api_open_assembly("FenraEngine.CoreModule"));
    OrreryImage* game = orrery_api_image_of_assembly(orrery_api_open_assembly("Game"));
    OrreryClass* behaviour = orrery_api_find_class(engine, "FenraEngine", "ScriptBehaviour");
    OrreryClass* asset = orrery_api_find_class(engine, "FenraEngine", "ScriptableObject");
    OrreryClass* engineObject = orrery_api_find_class(engine, "FenraEngine", "Object");
    OrreryClass* serializeField = orrery_api_find_class(engine, "FenraEngine", "SerializeField");
    if (game == nullptr || behaviour == nullptr || asset == nullptr || engineObject == nullptr)
        return false;
    for (const orrery::ClassDefinition& definition : GameClassDefinitions())
    {
        OrreryClass* klass = orrery_api_find_class(game, definition.namespaceName, definition.name);
        if (klass == nullptr)
            continue;
        const char* kind = orrery_api_class_has_ancestor(klass, behaviour) ? "behaviour"
                           : orrery_api_class_has_ancestor(klass, asset)   ? "asset"
                                                                            : nullptr;
        if (kind != nullptr)
        {
            const std::string name = std::string(definition.name).substr(0, std::string(definition.name).find('`'));
            std::printf("%s %s\n", kind, name.c_str());
            ListReferenceFields(klass, game, engineObject, serializeField, name);
        }
    }
    return true;
}

// "16,11" into its renderer ids; false for an empty list or anything but whole numbers.
bool ParseGraphicsAPIs(const char* text, std::vector<int32_t>& apis)
{
    apis.clear();
    const char* cursor = text;
    while (*cursor != '\0')
    {
        char* end = nullptr;
        const long id = std::strtol(cursor, &end, 10);
        if (end == cursor || id < 0 || id > 1000 || (*end != ',' && *end != '\0'))
            return false;
        apis.push_back(static_cast<int32_t>(id));
        cursor = *end == ',' ? end + 1 : end;
    }
    return !apis.empty();
}
}

int main(int argc, char** argv)
{
    bool pack = false;
    const char* sceneFolder = kGameSceneFolder;
    std::vector<int32_t> graphicsAPIs;
    const bool listing = argc == 2 && std::strcmp(argv[1], "-list-game-classes") == 0;
    const bool schema = argc == 3 && std::strcmp(argv[1], "-write-content-schema") == 0;
    bool usage = argc < 3 && !listing;
    for (int i = 3; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "-pack") == 0)
            pack = true;
        else if (std::strcmp(argv[i], "-scenes") == 0 && i + 1 < argc)
            sceneFolder = argv[++i];
        else if (std::strcmp(argv[i], "-graphics-apis") == 0 && i + 1 < argc)
            usage = !ParseGraphicsAPIs(argv[++i], graphicsAPIs);
        else
            usage = true;
    }
    if (usage)
    {
        ConsolePrintf("usage: %s <content folder> <output folder> [-pack] [-scenes <folder>] [-graphics-apis <id,id,...>] | -list-game-classes | -write-content-schema <file>\n", argv[0]);
        return 2;
    }
    InitializeRuntime();
    RegisterEngineModules();
    RegisterManagedUILibrary();
    RegisterGameAssembly();
    bool built = false;
    if (ScriptingRuntimeInitialize("Managed", "Managed", argc, argv))
    {
        ScriptDomainManager* domain = OpenBuildScriptDomain(
            {"FenraEngine.dll", "FenraEngine.CoreModule.dll", "FenraEngine.JSONSerializeModule.dll", "FenraEngine.UIModule.dll", "FenraEngine.TextRenderingModule.dll", "FenraEngine.IMGUIModule.dll", "FenraEngine.UI.dll", "FenraTween.dll",
             "FenraInput.dll", "FenraSound.dll", "FenraUI.dll",
             "Game.dll"});
        built = listing  ? ListGameClasses()
                : schema ? WriteContentSchema(argv[2])
                         : BuildDataFolder(argv[1], argv[2], pack, sceneFolder, graphicsAPIs);
        DestroyAndFreeObject(domain);
        IMGUIModule::Cleanup();
        ScriptingRuntimeCleanup();
    }
    CleanupRuntime();
    return built ? 0 : 1;
}
