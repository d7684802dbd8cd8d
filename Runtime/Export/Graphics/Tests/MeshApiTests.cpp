// FenraEngine.Mesh and FenraEngine.CombineInstance over their internal calls:
// channels and indices through arrays and lists, the refusals of a mesh that
// is not readable, the sub-mesh checks and the combine records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::Color32;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Allocates the managed array at exactly the list's length and copies by index, so the order is
// kept and a count read from the array is the number of values written in the test.
template<class T>
orrery::ArrayOf<T>* ManagedArrayOf(std::initializer_list<T> values)
{
    auto* array = orrery::ArrayOf<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

// Copies the elements out so that a whole array can be compared by value with one EXPECT_EQ; two
// array pointers would only compare by address. The array is dereferenced at once, so it must not
// be null.
template<class T>
std::vector<T> ToVector(orrery::ArrayOf<T>* array)
{
    return std::vector<T>(array->Data(), array->Data() + array->GetLength());
}

// Destroys the meshes it made, which no collector frees here.
class ManagedMeshTest : public ManagedApiTest
{
protected:
    // DestroyImmediate is itself a call into the managed API, so the meshes go before the base
    // fixture is torn down.
    void TearDown() override
    {
        for (FenraEngine::Mesh* mesh : m_Meshes)
            FenraEngine::Object::DestroyImmediate(mesh);
        ManagedApiTest::TearDown();
    }

    // New only allocates the managed object; Construct is what gives it a native mesh. The mesh is
    // recorded before it is returned, so a failed ASSERT later in the test still leaves it to
    // TearDown.
    FenraEngine::Mesh* NewMesh()
    {
        auto* mesh = orrery::New<FenraEngine::Mesh>();
        mesh->Construct();
        m_Meshes.push_back(mesh);
        return mesh;
    }

private:
    std::vector<FenraEngine::Mesh*> m_Meshes;
};

TEST_F(ManagedMeshTest, AMeshBuiltFromArraysReadsBackItsChannelsAndTriangles)
{
    FenraEngine::Mesh* mesh = NewMesh();
    ASSERT_NE(ScriptingObjectGetNative<::Mesh>(mesh), nullptr);
    mesh->set_vertices(ManagedArrayOf<Vector3>({{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}));
    mesh->set_uv(ManagedArrayOf<Vector2>({{0, 0}, {1, 0}, {0, 1}}));
    // The last alpha is 51 because 51 / 255 = 0.2, the float that get_colors must give back below.
    mesh->set_colors32(ManagedArrayOf<Color32>({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 51}}));
    mesh->set_triangles(ManagedArrayOf<int32_t>({0, 1, 2}));

    EXPECT_EQ(mesh->get_vertexCount(), 3);
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(mesh->get_vertices()->Data()[1].x, 2.0f);
    EXPECT_EQ(mesh->get_uv()->Data()[2].y, 1.0f);
    EXPECT_EQ(ToVector(mesh->get_triangles()), (std::vector<int32_t>{0, 1, 2}));
    // Colours stored as bytes read back as floats.
    EXPECT_FLOAT_EQ(mesh->get_colors()->Data()[2].a, 0.2f);
    {
        // The capture has its own scope, so only the reads of missing channels can add entries to
        // it.
        LogCapture log;
        EXPECT_EQ(mesh->get_normals()->GetLength(), 0) << "a channel the mesh lacks";
        // Null removes the channel; it is no error, and the colours then read back with length 0.
        mesh->set_colors(nullptr);
        EXPECT_EQ(mesh->get_colors()->GetLength(), 0);
        EXPECT_TRUE(log.GetEntries().empty()) << "a missing channel is not an error";
    }
    // No bounds are set by hand: they follow from the vertices. x runs from 0 to 2, so the centre
    // is 1; y runs from 0 to 4, so the extent, half of the size, is 2.
    const FenraEngine::Bounds bounds = mesh->get_bounds();
    EXPECT_EQ(bounds.m_Center.x, 1.0f);
    EXPECT_EQ(bounds.m_Extents.y, 2.0f);

    // A list passes its count, not its capacity.
    auto* list = orrery::List<Vector3>::New(8);
    list->Add({0, 0, 1});
    list->Add({0, 0, 1});
    list->Add({0, 0, 1});
    mesh->SetNormals(list);
    EXPECT_EQ(mesh->get_normals()->Data()[2].z, 1.0f);
    auto* uvs = orrery::List<Vector2>::New(8);
    // The values differ from the first UV array: element 1 had x = 1 and now has 0.5, so the read
    // through get_uv shows that SetUVs(0) wrote the same channel.
    for (float u : {0.25f, 0.5f, 0.75f})
        uvs->Add({u, 0});
    mesh->SetUVs(0, uvs);
    EXPECT_EQ(mesh->get_uv()->Data()[1].x, 0.5f) << "set 0 is channel 3";
    {
        LogCapture log;
        // 4 is the first index past the range. The call must log once and return before it reaches
        // a channel.
        mesh->SetUVs(4, uvs);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "The uv index is invalid. Must be in the range 0 to 3.");
    }
    // Without the range check, set 4 would land four channels after the first UV channel, so that
    // one is checked to be absent.
    EXPECT_EQ(ScriptingObjectGetNative<::Mesh>(mesh)->HasChannel(kShaderChannelTexCoord0 + 4), false);
    mesh->Clear();
    EXPECT_EQ(mesh->get_vertexCount(), 0);
}

