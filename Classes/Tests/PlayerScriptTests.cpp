// A script of the built data folder run as the player runs it: the data
// builder writes a level with a script behaviour and its fields, the real
// start-up loads it, and PlayerLoop() drives its coroutine, its Invoke and
// the finalizers of the managed objects it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Classes/PlatformStartup.h"
#include "Platform/Host/Clock.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Platform/Orrery/Collector.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Camera/QualitySettings.h"
#include "Runtime/Export/Camera/SendMouseEvents.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Core/CoreModule.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Sprite.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/JSON/JsonUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Graphics/SplashScreenDrawing.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ProcessExit.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/LoadOperations.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/BuiltDataFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace export_test
{
namespace
{
// Test bodies read the steps that the scripts append here while the player runs them. The vector
// is a function-local static, built on the first call and kept for the whole process, so steps
// would carry over from one test to the next if SetUp did not clear them. The reference is to the
// live vector: copy it before sorting or keeping it.
std::vector<std::string>& Steps()
{
    static std::vector<std::string> s_Steps;
    return s_Steps;
}

// A script reached in two ways. The runtime finds Awake, Start and Ping through kWalkerMethods and
// fills both fields through kWalkerFields, while Paint, Walk and Once are plain C++ calls and so
// have no table entry. Adding a method that is to be called by name means adding it to the table
// too.
class Walker : public FenraEngine::ScriptBehaviour
{
public:
    float m_Speed = 1.0f;
    orrery::String* m_Label = nullptr;

    void Awake()
    {
        // std::to_string prints six decimals, so a speed of 2.5 becomes "awake 2.500000 north".
        // The test builds its expected text with the same call, which keeps the two in step. A
        // label that was not filled in is recorded as "none" instead of being dereferenced.
        Steps().push_back("awake " + std::to_string(m_Speed) + " " + (m_Label != nullptr ? m_Label->ToUtf8() : "none"));
    }
    void Start()
    {
        StartCoroutine(Walk());
        // The name is looked up when the call is due, so Ping has to stay in kWalkerMethods under
        // exactly this spelling. With frames of 0.05 seconds, a delay of 0.1 is two frames long.
        Invoke(orrery::String::New("Ping"), 0.1f);
        Paint();
    }
    // A material of a built-in shader and a texture of the script's own, drawn with.
    void Paint()
    {
        FenraEngine::Shader* shader = FenraEngine::Shader::Find(orrery::String::New("Unlit/Color"));
        // push_back returns void, so it may stand as the operand of return in a void method.
        // Leaving here skips the material and the texture steps together, and the drawing test
        // then fails on both.
        if (shader == nullptr || !shader->get_isSupported())
            return Steps().push_back("no shader");
        auto* material = orrery::New<FenraEngine::Material>();
        material->Construct(shader);
        material->set_color(FenraEngine::Color(0, 1, 0, 1));
        Steps().push_back("green " + std::to_string(material->get_color().g));
        // The outcome is written down either way, so the step proves that SetPass returned to the
        // script, not that the pass was accepted.
        Steps().push_back(material->SetPass(0) ? "pass set" : "no pass");
        auto* texture = orrery::New<FenraEngine::Texture2D>();
        texture->Construct(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(x, y, FenraEngine::Color(1, 0, 0, 1));
        texture->Apply();
        // In a 2 x 2 texture the point (0.25, 0.25) is the centre of texel (0, 0). All four texels
        // are the same red, so the sample is 1 whatever neighbours the filter blends in, and the
        // step reads "texel red 1.000000".
        Steps().push_back("texel red " + std::to_string(texture->GetPixelBilinear(0.25f, 0.25f).r));
        // The script made the texture and the material itself, so it destroys both. The shader
        // came from Find and is left alone.
        FenraEngine::Object::DestroyImmediate(texture);
        FenraEngine::Object::DestroyImmediate(material);
    }
    // Runs in three pieces, split at the yields. "walk" is written in the frame that runs Start,
    // "after null" one frame later, and "after seconds" once 0.25 seconds of the virtual clock
    // have gone by, which is five steps of 0.05. The local wait object lives in the coroutine's
    // own frame across the suspension.
    orrery::Enumerator Walk()
    {
        Steps().push_back("walk");
        co_yield nullptr;
        Steps().push_back("after null");
        auto* wait = orrery::New<FenraEngine::WaitForSeconds>();
        wait->Construct(0.25f);
        co_yield wait;
        Steps().push_back("after seconds");
    }
    // Start does not run this one. The finalizer test starts it from a thread of its own, and it
    // ends at its first resumption, which makes it a finished coroutine after a single frame.
    orrery::Enumerator Once()
    {
        co_yield nullptr;
        Steps().push_back("once");
    }
    void Ping() { Steps().push_back("ping"); }
};

// Answers the engine's atlas requests with the atlas of its field and hears the registration.
class AtlasLoader : public FenraEngine::ScriptBehaviour
{
public:
    using AtlasManager = FenraEngine::U2D::SpriteAtlasManager;
    // Filled from the level, where the reference names an object stored after this script. It has
    // to be complete by the time the request arrives, because OnAtlasRequested hands it straight
    // on.
    FenraEngine::U2D::SpriteAtlas* m_Atlas = nullptr;

    void Awake()
    {
        // Subscribing in Awake puts both handlers in place while the scene loads, before the first
        // frame raises a request.
        AtlasManager::add_atlasRequested(Handler<AtlasManager::RequestAtlasCallback>("OnAtlasRequested"));
        AtlasManager::add_onAtlasRegistered(Handler<AtlasManager::AtlasCallback>("OnAtlasRegistered"));
    }
    void OnDestroy()
    {
        // Handler builds a new delegate at each call, so these are not the objects that Awake
        // added. Removal works because delegates with the same target and method compare equal.
        // The events are static and would otherwise keep calling into a destroyed script.
        AtlasManager::remove_atlasRequested(Handler<AtlasManager::RequestAtlasCallback>("OnAtlasRequested"));
        AtlasManager::remove_onAtlasRegistered(Handler<AtlasManager::AtlasCallback>("OnAtlasRegistered"));
    }
    void OnAtlasRequested(orrery::String* tag, AtlasManager::AtlasCallback* registerAtlas)
    {
        // The request is written down before it is answered, because answering may raise
        // OnAtlasRegistered inside the Invoke call. The test expects "requested ui" ahead of
        // "registered own atlas".
        Steps().push_back("requested " + tag->ToUtf8());
        registerAtlas->Invoke(m_Atlas);
    }
    void OnAtlasRegistered(FenraEngine::U2D::SpriteAtlas* atlas)
    {
        // Compares managed references, so the step also shows that the engine passes back the same
        // managed object that the field holds and not a second wrapper for the atlas.
        Steps().push_back(atlas == m_Atlas ? "registered own atlas" : "registered another atlas");
    }

private:
    template<class D>
    D* Handler(const char* name)
    {
        // The two handlers take different numbers of parameters, two for the request and one for
        // the registration, so the lookup passes -1 instead of a count and goes by the name alone.
        // The name must be listed in kAtlasLoaderMethods, and D must match the handler's
        // signature, since the static_cast does not check it.
        const orrery::Method* method = orrery_api_find_method(orrery::ClassOf<AtlasLoader>(), name, -1);
        return static_cast<D*>(orrery::Delegate::Create(orrery::ClassOf<D>(), this, method));
    }
};

const orrery::FieldDefinition kAtlasLoaderFields[] = {ORRERY_FIELD(AtlasLoader, m_Atlas)};
const orrery::MethodDefinition kAtlasLoaderMethods[] = {
    ORRERY_METHOD(AtlasLoader, Awake), ORRERY_METHOD(AtlasLoader, OnDestroy),
    ORRERY_METHOD(AtlasLoader, OnAtlasRequested), ORRERY_METHOD(AtlasLoader, OnAtlasRegistered)};

// Builds a quad for its game object's mesh filter and paints it red through
// its renderer's own copy of a colour material.
class QuadPainter : public FenraEngine::ScriptBehaviour
{
public:
    // Needs a MeshFilter and a Renderer on the same game object: both GetComponent results are
    // used without a null test. kQuadLevel supplies them as objects 6 and 7.
    void Start()
    {
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        auto* corners = orrery::ArrayOf<FenraEngine::Vector3>::New(4);
        auto* white = orrery::ArrayOf<FenraEngine::Color>::New(4);
        const FenraEngine::Vector3 at[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int i = 0; i < 4; ++i)
        {
            corners->Data()[i] = at[i];
            white->Data()[i] = FenraEngine::Color(1, 1, 1, 1);
        }
        // Vertices go in before colours and triangles. The colours are one per vertex, four in
        // all, and the triangle indices 0 to 3 refer to vertices that must already exist.
        mesh->set_vertices(corners);
        mesh->set_colors(white);
        auto* triangles = orrery::ArrayOf<int32_t>::New(6);
        // Two triangles share the diagonal from corner 0 (-1, -1) to corner 2 (1, 1). Both run
        // clockwise as seen by a camera on the negative z side: 0, 2, 1 is lower left, upper
        // right, lower right.
        const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
        std::copy(std::begin(indices), std::end(indices), triangles->Data());
        mesh->set_triangles(triangles);
        GetComponent<FenraEngine::MeshFilter>()->set_sharedMesh(mesh);

        FenraEngine::Shader* shader = FenraEngine::Shader::Find(orrery::String::New("Hidden/Internal-Colored"));
        auto* shared = orrery::New<FenraEngine::Material>();
        shared->Construct(shader);
        shared->SetFloat(orrery::String::New("_Cull"), 0.0f);
        auto* renderer = GetComponent<FenraEngine::Renderer>();
        renderer->set_sharedMaterial(shared);
        // Reading get_material gives the renderer a copy of the material, and the red goes into
        // that copy while `shared` keeps its own colour. From then on get_sharedMaterial returns
        // the copy, which is why the comparison below must come after this line. White vertex
        // colours leave the red unchanged in the drawn image.
        renderer->get_material()->set_color(FenraEngine::Color(1, 0, 0, 1));
        Steps().push_back(renderer->get_sharedMaterial() != shared ? "own copy" : "shared");
    }
};

const orrery::MethodDefinition kQuadPainterMethods[] = {ORRERY_METHOD(QuadPainter, Start)};

// An image effect: records each time its camera hands it the rendered image.
class ImageEffectProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The second parameter is left unnamed and nothing is written to it, so the probe counts calls
    // and does not produce an image. A missing source gets a text of its own, so the test's
    // expected steps also prove that a source was passed.
    void OnRenderImage(FenraEngine::RenderTexture* source, FenraEngine::RenderTexture*)
    {
        Steps().push_back(source != nullptr ? "render image" : "render image without a source");
    }
};

const orrery::MethodDefinition kImageEffectProbeMethods[] = {ORRERY_METHOD(ImageEffectProbe, OnRenderImage)};

// Names its partner, a behaviour of the same level, in a field and a list.
class Partner : public FenraEngine::ScriptBehaviour
{
public:
    Partner* m_Partner = nullptr;
    orrery::List<Partner*>* m_Partners = nullptr;

    // Goes through the partner's game object to its name, so it works in Awake only if the partner
    // is already attached to its object by then, even when the partner's own Awake has not run
    // yet.
    static std::string NameOf(Partner* partner)
    {
        return partner != nullptr ? partner->get_gameObject()->get_name()->ToUtf8() : "none";
    }
    void Awake()
    {
        // A list counts as present only with exactly one element. That check also guards the read
        // of m_Items[0] in the conditional below, so neither a missing nor an empty list is ever
        // indexed. The object "Left" writes "Left names Right and Right", first from the field and
        // then from the list.
        const bool listed = m_Partners != nullptr && m_Partners->get_Count() == 1;
        Steps().push_back(get_gameObject()->get_name()->ToUtf8() + " names " + NameOf(m_Partner) + " and " +
                          (listed ? NameOf((*m_Partners->m_Items)[0]) : "no list"));
    }
};
const orrery::FieldDefinition kPartnerFields[] = {ORRERY_FIELD(Partner, m_Partner), ORRERY_FIELD(Partner, m_Partners)};
const orrery::MethodDefinition kPartnerMethods[] = {ORRERY_METHOD(Partner, Awake)};

const orrery::FieldDefinition kWalkerFields[] = {ORRERY_FIELD(Walker, m_Speed), ORRERY_FIELD(Walker, m_Label)};
const orrery::MethodDefinition kWalkerMethods[] = {ORRERY_METHOD(Walker, Awake), ORRERY_METHOD(Walker, Start),
                                                   ORRERY_METHOD(Walker, Ping)};
// The namespaceName and name of an entry have to equal m_Namespace and m_ClassName in the
// ScriptAsset documents, as that is how a level's behaviour finds its class. A class without
// serialized fields leaves .fields out. The field and method tables must be defined above this
// array.
const orrery::ClassDefinition kPlayerScriptClasses[] = {
    {.namespaceName = "PlayerTests", .name = "Walker", ORRERY_CLASS(Walker),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kWalkerFields, .methods = kWalkerMethods},
    {.namespaceName = "PlayerTests", .name = "AtlasLoader", ORRERY_CLASS(AtlasLoader),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kAtlasLoaderFields,
     .methods = kAtlasLoaderMethods},
    {.namespaceName = "PlayerTests", .name = "QuadPainter", ORRERY_CLASS(QuadPainter),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kQuadPainterMethods},
    {.namespaceName = "PlayerTests", .name = "ImageEffectProbe", ORRERY_CLASS(ImageEffectProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kImageEffectProbeMethods},
    {.namespaceName = "PlayerTests", .name = "Partner", ORRERY_CLASS(Partner),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kPartnerFields, .methods = kPartnerMethods},
};
// The assembly is registered without an extension, while the script assets and the managers' list
// write "PlayerScriptTests.dll". Renaming it means changing all three places.
const orrery::AssemblyDefinition kPlayerScriptAssembly{"PlayerScriptTests", kPlayerScriptClasses};

// The script with the global managers' assets, loaded before any scene.
constexpr const char* kManagerAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "Walker", "m_ClassName": "Walker",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
// In a reference, fileID 0 is this file and fileID 1 the first entry of "externals", so m_Script
// points to object 2 of globalgamemanagers.assets. Components are linked both ways: the game
// object lists them, and they name it in m_GameObject. m_Speed and m_Label stand beside the
// engine's own fields and must be spelled like Walker's members.
constexpr const char* kLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Walker", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}}},
    {"class": "ScriptBehaviour", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}, "m_Speed": 2.5, "m_Label": "north"}}]})";

