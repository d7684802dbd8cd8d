#pragma once

// Kit meshes cooked from engine meshes: the collision data of a mesh (its
// positions and triangles, identical vertices merged unless told not to),
// an optional transform baked into them, and the kit's cooker run into a
// memory stream, into a kit triangle mesh at once, or into bytes to store.
// One cooker, made and released by the physics manager, serves every call;
// each call sets the parameters it needs and restores them. Main thread.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Math/Vector3.h"

class Mesh;
class MemoryStream;
struct Matrix4x4f;

// Cooking options of a mesh collider.
enum MeshColliderCookingOptions : int32_t
{
    kCookingInflateConvexMesh = 1,
    kCookingForFasterSimulation = 2,
    kCookingEnableMeshCleaning = 4,
    kCookingWeldColocatedVertices = 8,
};

// Null (with a warning) without a foundation; the cooker is also the one every cooking call uses.
physkit::Cooking* CreateFastCooker(physkit::Foundation* foundation);
void ReleaseFastCooker(physkit::Cooking*& cooker);
physkit::Cooking* GetFastCooker();

bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint32_t>& indices,
                              dynamic_array<uint32_t>& remap, bool skipMerge);
// transform may be null when transformType is 0.
bool CookMeshToStream(Mesh& mesh, bool convex, bool inflate, const Matrix4x4f* transform, uint32_t transformType,
                      MemoryStream& stream);
physkit::TriangleMesh* CookTriangleMesh(Mesh& mesh, const Matrix4x4f* transform, uint32_t transformType,
                                        bool skipMerge);
// A kit convex mesh (convex) or triangle mesh, or null.
void* CookPhysXMesh(Mesh& mesh, bool convex, int32_t cookingOptions, const Matrix4x4f* transform,
                    uint32_t transformType, float skinWidth);
// Cleared on failure.
void CookMeshToBytes(Mesh& mesh, bool convex, bool inflate, bool otherPlatform, dynamic_array<uint8_t>& bytes);
// "Mesh asset path \"<path>\"", empty without a mesh.
core::string MeshAssetPathText(const Mesh* mesh);
