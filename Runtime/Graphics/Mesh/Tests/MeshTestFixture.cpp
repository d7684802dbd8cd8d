/*
 * Builds the surroundings mesh tests run in and tears them down again. The constructor registers
 * the classes once per process, then for each test sets up the message handlers, empties the
 * shared record of deliveries and installs the recording device. Handlers are plain functions
 * without access to the fixture, so they report through its static members. Objects made here go
 * into one list, which the destructor frees while the device is still installed.
 */
#include "Runtime/Graphics/Mesh/Tests/MeshTestFixture.h"

#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"

std::vector<std::string> MeshFixture::s_Delivered;
MeshUserNode* MeshFixture::s_UnlinkOnModify = nullptr;

namespace
{
void Record(Object* receiver, int messageIndex, MessageData&)
{
    const EngineMessage* message = GetEngineMessageHandler().GetMessageByIndex(messageIndex);
    MeshFixture::s_Delivered.push_back(std::to_string(receiver->GetInstanceID()) + ":" + message->name);
}

void RecordAndUnlink(Object* receiver, int messageIndex, MessageData& data)
{
    Record(receiver, messageIndex, data);
    if (MeshFixture::s_UnlinkOnModify != nullptr)
    {
        // The node leaves its list while the message is still being delivered, which tests that
        // the sender's walk survives it. The pointer is then cleared so this happens once.
        MeshFixture::s_UnlinkOnModify->Unlink();
        MeshFixture::s_UnlinkOnModify = nullptr;
    }
}

template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}
}

MeshFixture::MeshFixture()
{
    static bool s_Registered = false;
    // Class registration lasts for the whole process, while the fixture is built anew for every
    // test.
    if (!s_Registered)
    {
        s_Registered = true;
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
    }
    EngineMessageHandler& messages = GetEngineMessageHandler();
    messages.Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
    messages.SetMessageHandler(Material::s_ClassTypeRecord, kDidModifyMeshDelete, &Record, &Mesh::s_ClassTypeRecord);
    messages.SetMessageHandler(Material::s_ClassTypeRecord, kDidModifyMeshBounds, &Record, nullptr);
    messages.SetMessageHandler(Material::s_ClassTypeRecord, kDidModifyMesh, &RecordAndUnlink, nullptr);
    messages.SetMessageHandler(Mesh::s_ClassTypeRecord, kDidModifyMesh, &Record, nullptr);
    // The table is built from the handlers set above, so a new handler belongs before this call.
    messages.BuildSupportTable();
    s_Delivered.clear();
    s_UnlinkOnModify = nullptr;
    SetGfxDevice(&device);
}

MeshFixture::~MeshFixture()
{
    // Objects go in reverse order of creation, and before the device is removed, since meshes may
    // still hold its buffers.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyAndFreeObject(*it);
    SetGfxDevice(nullptr);
    GetEngineMessageHandler().Cleanup();
}

Mesh& MeshFixture::MakeMesh(const char* name)
{
    Mesh* mesh = Produce<Mesh>();
    mesh->SetName(name);
    m_Objects.push_back(mesh);
    return *mesh;
}

Mesh& MeshFixture::MakeLineMesh(uint32_t count, const char* name)
{
    Mesh& mesh = MakeMesh(name);
    std::vector<Vector3f> positions;
    for (uint32_t i = 0; i < count; ++i)
        positions.emplace_back(float(i), 0.0f, 0.0f);
    mesh.SetVertices(positions.data(), count);
    return mesh;
}

void MeshFixture::Destroy(Mesh& mesh)
{
    // The mesh leaves the list first, or the destructor would free it a second time. A mesh that
    // was not listed is freed all the same.
    std::erase(m_Objects, &mesh);
    DestroyAndFreeObject(&mesh);
}

Object& MeshFixture::MakeRendererUser()
{
    Material* user = Produce<Material>();
    m_Objects.push_back(user);
    return *user;
}

std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& values)
{
    return std::vector<uint32_t>(values.begin(), values.end());
}
