#pragma once

// What the data builder's lighting precomputes read of a scene's
// descriptions: fields by name, in-file references, the components of a
// game object, world matrices through the Transforms' fathers, and the
// surface points of a renderer's mesh at the texel centres of its lightmap
// UVs (its second UV set, moved by a scale and offset).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Mesh;
class Object;

// One object of the scene with its description (object null where it is not built).
struct BakeSceneObject
{
    const rapidjson::Value* description = nullptr;
    Object* object = nullptr;
};

const rapidjson::Value* JsonMember(const rapidjson::Value& value, const char* name);
// The object's field of the name in its "fields", or null.
const rapidjson::Value* SceneField(const BakeSceneObject& object, const char* name);
float JsonNumber(const rapidjson::Value* value, const char* name, float fallback);
// The local identifier of an in-file reference ({"fileID": 0, "pathID": n}); 0 for none.
int64_t LocalReference(const rapidjson::Value* reference);
const char* SceneClassName(const BakeSceneObject& object);

class SceneIndex
{
public:
    explicit SceneIndex(const std::map<int64_t, BakeSceneObject>& objects);

    const BakeSceneObject* Find(int64_t id) const;
    // The game object's first component of the class, or null.
    const BakeSceneObject* Component(int64_t gameObject, const char* className) const;
    // The world matrix of the component's game object, through its Transform's fathers.
    Matrix4x4f WorldMatrix(const BakeSceneObject& component) const;
    const std::map<int64_t, BakeSceneObject>& Objects() const { return m_Objects; }

private:
    const std::map<int64_t, BakeSceneObject>& m_Objects;
    std::map<int64_t, std::vector<int64_t>> m_Components;
};

// A texel centre on a surface: its texel, world point, unit normal and the world area one texel covers there.
struct SurfaceTexel
{
    int x = 0;
    int y = 0;
    Vector3f point;
    Vector3f normal;
    float area = 0.0f;
};

// Calls visit for every texel centre of a width x height image inside one of the mesh's triangles, its
// lightmap UVs mapped into the image by scaleOffset.
void RasterizeSurface(const Mesh& mesh, const Matrix4x4f& world, const float scaleOffset[4], int width, int height,
                      const std::function<void(const SurfaceTexel&)>& visit);

// The mesh's triangles in world space, three points each.
void CollectWorldTriangles(const Mesh& mesh, const Matrix4x4f& world, std::vector<Vector3f>& corners);
