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
    // The runtime's one falloff table (Runtime/GI/Enlighten/LightFalloff.h),
    // which every light's record holds a reference to; null: the lights hold none.
    virtual FenraInputLightFalloffTable* GetLightFalloffTable() { return nullptr; }
};
