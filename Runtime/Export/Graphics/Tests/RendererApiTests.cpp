// FenraEngine.Renderer, its kinds and MeshFilter over their internal calls:
// the 16-bit sorting order, material instancing and slots, property blocks,
// the line and trail width and colour model, the line positions, the sprite
// renderer's values and the mesh filter's shared and own meshes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Support/LogCapture.h"

namespace export_test
{
namespace
{
using FenraEngine::Color;
using FenraEngine::Vector3;

// Builds the managed array in the order of the list, since the position tests below compare by
// index.
orrery::ArrayOf<Vector3>* Points(std::initializer_list<Vector3> points)
{
    auto* array = orrery::ArrayOf<Vector3>::New(int32_t(points.size()));
    int32_t i = 0;
    for (const Vector3& point : points)
        array->Data()[i++] = point;
    return array;
}

// Renderers on game objects the test destroys, with their materials.
class ManagedRendererTest : public ManagedApiTest
{
protected:
    // The game objects go first and take their renderers with them, so no renderer still refers to
    // a material when it is freed. Copies made by get_material or get_mesh are in neither list;
    // the test that causes one destroys it.
    void TearDown() override
    {
        for (FenraEngine::GameObject* gameObject : m_GameObjects)
            FenraEngine::Object::DestroyImmediate(gameObject);
        for (::Object* material : m_Materials)
            DestroyAndFreeObject(material);
        ManagedApiTest::TearDown();
    }

    // Each call makes a new game object, so no two renderers of a test share one. The object is
    // recorded before the component is added, so it is destroyed whatever AddComponent gives back.
    template<class T>
    T* Add(const char* name)
    {
        auto* gameObject = orrery::New<FenraEngine::GameObject>();
        gameObject->Construct(orrery::String::New(name));
        m_GameObjects.push_back(gameObject);
        return gameObject->AddComponent<T>();
    }
    FenraEngine::LineRenderer* AddLine() { return Add<FenraEngine::LineRenderer>("Line"); }
    // The cast is unchecked: the line must be a live wrapper whose cached pointer is still set.
    static ::LineRenderer& Native(FenraEngine::LineRenderer* line)
    {
        return *static_cast<::LineRenderer*>(line->GetCachedPtr());
    }

