/*
 * Sets up the engine state that line renderer tests need and tears it down with the fixture. The
 * constructor brings up classes, messages, the graphics device and the renderer scene in that
 * order. MakeLine then builds active line objects on top, and the destructor destroys them through
 * m_GameObjectIDs.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/Tests/LineRendererFixture.h"

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Tests/Support/TestGameObjects.h"

LineRendererFixture::LineRendererFixture()
{
    // The static outlives the fixture, so a second fixture in the same process skips registration
    // but repeats the setup below, which the destructor undoes.
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    GameObject::InitializeClass();
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    InitializeTransformClass();
    Renderer::InitializeClass();
    Renderer::PostInitializeClass();
    LineRenderer::PostInitializeClass();
    messages.BuildSupportTable();
    SetGfxDevice(&device);
    CreateRendererScene();
    StaticVertexFormat::ResolveAll();
}

LineRendererFixture::~LineRendererFixture()
{
    // Game objects go first, while the scene, device and message handler they were made under
    // still exist.
    DestroyTestGameObjects(m_GameObjectIDs);
    if (Material* standard = Material::GetDefaultRendererMaterial())
        DestroyAndFreeObject(standard);
    DestroyRendererScene();
    LineRenderer::CleanupClass();
    Renderer::CleanupClass();
    StaticVertexFormat::ClearAll();
    // The device was installed by address, so the global pointer is cleared before the fixture
    // goes away.
    SetGfxDevice(nullptr);
    GetEngineMessageHandler().Cleanup();
}

// The line belongs to the fixture's game object, so the returned reference must not be used after
// the fixture is destroyed.
LineRenderer& LineRendererFixture::MakeLine(const std::vector<Vector3f>& points, bool useWorldSpace,
                                            const Vector3f& position)
{
    GameObject& gameObject = MakeTestGameObject(m_GameObjectIDs, position);
    auto* renderer = static_cast<LineRenderer*>(
        AddComponentWithScriptClass(gameObject, LineRenderer::s_ClassTypeRecord, nullptr, nullptr));
    EXPECT_NE(renderer, nullptr);
    gameObject.Activate();
    renderer->SetUseWorldSpace(useWorldSpace);
    renderer->SetPositionCount(int(points.size()));
    renderer->SetPositions(points.data(), int(points.size()));
    return *renderer;
}

Transform& LineRendererFixture::TransformOf(LineRenderer& renderer)
{
    return *static_cast<Transform*>(renderer.GetGameObjectPtr()->QueryTransform());
}
