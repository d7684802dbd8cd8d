/*
 * Builds game data from JSON scene documents, then runs the player on it frame by frame inside the
 * test process. SceneDocument collects objects as JSON text under rising ids; Build turns script
 * names into references, writes the serialized files into a temporary folder and ends its script
 * runtime again. Start launches the player's controller, RunFrames drives the host's loop, and
 * Stop tears everything down. The data folder must be filled, by Build or UseDataFolder, before
 * Start. The host's queues, input and clock belong to the process, not to a scene, so Start and
 * Stop both reset them.
 */
#include "Tests/Support/GameTestScene.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "Classes/DisplayManager.h"
#include "Classes/FenraAppController.h"
#include "Classes/NativePlugins.h"
#include "Classes/PlatformStartup.h"
#include "Classes/TouchInput.h"
#include "Classes/UI/FenraView.h"
#include "Game/GameAssembly.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/NotificationCenter.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/GameControllers.h"
#include "Platform/Host/HostView.h"
#include "Platform/Host/MainTaskQueue.h"
#include "Platform/Host/PlatformFolders.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/BuiltDataFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
constexpr const char* kGameAssembly = "Game.dll";
constexpr const char* kScriptAssets = "globalgamemanagers.assets";
const char* const kEngineAssemblies[] = {"FenraEngine.dll", "FenraEngine.CoreModule.dll",
                                         "FenraEngine.JSONSerializeModule.dll", "FenraEngine.Physics2DModule.dll",
                                         "FenraEngine.GameCenterModule.dll", "FenraEngine.FenraWebRequestModule.dll",
                                         "FenraEngine.FenraWebRequestWWWModule.dll", "FenraEngine.UIModule.dll", "FenraEngine.IMGUIModule.dll", "FenraEngine.AudioModule.dll", "FenraEngine.FenraConnectModule.dll", "FenraEngine.UI.dll", "FenraTween.dll", "FenraInput.dll",
                                         "FenraSound.dll", "FenraUI.dll"};

// The player's arguments: the graphics device on a render thread where the test's environment asks, and
// "-batchmode" (every frame runs, none is drawn) where the scene asks. Static: the command line keeps them.
const std::vector<const char*>& PlayerArguments(bool batchMode)
{
    // The first index is batch mode, the second the threading choice: batchMode with the variable
    // at "2" picks [1][2], which holds "-force-gfx-mt" and "-batchmode". An unset variable, or a
    // value other than "1" and "2", stays at 0 and adds no threading argument.
    static const std::vector<const char*> s_Arguments[2][3] = {
        {{"FenraPlayer"}, {"FenraPlayer", "-force-gfx-st"}, {"FenraPlayer", "-force-gfx-mt"}},
        {{"FenraPlayer", "-batchmode"},
         {"FenraPlayer", "-force-gfx-st", "-batchmode"},
         {"FenraPlayer", "-force-gfx-mt", "-batchmode"}}};
    const char* threading = std::getenv("FENRA_TEST_GFX_THREADING");
    int mode = 0;
    if (threading != nullptr && std::strcmp(threading, "1") == 0)
        mode = 1;
    else if (threading != nullptr && std::strcmp(threading, "2") == 0)
        mode = 2;
    return s_Arguments[batchMode ? 1 : 0][mode];
}

