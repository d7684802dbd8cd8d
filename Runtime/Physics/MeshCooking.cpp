/*
 * Turns an engine mesh's positions and triangles into kit collision meshes through one shared
 * cooker, which CreateFastCooker must have made first. ExtractCollisionMeshData gathers the
 * geometry, PrepareVertices bakes in the transform, and the result goes either into a stream or
 * straight into a kit triangle mesh. Convex meshes take the longer way: they are cooked into a
 * MemoryStream, from which the kit's physics object then builds the mesh. Calls that need other
 * settings change the shared cooker and put it back on return, so two of them must not overlap.
 */
#include "Runtime/Physics/MeshCooking.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/VertexWelding.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform/TransformType.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsKitStartup.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The same pointer that CreateFastCooker returns to its caller. ReleaseFastCooker clears it, and
// until a cooker exists the cooking calls report an error and give an empty result.
physkit::Cooking* s_FastCooker = nullptr;

constexpr uint16_t kConvexVertexLimit = 256;
constexpr int32_t kHintSimulationPerformance = 0;
constexpr int32_t kHintCookingPerformance = 1;
constexpr int32_t kTargetPlatformArm = 3;

const char* const kConvexFailureFormat =
    "Failed to create Convex Mesh from source mesh \"%s\". Source mesh is likely have too many smooth surface regions. "
    "Please reduce the surface smoothness of the source mesh. Alternatively turn on Inflate Mesh and increase the Skin "
    "Width sufficiently for this mesh.";

// a + separator + b, the separator only between two non-empty sides.
core::string Join(const core::string& a, const char* separator, const core::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + separator + b;
}

// Builds the location part of an error message: hierarchy path, asset path, then mesh name. Join
// drops the comma when the owner has no path text, so the message never starts with a separator.
core::string MeshContextText(Mesh& mesh)
{
    Object* owner = ResolvePPtr(mesh.GetOwnerInstanceID());
    const core::string place = Join(GetSceneHierarchyPathText(owner), ", ", MeshAssetPathText(&mesh));
    return Join(place, " ", core::string("Mesh name \"") + mesh.GetName() + "\"");
}

physkit::Cooking* CookerOrError()
{
    if (s_FastCooker == nullptr)
        ErrorString("Mesh cooking needs the physics manager's cooker, which does not exist.");
    return s_FastCooker;
}

// The mesh's collision data with the transform baked in.
bool PrepareVertices(Mesh& mesh, const Matrix4x4f* transform, uint32_t transformType, bool skipMerge,
                     dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices)
{
    dynamic_array<uint32_t> remap(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices, remap, skipMerge))
        return false;
    // Baking happens after the weld in ExtractCollisionMeshData, so vertices are compared in mesh
    // space. A transformType of 0 leaves them as they are, which is why transform may then be
    // null.
    if (transformType != 0 && transform != nullptr)
        for (Vector3f& vertex : vertices)
            vertex = transform->MultiplyPoint3(vertex);
    return true;
}

// The descriptor points into the two arrays instead of copying them, so both must stay alive and
// unchanged until the cooker returns. An index array of 36 entries is described as 12 triangles
// with a stride of 12 bytes.
physkit::TriangleMeshDesc TriangleDesc(const dynamic_array<Vector3f>& vertices, const dynamic_array<uint32_t>& indices,
                                       uint32_t transformType)
{
    physkit::TriangleMeshDesc desc;
    desc.points = {uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.triangles = {uint32_t(indices.size() / 3), 3 * sizeof(uint32_t), indices.data()};
    // A scale with an odd number of negative axes mirrors the mesh and reverses its winding: (-1,
    // 1, 1) does, (-1, -1, 1) does not. The flag makes the kit turn the triangles back so that
    // they still face outwards.
    desc.flags = (transformType & kTransformTypeOddNegativeScale) != 0 ? physkit::kMeshFlagFlipNormals : 0;
    desc.convexEdgeThreshold = 0.001f;
    return desc;
}

// Sets parameters on the cooker for the life of one call.
class CookerParameters
{
public:
    // Copies the parameters in force at construction. The destructor reinstates them on whichever
    // return path is taken, so a failed cook leaves no settings behind for the next call.
    explicit CookerParameters(physkit::Cooking& cooker) : m_Cooker(cooker), m_Saved(cooker.GetParams()) {}
    ~CookerParameters() { m_Cooker.SetParams(m_Saved); }
    CookerParameters(const CookerParameters&) = delete;
    CookerParameters& operator=(const CookerParameters&) = delete;
    // Hands out a copy; edits to it have no effect on the cooker until Install is called.
    physkit::CookingParams Current() const { return m_Saved; }
    void Install(const physkit::CookingParams& params) { m_Cooker.SetParams(params); }

private:
    physkit::Cooking& m_Cooker;
    physkit::CookingParams m_Saved;
};
}

