#pragma once

// A scene of game objects written as JSON, built by the data builder into a
// copy of the player's data folder and played by the real player: the
// application controller's launch, activation and start-up, then one pass of
// the host's application loop per frame, each ticking the display link into
// the player loop on the virtual clock, with an optional input script fed
// before each frame. The test's own assemblies (probe behaviours) join the
// game's in the data's script domain.
//
// The level is a serialized-file document (Tools/DataBuilder/DataBuilder.h)
// whose externals are ["globalgamemanagers.assets"]; a script behaviour names
// its script class by name, which the scene turns into a reference to a
// ScriptAsset it writes into "globalgamemanagers.assets":
//
//     {"class": "ScriptBehaviour", "id": 3, "fields": {"m_GameObject": {"fileID": 0, "pathID": 1},
//         "m_Enabled": 1, "m_Script": "ObjectPool", "defaultPoolSize": 3}}
//
// A data asset (a scriptable object) is a script behaviour without
// "m_GameObject". Script classes are looked up in the game's assembly, or in
// "<Assembly>.dll" for a name written "<Assembly>.dll:<Class>" (or
// "<Assembly>.dll:<Namespace>.<Class>"). Objects built from content sources
// ("png", "atlas", "font") read them from the content folder. One scene at a
// time, or two (the second as build index 1, as scenes load it); main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/InputScript.h"
#include "Tests/Support/TemporaryFolder.h"

class FenraAppController;

// A level document written one game object at a time: each gets its
// transform, its components (JSON objects of "class" and "fields", without
// "id" or "m_GameObject") and their references, numbered in order.
//
//     SceneDocument scene;
//     const auto pool = scene.AddGameObject("Pool", {R"({"class": "ScriptBehaviour",
//                                                         "fields": {"m_Script": "ObjectPool"}})"});
//     scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "GameMode", "kind": 1}})");
//     GameTestScene game; game.Build(scene.Text());
class SceneDocument
{
public:
    struct Placed
    {
        int64_t gameObject = 0;
        int64_t transform = 0;
        std::vector<int64_t> components;
    };
    // transformFields: the Transform's own fields ({"m_LocalPosition": ...}, {"m_Father": ...});
    // tag: the game object's tag number (5 the main camera's).
    Placed AddGameObject(const std::string& name, const std::vector<std::string>& components,
                         const std::string& transformFields = "{}", bool active = true, int tag = 0);
    // The main camera at z -10, orthographic of size 5, clearing the screen to blue (0, 0, 1).
    Placed AddBlueMainCamera();
    // An object of its own (a data asset, a prefab's part); its id.
    int64_t AddObject(const std::string& object);
    // Another file of the data folder that the level refers to ("Library/fenra default resources"); its file id.
    int32_t AddExternal(const std::string& file);
    // {"fileID": 0, "pathID": id}
    static std::string Reference(int64_t id);
    // The id the next object gets (an AddGameObject's game object, so its components can refer to it).
    int64_t NextID() const { return m_NextID; }
    // An enabled script component of the class ("Assembly.dll:Class" for a probe) with further fields as JSON members.
    static std::string Script(const std::string& className, const std::string& fields = "");
    std::string Text() const;

private:
    std::vector<std::string> m_Objects;
    std::vector<std::string> m_Externals;
    int64_t m_NextID = 1;
};

class GameTestScene
{
public:
    // testAssemblies: file names ("ProbeTests.dll") of registered assemblies that the level's scripts use.
    explicit GameTestScene(std::vector<std::string> testAssemblies = {});
    ~GameTestScene();
    GameTestScene(const GameTestScene&) = delete;
    GameTestScene& operator=(const GameTestScene&) = delete;

    // Builds the data folder with the level as "level0"; false (the build's
    // errors are logged) when a document does not build.
    bool Build(const std::string& level);
    // Two scenes: `level` as "level0" and `secondLevel` as "level1", both in the build settings.
    bool Build(const std::string& level, const std::string& secondLevel);
    // Fields (a JSON object's members) that the named global manager gets in the built data, before Build.
    void SetManagerFields(const std::string& className, const std::string& fields);
    // A data folder built elsewhere (the game's own), copied in place of a built level; false when it cannot be.
    bool UseDataFolder(const std::string& folder);
    // The renderers the application's information lists (8 OpenGL ES 2, 11 OpenGL ES 3,
    // 16 Metal) in place of the built data's, for the next Start.
    void SetGraphicsAPIs(std::vector<int32_t> renderers) { m_GraphicsAPIs = std::move(renderers); }
    // The player's "-batchmode" for the next Start: every frame runs its player loop, none is drawn or presented
    // but those of RunDrawnFrames.
    void RunInBatchMode() { m_BatchMode = true; }
    // For the next Start: every frame is rendered as the player renders it (the cameras cull, renderers learn
    // that they are seen) with its primitives and clears discarded before they are rasterised, but for those of
    // RunDrawnFrames (the present's copy to the screen still runs). On the OpenGL ES 3 device driven from the
    // test's thread; other devices and a render thread rasterise all.
    void DiscardRasterisation() { m_RasterisationDiscarded = true; }
    // The real start-up: launch, activation, graphics, the first scene and
    // the start-up's own frame. False when it failed (its line is printed).
    bool Start();
    // Frames of the application loop; the script's events of each frame are fed first.
    void RunFrames(int count);
    void RunFrames(int count, InputScript& script);
    // Frames drawn, rasterised and presented whatever the scene's switches: the player's command line is without
    // "-batchmode" for them, so that a test that reads a few frames draws only those.
    void RunDrawnFrames(int count);
    // Frames run since the start, the start-up's own not counted.
    int FrameCount() const { return m_Frames; }
    // The application's terminate event: the engine shuts down (also done by the destructor).
    void Stop();

    const std::string& DataFolder() const { return m_Data; }

private:
    std::string WriteScriptAssets(std::vector<std::string>& levels);

    std::vector<std::string> m_TestAssemblies;
    std::vector<std::pair<std::string, std::string>> m_ManagerFields;
    TemporaryFolder m_Root;
    std::string m_Data;
    std::unique_ptr<FenraAppController> m_Controller;
    std::vector<int32_t> m_GraphicsAPIs;
    int m_Frames = 0;
    bool m_BatchMode = false;
    bool m_RasterisationDiscarded = false;
    bool m_Drawing = false;
    bool m_Started = false;
};