    // The material is made natively and only wrapped for the test. The list keeps the native
    // pointer, which is why TearDown frees it with DestroyAndFreeObject and not through the
    // managed DestroyImmediate.
    FenraEngine::Material* MakeMaterial(const char* name)
    {
        ::Material* material = ::Material::CreateMaterial(nullptr, 0);
        material->SetName(name);
        m_Materials.push_back(material);
        return static_cast<FenraEngine::Material*>(GetOrCreateScriptingObject(material));
    }

private:
    std::vector<FenraEngine::GameObject*> m_GameObjects;
    std::vector<::Object*> m_Materials;
};

TEST_F(ManagedRendererTest, TheSortingOrderKeepsItsLow16BitsAsASignedNumber)
{
    FenraEngine::LineRenderer* line = AddLine();
    // 32767 is the largest value that survives. From 32768 on, the top bit of the 16 makes the
    // number negative: 40000 - 65536 = -25536.
    for (auto [set, read] : std::vector<std::pair<int32_t, int32_t>>{{32767, 32767}, {32768, -32768}, {40000, -25536}})
    {
        line->set_sortingOrder(set);
        EXPECT_EQ(line->get_sortingOrder(), read) << set;
    }
}

TEST_F(ManagedRendererTest, TheMaterialIsTheRenderersOwnCopyOnceAndTheSlotsFollowTheArray)
{
    FenraEngine::LineRenderer* line = AddLine();
    FenraEngine::Material* rock = MakeMaterial("Rock");
    line->set_sharedMaterial(rock);
    EXPECT_EQ(line->get_sharedMaterial(), rock);

    // The first read clones the material and puts the clone into the slot. That is why the second
    // read returns the same object, and why the shared material is from then on the copy and no
    // longer "Rock".
    FenraEngine::Material* copy = line->get_material();
    ASSERT_NE(copy, rock);
    EXPECT_EQ(copy->get_name()->ToUtf8(), "Rock (Instance)");
    EXPECT_EQ(line->get_material(), copy) << "one copy";
    EXPECT_EQ(line->get_sharedMaterial(), copy);

    // An array of length 0 is valid and removes the slots, so the shared material, read from the
    // first slot, is null. A null array raises instead.
    line->set_materials(orrery::ArrayOf<FenraEngine::Material*>::New(0));
    EXPECT_EQ(line->get_materials()->GetLength(), 0);
    EXPECT_EQ(line->get_sharedMaterial(), nullptr);
    EXPECT_EQ(RaisedMessage([&] { line->set_materials(nullptr); }),
              "NullReferenceException: Renderer.materials cannot be set to null.");
    // The copy belongs to no list of the fixture, and emptying the slots did not destroy it.
    FenraEngine::Object::DestroyImmediate(copy);
}

TEST_F(ManagedRendererTest, ANullPropertyBlockRemovesTheRenderersAndReadsBackEmpty)
{
    FenraEngine::LineRenderer* line = AddLine();
    auto* block = orrery::New<FenraEngine::MaterialPropertyBlock>();
    block->Construct();
    block->SetFloat(orrery::String::New("_Amount"), 2.0f);
    line->SetPropertyBlock(block);
    ASSERT_NE(Native(line).GetPropertyBlock(), nullptr);

    line->SetPropertyBlock(nullptr);
    EXPECT_EQ(Native(line).GetPropertyBlock(), nullptr);
    // The block still holds _Amount from above. Reading from a renderer without properties must
    // clear the destination, not leave its old values in it.
    line->GetPropertyBlock(block);
    EXPECT_TRUE(static_cast<ShaderPropertySheet*>(block->nativeBlock)->IsEmpty());
    EXPECT_EQ(RaisedMessage([&] { line->GetPropertyBlock(nullptr); }),
              "NullReferenceException: dest property block is null");
    // No collector runs finalizers here, so the block's native sheet is released by hand.
    block->Finalize();
}

TEST_F(ManagedRendererTest, WidthsAreTheCurveEndsTimesTheMultiplier)
{
    FenraEngine::LineRenderer* line = AddLine();
    ASSERT_EQ(Native(line).GetParameters().widthCurve.GetKeyCount(), 1);
    line->set_widthMultiplier(2.0f);
    // The setter divides by the multiplier, since the curve holds widths before it: 1.0 / 2.0 =
    // 0.5 goes into the first key, and the getter multiplies back to 1.0.
    line->set_startWidth(1.0f);
    EXPECT_EQ(Native(line).GetParameters().widthCurve.GetKey(0).value, 0.5f);
    EXPECT_EQ(line->get_startWidth(), 1.0f);
    // Changing the multiplier leaves the keys alone, so the width read back changes: 0.5 * 4.0 =
    // 2.0.
    line->set_widthMultiplier(4.0f);
    EXPECT_EQ(line->get_startWidth(), 2.0f);
    EXPECT_EQ(line->get_widthMultiplier(), 4.0f);

    // A one-key curve gains its end key at time 1.0.
    line->set_endWidth(2.0f);
    const AnimationCurve& curve = Native(line).GetParameters().widthCurve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetKey(1).time, 1.0f);
    // The end width is divided in the same way: 2.0 / 4.0 = 0.5.
    EXPECT_EQ(curve.GetKey(1).value, 0.5f);
    EXPECT_EQ(line->get_endWidth(), 2.0f);
    EXPECT_EQ(line->get_startWidth(), 2.0f) << "the first key stays";