// The player's application controller, whose shutdown leaves the process's
// runtime (the test entry's) standing and stops the managed runtime, so that
// the next scene starts as the first did.
class SceneController : public FenraAppController
{
public:
    explicit SceneController(std::vector<int32_t> graphicsAPIs) : m_GraphicsAPIs(std::move(graphicsAPIs)) {}

protected:
    // The renderers asked for replace the loaded build settings' before the rendering API is chosen.
    bool startEngineWithoutGraphics(const char* bundlePath) override
    {
        if (!FenraAppController::startEngineWithoutGraphics(bundlePath))
            return false;
        // An empty list keeps the renderers of the loaded settings; otherwise the whole list is
        // replaced, in the order the test gave.
        BuildSettings* build = GetBuildSettingsIfExists();
        if (build != nullptr && !m_GraphicsAPIs.empty())
            build->EditValues().graphicsAPIs.assign(m_GraphicsAPIs.data(), m_GraphicsAPIs.data() + m_GraphicsAPIs.size());
        return true;
    }
    void shutdownEngine() override
    {
        // Replaces the base class's shutdown instead of extending it, so whatever has to end
        // between two scenes must be listed here. The managed runtime ends last, after the
        // player's cleanup and the graphics device.
        ReleasePendingFirstSceneOperation();
        PlayerCleanup(true);
        ShutdownTouchInput();
        DestroyDisplayRenderBuffers();
        DestroyGfxDevice();
        UnloadNativePlugins();
        ScriptingRuntimeCleanup();
    }

private:
    std::vector<int32_t> m_GraphicsAPIs;
};

// Primitives and clears reach no rasteriser while discarded; only the OpenGL ES 3 device driven from this thread
// does so. Set before every frame: a pass that discards on its own (transform-feedback skinning) ends by rasterising.
void SetRasterisationDiscarded(bool discarded)
{
    // With the device driven from another thread this returns without effect, and the frames are
    // rasterised as usual.
    if (!IsRealGfxDeviceCreated() || !IsRealGfxDeviceThread())
        return;
    GfxDevice& device = GetRealGfxDevice();
    if (device.GetRenderer() != kGfxRendererOpenGLES3x)
        return;
    // The renderer check above is what makes this cast valid.
    GLESApi& api = static_cast<GfxDeviceGLES&>(device).GetApi();
    discarded ? api.Enable(kGLESCapRasterizerDiscard) : api.Disable(kGLESCapRasterizerDiscard);
}

// A start that fails asks the process to end: the test goes on and sees the failure instead.
int s_ExitStatus = -1;
// Returns to its caller instead of ending the process. The -1 before it means that no exit was
// asked for, so a request with status 0 can still be told from none.
void RecordExitStatus(int status)
{
    s_ExitStatus = status;
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compact JSON with its strings quoted and escaped, so the result can be joined straight into a
// larger document.
std::string Printed(const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

bool WriteDocument(const std::string& folder, const char* name, const std::string& json)
{
    // The bytes are built in memory before the file is opened: a document that fails to build
    // leaves the file already in the folder as it was.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!BuildSerializedFileFromJson(name, json.c_str(), bytes, FENRA_CONTENT_DIR, folder.c_str()))
        return false;
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.begin()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}

SceneDocument::Placed SceneDocument::AddBlueMainCamera()
{
    // With the camera at z = -10 and clip planes at 0.3 and 100, objects at z = 0 are 10 units
    // away, between the two planes.
    return AddGameObject(
        "Main Camera",
        {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 1, "a": 1},
             "orthographic": true, "orthographic size": 5, "near clip plane": 0.3, "far clip plane": 100}})"},
        R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})", true, 5);
}