// Cameras, drawing and mouse events as scripts use them ------------------------------------

// Records the mouse messages it receives (after its game object's name but on
// the box "A"), and the camera callbacks it joined.
class MouseProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Both boxes carry this class and write into the same steps, so the name tells them apart:
    // "enter" comes from A and "B enter" from B.
    void Record(const char* message)
    {
        const std::string name = get_gameObject()->get_name()->ToUtf8();
        Steps().push_back(name == "A" ? std::string(message) : name + " " + message);
    }
    // The engine calls these handlers by name, so the order of the recorded words is the order in
    // which it sent the messages. A handler missing from kProbeMethods would drop out of the
    // expected lists.
    void OnMouseDown() { Record("down"); }
    void OnMouseUpAsButton() { Record("up as button"); }
    void OnMouseUp() { Record("up"); }
    void OnMouseDrag() { Record("drag"); }
    void OnMouseOver() { Record("over"); }
    void OnMouseExit() { Record("exit"); }
    void OnMouseEnter() { Record("enter"); }
    // Camera callbacks, combined in this order.
    void FirstPreRender(FenraEngine::Camera*) { Record("first pre-render"); }
    // Neither pre-render method is an engine message. They run only after the callback test has
    // wrapped them in delegates, so they write nothing in the mouse tests.
    void SecondPreRender(FenraEngine::Camera*) { Record("second pre-render"); }
    // The main camera's view of the world origin, every frame.
    void Update()
    {
        FenraEngine::Camera* main = FenraEngine::Camera::get_main();
        // op_Implicit is the managed truth test: it is false for null and also for an object whose
        // native side has been destroyed. Without a main camera the last position stays as it was.
        if (FenraEngine::Object::op_Implicit(main))
            m_OriginOnScreen = main->WorldToScreenPoint(FenraEngine::Vector3(0.0f, 0.0f, 0.0f));
    }

    // Starts off at a value that no expected screen position has, so a test reading 160 and 120
    // knows that Update really ran.
    FenraEngine::Vector3 m_OriginOnScreen{-1.0f, -1.0f, -1.0f};
};

