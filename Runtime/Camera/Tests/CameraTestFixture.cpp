/*
 * Builds and tears down the engine state that the camera tests run on, in two layers. The base
 * fixture starts the game object classes, a test screen, render texture queries and the rendering
 * module; the device fixture adds fixed graphics caps, settings objects and the render buffer
 * manager on top. Textures made by the helpers are remembered by instance ID and freed at
 * teardown. Those objects must go before the services and the device they use, so the device
 * fixture empties the lists itself and the base destructor then finds them empty.
 */
#include "Runtime/Camera/Tests/CameraTestFixture.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/ForwardLighting.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/CommandBufferWriter.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureQueryService.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Tests/Support/TestGameObjects.h"

namespace
{
// Render textures sized by their data, without the temporary pool.
class TestRenderTextureQueries final : public RenderTextureQueryService
{
public:
    // Gives null both for an ID without a live object and for a live object of another class, so
    // the cast is reached only by a RenderTexture or a class derived from it.
    RenderTexture* Resolve(int32_t instanceID) override
    {
        Object* object = Object::FindLiveObject(instanceID);
        return object != nullptr && object->IsDerivedFrom(RenderTexture::s_ClassTypeRecord)
                   ? static_cast<RenderTexture*>(object)
                   : nullptr;
    }
    void Size(const RenderTexture& texture, bool, int32_t& width, int32_t& height) override
    {
        width = texture.GetDataWidth();
        height = texture.GetDataHeight();
    }
};

TestRenderTextureQueries s_TestQueries;

ScreenManager* CreateTestScreenManager()
{
    return FENRA_NEW(TestScreenManager, kMemManager)();
}

template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

// Keeps the order and the length of the list: an ID without a live object becomes a null entry.
// The cast is unchecked, so the IDs must be those of cameras.
std::vector<Camera*> Resolve(const dynamic_array<int32_t>& ids)
{
    std::vector<Camera*> cameras;
    for (int32_t id : ids)
        cameras.push_back(static_cast<Camera*>(Object::FindLiveObject(id)));
    return cameras;
}
}

CameraFixture::CameraFixture()
{
    StartGameObjectClasses();
    GetEngineMessageHandler().BuildSupportTable();
    // The factory has to be set before the screen manager is initialized, because Screen() casts
    // the manager to TestScreenManager without a check.
    SetScreenManagerFactory(&CreateTestScreenManager);
    InitializeScreenManager();
    ServiceRegistry::Install<RenderTextureQueryService>(s_TestQueries);
    RenderingModuleInitialize();
    InstallLightingServices();
}

CameraFixture::~CameraFixture()
{
    // Cameras and textures go first, while the rendering module, the lighting services and the
    // object classes still exist.
    DestroyFixtureObjects();
    RemoveLightingServices();
    RenderingModuleCleanup();
    ServiceRegistry::Uninstall<RenderTextureQueryService>(s_TestQueries);
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
    CleanupTransformClass();
    GetEngineMessageHandler().Cleanup();
    GameObject::CleanupClass();
}

void CameraFixture::DestroyFixtureObjects()
{
    DestroyTestGameObjects(m_GameObjects);
    m_GameObjects.clear();
    DestroyFixtureTextures();
}

void CameraFixture::DestroyFixtureTextures()
{
    // A texture that a test destroyed itself no longer resolves from its ID and is skipped.
    for (int id : m_Textures)
        if (Object* texture = Object::FindLiveObject(id))
            DestroyAndFreeObject(texture);
    m_Textures.clear();
    // Without this the next Target() would return a pointer to a freed texture; now it makes a new
    // one. References handed out earlier dangle from here on.
    m_Target = nullptr;
}

RenderTexture& CameraFixture::Target()
{
    if (m_Target == nullptr)
        m_Target = &MakeRenderTexture(256, 128);
    return *m_Target;
}

RenderTexture& CameraFixture::MakeRenderTexture(int width, int height)
{
    auto* texture = Produce<RenderTexture>();
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    texture->SetWidth(width);
    texture->SetHeight(height);
    m_Textures.push_back(texture->GetInstanceID());
    return *texture;
}

GameObject& CameraFixture::MakeGameObject(const Vector3f& position)
{
    return MakeTestGameObject(m_GameObjects, position);
}