SceneDocument::Placed SceneDocument::AddGameObject(const std::string& name, const std::vector<std::string>& components,
                                                   const std::string& transformFields, bool active, int tag)
{
    Placed placed;
    // All ids are taken before any object is written, since the references run both ways: a
    // component names its game object, and the game object lists its components. With m_NextID at
    // 10 and two components, the game object gets 10, the transform 11, the components 12 and 13,
    // and the next object 14.
    placed.gameObject = m_NextID++;
    placed.transform = m_NextID++;
    for (size_t i = 0; i < components.size(); ++i)
        placed.components.push_back(m_NextID++);

    // The components with their ids and game object, then the transform, then the game object.
    std::string list = "[{\"component\": " + Reference(placed.transform) + "}";
    for (size_t i = 0; i < components.size(); ++i)
    {
        rapidjson::Document component;
        component.Parse(components[i].c_str());
        auto& allocator = component.GetAllocator();
        if (!component.IsObject())
        {
            // The text is kept unchanged but left out of the game object's list, so its id in
            // placed.components belongs to no object.
            m_Objects.push_back(components[i]);  // the build reports it
            continue;
        }
        // A component may come without "fields", but the owner reference below needs a place to
        // go.
        if (!component.HasMember("fields"))
            component.AddMember("fields", rapidjson::Value(rapidjson::kObjectType), allocator);
        rapidjson::Document owner;
        owner.Parse(Reference(placed.gameObject).c_str());
        // A deep copy into the component's allocator, because `owner` and its memory end with this
        // pass of the loop. AddMember does not look for duplicates, so the caller's text must not
        // name m_GameObject or "id" itself.
        component["fields"].AddMember("m_GameObject", rapidjson::Value(owner, allocator), allocator);
        component.AddMember("id", placed.components[i], allocator);
        m_Objects.push_back(Printed(component));
        list += ", {\"component\": " + Reference(placed.components[i]) + "}";
    }
    list += "]";

    rapidjson::Document transform;
    transform.Parse(transformFields.c_str());
    // Empty text, or text that is not a JSON object, gives a transform whose only field is its
    // owner.
    if (!transform.IsObject())
        transform.SetObject();
    rapidjson::Document owner;
    owner.Parse(Reference(placed.gameObject).c_str());
    transform.AddMember("m_GameObject", rapidjson::Value(owner, transform.GetAllocator()), transform.GetAllocator());
    m_Objects.push_back("{\"class\": \"Transform\", \"id\": " + std::to_string(placed.transform) +
                        ", \"fields\": " + Printed(transform) + "}");

    // Printing the name through rapidjson adds the quotes and escapes what is inside, so a name
    // with a quote or a backslash cannot break the document around it.
    rapidjson::Document quotedName;
    quotedName.SetString(name.c_str(), quotedName.GetAllocator());
    // Tag 0 writes no m_Tag at all. The list always starts with the transform, followed by the
    // components in the order given.
    m_Objects.push_back("{\"class\": \"GameObject\", \"id\": " + std::to_string(placed.gameObject) +
                        ", \"fields\": {\"m_Name\": " + Printed(quotedName) +
                        (tag != 0 ? ", \"m_Tag\": " + std::to_string(tag) : std::string()) +
                        ", \"m_IsActive\": " + (active ? "true" : "false") + ", \"m_Component\": " + list + "}}");
    return placed;
}

int64_t SceneDocument::AddObject(const std::string& object)
{
    // The id is used up even when the text is not an object; that text is then stored without one.
    // An object must not bring its own "id", as a second one would be added.
    const int64_t id = m_NextID++;
    rapidjson::Document document;
    document.Parse(object.c_str());
    if (!document.IsObject())
    {
        m_Objects.push_back(object);
        return id;
    }
    document.AddMember("id", id, document.GetAllocator());
    m_Objects.push_back(Printed(document));
    return id;
}

int32_t SceneDocument::AddExternal(const std::string& file)
{
    m_Externals.push_back(file);
    // In a reference, file 0 is the document itself and 1 is the "globalgamemanagers.assets" that
    // Text always lists first. The first file added here therefore gets 1 + 1 = 2, the second 3.
    return static_cast<int32_t>(m_Externals.size()) + 1;
}

std::string SceneDocument::Reference(int64_t id)
{
    // fileID 0 means the same document, so this suits only ids handed out by this SceneDocument.
    // An object in another file needs the number from AddExternal.
    return "{\"fileID\": 0, \"pathID\": " + std::to_string(id) + "}";
}