const orrery::MethodDefinition kProbeMethods[] = {
    ORRERY_METHOD(MouseProbe, OnMouseDown),      ORRERY_METHOD(MouseProbe, OnMouseUpAsButton),
    ORRERY_METHOD(MouseProbe, OnMouseUp),        ORRERY_METHOD(MouseProbe, OnMouseDrag),
    ORRERY_METHOD(MouseProbe, OnMouseOver),      ORRERY_METHOD(MouseProbe, OnMouseExit),
    ORRERY_METHOD(MouseProbe, OnMouseEnter),     ORRERY_METHOD(MouseProbe, FirstPreRender),
    ORRERY_METHOD(MouseProbe, SecondPreRender),  ORRERY_METHOD(MouseProbe, Update),
};
const orrery::ClassDefinition kProbeClasses[] = {
    {.namespaceName = "PlayerTests", .name = "MouseProbe", ORRERY_CLASS(MouseProbe),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .methods = kProbeMethods},
};
// A second assembly beside kPlayerScriptAssembly. SetUp registers both and the built managers'
// list names both, so a level of this fixture family can use scripts from either.
const orrery::AssemblyDefinition kProbeAssembly{"PlayerCameraTests", kProbeClasses};

constexpr const char* kProbeAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "MouseProbe", "m_ClassName": "MouseProbe",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerCameraTests.dll"}}]})";
// A main camera ten units before a 2 x 2 box collider "A" at the origin, and a
// second box "B" three units to its right, each carrying the probe.
constexpr const char* kCameraLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true, "m_Tag": 5,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}}},
    {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}, "m_ClearFlags": 2,
        "orthographic": true, "orthographic size": 5}},
    {"class": "GameObject", "id": 4, "fields": {"m_Name": "A", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 5}}, {"component": {"fileID": 0, "pathID": 6}},
                        {"component": {"fileID": 0, "pathID": 7}}]}},
    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}}},
    {"class": "BoxCollider2D", "id": 6, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4},
        "m_Size": {"x": 2, "y": 2}}},
    {"class": "ScriptBehaviour", "id": 7, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}}},
    {"class": "GameObject", "id": 8, "fields": {"m_Name": "B", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 9}}, {"component": {"fileID": 0, "pathID": 10}},
                        {"component": {"fileID": 0, "pathID": 11}}]}},
    {"class": "Transform", "id": 9, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8},
        "m_LocalPosition": {"x": 3, "y": 0, "z": 0}}},
    {"class": "BoxCollider2D", "id": 10, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8},
        "m_Size": {"x": 2, "y": 2}}},
    {"class": "ScriptBehaviour", "id": 11, "fields": {"m_GameObject": {"fileID": 0, "pathID": 8},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}}}]})";

const char* const kPlayerArguments[] = {"FenraPlayer"};

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened gives an empty string and no error. BuildDataWithScripts
    // notices that case when its search in the text finds nothing. The stream buffer iterators
    // keep white space as it is.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The managed runtime as the platform layer starts it, then the engine on a
// data folder whose first scene holds a Walker.
class PlayerScriptTest : public testing::Test
{
protected:
    // The order is part of the set-up: assemblies and engine classes are registered first, then
    // the managed runtime starts, and only then is the data built, because writing a script's
    // fields needs its registered class. The virtual clock is set last, ahead of the player's
    // start in the test body.
    void SetUp() override
    {
        Steps().clear();
        orrery::RegisterAssembly(kPlayerScriptAssembly);
        orrery::RegisterAssembly(kProbeAssembly);
        RegisterEngineCoreModule();
        RegisterEngineJsonModule();
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        // The third argument is the length of kPlayerArguments and has to change with the array.
        ASSERT_TRUE(ScriptingRuntimeInitialize("Data/Managed", "Data/Managed", 1, kPlayerArguments));
        BuildData();
        // From here time moves only when RunFrame advances it, so waits and Invoke delays come out
        // in the same frame on a slow machine as on a fast one.
        PlatformHost::SetVirtualClock(10.0);
    }
    void TearDown() override
    {
        // Googletest calls TearDown even after a fatal failure in SetUp or in the body, so this
        // also runs for a player that never started. The player goes before the managed runtime,
        // because its behaviours still hold managed instances. The clock and the current directory
        // are process-wide and are put back for the next test.
        PlayerCleanup(true);
        ScriptingRuntimeCleanup();
        PlatformHost::ClearVirtualClock();
        GetFileSystem()->SetCurrentDirectory("");
    }

    // The built-in data with the test's assembly in the script domain and a level of its own.
    void BuildData()
    {
        ScriptDomainManager* domain = OpenBuildScriptDomain({"FenraEngine.dll", "FenraEngine.CoreModule.dll",
                                                             "FenraEngine.JSONSerializeModule.dll", "PlayerScriptTests.dll",
                                                             "PlayerCameraTests.dll"});
        // The build steps sit in a function of their own because a failed ASSERT returns only from
        // the function it stands in. Whatever fails in there, control comes back here and the
        // build's script domain is freed before the player starts.
        BuildDataWithScripts();
        DestroyAndFreeObject(domain);
    }
    void BuildDataWithScripts()
    {
        m_Data = m_Folder / "Data";
        ASSERT_TRUE(CopyBuiltDataFolder(m_Data, false));
        std::string managers = ReadText(std::string(FENRA_CONTENT_DIR) + "/globalgamemanagers.json");
        const std::string last = "\"FenraEngine.JSONSerializeModule.dll\"";
        const size_t at = managers.find(last);
        ASSERT_NE(at, std::string::npos);
        // The insertion point is just behind the closing quote of the found name, since `last`
        // contains both quotes. The inserted text begins with a comma, so the list stays valid
        // JSON whether or not another name follows. An absent name stops the build at the check
        // above instead of inserting at a wrong place.
        managers.insert(at + last.size(), ", \"PlayerScriptTests.dll\", \"PlayerCameraTests.dll\"");
        WriteDocument("globalgamemanagers", managers.c_str());
        WriteScene();
    }
    // The scripts' assets and the first scene, while the build's script domain lists their classes.
    virtual void WriteScene()
    {
        WriteDocument("globalgamemanagers.assets", ManagerAssets());
        WriteDocument("level0", Level());
    }
    // Derived fixtures swap the level by overriding these two, or WriteScene as a whole. The calls
    // come from SetUp and not from the constructor, so they reach the overrides.
    virtual const char* ManagerAssets() const { return kManagerAssets; }
    virtual const char* Level() const { return kLevel; }
    void WriteDocument(const char* name, const char* json)
    {
        dynamic_array<uint8_t> bytes(kMemTest);
        ASSERT_TRUE(BuildSerializedFileFromJson(name, json, bytes));
        // The string is built from the byte range and not from a C string, so zero bytes in the
        // serialized file survive. The path leads into the folder that m_Data names, and a
        // document of the same name there is replaced.
        m_Folder.WriteFile(std::string("Data/") + name, std::string(bytes.begin(), bytes.end()));
    }

    void StartPlayer()
    {
        ASSERT_TRUE(PlayerInitEngineNoGraphics(core::string(m_Data.c_str()), core::string(m_Folder.Path().c_str())));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        // Starts as true so that a load which returns without reporting anything counts as failed.
        // A failing ASSERT in here leaves only this function, so callers that go on to use the
        // scene should ask HasFatalFailure first.
        bool failed = true;
        StartFirstSceneLoad(false, &failed);
        ASSERT_FALSE(failed);
    }
    // One frame, a twentieth of a second after the last.
    static void RunFrame()
    {
        // The clock moves before the loop runs, so the frame already sees the new time. Twenty
        // calls cover one second.
        PlatformHost::AdvanceVirtualClock(0.05);
        PlayerLoop();
    }

    TemporaryFolder m_Folder;
    std::string m_Data;
};

// The index of a step, or -1.
int IndexOf(const std::vector<std::string>& steps, const std::string& step)
{
    // Compares whole steps and returns the first match, so callers test for a result of at least
    // 0.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step)
            return static_cast<int>(i);
    return -1;
}

