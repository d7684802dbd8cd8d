#pragma once

// The realtime global-illumination runtime as scene loading reaches it
// (GetIEnlighten in Runtime/Objects/ModuleInterfaces.h); null while the GI
// module is absent, and then every caller skips its step. The runtime adds
// its other operations when it is built.

#include <cstdint>

class FenraInputLightFalloffTable;
class Object;
struct ColorRGBAf;

class IEnlighten
{
public:
    virtual ~IEnlighten() = default;

    // Main thread, each time slice of a scene's integration while the loaded
    // scene holds LightmapSettings: reads the scene's GI data within the
    // budget; the scene waits until this answers true.
    virtual bool PreloadSceneGIData(int timeBudgetMs, int32_t sceneHandle, Object& sceneLightmapSettings) = 0;
    // Loading thread, before a scene's files are read: a scene load is in progress.
    virtual void OnSceneLoadStarted() = 0;
    // Loading thread, once the scene's objects are read: the lighting data
    // among them belongs to the scene.
    virtual void TakeSceneLightingData(int32_t sceneHandle) = 0;
    // Main thread, once the scene's objects are awake, before the scene
    // manager registers the scene.
    virtual void OnSceneIntegrated(int32_t sceneHandle, int32_t loadMode) = 0;
    // Main thread, the last step of every scene load that started, also of
    // one whose file was refused: no scene load is in progress any more.
    virtual void OnSceneLoadEnded(int32_t sceneHandle) = 0;
    // Main thread, while animation writes a renderer's "_EmissionColor": the
    // renderer's emission colour (linear when the project is) for its dynamic lightmap.
    virtual void SetRendererEmission(Object& renderer, const ColorRGBAf& emission) = 0;
    // Main thread, once a loaded scene's lightmap settings are merged into the
    // active ones: the scene's GI data loads and its systems join the solver.
    virtual void OnSceneLightingLoaded(int32_t sceneHandle, int32_t loadMode) { (void)sceneHandle; (void)loadMode; }
    // Main thread: the solver's systems and probe sets follow the active scene
    // mapping (additive: the scene's systems are added, none removed); an
    // unloaded scene passes an empty folder.
    virtual void UpdateSceneSystems(int32_t sceneHandle, bool additive, const char* giDataFolder)
    {
        (void)sceneHandle;
        (void)additive;
        (void)giDataFolder;
    }
    // The renderer's system draws its albedo again; false when the renderer is in no system.
    virtual bool UpdateRendererAlbedo(int32_t rendererInstanceID) { (void)rendererInstanceID; return false; }
    // Every system draws its albedo again.
    virtual void UpdateAllAlbedo() {}
    // The next update sends the environment again.
    virtual void ForceEnvironmentUpdate() {}
    // The runtime's one falloff table (Runtime/GI/Enlighten/LightFalloff.h),
    // which every light's record holds a reference to; null: the lights hold none.
    virtual FenraInputLightFalloffTable* GetLightFalloffTable() { return nullptr; }
};
