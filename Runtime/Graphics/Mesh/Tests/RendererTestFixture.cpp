/*
 * Starts the renderer classes, installs a recording device and makes the renderer scene before
 * each test, then takes them down in the reverse order. Tests build game objects, components and
 * box meshes through the helpers, which note instance IDs rather than pointers. The destructor
 * looks meshes up by those IDs, so a test may destroy its own meshes first. Game objects have to
 * go while the scene and the renderer class still stand.
 */
#include "Runtime/Graphics/Mesh/Tests/RendererTestFixture.h"

#include "Runtime/Graphics/Mesh/RendererScene.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Tests/Support/TestGameObjects.h"

RendererFixture::RendererFixture()
{
    // Class registration and type indices last for the whole process, so they are done once; the
    // initialisers below run again for each fixture because the destructor undoes them.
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
    MeshFilter::InitializeClass();
    MeshRenderer::InitializeClass();
    Renderer::PostInitializeClass();
    MeshRenderer::PostInitializeClass();
    messages.BuildSupportTable();
    SetGfxDevice(&device);
    CreateRendererScene();
}

RendererFixture::~RendererFixture()
{
    DestroyTestGameObjects(m_GameObjectIDs);
    for (int id : m_MeshIDs)
    {
        // A mesh that the test or the unused-asset collector has destroyed is no longer found and
        // is skipped.
        if (Object* mesh = Object::FindLiveObject(id))
            DestroyAndFreeObject(mesh);
    }
    // The default material that renderers without materials made.
    if (Material* standard = Material::GetDefaultRendererMaterial())
        DestroyAndFreeObject(standard);
    DestroyRendererScene();
    Renderer::CleanupClass();
    SetGfxDevice(nullptr);
    GetEngineMessageHandler().Cleanup();
}

GameObject& RendererFixture::MakeGameObject(const Vector3f& position)
{
    return MakeTestGameObject(m_GameObjectIDs, position);
}

Component& RendererFixture::AddComponentOfClass(GameObject& gameObject, const ClassTypeRecord& type)
{
    Component* component = AddComponentWithScriptClass(gameObject, type, nullptr, nullptr);
    EXPECT_NE(component, nullptr);
    return *component;
}

Mesh& RendererFixture::MakeBoxMesh(const std::vector<float>& subMeshOffsets)
{
    auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    m_MeshIDs.push_back(mesh->GetInstanceID());
    std::vector<Vector3f> positions;
    for (float x : subMeshOffsets)
    {
        // The three low bits of the corner pick the sign on x, y and z: corner 5 (binary 101) lies
        // at (x + 0.5, -0.5, 0.5).
        for (int corner = 0; corner < 8; ++corner)
            positions.emplace_back(x + ((corner & 1) ? 0.5f : -0.5f), (corner & 2) ? 0.5f : -0.5f,
                                   (corner & 4) ? 0.5f : -0.5f);
    }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetSubMeshCount(uint32_t(subMeshOffsets.size()), false);
    for (uint32_t s = 0; s < subMeshOffsets.size(); ++s)
    {
        // Each box owns eight vertices in a row, so sub-mesh 1 starts at vertex 8 and uses 8, 9,
        // 11, 12, 13 and 15. Two triangles are enough because their corners reach both ends of the
        // cube on all three axes, which gives the sub-mesh the full box bounds.
        const uint32_t b = s * 8;
        const uint32_t triangles[6] = {b, b + 1, b + 3, b + 4, b + 5, b + 7};
        EXPECT_TRUE(mesh->SetIndices(triangles, 6, s, kPrimitiveTriangles, 0));
    }
    mesh->AwakeAfterLoad(kAwakeAfterScriptCreation);
    return *mesh;
}

void RendererFixture::Destroy(Object& object)
{
    DestroyAndFreeObject(&object);
}