TEST_F(PlayerScriptTest, AScriptOfTheLevelGetsItsFieldsInAwakeAndResumesThroughThePlayerLoop)
{
    StartPlayer();
    // Loading the scene has run Awake but not yet Start, so there is exactly one step before the
    // first frame, and it already holds the level's values and not the defaults 1.0 and null.
    ASSERT_EQ(Steps(), std::vector<std::string>{"awake " + std::to_string(2.5f) + " north"});

    // Holds, for each awaited step, the first frame after which it was seen, with -1 for not yet.
    // Steps stay in the vector once written, so the test for a negative entry is what keeps the
    // first frame from being overwritten by later ones.
    std::vector<int> framesOf(4, -1);
    const char* const resumed[] = {"walk", "after null", "ping", "after seconds"};
    for (int frame = 0; frame < 20; ++frame)
    {
        RunFrame();
        for (int i = 0; i < 4; ++i)
            if (framesOf[i] < 0 && IndexOf(Steps(), resumed[i]) >= 0)
                framesOf[i] = frame;
    }
    EXPECT_EQ(framesOf[0], 0) << "Start runs in the first frame";
    EXPECT_EQ(framesOf[1], 1) << "a yield of null resumes the next frame";
    EXPECT_GT(framesOf[2], 0) << "Invoke becomes due";
    // "after null" comes in frame 1 and the wait is five frames long, so the step belongs near
    // frame 6. Asking only for more than 3 leaves room for rounding in the summed clock. A step
    // that never came is still -1 and fails here.
    EXPECT_GT(framesOf[3], framesOf[1] + 2) << "WaitForSeconds waits a quarter of a second";
    EXPECT_LT(framesOf[3], 20);
}

TEST_F(PlayerScriptTest, AScriptDrawsWithABuiltInShaderAndFillsATextureOfItsOwn)
{
    StartPlayer();
    // One frame is enough: Start runs in it and calls Paint directly, so all the drawing steps are
    // written by the time it returns.
    RunFrame();
    EXPECT_GE(IndexOf(Steps(), "green " + std::to_string(1.0f)), 0);
    // The player's start makes no shared pass-apply context and its device runs no program of the
    // shader's passes, so the pass may be refused; the call returns to the script either way.
    EXPECT_TRUE(IndexOf(Steps(), "pass set") >= 0 || IndexOf(Steps(), "no pass") >= 0)
        << testing::PrintToString(Steps());
    EXPECT_GE(IndexOf(Steps(), "texel red " + std::to_string(1.0f)), 0);
}

// The frame runs the finalizers: the managed Coroutine of a finished
// coroutine, made on a thread that has ended, frees the coroutine's record.
TEST_F(PlayerScriptTest, TheFrameRunsTheFinalizerThatFreesAFinishedCoroutine)
{
    StartPlayer();
    RunFrame();
    dynamic_array<int> behaviours(kMemTest);
    ::Object::FindInstanceIDsOfClass(::ScriptBehaviour::s_ClassTypeRecord, behaviours, false);
    ASSERT_EQ(behaviours.size(), 1u);
    // The native behaviour leads to its managed instance, which may be cast to Walker because the
    // level holds a single behaviour and the check above has confirmed the count.
    auto* walker = static_cast<Walker*>(static_cast<::ScriptBehaviour*>(::Object::FindLiveObject(behaviours[0]))->GetInstance());
    ASSERT_NE(walker, nullptr);
    // Taken after the first frame and used as a base, so records that are already in this state do
    // not disturb the comparison.
    const size_t waitingBefore = GetCoroutinesHeldOnlyByManagedObjectCount();
    // The managed Coroutine returned by StartCoroutine is made on a thread that then ends. A
    // reference left behind on a stack that the collector scans could keep the object alive, and
    // this thread's stack is gone before the collection. The thread must be registered before it
    // touches managed memory and unregistered before it finishes.
    std::thread starter([walker] {
        ASSERT_TRUE(orrery::RegisterCurrentThreadWithCollector());
        ASSERT_NE(walker->StartCoroutine(walker->Once()), nullptr);
        orrery::UnregisterCurrentThreadFromCollector();
    });
    starter.join();
    // The main thread resumes Once, which ends. Its record cannot go yet, because the unreachable
    // but uncollected managed Coroutine still refers to it, so the count rises by one.
    RunFrame();
    ASSERT_GE(IndexOf(Steps(), "once"), 0);
    EXPECT_EQ(GetCoroutinesHeldOnlyByManagedObjectCount(), waitingBefore + 1) << "its managed Coroutine still holds it";

    // Collecting only finds the dead object. Its finalizer runs in the next frame, so the count is
    // not expected to fall back until RunFrame has been called again.
    ScriptingGCCollect();
    RunFrame();
    EXPECT_EQ(GetCoroutinesHeldOnlyByManagedObjectCount(), waitingBefore);
}
// A level whose sprite waits for the atlas of its tag, and the script that loads that atlas
// (stored after the script: the threaded load produces the later object the field refers to).
constexpr const char* kAtlasManagerAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "AtlasLoader", "m_ClassName": "AtlasLoader",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
// Two links tie the sprite to the atlas. The tag "ui" decides which atlas is requested, and the
// sprite's m_RenderDataKey equals the key of the single m_RenderDataMap entry, from which it then
// takes textureRect.x 42 and settingsRaw 3. Changing one copy of the key breaks the binding
// without changing the request.
constexpr const char* kAtlasLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Loader", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 4}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}}},
    {"class": "ScriptBehaviour", "id": 4, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}, "m_Atlas": {"fileID": 0, "pathID": 6}}},
    {"class": "Sprite", "id": 5, "fields": {"m_Name": "Leaf", "m_AtlasTags": ["ui"],
        "m_RenderDataKey": {"first": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4}, "second": 21}}},
    {"class": "SpriteAtlas", "id": 6, "fields": {"m_Name": "Leaves", "m_Tag": "ui", "m_RenderDataMap": [
        {"first": {"first": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4}, "second": 21},
         "second": {"textureRect": {"x": 42, "y": 0, "width": 8, "height": 8}, "settingsRaw": 3}}]}}]})";

class AtlasPlayerTest : public PlayerScriptTest
{
protected:
    const char* ManagerAssets() const override { return kAtlasManagerAssets; }
    const char* Level() const override { return kAtlasLevel; }
    static Sprite* FindSprite()
    {
        dynamic_array<int> sprites(kMemTest);
        ::Object::FindInstanceIDsOfClass(Sprite::s_ClassTypeRecord, sprites, false);
        // Picks the sprite by name and not by position, so other sprites that happen to be loaded
        // do not matter. Gives null when there is no "Leaf".
        for (int id : sprites)
            if (auto* sprite = static_cast<Sprite*>(::Object::FindLiveObject(id)); std::string(sprite->GetName()) == "Leaf")
                return sprite;
        return nullptr;
    }
};

// The level's sprite finds no atlas when it loads; the frame's sprite-atlas
// step asks the script, whose answer registers the atlas and binds the sprite.
TEST_F(AtlasPlayerTest, TheFrameAsksAScriptForTheAtlasOfAWaitingSpriteAndBindsIt)
{
    StartPlayer();
    Sprite* sprite = FindSprite();
    ASSERT_NE(sprite, nullptr);
    // An atlas id of 0 means that the sprite is unbound. Together with the empty steps it shows
    // that loading only noted the missing atlas and that the question to scripts waits for a
    // frame.
    EXPECT_EQ(sprite->GetAtlasInstanceID(), 0);
    EXPECT_TRUE(Steps().empty());

    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"requested ui", "registered own atlas"}));
    EXPECT_NE(sprite->GetAtlasInstanceID(), 0);
    // These values exist only in the atlas's entry, so reading them from the sprite proves that it
    // was given the atlas's render data and not just an atlas id.
    EXPECT_EQ(sprite->GetRenderData().textureRect.x, 42.0f);
    EXPECT_EQ(sprite->GetRenderData().settingsRaw, 3u);

    RunFrame();
    EXPECT_EQ(Steps().size(), 2u) << "an answered tag is not asked again";
}