std::string SceneDocument::Script(const std::string& className, const std::string& fields)
{
    // Enabled unless the fields say otherwise: a document names each key once.
    const bool enabledGiven = fields.find("\"m_Enabled\"") != std::string::npos;
    // `fields` is the inside of a JSON object, without its braces. Script("Mover", "\"speed\": 2")
    // gives the fields m_Enabled 1, m_Script "Mover" and speed 2. The script is still a plain name
    // here; WriteScriptAssets replaces it with a reference.
    return R"({"class": "ScriptBehaviour", "fields": {)" + std::string(enabledGiven ? "" : R"("m_Enabled": 1, )") +
           R"("m_Script": ")" + className + "\"" + (fields.empty() ? "" : ", " + fields) + "}}";
}

std::string SceneDocument::Text() const
{
    // This entry has to stay first: the script references use fileID 1, and the numbers from
    // AddExternal count on from it.
    std::string text = "{\"externals\": [\"globalgamemanagers.assets\"";
    for (const std::string& external : m_Externals)
        text += ", \"" + external + "\"";
    text += "], \"objects\": [";
    for (size_t i = 0; i < m_Objects.size(); ++i)
        text += (i == 0 ? "" : ", ") + m_Objects[i];
    return text + "]}";
}

GameTestScene::GameTestScene(std::vector<std::string> testAssemblies) : m_TestAssemblies(std::move(testAssemblies))
{
    // The folder root is set for the whole process, so two scenes must not live at once: the one
    // that ends first would clear the root of the other.
    RegisterGameAssembly();
    PlatformHost::SetFolderRoot(m_Root.Path().c_str());
    m_Data = m_Root / "Bundle/Data";
}

GameTestScene::~GameTestScene()
{
    // The player is stopped while the folder root still stands. m_Root, being a member, ends only
    // after this body.
    Stop();
    PlatformHost::SetFolderRoot(nullptr);
}