TEST_F(ManagedMeshTest, AMeshThatIsNotReadableRefusesItsDataWithTheChannelName)
{
    FenraEngine::Mesh* mesh = NewMesh();
    mesh->set_name(orrery::String::New("Locked"));
    // The vertices and the name are set while the mesh is still readable, as setters are refused
    // too once the flag is off.
    mesh->set_vertices(ManagedArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    ScriptingObjectGetNative<::Mesh>(mesh)->SetIsReadable(false);
    EXPECT_FALSE(mesh->get_isReadable());

    // The capture starts after the setup, so the entries follow the calls below in order:
    // vertices, normals, colours, then the two triangle reads.
    LogCapture log;
    EXPECT_EQ(mesh->get_vertices()->GetLength(), 0);
    mesh->set_normals(ManagedArrayOf<Vector3>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    // The 32-bit colours share the channel of the float ones, so the error names it "colors".
    EXPECT_EQ(mesh->get_colors32()->GetLength(), 0);
    EXPECT_EQ(mesh->get_triangles()->GetLength(), 0);
    EXPECT_EQ(mesh->GetTriangles(0)->GetLength(), 0);
    mesh->MarkDynamic();
    ASSERT_EQ(log.GetEntries().size(), 5u) << "one error each, none for MarkDynamic";
    EXPECT_EQ(log.GetEntries()[0].message, "Not allowed to access vertices on mesh 'Locked' (isReadable is false; "
                                           "Read/Write must be enabled in import settings)");
    EXPECT_EQ(log.GetEntries()[1].message.find("Not allowed to access normals on mesh 'Locked'"), 0u);
    EXPECT_EQ(log.GetEntries()[2].message.find("Not allowed to access colors on mesh 'Locked'"), 0u);
    EXPECT_EQ(log.GetEntries()[3].message.find("Not allowed to access triangles/indices on mesh 'Locked'"), 0u);
    // The whole-mesh read and the read of sub-mesh 0 are refused with the same text.
    EXPECT_EQ(log.GetEntries()[4].message, log.GetEntries()[3].message);
    // The refused setter must leave the mesh as it was, not log and then write.
    EXPECT_FALSE(ScriptingObjectGetNative<::Mesh>(mesh)->HasChannel(kShaderChannelNormal));
}

TEST_F(ManagedMeshTest, SubMeshIndicesAreCheckedBeforeTheNativeCalls)
{
    FenraEngine::Mesh* mesh = NewMesh();
    // Four vertices, so that the later triangles may use index 3.
    mesh->set_vertices(ManagedArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    mesh->set_triangles(ManagedArrayOf<int32_t>({0, 1, 2}));
    LogCapture log;
    EXPECT_EQ(mesh->GetTriangles(-1)->GetLength(), 0);
    // Valid indices run from 0 to count - 1, so the count itself is the first one out of range.
    EXPECT_EQ(mesh->GetTriangles(mesh->get_subMeshCount())->GetLength(), 0);
    EXPECT_EQ(mesh->GetIndices(-1)->GetLength(), 0);
    // The mesh has one sub-mesh, so index 1 is refused; a set does not add the missing sub-mesh.
    mesh->SetTriangles(ManagedArrayOf<int32_t>({0, 1, 2}), 1);
    ASSERT_EQ(log.GetEntries().size(), 4u);
    const std::string trianglesError = "Failed accessing triangles. Submesh index is out of bounds.";
    EXPECT_EQ(log.GetEntries()[0].message, trianglesError);
    EXPECT_EQ(log.GetEntries()[1].message, trianglesError);
    EXPECT_EQ(log.GetEntries()[2].message, "Failed accessing indices. Submesh index is out of bounds.");
    EXPECT_EQ(log.GetEntries()[3].message, trianglesError);
    EXPECT_EQ(log.GetEntries()[0].instanceID, mesh->GetInstanceID()) << "the mesh is the context";

    // What passes the check reaches the native setter and its own errors.
    log.Clear();
    // Sub-mesh 0 exists, so the index check passes, but 4 indices leave a remainder of 1 when
    // divided by 3.
    mesh->SetTriangles(ManagedArrayOf<int32_t>({0, 1, 2, 3}), 0);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");

    // Setting triangles makes the mesh one sub-mesh.
    ScriptingObjectGetNative<::Mesh>(mesh)->SetSubMeshCount(3, false);
    ASSERT_EQ(mesh->get_subMeshCount(), 3);
    // A capacity of 16 is no multiple of 3, so passing it in place of the count would end in the
    // error above.
    auto* list = orrery::List<int32_t>::New(16);
    for (int32_t index : {1, 3, 2})
        list->Add(index);
    mesh->SetTriangles(list, 2);
    EXPECT_EQ(ToVector(mesh->GetTriangles(2)), (std::vector<int32_t>{1, 3, 2})) << "the list's count, not its capacity";
    mesh->set_triangles(ManagedArrayOf<int32_t>({0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(mesh->get_subMeshCount(), 1);
    EXPECT_EQ(ToVector(mesh->get_triangles()), (std::vector<int32_t>{0, 1, 2, 1, 3, 2}));
}

TEST_F(ManagedMeshTest, CombineMeshesReadsTheScriptRecordsInPlace)
{
    FenraEngine::Mesh* source = NewMesh();
    source->set_vertices(ManagedArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    source->set_triangles(ManagedArrayOf<int32_t>({0, 1, 2}));
    // Record 1 is left unset between two valid ones, to show that a record without a mesh is
    // reported by its index and skipped while the next is still combined.
    auto* inputs = orrery::ArrayOf<FenraEngine::CombineInstance>::New(3);
    inputs->Data()[0].set_mesh(source);
    inputs->Data()[0].set_transform(FenraEngine::Matrix4x4::get_identity());
    inputs->Data()[2].set_mesh(source);
    FenraEngine::Matrix4x4 moved = FenraEngine::Matrix4x4::get_identity();
    // Element 12 is the x translation, so this record moves its vertices by 5 along x.
    moved.m[12] = 5.0f;
    inputs->Data()[2].set_transform(moved);
    EXPECT_EQ(inputs->Data()[2].get_mesh(), source);

    FenraEngine::Mesh* target = NewMesh();
    LogCapture log;
    target->CombineMeshes(inputs, true, true);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Combine mesh instance 1 is null.");
    EXPECT_EQ(target->get_vertexCount(), 6);
    // Vertices 0 to 2 come from record 0 and 3 to 5 from record 2. Vertex 4 is therefore the
    // source's vertex 1, at x = 1, moved to 1 + 5 = 6.
    EXPECT_EQ(target->get_vertices()->Data()[4].x, 6.0f);
    // The second copy's indices are raised by the 3 vertices before it: 0, 1, 2 become 3, 4, 5.
    EXPECT_EQ(ToVector(target->get_triangles()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ManagedMeshTest, ACombineInstanceStoresADestroyedMeshAsNone)
{
    // The native side reads an array of these records in place, so their size is part of the
    // contract between both sides: with another size, each record after the first would be read
    // from the wrong offset.
    static_assert(sizeof(FenraEngine::CombineInstance) == 104);
    // Destroyed here, so not one of the fixture's meshes.
    auto* mesh = orrery::New<FenraEngine::Mesh>();
    mesh->Construct();
    FenraEngine::CombineInstance instance;
    instance.set_mesh(mesh);
    EXPECT_EQ(instance.m_MeshInstanceID, mesh->GetInstanceID());
    FenraEngine::Object::DestroyImmediate(mesh);
    // The managed object still exists and its pointer is not null, but its native mesh is gone.
    // The setter must store 0 then, not a stale ID.
    instance.set_mesh(mesh);
    EXPECT_EQ(instance.m_MeshInstanceID, 0);
    EXPECT_EQ(instance.get_mesh(), nullptr);
}
}
}