// Two partners that name each other: the first's references point to a behaviour written after it.
constexpr const char* kPartnerManagerAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "Partner", "m_ClassName": "Partner",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
// The references form a circle: behaviour 3 names 6, which comes later in the file, and 6 names 3.
// Each m_Partners holds one element, the length that Partner::Awake asks for.
constexpr const char* kPartnerLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Left", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}}},
    {"class": "ScriptBehaviour", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}, "m_Enabled": 1,
        "m_Script": {"fileID": 1, "pathID": 2}, "m_Partner": {"fileID": 0, "pathID": 6},
        "m_Partners": [{"fileID": 0, "pathID": 6}]}},
    {"class": "GameObject", "id": 4, "fields": {"m_Name": "Right", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 5}}, {"component": {"fileID": 0, "pathID": 6}}]}},
    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}}},
    {"class": "ScriptBehaviour", "id": 6, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_Enabled": 1,
        "m_Script": {"fileID": 1, "pathID": 2}, "m_Partner": {"fileID": 0, "pathID": 3},
        "m_Partners": [{"fileID": 0, "pathID": 3}]}}]})";

class PartnerPlayerTest : public PlayerScriptTest
{
protected:
    const char* ManagerAssets() const override { return kPartnerManagerAssets; }
    const char* Level() const override { return kPartnerLevel; }
};

// The built first scene, loaded by the player's start-up: each partner's Awake sees the other, whichever of
// the two the file holds first.
TEST_F(PartnerPlayerTest, PartnersOfTheFirstSceneNameEachOtherInAwake)
{
    StartPlayer();
    // Works on a sorted copy, so the test does not depend on which partner wakes first.
    std::vector<std::string> steps = Steps();
    std::sort(steps.begin(), steps.end());
    EXPECT_EQ(steps, (std::vector<std::string>{"Left names Right and Right", "Right names Left and Left"}));
}

// The exit handler below is a lambda without captures, so it can pass its status on only through a
// variable of static lifetime. The value -1 stands for "not called".
int s_ExitStatus = -1;

// Behind the splash screen (shown here, though the built data has it off) and at once.
TEST_F(PlayerScriptTest, AFirstSceneThatFailsToLoadEndsTheStartWithItsLineAndStatusOne)
{
    // The level was built by SetUp, so it has to be removed before the player starts for the load
    // to fail.
    std::filesystem::remove(std::filesystem::path(m_Data) / "level0");
    ASSERT_TRUE(PlayerInitEngineNoGraphics(core::string(m_Data.c_str()), core::string(m_Folder.Path().c_str())));
    auto* player = static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot));
    ASSERT_NE(player, nullptr);
    // The settings object exists once the first half of the start has loaded the global managers,
    // and the change has to be made before the graphics half.
    player->EditSplashScreenSettings().m_ShowSplashScreen = true;
    ASSERT_TRUE(PlayerInitEngineGraphics());
    ASSERT_TRUE(IsSplashScreenEnabled());
    // Replaces the process exit so that a failed start reports its status here and does not end
    // the test program. The previous handler is put back after the second load, as both loads may
    // reach it.
    const ProcessExitHandler previous = SetProcessExitHandler([](int status) { s_ExitStatus = status; });
    s_ExitStatus = -1;
    LogCapture log;
    EXPECT_TRUE(FinishEngineStart()) << "the load goes on behind the splash screen";
    ASSERT_NE(GetPendingFirstSceneOperation(), nullptr);
    // Activation is allowed before the wait so that the pending operation is not held back there.
    // The failure surfaces in FinishPendingFirstSceneLoad, which returns false, exits with status
    // 1 and clears the pending operation.
    GetPendingFirstSceneOperation()->SetAllowSceneActivation(true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_FALSE(FinishPendingFirstSceneLoad());
    EXPECT_EQ(s_ExitStatus, 1);
    EXPECT_EQ(GetPendingFirstSceneOperation(), nullptr);

    s_ExitStatus = -1;
    // Starts as false, the opposite of StartPlayer, because here failure is the expected result
    // and only the load itself may report it.
    bool failed = false;
    StartFirstSceneLoad(false, &failed);
    EXPECT_TRUE(failed) << "the synchronous load fails as well";
    SetProcessExitHandler(previous);
    // One matching console line is enough, but its text must match in full, with the three leading
    // spaces and the line break. The capture was created before the first load so that it hears
    // both.
    bool printed = false;
    for (const LogCapture::ConsoleLine& line : log.GetConsoleLines())
        printed |= line.text == "   first scene load failed\n";
    EXPECT_TRUE(printed);
}

// A quad that a script of the first scene builds and paints, drawn by a
// camera of the scene into a target on llvmpipe.
constexpr const char* kQuadAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "QuadPainter", "m_ClassName": "QuadPainter",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
// An orthographic size of 2 is half the view's height, so 4 units fill the 16 pixels of the target
// at 4 pixels per unit. The quad from -1 to 1 covers pixels 4 to 11 in both directions.
constexpr const char* kQuadLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Main Camera", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}}},
    {"class": "Camera", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1}, "m_ClearFlags": 2,
        "orthographic": true, "orthographic size": 2}},
    {"class": "GameObject", "id": 4, "fields": {"m_Name": "Quad", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 5}}, {"component": {"fileID": 0, "pathID": 6}},
                        {"component": {"fileID": 0, "pathID": 7}}, {"component": {"fileID": 0, "pathID": 8}}]}},
    {"class": "Transform", "id": 5, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}}},
    {"class": "MeshFilter", "id": 6, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}}},
    {"class": "MeshRenderer", "id": 7, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4}, "m_Enabled": true}},
    {"class": "ScriptBehaviour", "id": 8, "fields": {"m_GameObject": {"fileID": 0, "pathID": 4},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}}}]})";

class MeshPlayerTest : public PlayerScriptTest
{
protected:
    void TearDown() override
    {
        // The camera lets go of the target before it goes.
        if (auto* camera = static_cast<::Camera*>(::Object::FindLiveObject(m_CameraID)))
            camera->SetTargetTexture(RenderTextureReference());
        DestroyAndFreeObject(m_Target);
        // The base class shuts the player down first, while the device is still there for its
        // objects to release what they hold on it. The device is destroyed afterwards, and only if
        // this fixture made it.
        PlayerScriptTest::TearDown();
        if (m_MadeDevice)
            DestroyGfxDevice();
    }
    const char* ManagerAssets() const override { return kQuadAssets; }
    const char* Level() const override { return kQuadLevel; }

