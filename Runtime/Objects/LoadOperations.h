#pragma once

// The load operations of the preload manager: a list of objects loaded on
// the loading thread and handed over to the main thread for integration, and
// a scene load (the scene file with its shared assets' preload table).

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/PreloadManager.h"
#include "Runtime/Serialization/AfterLoadQueue.h"

class Scene;

class LoadOperation : public PreloadManagerOperation
{
public:
    LoadOperation(MemLabelId label, const dynamic_array<int>& instanceIDs, const core::string& name);
    ~LoadOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    core::string GetDebugName() const override { return m_Name; }

protected:
    LoadOperation(MemLabelId label, const core::string& name);
    // The loading thread's hand-over of one loaded object.
    static void HandOver(Object& object, void* self);
    bool HandOverEmpty();
    void FreeHandOver();

    dynamic_array<int> m_InstanceIDs;
    // Passed on, inverted, as the threaded load's sort switch.
    bool m_KeepOrder = true;

private:
    // One producer (loading thread), one consumer (main thread).
    Mutex m_HandOverMutex;
    dynamic_array<int> m_HandedOver;
    size_t m_NextToIntegrate = 0;
    core::string m_Name;
};

class LoadSceneOperation : public LoadOperation
{
public:
    LoadSceneOperation(MemLabelId label, Scene& scene, const core::string& sceneFile, int32_t loadMode,
                       bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }
    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation; }
    bool TakesWholeIntegrationStep() const override { return true; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }
    core::string GetDebugName() const override { return m_SceneFile; }

    Scene& GetScene() const { return *m_Scene; }
    int32_t GetLoadMode() const { return m_LoadMode; }
    // The persistent manager refused the scene file; the operation ends without a scene.
    bool HasFailed() const { return m_Failed; }

private:
    void CollectPreloadObjects(dynamic_array<int>& preload);
    void AwakenScene();
    void MakeSceneTheWorld();

    Scene* m_Scene;
    core::string m_SceneFile;
    AfterLoadQueue m_AwakeQueue;
    dynamic_array<int> m_SceneObjects;
    // The scene's LightmapSettings among them; 0 when it has none.
    int m_LightmapSettingsID = 0;
    int32_t m_LoadMode;
    bool m_AllowSceneActivation = true;
    bool m_ActivationHeldOnce = false;
    bool m_MustCompleteNextFrame;
    bool m_Failed = false;
};