// The script names of the level's behaviours become references to ScriptAssets of "globalgamemanagers.assets".
std::string GameTestScene::WriteScriptAssets(std::vector<std::string>& levels)
{
    // One map serves all levels, so a script used in both gets a single ScriptAsset.
    std::map<std::string, int64_t> scripts;
    for (std::string& level : levels)
    {
        rapidjson::Document document;
        document.Parse(level.c_str());
        if (document.HasParseError() || !document.IsObject() || !document.HasMember("objects") ||
            !document["objects"].IsArray())
            return std::string();  // the build reports the document
        auto& allocator = document.GetAllocator();
        for (auto& object : document["objects"].GetArray())
        {
            if (!object.IsObject() || !object.HasMember("fields") || !object["fields"].IsObject())
                continue;
            rapidjson::Value& fields = object["fields"];
            // An m_Script that is already a reference, not a name, is left alone.
            if (!fields.HasMember("m_Script") || !fields["m_Script"].IsString())
                continue;
            const std::string name = fields["m_Script"].GetString();
            // The size is read before the insertion, and emplace keeps the entry of a name already
            // there: the first name gets 0 + 2 = 2, the next new one 3, and a repeated one its
            // earlier id. Id 1 is taken by the PreloadData object below.
            const auto [entry, added] = scripts.emplace(name, static_cast<int64_t>(scripts.size()) + 2);
            // fileID 1 is the first entry of the level's externals. A document without externals
            // gets the right one below; a document with its own must list
            // "globalgamemanagers.assets" first, or the reference points into another file.
            rapidjson::Value reference(rapidjson::kObjectType);
            reference.AddMember("fileID", 1, allocator);
            reference.AddMember("pathID", entry->second, allocator);
            fields["m_Script"] = reference;
        }
        if (!document.HasMember("externals"))
        {
            rapidjson::Value externals(rapidjson::kArrayType);
            externals.PushBack(rapidjson::Value(kScriptAssets, allocator), allocator);
            document.AddMember("externals", externals, allocator);
        }
        // The level is changed in place, so Build has to call this before it writes the levels.
        level = Printed(document);
    }

    rapidjson::Document assets(rapidjson::kObjectType);
    auto& assetAllocator = assets.GetAllocator();
    rapidjson::Value objects(rapidjson::kArrayType);
    rapidjson::Value preload(rapidjson::kObjectType);
    preload.AddMember("class", "PreloadData", assetAllocator).AddMember("id", 1, assetAllocator);
    objects.PushBack(preload, assetAllocator);
    // The map runs in order of name while the ids follow first use, so ids here need not rise;
    // each script carries the id its references already hold.
    for (const auto& [name, id] : scripts)
    {
        // A name reads as "Assembly.dll:Namespace.Class", with the assembly and the namespace
        // optional. "Extra.dll:A.B.Mover" gives assembly Extra.dll, namespace A.B and class Mover;
        // plain "Mover" gives Game.dll, an empty namespace and Mover. The split is at the last
        // dot, so a namespace may contain dots itself.
        const size_t colon = name.find(':');
        const std::string assembly = colon == std::string::npos ? kGameAssembly : name.substr(0, colon);
        const std::string qualified = colon == std::string::npos ? name : name.substr(colon + 1);
        const size_t dot = qualified.rfind('.');
        const std::string className = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
        const std::string scriptNamespace = dot == std::string::npos ? std::string() : qualified.substr(0, dot);
        rapidjson::Value fields(rapidjson::kObjectType);
        fields.AddMember("m_Namespace", rapidjson::Value(scriptNamespace.c_str(), assetAllocator), assetAllocator);
        fields.AddMember("m_Name", rapidjson::Value(className.c_str(), assetAllocator), assetAllocator);
        fields.AddMember("m_ClassName", rapidjson::Value(className.c_str(), assetAllocator), assetAllocator);
        fields.AddMember("m_AssemblyName", rapidjson::Value(assembly.c_str(), assetAllocator), assetAllocator);
        rapidjson::Value script(rapidjson::kObjectType);
        script.AddMember("class", "ScriptAsset", assetAllocator).AddMember("id", id, assetAllocator);
        script.AddMember("fields", fields, assetAllocator);
        objects.PushBack(script, assetAllocator);
    }
    assets.AddMember("objects", objects, assetAllocator);
    return Printed(assets);
}

void GameTestScene::SetManagerFields(const std::string& className, const std::string& fields)
{
    // Only stored here: Build parses and applies the fields, so this has to be called before it.
    // Text that is not a JSON object makes Build return false.
    m_ManagerFields.emplace_back(className, fields);
}

bool GameTestScene::Build(const std::string& level)
{
    // An empty second level stands for a scene with one level.
    return Build(level, std::string());
}