    // The player on the llvmpipe device without the splash screen, its camera drawing into a 16 x 16 target.
    void StartOnLlvmpipe()
    {
        StartSceneOnLlvmpipe();
        // A failed ASSERT in the called function does not stop this one, so the failure has to be
        // asked for before the scene is searched for its camera.
        if (HasFatalFailure())
            return;
        dynamic_array<int> cameras(kMemTest);
        ::Object::FindInstanceIDsOfClass(::Camera::s_ClassTypeRecord, cameras, false);
        ASSERT_EQ(cameras.size(), 1u);
        DrawIntoTarget(*static_cast<::Camera*>(::Object::FindLiveObject(cameras[0])));
    }
    void StartSceneOnLlvmpipe()
    {
        // Repeats the steps of StartPlayer because two things have to happen between the halves of
        // the start: the splash screen is turned off in the loaded settings, and the graphics
        // device is registered and created.
        ASSERT_TRUE(PlayerInitEngineNoGraphics(core::string(m_Data.c_str()), core::string(m_Folder.Path().c_str())));
        auto* player = static_cast<PlayerSettings*>(GetGameManagerAt(kPlayerSettingsSlot));
        ASSERT_NE(player, nullptr);
        player->EditSplashScreenSettings().m_ShowSplashScreen = false;
        RegisterGfxDeviceGLES();
        const GfxDeviceStartInfo info = {3, true, true, false, 1};
        ASSERT_NE(InitializeGfxDevice(info), nullptr);
        // Set as soon as the device exists, so TearDown destroys it even when a later step of this
        // function fails.
        m_MadeDevice = true;
        ASSERT_TRUE(PlayerInitEngineGraphics());
        bool failed = true;
        StartFirstSceneLoad(false, &failed);
        ASSERT_FALSE(failed);
    }
    // The camera draws into a new 16 x 16 target, cleared to black.
    void DrawIntoTarget(::Camera& camera)
    {
        m_Target = static_cast<RenderTexture*>(::Object::ProduceObject(
            RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        // The defaults come first, since they would overwrite the size and depth format set below.
        // AwakeAfterLoad and Create follow once the description is complete.
        m_Target->ResetToDefaults();
        m_Target->SetWidth(16);
        m_Target->SetHeight(16);
        m_Target->SetDepthFormat(2);
        m_Target->AwakeAfterLoad(kAwakeAfterScriptCreation);
        ASSERT_TRUE(m_Target->Create());
        RenderTextureReference target;
        target.instanceID = m_Target->GetInstanceID();
        // The camera is remembered by id and not by pointer: a test may destroy it, and TearDown
        // then looks it up and does nothing if it is no longer alive.
        m_CameraID = camera.GetInstanceID();
        camera.SetTargetTexture(target);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    }
    ColorRGBA32 TargetPixel(int x, int y)
    {
        // Reads a single pixel into these four bytes, which the image view wraps without a buffer
        // of its own. Called between player frames, it opens and closes a device frame itself and
        // leaves no target active. A failed readback is reported with EXPECT, as ASSERT cannot be
        // used in a function that returns a value.
        uint8_t texel[4] = {};
        ImageReference view(1, 1, 4, kTexFormatRGBA32, texel);
        GetGfxDevice().BeginFrame();
        RenderTexture::SetActive(m_Target);
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(view, x, y, 1, 1, 0, 0));
        RenderTexture::SetActive(nullptr);
        GetGfxDevice().EndFrame();
        return ColorRGBA32(texel[0], texel[1], texel[2], texel[3]);
    }

    RenderTexture* m_Target = nullptr;
    int m_CameraID = 0;
    bool m_MadeDevice = false;
};

// The script's quad covers the middle half of the view: its centre shows the
// colour the script gave the renderer's material, the corner the black clear.
TEST_F(MeshPlayerTest, AScriptBuiltQuadDrawsInTheColourItsScriptGaveTheRenderersMaterial)
{
    StartOnLlvmpipe();
    if (HasFatalFailure())
        return;
    LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        // Repeated before each frame and not set once ahead of the loop. The first frame runs the
        // script's Start, which builds the quad.
        SetRenderingEnabledForFrame(true);
        RunFrame();
    }
    EXPECT_EQ(Steps(), std::vector<std::string>{"own copy"});
    // Pixel (8, 8) has its centre at 8.5 / 4 - 2 = 0.125 units, inside the quad, and pixel (1, 1)
    // at 1.5 / 4 - 2 = -1.625, outside it. Both lie the same way if the image is upside down, so
    // the check does not depend on the row order.
    EXPECT_EQ(TargetPixel(8, 8), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(TargetPixel(1, 1), ColorRGBA32(0, 0, 0, 255));
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(entry.logType, kLogTypeError) << entry.message;
}

// A game object with an image-effect script and no camera yet.
constexpr const char* kImageEffectAssets = R"({"objects": [{"class": "PreloadData", "id": 1},
    {"class": "ScriptAsset", "id": 2, "fields": {"m_Name": "ImageEffectProbe", "m_ClassName": "ImageEffectProbe",
        "m_Namespace": "PlayerTests", "m_AssemblyName": "PlayerScriptTests.dll"}}]})";
constexpr const char* kImageEffectLevel = R"({"externals": ["globalgamemanagers.assets"], "objects": [
    {"class": "GameObject", "id": 1, "fields": {"m_Name": "Viewer", "m_IsActive": true,
        "m_Component": [{"component": {"fileID": 0, "pathID": 2}}, {"component": {"fileID": 0, "pathID": 3}}]}},
    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_LocalPosition": {"x": 0, "y": 0, "z": -10}}},
    {"class": "ScriptBehaviour", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
        "m_Enabled": 1, "m_Script": {"fileID": 1, "pathID": 2}}}]})";

// Builds on the mesh fixture for its device, target and clean-up, and replaces only the two
// documents. Its scene has no camera, so tests call StartSceneOnLlvmpipe directly; StartOnLlvmpipe
// would fail when it looks for one.
class ImageEffectPlayerTest : public MeshPlayerTest
{
protected:
    const char* ManagerAssets() const override { return kImageEffectAssets; }
    const char* Level() const override { return kImageEffectLevel; }
};

// The script was enabled while its game object had no camera, so nothing took
// its effect then; the camera a script adds later takes it when it wakes.
TEST_F(ImageEffectPlayerTest, ACameraAddedByScriptRunsTheEnabledScriptsImageEffect)
{
    StartSceneOnLlvmpipe();
    if (HasFatalFailure())
        return;
    dynamic_array<int> behaviours(kMemTest);
    ::Object::FindInstanceIDsOfClass(::ScriptBehaviour::s_ClassTypeRecord, behaviours, false);
    ASSERT_EQ(behaviours.size(), 1u);
    auto* probe = static_cast<ImageEffectProbe*>(
        static_cast<::ScriptBehaviour*>(::Object::FindLiveObject(behaviours[0]))->GetInstance());
    ASSERT_NE(probe, nullptr);
    // Added through the managed API to the probe's own game object, so the camera wakes beside a
    // script that is already enabled. That is the order under test: script first, camera second.
    FenraEngine::Camera* added = probe->get_gameObject()->AddComponent<FenraEngine::Camera>();
    ASSERT_NE(added, nullptr);
    added->set_orthographic(true);
    dynamic_array<int> cameras(kMemTest);
    ::Object::FindInstanceIDsOfClass(::Camera::s_ClassTypeRecord, cameras, false);
    ASSERT_EQ(cameras.size(), 1u);
    DrawIntoTarget(*static_cast<::Camera*>(::Object::FindLiveObject(cameras[0])));

    for (int frame = 0; frame < 2; ++frame)
    {
        SetRenderingEnabledForFrame(true);
        RunFrame();
    }
    // One entry for each of the two frames. The wording also shows that the source image was
    // present both times.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"render image", "render image"}));
}

constexpr int kMouseButton0 = 323;

class CameraPlayerTest : public PlayerScriptTest
{
protected:
    void SetUp() override
    {
        PlayerScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        // The platform's screen, as its start-up installs it, sized below.
        SetScreenManagerFactory(&CreateScreenManagerIPhone);
        // The screen manager's factory is installed above this call so that the start already uses
        // it. The size set afterwards replaces whatever the platform reported, and all pixel
        // positions in these tests depend on it.
        StartPlayer();
        if (HasFatalFailure())
            return;
        // 320 x 240 pixels show 10 units of height: the box covers 48 pixels around the centre.
        SetScreenSize(320, 240);
        // Drops what loading may have recorded, so that tests can compare the whole vector from
        // their first frame on.
        Steps().clear();
    }

    void TearDown() override
    {
        PlayerScriptTest::TearDown();
        // The factory is process-wide, so it is reset for tests that expect none, after the player
        // has been shut down.
        SetScreenManagerFactory(nullptr);
    }
    void WriteScene() override
    {
        WriteDocument("globalgamemanagers.assets", kProbeAssets);
        WriteDocument("level0", kCameraLevel);
    }

    static void MoveMouse(float x, float y, bool held)
    {
        InputManager& input = *GetInputManagerPtr();
        input.SetMousePosition(Vector2f(x, y));
        // The key state is touched only when it changes, so moving the pointer with the button
        // still held does not count as a new press.
        if (input.GetKey(kMouseButton0) != held)
            input.SetKeyState(kMouseButton0, held);
    }
    // The probe of box A.
    MouseProbe* Probe()
    {
        dynamic_array<int> behaviours(kMemTest);
        ::Object::FindInstanceIDsOfClass(::ScriptBehaviour::s_ClassTypeRecord, behaviours, false);
        for (int id : behaviours)
        {
            // Both behaviours of this level are MouseProbe, which makes the cast valid for every
            // id. The search is done anew at each call because a test may have destroyed the box;
            // the result is null if A is gone.
            auto* probe = static_cast<MouseProbe*>(
                static_cast<::ScriptBehaviour*>(::Object::FindLiveObject(id))->GetInstance());
            if (probe->get_gameObject()->get_name()->ToUtf8() == "A")
                return probe;
        }
        return nullptr;
    }
};