physkit::Cooking* CreateFastCooker(physkit::Foundation* foundation)
{
    if (foundation == nullptr)
    {
        WarningString("Could not initialize FastCooker because PxFoundation is null.");
        return nullptr;
    }
    physkit::CookingParams params;
    params.targetPlatform = kTargetPlatformArm;
    // CookPhysXMesh overrides this, the cooking hint and the mesh cleaning flag for each call.
    // Callers that go directly to CookMeshToStream or CookTriangleMesh cook with the values set
    // here.
    params.skinWidth = 0.025f;
    params.areaTestEpsilon = 0.06f;
    params.suppressTriangleMeshRemapTable = false;
    params.buildTriangleAdjacencies = false;
    params.scale = physkit::TolerancesScale{1.0f, 1000.0f, 10.0f};
    params.meshPreprocessParams = 0;
    params.meshCookingHint = kHintCookingPerformance;
    params.meshWeldTolerance = 0.0f;
    params.meshSizePerformanceTradeOff = 0.55f;
    s_FastCooker = physkit::CreateCooking(physkit::kVersion, *foundation, params);
    return s_FastCooker;
}

void ReleaseFastCooker(physkit::Cooking*& cooker)
{
    if (cooker == nullptr)
        return;
    // Forgotten before the release, so GetFastCooker cannot return a released cooker. The caller's
    // pointer is nulled as well, which makes a second call do nothing.
    if (cooker == s_FastCooker)
        s_FastCooker = nullptr;
    cooker->Release();
    cooker = nullptr;
}

physkit::Cooking* GetFastCooker()
{
    return s_FastCooker;
}

// A mesh without vertices fails silently, since there is nothing to collide with; an unreadable
// mesh or one without positions is reported. These failures return before the output arrays are
// touched. With skipMerge, remap comes back empty.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices,
                              dynamic_array<uint32_t>& remap, bool skipMerge)
{
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable())
    {
        ErrorStringWithInstanceID(
            "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. " +
                MeshContextText(mesh),
            mesh.GetInstanceID());
        return false;
    }
    // A stored vertex count without a position channel holds no data to cook, however large.
    if (!mesh.HasChannel(kShaderChannelVertex))
    {
        ErrorStringWithInstanceID(
            "CollisionMeshData couldn't be created because the mesh has no vertex positions. " + MeshContextText(mesh),
            mesh.GetInstanceID());
        return false;
    }
    vertices.resize_uninitialized(mesh.GetVertexCount());
    mesh.GetPositionsAsFloat3(vertices.data());
    indices.clear();
    dynamic_array<uint32_t> subMesh(kMemTempAlloc);
    // The submeshes are joined into one index list, in order, so the cooked mesh keeps no submesh
    // boundaries.
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        mesh.GetTriangles(subMesh, i, true);
        indices.insert(indices.end(), subMesh.begin(), subMesh.end());
    }
    remap.clear();
    if (!skipMerge)
        WeldVertexPositions(vertices, indices, remap);
    return true;
}

