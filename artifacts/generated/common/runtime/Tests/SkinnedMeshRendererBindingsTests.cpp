// Internal calls of FenraEngine.SkinnedMeshRenderer.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;

// The renderer and the mesh are created in the test body, so the device, as a fixture member,
// exists before them and outlives them.
class SkinnedMeshRendererBindingsTest : public ScriptingObjectTest
{
protected:
    FakeGfxDevice device;
};

TEST_F(SkinnedMeshRendererBindingsTest, SettingTheSharedMeshFollowsItAndNullClearsIt)
{
    GameObject& gameObject = MakeGameObject("skinned");
    auto& renderer = Add<SkinnedMeshRenderer>(gameObject);
    auto* mesh = static_cast<Mesh*>(Object::ProduceObject(Mesh::s_ClassTypeRecord, &Mesh::s_ClassTypeRecord, 0,
                                                          kMemBaseObject, kCreateObjectDefault));
    // Both wrappers use general classes, EngineComponent and EngineObject. That is enough because
    // the call works on the native objects bound to them.
    ScriptingObjectPtr self = ScriptingObjectNewForNative(ClassOf<EngineComponent>(), renderer);
    ScriptingObjectPtr meshWrapper = ScriptingObjectNewForNative(ClassOf<EngineObject>(), *mesh);
    using SetMesh = void(ScriptingObjectPtr, ScriptingObjectPtr);
    CallInternal<SetMesh>("FenraEngine.SkinnedMeshRenderer::set_sharedMesh", self, meshWrapper);
    // The renderer keeps the mesh in two places, the reference and a cached pointer. The setter
    // has to update both, or skinning would go on with the old mesh.
    EXPECT_EQ(renderer.GetMesh(), mesh);
    EXPECT_EQ(renderer.GetSkinnedMesh(), mesh) << "the cached mesh follows";
    // Clearing comes before the mesh is freed, so the cached pointer isn't left pointing at a
    // destroyed object.
    CallInternal<SetMesh>("FenraEngine.SkinnedMeshRenderer::set_sharedMesh", self, ScriptingObjectPtr(nullptr));
    EXPECT_EQ(renderer.GetSkinnedMesh(), nullptr);
    DestroyAndFreeObject(mesh);
}
} // namespace
} // namespace scripting_test