// The frames send the mouse messages of the box under the pointer: pressed on
// A and released over B, then pressed and released over A.
TEST_F(CameraPlayerTest, TheFramesSendTheMouseMessagesOfTheBoxUnderThePointer)
{
    MoveMouse(160.0f, 120.0f, true);
    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"down", "enter", "over"}));
    Steps().clear();
    // Nothing moved and the button is still held, so the second frame sends "drag" in place of
    // "down", and "enter" is not repeated.
    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"drag", "over"}));
    Steps().clear();
    // B's centre is 3 units (72 pixels) to the right.
    MoveMouse(232.0f, 120.0f, false);
    RunFrame();
    // The release goes to A, which received the press, and only afterwards does the hover move
    // from A to B. B was never pressed and gets no "up".
    EXPECT_EQ(Steps(), (std::vector<std::string>{"up", "exit", "B enter", "B over"}))
        << "released over B: no up-as-button for A";
    // At 24 pixels per unit this point is about (-6.5, -4.8) in the world, outside both boxes. The
    // frame lets B have its exit, so the next part begins with nothing under the pointer.
    MoveMouse(5.0f, 5.0f, false);
    RunFrame();

    Steps().clear();
    // Ten pixels right and five up from the centre is about (0.42, 0.21) in the world, well inside
    // A. Press and release need a frame each, and the steps of the press are cleared between the
    // two.
    MoveMouse(170.0f, 125.0f, true);
    RunFrame();
    MoveMouse(170.0f, 125.0f, false);
    Steps().clear();
    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"up as button", "up", "over"}));

    // The script's Update sees the origin at the screen's centre through Camera.main.
    ASSERT_NE(Probe(), nullptr);
    EXPECT_NEAR(Probe()->m_OriginOnScreen.x, 160.0f, 1e-3f);
    EXPECT_NEAR(Probe()->m_OriginOnScreen.y, 120.0f, 1e-3f);
}

// Every camera accessor through its internal call: what is set reads back, and the
// conversions agree with one another.
TEST_F(CameraPlayerTest, TheCameraAccessorsReadBackWhatTheySetAndTheConversionsAgree)
{
    using FenraEngine::Camera;
    using FenraEngine::CameraClearFlags;
    using FenraEngine::Color;
    using FenraEngine::GUILayer;
    using FenraEngine::Light;
    using FenraEngine::Matrix4x4;
    using FenraEngine::Object;
    using FenraEngine::QualitySettings;
    using FenraEngine::Rect;
    using FenraEngine::RenderTexture;
    using FenraEngine::TransparencySortMode;
    using FenraEngine::Vector3;
    Camera* camera = Camera::get_main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Camera::get_current(), nullptr) << "no camera renders now";
    // A table of setter, getter and value, called through member pointers. The values can be held
    // exactly as floats, so the exact comparison below is valid. A new float property needs just
    // one more row.
    const struct
    {
        void (Camera::*set)(float);
        float (Camera::*get)();
        float value;
    } floats[] = {{&Camera::set_fieldOfView, &Camera::get_fieldOfView, 40.0f},
                  {&Camera::set_nearClipPlane, &Camera::get_nearClipPlane, 0.5f},
                  {&Camera::set_farClipPlane, &Camera::get_farClipPlane, 500.0f},
                  {&Camera::set_orthographicSize, &Camera::get_orthographicSize, 6.0f},
                  {&Camera::set_depth, &Camera::get_depth, 2.0f}};
    for (const auto& row : floats)
    {
        (camera->*row.set)(row.value);
        EXPECT_EQ((camera->*row.get)(), row.value);
    }
    // Restores the size the level had, since the conversions further down rely on 10 units of
    // height. The masks are likewise set back to all bits after their checks.
    camera->set_orthographicSize(5.0f);
    camera->set_cullingMask(0x5);
    EXPECT_EQ(camera->get_cullingMask(), 0x5);
    camera->set_cullingMask(-1);
    camera->set_eventMask(0x30);
    EXPECT_EQ(camera->get_eventMask(), 0x30);
    camera->set_eventMask(-1);
    camera->set_clearFlags(CameraClearFlags::Depth);
    EXPECT_EQ(camera->get_clearFlags(), CameraClearFlags::Depth);
    camera->set_clearFlags(CameraClearFlags::SolidColor);
    camera->set_transparencySortMode(TransparencySortMode::Orthographic);
    EXPECT_EQ(camera->get_transparencySortMode(), TransparencySortMode::Orthographic);
    camera->set_orthographic(false);
    EXPECT_FALSE(camera->get_orthographic());
    camera->set_orthographic(true);
    camera->set_backgroundColor(Color(0.5f, 0, 0, 1));
    EXPECT_FLOAT_EQ(camera->get_aspect(), 320.0f / 240.0f);
    EXPECT_EQ(camera->get_pixelWidth(), 320);
    EXPECT_EQ(camera->get_pixelHeight(), 240);
    EXPECT_EQ(camera->get_pixelRect().get_width(), 320.0f);

    // Half of the 320 pixels gives a width of 160. The full rectangle is restored right after,
    // before any point is converted.
    camera->set_rect(Rect(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(camera->get_rect().get_width(), 0.5f);
    EXPECT_EQ(camera->get_pixelWidth(), 160);
    camera->set_rect(Rect(0.0f, 0.0f, 1.0f, 1.0f));

    const Matrix4x4 projection = camera->get_projectionMatrix();
    Matrix4x4 doubled = projection;
    // Element 0 scales x, so doubling it gives a matrix that differs from the computed one. After
    // the reset the getter must return the original value, which shows that the override is gone.
    doubled.m[0] *= 2.0f;
    camera->set_projectionMatrix(doubled);
    EXPECT_EQ(camera->get_projectionMatrix().m[0], doubled.m[0]);
    camera->ResetProjectionMatrix();
    EXPECT_EQ(camera->get_projectionMatrix().m[0], projection.m[0]);
    camera->ResetWorldToCameraMatrix();

    const Vector3 world(1.0f, 2.0f, 0.0f);
    // With 24 pixels per unit, (1, 2, 0) lands at pixel (184, 168), and the viewport point is 184
    // / 320 = 0.575 and 168 / 240 = 0.7. The z of both results is the distance from the camera,
    // and it has to be passed back unchanged for the return conversions to reach the same plane.
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const Vector3 viewport = camera->WorldToViewportPoint(world);
    const Vector3 fromViewport = camera->ScreenToViewportPoint(screen);
    EXPECT_NEAR(fromViewport.x, viewport.x, 1e-5f);
    EXPECT_NEAR(fromViewport.y, viewport.y, 1e-5f);
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    const Vector3 backFromViewport = camera->ViewportToWorldPoint(viewport);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(backFromViewport.y, 2.0f, 1e-4f);
    // In an orthographic view the rays are parallel, so the origin of the ray has the x of the
    // world point itself.
    EXPECT_NEAR(camera->ScreenPointToRay(screen).get_origin().x, 1.0f, 1e-4f);

    EXPECT_EQ(camera->get_targetTexture(), nullptr);
    auto* target = orrery::New<RenderTexture>();
    target->Construct(8, 8, 0);
    camera->set_targetTexture(target);
    EXPECT_EQ(camera->get_targetTexture(), target);
    // The camera lets go of the texture before the texture is destroyed.
    camera->set_targetTexture(nullptr);
    Object::DestroyImmediate(target);

    // No GUI element: the layer hits nothing.
    auto* layer = camera->get_gameObject()->AddComponent<GUILayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->HitTest(Vector3(160.0f, 120.0f, 0.0f)), nullptr);
    Object::DestroyImmediate(layer);

    // The quality level's settings.
    QualitySettings::set_antiAliasing(2);
    EXPECT_EQ(QualitySettings::get_antiAliasing(), 2);
    QualitySettings::set_vSyncCount(1);
    // Set through the managed API and read from the native settings, so the check covers the
    // value's arrival there and not only a matching getter.
    EXPECT_EQ(GetQualitySettings().GetCurrent().vSyncCount, 1);
    // A light with no native object is refused as `this`.
    EXPECT_EQ(RaisedMessage([] { orrery::New<Light>()->get_color(); }).rfind("NullReferenceException", 0), 0u);
}