// Cooks with whatever parameters the cooker holds at the time, so a caller with special needs
// installs them first. For a convex mesh the triangles go unused: the kit computes the hull from
// the points alone. Only a failed convex cook is reported here.
bool CookMeshToStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* transform, uint32_t transformType,
                      MemoryStream& stream)
{
    physkit::Cooking* cooker = CookerOrError();
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (cooker == nullptr || !PrepareVertices(mesh, transform, transformType, false, vertices, indices))
        return false;
    if (!convex)
        return cooker->CookTriangleMesh(TriangleDesc(vertices, indices, transformType), stream);
    physkit::ConvexMeshDesc desc;
    desc.points = {uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
    desc.flags = physkit::kConvexComputeHull | (inflate ? physkit::kConvexInflate : 0);
    desc.vertexLimit = kConvexVertexLimit;
    if (cooker->CookConvexMesh(desc, stream))
        return true;
    ErrorStringWithInstanceID(FormatString(kConvexFailureFormat, mesh.GetName()), mesh.GetInstanceID());
    return false;
}

physkit::TriangleMesh* CookTriangleMesh(Mesh& mesh, const Matrix4x4f* transform, uint32_t transformType,
                                        bool skipMerge)
{
    physkit::Cooking* cooker = CookerOrError();
    physkit::Physics* physics = GetPhysicsObject();
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (cooker == nullptr || physics == nullptr ||
        !PrepareVertices(mesh, transform, transformType, skipMerge, vertices, indices))
        return nullptr;
    return cooker->CreateTriangleMesh(TriangleDesc(vertices, indices, transformType), *physics);
}

// The pointer is untyped: the caller must remember the convex flag it passed to know which kit
// type it holds. Null covers a missing cooker or physics object, unusable mesh data and a failed
// cook.
void* CookPhysXMesh(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f* transform,
                    uint32_t transformType, float skinWidth)
{
    physkit::Cooking* cooker = CookerOrError();
    physkit::Physics* physics = GetPhysicsObject();
    if (cooker == nullptr || physics == nullptr)
        return nullptr;
    MemoryStream stream;
    CookerParameters parameters(*cooker);
    physkit::CookingParams params = parameters.Current();
    params.skinWidth = skinWidth;
    // The collider's default options, 14, contain bits 2 and 4 but not 1. They therefore choose
    // the simulation hint, leave mesh cleaning on and do not inflate a convex hull.
    params.meshCookingHint =
        (cookingOptions & kCookingForFasterSimulation) != 0 ? kHintSimulationPerformance : kHintCookingPerformance;
    // The kit's flag has the opposite sense to the option: it disables cleaning, so the option
    // clears the bit and its absence sets it.
    if ((cookingOptions & kCookingEnableMeshCleaning) != 0)
        params.meshPreprocessParams &= ~physkit::kMeshPreprocessDisableCleanMesh;
    else
        params.meshPreprocessParams |= physkit::kMeshPreprocessDisableCleanMesh;
    parameters.Install(params);
    if (!convex)
        return CookTriangleMesh(mesh, transform, transformType, (cookingOptions & kCookingWeldColocatedVertices) != 0);
    // The callee fetches the same shared cooker, so the parameters installed above apply to this
    // cook too.
    if (!CookMeshToStream(mesh, true, (cookingOptions & kCookingInflateConvexMesh) != 0, transform, transformType,
                          stream))
        return nullptr;
    return physics->CreateConvexMesh(stream);
}

void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool otherPlatform, dynamic_array<uint8_t>& bytes)
{
    physkit::Cooking* cooker = CookerOrError();
    if (cooker == nullptr)
    {
        bytes.clear();
        return;
    }
    MemoryStream stream;
    CookerParameters parameters(*cooker);
    physkit::CookingParams params = parameters.Current();
    params.targetPlatform = otherPlatform ? 2 : 0;
    parameters.Install(params);
    // No transform is passed, so the stored bytes are in mesh space, without any scale.
    if (!CookMeshToStream(mesh, convex, inflate, nullptr, 0, stream))
    {
        bytes.clear();
        return;
    }
    // Copied out because the stream and its buffer die when this function returns.
    bytes.assign(stream.GetData(), stream.GetData() + stream.GetSize());
}

core::string MeshAssetPathText(const Mesh* mesh)
{
    if (mesh == nullptr)
        return core::string();
    // The player keeps no asset paths.
    return core::string("Mesh asset path \"\"");
}