bool GameTestScene::Build(const std::string& level, const std::string& secondLevel)
{
    std::filesystem::create_directories(std::filesystem::path(m_Data).parent_path());
    if (!CopyBuiltDataFolder(m_Data, false))
        return false;
    // The global managers' script domain lists the test's assemblies after the player's.
    rapidjson::Document managers;
    // The managers are edited in memory only; the JSON in the content folder stays as it is, and
    // the result goes to the scene's own data folder.
    managers.Parse(ReadText(std::string(FENRA_CONTENT_DIR) + "/globalgamemanagers.json").c_str());
    for (auto& object : managers["objects"].GetArray())
        if (std::strcmp(object["class"].GetString(), "ScriptDomainManager") == 0)
            for (const std::string& assembly : m_TestAssemblies)
                object["fields"]["m_AssemblyNames"].PushBack(
                    rapidjson::Value(assembly.c_str(), managers.GetAllocator()), managers.GetAllocator());
        else if (std::strcmp(object["class"].GetString(), "BuildSettings") == 0)
        {
            // The build settings list the test's levels only.
            rapidjson::Value& scenes = object["fields"]["scenes"];
            // SetArray empties the list first, so the start level has index 0 and the second, if
            // given, index 1, in step with the files "level0" and "level1" written below.
            scenes.SetArray().PushBack(rapidjson::Value("Assets/Scenes/Start.fenra", managers.GetAllocator()),
                                       managers.GetAllocator());
            if (!secondLevel.empty())
                scenes.PushBack(rapidjson::Value("Assets/Scenes/Second.fenra", managers.GetAllocator()),
                                managers.GetAllocator());
        }

    // Applied after the edits above, so a test's own field wins even over the assembly and scene
    // lists, and of two calls for the same field the later one wins. A class name that matches no
    // object changes nothing.
    for (const auto& [className, fields] : m_ManagerFields)
    {
        rapidjson::Document given;
        given.Parse(fields.c_str());
        if (!given.IsObject())
            return false;
        for (auto& object : managers["objects"].GetArray())
        {
            if (std::strcmp(object["class"].GetString(), className.c_str()) != 0)
                continue;
            if (!object.HasMember("fields"))
                object.AddMember("fields", rapidjson::Value(rapidjson::kObjectType), managers.GetAllocator());
            for (auto& member : given.GetObject())
            {
                // Copied into the managers' allocator, since `given` ends with this pass while the
                // managers are printed later.
                rapidjson::Value name(member.name, managers.GetAllocator());
                rapidjson::Value value(member.value, managers.GetAllocator());
                // AddMember would put a second member of the same name beside the old one. The
                // value is replaced whole, not merged: an object given with one key loses the
                // other keys it had.
                object["fields"].RemoveMember(member.name.GetString());
                object["fields"].AddMember(name, value, managers.GetAllocator());
            }
        }
    }

    std::vector<std::string> levels = {level};
    if (!secondLevel.empty())
        levels.push_back(secondLevel);
    const std::string assets = WriteScriptAssets(levels);

    // The build finds script classes in a script domain of the player's assemblies and the test's.
    const std::vector<const char*>& arguments = PlayerArguments(false);
    InitEngineRuntime(static_cast<int>(arguments.size()), arguments.data());
    if (!ScriptingRuntimeInitialize("Managed", "Managed", static_cast<int>(arguments.size()), arguments.data()))
        return false;
    std::vector<const char*> assemblies(std::begin(kEngineAssemblies), std::end(kEngineAssemblies));
    assemblies.push_back(kGameAssembly);
    for (const std::string& assembly : m_TestAssemblies)
        assemblies.push_back(assembly.c_str());
    // The build starts the GUI module for the skins' styles; it ends it again unless a player runs it.
    const bool guiModuleRunning = GetIIMGUI() != nullptr;
    ScriptDomainManager* domain = OpenBuildScriptDomain(assemblies);
    // The first document that fails stops the ones after it, and "level1" is written only when a
    // second level was given.
    const bool built = WriteDocument(m_Data, "globalgamemanagers", Printed(managers)) &&
                       WriteDocument(m_Data, kScriptAssets, assets) && WriteDocument(m_Data, "level0", levels[0]) &&
                       (levels.size() < 2 || WriteDocument(m_Data, "level1", levels[1]));
    // The domain is destroyed while the scripting runtime still runs; that runtime ends just
    // below, so that Start does not begin on top of the build's.
    DestroyAndFreeObject(domain);
    if (!guiModuleRunning)
        IMGUIModule::Cleanup();
    ScriptingRuntimeCleanup();
    return built;
}