// The pointer on the right or top edge misses; a frame of SetMouseMoved tests nothing, so the
// box under the pointer gets its exit; a later camera that sees nothing keeps the slot unless it
// clears with flags 1 or 2; a destroyed box gets no exit.
TEST_F(CameraPlayerTest, EdgesMovedFramesLaterCamerasAndDestroyedObjects)
{
    MoveMouse(320.0f, 120.0f, false);
    RunFrame();
    MoveMouse(160.0f, 240.0f, false);
    RunFrame();
    EXPECT_TRUE(Steps().empty()) << "right and top edges lie outside the camera";

    MoveMouse(160.0f, 120.0f, false);
    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"enter", "over"}));
    Steps().clear();
    FenraEngine::SendMouseEvents::SetMouseMoved();
    RunFrame();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"exit"})) << "no hit testing in that frame";
    // Hit testing is back in this frame, so the box is hovered again. Its "enter" and "over" are
    // cleared because the cases below need to begin with the pointer already on the box.
    RunFrame();
    Steps().clear();

    // A second camera after the first, looking away from the box.
    auto* other = orrery::New<FenraEngine::GameObject>();
    other->Construct(orrery::String::New("Away"));
    // The view is about 13.3 units wide, so a camera at x = 100 has neither box in sight.
    other->get_transform()->set_position(FenraEngine::Vector3(100.0f, 0.0f, -10.0f));
    FenraEngine::Camera* away = other->AddComponent<FenraEngine::Camera>();
    ASSERT_NE(away, nullptr);
    away->set_depth(1.0f);
    away->set_orthographic(true);
    // The cases share state and must run in this order. Depth and Nothing keep the hit, so the box
    // goes on getting "over". SolidColor drops it, which sends "exit". Skybox drops it too, but by
    // then there is nothing left to exit, so its list is empty.
    const struct
    {
        FenraEngine::CameraClearFlags flags;
        std::vector<std::string> steps;
    } cases[] = {{FenraEngine::CameraClearFlags::Depth, {"over"}},
                 {FenraEngine::CameraClearFlags::Nothing, {"over"}},
                 {FenraEngine::CameraClearFlags::SolidColor, {"exit"}},
                 {FenraEngine::CameraClearFlags::Skybox, {}}};
    for (const auto& c : cases)
    {
        away->set_clearFlags(c.flags);
        RunFrame();
        EXPECT_EQ(Steps(), c.steps) << int(c.flags);
        Steps().clear();
    }
    FenraEngine::Object::DestroyImmediate(other);
    RunFrame();
    // With the second camera gone the first one's hit counts again, and the box is entered anew.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"enter", "over"}));
    Steps().clear();

    // The box goes while under the pointer: its recorded hit is false, so no exit goes to it.
    FenraEngine::Object::DestroyImmediate(Probe()->get_gameObject());
    LogCapture log;
    RunFrame();
    EXPECT_TRUE(Steps().empty());
    // The first entry is indexed only if the expectation fails, that is, when the list is not
    // empty.
    EXPECT_TRUE(log.GetEntries().empty()) << log.GetEntries()[0].message;
}

TEST_F(CameraPlayerTest, TwoCombinedPreRenderCallbacksRunInOrderForEveryRenderOfTheCamera)
{
    MouseProbe* probe = Probe();
    ASSERT_NE(probe, nullptr);
    using Callback = FenraEngine::Camera::CameraCallback;
    // Looks the method up with its real parameter count of 1, the camera. The names must be listed
    // in kProbeMethods.
    auto make = [&](const char* name) {
        return orrery::Delegate::Create(orrery::ClassOf<Callback>(), probe,
                                        orrery_api_find_method(orrery::ClassOf<MouseProbe>(), name, 1));
    };
    FenraEngine::Camera::Statics& statics = FenraEngine::Camera::GetStatics();
    // Combine joins the two into one delegate that calls them in argument order, so each render
    // writes the first step and then the second: four steps for two renders.
    statics.onPreRender = static_cast<Callback*>(
        orrery::MulticastDelegate::Combine(make("FirstPreRender"), make("SecondPreRender")));
    // This fixture's player has no graphics device, so the frames draw nothing: the script renders.
    FenraEngine::Camera* main = FenraEngine::Camera::get_main();
    ASSERT_NE(main, nullptr);
    main->Render();
    main->Render();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"first pre-render", "second pre-render", "first pre-render",
                                                 "second pre-render"}));
    // The field is static, so clearing it keeps the probe's delegates out of later tests. It also
    // sets up the last check, that a render without callbacks works and records nothing.
    statics.onPreRender = nullptr;
    Steps().clear();
    main->Render();
    EXPECT_TRUE(Steps().empty()) << "no callback: nothing";
}

// The camera list, its checks, the main camera and the mouse raycasts.
TEST_F(CameraPlayerTest, CameraListsTheMainCameraAndMouseRaycasts)
{
    using FenraEngine::Camera;
    Camera* main = Camera::get_main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->get_targetDisplay(), 0);
    // An off-screen camera of a script's own, made first in the on-screen list's absence.
    auto* other = orrery::New<FenraEngine::GameObject>();
    other->Construct(orrery::String::New("Off-screen"));
    Camera* offscreen = other->AddComponent<Camera>();
    ASSERT_NE(offscreen, nullptr);
    auto* target = orrery::New<FenraEngine::RenderTexture>();
    target->Construct(16, 16, 0);
    // The target texture is what makes this camera off-screen. It still counts in the list, but
    // behind the main camera.
    offscreen->set_targetTexture(target);
    EXPECT_EQ(offscreen->get_targetDisplay(), 0);

    ASSERT_EQ(Camera::get_allCamerasCount(), 2);
    orrery::ArrayOf<Camera*>* all = Camera::get_allCameras();
    ASSERT_EQ(all->GetLength(), 2);
    EXPECT_EQ((*all)[0], main) << "on-screen cameras first";
    EXPECT_EQ((*all)[1], offscreen);
    auto* exact = orrery::ArrayOf<Camera*>::New(2);
    EXPECT_EQ(Camera::GetAllCameras(exact), 2);
    EXPECT_EQ((*exact)[1], offscreen);
    auto* longer = orrery::ArrayOf<Camera*>::New(3);
    (*longer)[2] = main;
    // The call returns the number of cameras, not the length of the array. Slot 2 was filled
    // beforehand to show that entries past that number are not cleared.
    EXPECT_EQ(Camera::GetAllCameras(longer), 2);
    EXPECT_EQ((*longer)[2], main) << "the tail keeps its value";
    EXPECT_EQ(RaisedMessage([] { Camera::GetAllCameras(orrery::ArrayOf<Camera*>::New(1)); }),
              "ArgumentException: Passed in array to fill with cameras is to small to hold the number of cameras. "
              "Use Camera.allCamerasCount to get the needed size.");
    EXPECT_EQ(RaisedMessage([] { Camera::GetAllCameras(nullptr); }), "NullReferenceException: (null)");

    {
        LogCapture log("Motion vectors require depth texture");
        main->set_depthTextureMode(FenraEngine::DepthTextureMode::MotionVectors);
        // The value 5 is the motion-vector bit 4 joined with the depth bit 1: asking for motion
        // vectors turns the depth texture on as well, as the warning says. The same request made
        // again warns again, although the mode does not change.
        EXPECT_EQ(int(main->get_depthTextureMode()), 5);
        main->set_depthTextureMode(FenraEngine::DepthTextureMode::MotionVectors);
        EXPECT_EQ(log.GetEntries().size(), 2u) << "a warning per call";
    }

    // A ray from the camera through the box hits its collider's game object in 2D; 3D physics is absent.
    const FenraEngine::Ray ray = main->ScreenPointToRay(FenraEngine::Vector3(160.0f, 120.0f, 0.0f));
    // The camera is 10 units from the box, well within the distance of 100. The last argument is 0
    // here and the box is still hit, while the next call misses because of its distance of 0.
    FenraEngine::GameObject* hit = main->RaycastTry2D(ray, 100.0f, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->get_name()->ToUtf8(), "A");
    EXPECT_EQ(main->RaycastTry2D(ray, 0.0f, -1), nullptr) << "distance 0";
    EXPECT_EQ(main->RaycastTry(ray, 100.0f, -1), nullptr);

    main->set_enabled(false);
    EXPECT_EQ(Camera::get_main(), nullptr) << "the only main camera is disabled";
    main->set_enabled(true);
    // The camera's game object is destroyed ahead of the texture, so no live camera is left
    // pointing at a destroyed target.
    FenraEngine::Object::DestroyImmediate(other);
    FenraEngine::Object::DestroyImmediate(target);
}
} // namespace
} // namespace export_test
