/*
 * Checks how the world and local bounds of a game object are fetched through an installed
 * RendererBoundsQuery. The query's two functions copy bounds and a matrix out of a TestRenderer,
 * so a test sets these fields first and then compares what the lookup makes of them. Since the
 * installed query, the class registry and the message handler are shared by the whole process, the
 * fixture sets up the engine classes before each test and clears the query and the objects after
 * it. A test that needs a renderer to be found must call SetRendererBoundsQuery itself.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/RendererBounds.h"
#include "Runtime/Geometry/Tests/GeometryTestSupport.h"
#include "Tests/Support/PlayerClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// A renderer stand-in that answers with the bounds the test gives it.
class TestRenderer : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Component::Component;

    AABB worldBounds = AABB::zero;
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB localBounds = AABB::zero;
    // Counts calls of either query function, so a test can prove that a lookup never reached the
    // renderer.
    int refreshCount = 0;
};

// Being constinit, the record is complete before any dynamic initializer runs, and the query below
// can take its address without depending on initialization order.
constinit ClassTypeRecord TestRenderer::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                          .factory = &ObjectFactory<TestRenderer>,
                                                          .className = "TestRenderer",
                                                          .persistentTypeID = 9451,
                                                          .size = sizeof(TestRenderer)};

// Both functions cast without a check, so they rely on being handed a component of the class named
// in the first member.
const RendererBoundsQuery kTestRendererQuery{
    &TestRenderer::s_ClassTypeRecord,
    [](Component& renderer, AABB& bounds) {
        auto& test = static_cast<TestRenderer&>(renderer);
        ++test.refreshCount;
        bounds = test.worldBounds;
    },
    [](Component& renderer, Matrix4x4f& worldMatrix, AABB& localBounds) {
        auto& test = static_cast<TestRenderer&>(renderer);
        ++test.refreshCount;
        worldMatrix = test.worldMatrix;
        localBounds = test.localBounds;
    }};

// Neither centre nor extent is zero, so a failed lookup that left its output untouched would not
// pass for one that wrote AABB::zero.
const AABB kJunk(Vector3f(7, 7, 7), Vector3f(7, 7, 7));

// Owns every game object a test makes, along with its components, and frees them in the
// destructor; tests hold plain references only.
class RendererBoundsTest : public testing::Test
{
protected:
    RendererBoundsTest()
    {
        // The fixture is built anew for each test, but the registry lasts for the process, so
        // classes are registered just once. Runtime indices come last, when TestRenderer is
        // registered too.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            RegisterAllClasses();
            GetClassTypeRegistry().RegisterClass({&TestRenderer::s_ClassTypeRecord});
            GetClassTypeRegistry().AssignRuntimeTypeIndices();
        }
        // Unlike the registration, these steps run for every test, and the destructor undoes them
        // in reverse order. The message handler is given the registry, which must be filled by
        // now.
        GameObject::InitializeClass();
        GetEngineMessageHandler().Initialize(Object::s_ClassTypeRecord, GetEngineMessageList(), GetClassTypeRegistry());
        InitializeTransformClass();
        GetEngineMessageHandler().BuildSupportTable();
    }
    ~RendererBoundsTest() override
    {
        // The query is global, so clearing it keeps one test's renderer query from reaching the
        // next test, whose first checks may expect none.
        SetRendererBoundsQuery(nullptr);
        for (GameObject* gameObject : m_GameObjects)
        {
            // Taking components from the back keeps the remaining indices valid and removes the
            // Transform, which MakeGameObject adds first, after the others. Each is detached
            // before it is freed, so the game object never holds a dangling pointer.
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
                gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
                DestroyAndFreeObject(component);
            }
            DestroyAndFreeObject(gameObject);
        }
        CleanupTransformClass();
        GetEngineMessageHandler().Cleanup();
        GameObject::CleanupClass();
    }

    template<typename T>
    T& Add(GameObject& gameObject)
    {
        auto* component =
            static_cast<T*>(Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(*component);
        return *component;
    }

    GameObject& MakeGameObject(bool withTransform = true)
    {
        auto* gameObject = static_cast<GameObject*>(Object::ProduceObject(
            GameObject::s_ClassTypeRecord, &GameObject::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // Recorded before a component is added, so the destructor finds the object whatever the
        // test does next.
        m_GameObjects.push_back(gameObject);
        if (withTransform)
            Add<Transform>(*gameObject);
        return *gameObject;
    }

private:
    std::vector<GameObject*> m_GameObjects;
};

// The renderer has usable bounds in the first half, so only the missing query can make the lookup
// fail. In the second half the query is there but the object has no renderer.
TEST_F(RendererBoundsTest, NoBoundsWithoutAQueryOrARenderer)
{
    GameObject& withRenderer = MakeGameObject();
    TestRenderer& renderer = Add<TestRenderer>(withRenderer);
    renderer.worldBounds = renderer.localBounds = AABB(Vector3f(1, 2, 3), Vector3f::one);
    GameObject& bare = MakeGameObject();

    AABB bounds = kJunk;
    EXPECT_FALSE(GetRendererWorldBounds(withRenderer, bounds)) << "no query installed";
    EXPECT_EQ(bounds, AABB::zero);
    bounds = kJunk;
    EXPECT_FALSE(GetRendererLocalBounds(withRenderer, bounds));
    EXPECT_EQ(bounds, AABB::zero);

    SetRendererBoundsQuery(&kTestRendererQuery);
    bounds = kJunk;
    EXPECT_FALSE(GetRendererWorldBounds(bare, bounds));
    EXPECT_EQ(bounds, AABB::zero);
    bounds = kJunk;
    EXPECT_FALSE(GetRendererLocalBounds(bare, bounds));
    EXPECT_EQ(bounds, AABB::zero);
    EXPECT_EQ(renderer.refreshCount, 0);
}

TEST_F(RendererBoundsTest, WorldBoundsAreTheRenderersUnlessTheirExtentIsZero)
{
    SetRendererBoundsQuery(&kTestRendererQuery);
    GameObject& gameObject = MakeGameObject();
    TestRenderer& renderer = Add<TestRenderer>(gameObject);

    // One non-zero component of the extent, here z, is enough for the bounds to count.
    renderer.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f(0, 0, 0.5f));
    AABB bounds;
    EXPECT_TRUE(GetRendererWorldBounds(gameObject, bounds));
    EXPECT_EQ(bounds, renderer.worldBounds);
    EXPECT_EQ(GetRendererWorldBounds(gameObject), renderer.worldBounds);

    // The centre stays at (1, 2, 3), yet the result must be AABB::zero as a whole, not an empty
    // box at that centre.
    renderer.worldBounds = AABB(Vector3f(1, 2, 3), Vector3f::zero);
    EXPECT_FALSE(GetRendererWorldBounds(gameObject, bounds));
    EXPECT_EQ(bounds, AABB::zero);
    EXPECT_EQ(GetRendererWorldBounds(gameObject), AABB::zero);
}

TEST_F(RendererBoundsTest, LocalBoundsAreTheRenderersBoundsInTheGameObjectsSpace)
{
    SetRendererBoundsQuery(&kTestRendererQuery);
    GameObject& gameObject = MakeGameObject();
    auto& transform = static_cast<Transform&>(*gameObject.QueryComponentByType(Transform::s_ClassTypeRecord));
    transform.SetLocalPosition(Vector3f(10, 0, 0));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    TestRenderer& renderer = Add<TestRenderer>(gameObject);
    // The renderer sits 4 units further along x than the game object, unscaled.
    renderer.worldMatrix = MakeTRS(Vector3f(14, 0, 0), Vector3f::zero, Vector3f::one);
    // In world space the centre is (14, 1, 0). Taking off the object's position gives (4, 1, 0),
    // and halving for its scale gives (2, 0.5, 0); the extent (1, 2, 0) becomes (0.5, 1, 0).
    renderer.localBounds = AABB(Vector3f(0, 1, 0), Vector3f(1, 2, 0));

    AABB bounds;
    ASSERT_TRUE(GetRendererLocalBounds(gameObject, bounds));
    EXPECT_VECTOR3_NEAR(Vector3f(2, 0.5f, 0), bounds.m_Center, 1e-5f);
    EXPECT_VECTOR3_NEAR(Vector3f(0.5f, 1, 0), bounds.m_Extent, 1e-5f);

    renderer.localBounds = AABB(Vector3f(0, 1, 0), Vector3f::zero);
    EXPECT_FALSE(GetRendererLocalBounds(gameObject, bounds));
    EXPECT_EQ(bounds, AABB::zero);

    // The extent is non-zero here, so the failure comes from the missing Transform, without which
    // there is no space to convert into.
    GameObject& withoutTransform = MakeGameObject(false);
    Add<TestRenderer>(withoutTransform).localBounds = AABB(Vector3f::zero, Vector3f::one);
    EXPECT_FALSE(GetRendererLocalBounds(withoutTransform, bounds));
}
} // namespace