Camera& CameraFixture::MakeCamera(float depth, bool activate)
{
    GameObject& gameObject = MakeGameObject();
    auto* camera = Produce<Camera>();
    // The depth is set before activation, so the camera already has it when it joins the render
    // manager's sorted list.
    camera->SetDepth(depth);
    gameObject.AddComponentInternal(*camera);
    if (activate)
        gameObject.Activate();
    return *camera;
}

std::vector<Camera*> CameraFixture::Onscreen() const
{
    return Resolve(GetRenderManager().GetOnscreenCameras());
}

std::vector<Camera*> CameraFixture::Offscreen() const
{
    return Resolve(GetRenderManager().GetOffscreenCameras());
}

// The copy is taken before the body overwrites the caps. The device member is declared earlier and
// therefore constructed first, so the copy holds the caps as they stand once the fake device
// exists.
CameraDeviceFixture::CameraDeviceFixture()
    : m_SavedCaps(FENRA_NEW(GraphicsCaps, kMemTest)(GetGraphicsCaps()))
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 4096;
    caps.npotSupportRT = 2;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    caps.hasMSAA = true;
    caps.hasDepthTextures = true;
    caps.hasDeferred = true;
    caps.hasSampleableDepthBuffer = false;
    caps.hasDynamicResolution = false;
    m_Graphics = Produce<GraphicsSettings>();
    m_Quality = Produce<QualitySettings>();
    // An empty list would leave the index below with nothing to refer to, so one default level is
    // added first.
    if (m_Quality->EditLevels().empty())
        m_Quality->EditLevels().push_back(QualitySetting());
    m_Quality->EditLevels()[size_t(m_Quality->GetCurrentIndex())].antiAliasing = 4;
    SetGameManagerAt(kGraphicsSettingsSlot, m_Graphics);
    SetGameManagerAt(kQualitySettingsSlot, m_Quality);
    CreateGlobalPassApplyContext();
    InitializeRenderBufferManager();
}

CameraDeviceFixture::~CameraDeviceFixture()
{
    // A test may leave one of the fixture's textures active, so it is released before the textures
    // are destroyed.
    RenderTexture::SetActive(nullptr);
    CleanupRenderBufferManager();
    DestroyGlobalPassApplyContext();
    // The slots are emptied before the objects are freed, so that a manager lookup cannot return a
    // dangling pointer.
    SetGameManagerAt(kGraphicsSettingsSlot, nullptr);
    SetGameManagerAt(kQualitySettingsSlot, nullptr);
    DestroyAndFreeObject(m_Graphics);
    DestroyAndFreeObject(m_Quality);
    GetGraphicsCaps() = *m_SavedCaps;
    FENRA_DELETE(m_SavedCaps, kMemTest);
    // The textures' surfaces go before the device.
    DestroyFixtureObjects();
}

GraphicsCaps& CameraDeviceFixture::Caps()
{
    return GetGraphicsCaps();
}

int CameraDeviceFixture::AddAfterEverythingFloat(Camera& camera, const char* name)
{
    auto* buffer = FENRA_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer, "After everything");
    CommandBufferWriter writer(*buffer);
    const int id = FastPropertyName::GetID(name);
    writer.SetGlobalFloat(id, 7.0f);
    camera.GetRenderEvents().AddCommandBuffer(kCameraEventAfterEverything, *buffer, -1);
    // Gives up the reference held since creation. The caller gets the property ID to pass to
    // HasGlobalFloat(), not the buffer.
    buffer->Release();
    return id;
}

bool CameraDeviceFixture::HasGlobalFloat(int id)
{
    // Tells whether the property is present in the sheet, not which value it has.
    return gGlobalPassApplyContext->properties.FindFloatIndex(id) >= 0;
}

void CameraDeviceFixture::SetTierHDR(bool useHDR, int hdrMode)
{
    // Works on a copy of the tier at index 0 and stores it back, so the tier's other settings keep
    // their values.
    TierGraphicsSettings tier = m_Graphics->GetTierSettings(0);
    tier.useHDR = useHDR;
    tier.hdrMode = hdrMode;
    m_Graphics->SetTierSettings(0, tier);
}
