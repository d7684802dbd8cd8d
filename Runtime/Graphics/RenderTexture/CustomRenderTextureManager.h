#pragma once

// Runs the player loop's texture step: once per frame it initialises and
// updates the registered custom render textures in dependency order. The
// manager lives from the render settings' class start to their clean-up.
// Main thread.

#include "Runtime/Core/Containers/DynamicArray.h"

class CustomRenderTexture;
class Material;
class RenderTexture;
struct DeviceDepthState;

class CustomRenderTextureManager
{
public:
    // Makes the process's manager, listed for device re-initialisation and
    // installed as the player loop's texture step.
    static void Create();
    static void Destroy();
    static CustomRenderTextureManager* Get();

    // The texture step; without force only the first call of a frame works.
    void Update(bool force);
    // Recreates the blit material and depth state and queues every texture again.
    static void Reinitialize();

    // The class of custom render textures registers them here.
    void Register(CustomRenderTexture& texture);
    void Unregister(CustomRenderTexture& texture);
    void QueueInitialization(CustomRenderTexture& texture);
    void QueueUpdateOnRequest(CustomRenderTexture& texture);

    Material* GetBlitMaterial() const { return m_BlitMaterial; }
    const DeviceDepthState* GetDepthState() const { return m_DepthState; }

    CustomRenderTextureManager();
    ~CustomRenderTextureManager();

private:

    void CreateBlitResources();
    void StepTexture(CustomRenderTexture& texture, float deltaTime);
    void RecomputeDependencies(CustomRenderTexture& texture);
    void InitializeList(dynamic_array<CustomRenderTexture*>& list);
    void InitializeSlice(CustomRenderTexture& texture, int slice);
    void UpdateList(dynamic_array<CustomRenderTexture*>& list, bool sort);
    void UpdateSlice(CustomRenderTexture& texture, int slice);
    void BindSlice(CustomRenderTexture& texture, RenderTexture* target, int slice);
    void SetInfoProperties(CustomRenderTexture& texture, Material& material, int slice) const;

    dynamic_array<CustomRenderTexture*> m_All;
    dynamic_array<CustomRenderTexture*> m_ToInitialize;
    dynamic_array<CustomRenderTexture*> m_ToInitializeAgain;
    dynamic_array<CustomRenderTexture*> m_OnRequest;
    dynamic_array<CustomRenderTexture*> m_ToUpdate;
    dynamic_array<CustomRenderTexture*> m_DependenciesDirty;
    Material* m_BlitMaterial = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    bool m_Initialized = false;
    bool m_SortOnRequest = false;
    int m_CentersID, m_SizesAndRotationsID, m_PrimitiveIDsID, m_ParametersID, m_InfoID;
    int m_SelfTexture2DID, m_SelfTexture3DID, m_SelfTextureCubeID;
    int m_LastFrame = -1;
};