    // Null curves and gradients are refused with an exception, on the line and on the trail, which
    // has its own setter to check.
    EXPECT_EQ(RaisedMessage([&] { line->set_widthCurve(nullptr); }),
              "NullReferenceException: Setting a NULL widthCurve is not valid");
    EXPECT_EQ(RaisedMessage([&] { line->set_colorGradient(nullptr); }),
              "NullReferenceException: Setting a NULL colorGradient is not valid");
    auto* trail = Add<FenraEngine::TrailRenderer>("Trail");
    EXPECT_EQ(RaisedMessage([&] { trail->set_colorGradient(nullptr); }),
              "NullReferenceException: Setting a NULL colorGradient is not valid");
}

TEST_F(ManagedRendererTest, TheEndColourOfAOneKeyGradientMakesTwoKeys)
{
    FenraEngine::LineRenderer* line = AddLine();
    // The key counts are cut down natively, to have a gradient in which the first key is also the
    // last. Setting the end colour must then add a key, or it would overwrite the start colour.
    Gradient& gradient = Native(line).GetWritableParameters().colorGradient;
    gradient.m_NumColorKeys = 1;
    gradient.m_NumAlphaKeys = 1;
    line->set_endColor(Color(1.0f, 0.5f, 0.0f, 0.25f));
    const Gradient& stored = Native(line).GetParameters().colorGradient;
    ASSERT_EQ(stored.m_NumColorKeys, 2);
    ASSERT_EQ(stored.m_NumAlphaKeys, 2);
    // Key times are 16-bit fractions, so 65535 is time 1.0, the end of the gradient.
    EXPECT_EQ(stored.m_ColorTimes[1], 65535);
    EXPECT_EQ(stored.m_AlphaTimes[1], 65535);
    // Quantised to bytes: 0.5 is 128 / 255.
    EXPECT_EQ(stored.m_Keys[1].r, 1.0f);
    // 0.5 * 255 = 127.5 rounds up to 128, and for the alpha 0.25 * 255 = 63.75 rounds to 64.
    EXPECT_EQ(stored.m_Keys[1].g, 128.0f / 255.0f);
    EXPECT_EQ(stored.m_Keys[1].a, 64.0f / 255.0f);
}

TEST_F(ManagedRendererTest, PositionsAreWrittenAndReadUpToTheCount)
{
    FenraEngine::LineRenderer* line = AddLine();
    {
        LogCapture log;
        line->set_positionCount(-3);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!");
        EXPECT_EQ(line->get_positionCount(), 0);
    }
    line->set_positionCount(3);
    // Five points for a count of three: the last two are dropped, and the array does not make the
    // line longer.
    line->SetPositions(Points({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(line->get_positionCount(), 3) << "a longer array writes only the existing points";
    EXPECT_EQ(line->GetPosition(2).x, 3.0f);
    // A shorter array overwrites only the front of the line.
    line->SetPositions(Points({{7, 0, 0}, {8, 0, 0}}));
    EXPECT_EQ(line->GetPosition(1).x, 8.0f);
    EXPECT_EQ(line->GetPosition(2).x, 3.0f) << "the third stays";

    line->set_positionCount(5);
    EXPECT_EQ(line->GetPosition(4).x, 0.0f) << "new points are zero";
    line->SetPosition(4, Vector3(9, 0, 0));
    LogCapture log;
    // Room for two of five points: the call fills what fits, returns the number copied and logs an
    // error.
    auto* two = orrery::ArrayOf<Vector3>::New(2);
    EXPECT_EQ(line->GetPositions(two), 2);
    EXPECT_EQ(two->Data()[0].x, 7.0f);
    // Index 5 equals the count and is the first one out of range. The write is dropped, and the
    // read at -1 gives a zero vector; both only log.
    line->SetPosition(5, Vector3(1, 1, 1));
    EXPECT_EQ(line->GetPosition(-1).x, 0.0f);
    ASSERT_EQ(log.GetEntries().size(), 3u);
    EXPECT_EQ(log.GetEntries()[0].message, "LineRenderer.GetPositions array is too small!");
    EXPECT_EQ(log.GetEntries()[1].message, "LineRenderer.SetPosition index out of bounds!");
    EXPECT_EQ(log.GetEntries()[2].message, "LineRenderer.GetPosition index out of bounds!");
    EXPECT_EQ(line->GetPosition(4).x, 9.0f);
    // A null array raises an exception, unlike a bad index or a small array, which are logged.
    EXPECT_EQ(RaisedMessage([&] { line->SetPositions(nullptr); }), "ArgumentException: positions is null");
    EXPECT_EQ(RaisedMessage([&] { line->GetPositions(nullptr); }), "ArgumentException: positions is null");
}

TEST_F(ManagedRendererTest, AWidthChangeOnSharedParametersLeavesTheOtherHolderUnchanged)
{
    FenraEngine::LineRenderer* line = AddLine();
    LineParametersBlock* shared = Native(line).GetParametersBlock();
    // With a second reference the block counts as shared, so the setter must first give the line a
    // block of its own. The default width of 1 stays in the old one.
    shared->AddRef();  // the other renderer's reference
    line->set_startWidth(3.0f);
    EXPECT_EQ(shared->Get().widthCurve.GetKey(0).value, 1.0f);
    EXPECT_NE(Native(line).GetParametersBlock(), shared);
    EXPECT_EQ(line->get_startWidth(), 3.0f);
    // Gives back the reference taken above. It may be the last one, so the block is not touched
    // after this.
    shared->Release();
}

TEST_F(ManagedRendererTest, TheTrailSharesTheWidthModelAndClears)
{
    auto* trail = Add<FenraEngine::TrailRenderer>("Trail");
    trail->set_widthMultiplier(3.0f);
    EXPECT_EQ(trail->get_widthMultiplier(), 3.0f);
    // With a single key the start and the end of the curve are the same: 1 * 3 = 3.
    EXPECT_EQ(trail->get_endWidth(), 3.0f) << "the default curve's one key of 1";
    trail->set_time(2.5f);
    auto& native = *static_cast<::TrailRenderer*>(trail->GetCachedPtr());
    EXPECT_EQ(native.GetTime(), 2.5f);
    trail->set_startColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(native.GetParameters().colorGradient.m_Keys[0].g, 1.0f);
    trail->Clear();
    EXPECT_EQ(native.GetPointCount(), 0);
}

TEST_F(ManagedRendererTest, TheSpriteRendererReadsBackItsValues)
{
    auto* sprite = Add<FenraEngine::SpriteRenderer>("Sprite");
    sprite->set_color(Color(0.25f, 0.5f, 0.75f, 0.125f));
    const Color color = sprite->get_color();
    // The sprite colour is kept in floats: 0.25 * 255 is no whole number, so a colour stored in
    // bytes would fail this exact comparison, as the gradient's keys would.
    EXPECT_EQ(std::vector<float>({color.r, color.g, color.b, color.a}), std::vector<float>({0.25f, 0.5f, 0.75f, 0.125f}));
    sprite->set_size(FenraEngine::Vector2(3.0f, 2.0f));
    EXPECT_EQ(sprite->get_size().x, 3.0f);
    sprite->set_flipX(true);
    EXPECT_TRUE(sprite->get_flipX());
    EXPECT_EQ(sprite->get_sprite(), nullptr);
}

TEST_F(ManagedRendererTest, TheMeshFilterGivesItsOwnCopyOfASharedMeshOnce)
{
    auto* filter = Add<FenraEngine::MeshFilter>("Filter");
    auto* shared = orrery::New<FenraEngine::Mesh>();
    shared->Construct();
    shared->set_vertices(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    filter->set_sharedMesh(shared);
    EXPECT_EQ(filter->get_sharedMesh(), shared);
    // As with materials, the first read clones the mesh and puts the clone into the filter, so the
    // shared mesh is then the copy too.
    FenraEngine::Mesh* own = filter->get_mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->get_vertexCount(), 3);
    EXPECT_EQ(filter->get_mesh(), own) << "one copy";
    EXPECT_EQ(filter->get_sharedMesh(), own);
    // The filter lets go of the copy before both meshes are destroyed by hand; the fixture tracks
    // neither.
    filter->set_sharedMesh(nullptr);
    EXPECT_EQ(filter->get_sharedMesh(), nullptr);
    FenraEngine::Object::DestroyImmediate(own);
    FenraEngine::Object::DestroyImmediate(shared);
}
}
}