bool GameTestScene::UseDataFolder(const std::string& folder)
{
    // The error_code forms report a failure as false instead of throwing. The copy sets `error`
    // anew, so the result is that of the copy.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_Data).parent_path(), error);
    // Copied over what an earlier start of this scene left, so that it starts again.
    std::filesystem::copy(folder, m_Data,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

bool GameTestScene::Start()
{
    // An earlier test in this process may have left tasks, input or controllers behind; they are
    // cleared before a launch step can add new ones.
    PlatformHost::ResetApplicationLoop();
    PlatformHost::ClearMainQueue();
    PlatformHost::ClearPendingInput();
    PlatformHost::GetGameControllers().clear();
    // Each start begins at the same virtual time, 10.0, whatever the real clock says.
    PlatformHost::SetVirtualClock(10.0);
    SetUpPlatformLayer();
    RegisterGfxDeviceGLES();
    RegisterGfxDeviceMetal();
    const std::vector<const char*>& arguments = PlayerArguments(m_BatchMode);
    InitEngineRuntime(static_cast<int>(arguments.size()), arguments.data());
    m_Controller = std::make_unique<SceneController>(m_GraphicsAPIs);
    m_Controller->quitHandler = [] { PlatformHost::StopApplicationLoop(); };
    // Set before the launch, so that Stop also tears down a start that failed half way.
    m_Started = true;
    s_ExitStatus = -1;
    // Exits are recorded only during the launch. The earlier handler is put back below and
    // receives any exit asked for while frames run.
    const ProcessExitHandler previous = SetProcessExitHandler(&RecordExitStatus);
    // The second step runs only if the first succeeded, and the scene becomes active only after
    // both.
    if (m_Controller->applicationWillFinishLaunching() && m_Controller->applicationDidFinishLaunching())
    {
        // As the host's loop does after the launch.
        PlatformHost::PostNotification(
            PlatformHost::Notification{PlatformHost::kApplicationDidFinishLaunchingNotification, nullptr, {}});
        m_Controller->applicationDidBecomeActive();
        PlatformHost::RunDueMainQueueTasks();
    }
    SetProcessExitHandler(previous);
    // Any exit asked for during the launch counts as a failed start, even one with status 0,
    // because only -1 means that none was.
    return s_ExitStatus < 0 && IsEngineStarted();
}

void GameTestScene::RunFrames(int count)
{
    InputScript none;
    RunFrames(count, none);
}

void GameTestScene::RunFrames(int count, InputScript& script)
{
    // Without a controller, before Start or after Stop, no frame runs and the count does not move.
    for (int i = 0; i < count && m_Controller != nullptr; ++i)
    {
        // The count carries on from call to call: if one call ended at frame 10, the next feeds
        // its script frame 11 first. Input is fed before the pass, so that the pass can already
        // see it.
        ++m_Frames;
        script.FeedFrame(m_Frames, GetMainFenraView());
        if (m_RasterisationDiscarded)
            SetRasterisationDiscarded(!m_Drawing);
        PlatformHost::RunApplicationLoopPass(*m_Controller);
    }
}

void GameTestScene::RunDrawnFrames(int count)
{
    // The player reads its batch flag from the command line at each frame.
    const std::vector<const char*>& drawn = PlayerArguments(false);
    // Only "-batchmode" can differ from the arguments of Start, as the threading choice comes from
    // the environment both times. The scene's own arguments are parsed again after the frames;
    // without that, later calls to RunFrames would go on drawing in a batch scene.
    ParseCommandLine(static_cast<int>(drawn.size()), drawn.data());
    m_Drawing = true;
    RunFrames(count);
    m_Drawing = false;
    const std::vector<const char*>& started = PlayerArguments(m_BatchMode);
    ParseCommandLine(static_cast<int>(started.size()), started.data());
}

void GameTestScene::Stop()
{
    // Does nothing before a start or on a second call, so a test may stop the scene itself and
    // leave the destructor to call this again.
    if (!m_Started)
        return;
    m_Started = false;
    if (m_Controller != nullptr)
        m_Controller->applicationWillTerminate();
    // The controller goes before the host's state is cleared, so whatever its shutdown still
    // queues is cleared too.
    m_Controller.reset();
    PlatformHost::ResetApplicationLoop();
    PlatformHost::ClearMainQueue();
    PlatformHost::ClearPendingInput();
    PlatformHost::GetGameControllers().clear();
    PlatformHost::ClearVirtualClock();
}
