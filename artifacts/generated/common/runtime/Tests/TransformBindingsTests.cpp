// Internal calls of Transform and RectTransform.
#include <gtest/gtest.h>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"

namespace scripting_test
{
namespace
{
using GetVector = void(ScriptingObjectPtr, Vector3f*);
using SetVector = void(ScriptingObjectPtr, const Vector3f*);
using MapVector = void(ScriptingObjectPtr, const Vector3f*, Vector3f*);

// Calls the bindings by name on wrappers of transforms and checks the outcome on the native side
// or through the matching getter. Vectors cross the boundary by address, so Get and Map hide the
// output variable and let a test write the call as an expression.
class TransformBindingsTest : public ScriptingObjectTest
{
protected:
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.QueryTransform()); }
    // Takes a game object but returns the wrapper of its transform, since the Transform calls
    // expect that as their receiver.
    static ScriptingObjectPtr Wrap(GameObject& gameObject) { return GetOrCreateScriptingObject(gameObject.QueryTransform()); }

    static Vector3f Get(const char* name, ScriptingObjectPtr transform)
    {
        Vector3f value;
        CallInternal<GetVector>(name, transform, &value);
        return value;
    }
    // The input goes in by const address and the result into a separate variable, so the caller's
    // vector is unchanged and can be used for several mappings.
    static Vector3f Map(const char* name, ScriptingObjectPtr transform, const Vector3f& input)
    {
        Vector3f value;
        CallInternal<MapVector>(name, transform, &input, &value);
        return value;
    }
};

TEST_F(TransformBindingsTest, ChildrenByIndexAreBoundsChecked)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    ScriptingObjectPtr wrapper = Wrap(parent);
    using GetChild = ScriptingObjectPtr(ScriptingObjectPtr, int32_t);
    EXPECT_EQ(CallInternal<int32_t(ScriptingObjectPtr)>("FenraEngine.Transform::get_childCount()", wrapper), 1);
    EXPECT_EQ(CallInternal<GetChild>("FenraEngine.Transform::GetChild(System.Int32)", wrapper, 0), Wrap(child));
    // With one child, index 0 is the single valid one. 1 is the first past the end and -1 tests
    // the lower bound, which a check against the count alone would let through.
    for (int32_t index : {1, -1})
        EXPECT_EQ(RaisedMessage([&] { CallInternal<GetChild>("FenraEngine.Transform::GetChild", wrapper, index); }),
                  "FenraException: Transform child out of bounds")
            << index;
    EXPECT_EQ(CallInternal<ScriptingObjectPtr(ScriptingObjectPtr)>("FenraEngine.Transform::get_root", Wrap(child)), wrapper);
    EXPECT_EQ(CallInternal<ScriptingObjectPtr(ScriptingObjectPtr, ScriptingStringPtr)>(
                  "FenraEngine.Transform::Find(System.String)", wrapper, ScriptingStringNew("child")),
              Wrap(child));
    using IsChildOf = ScriptingBool(ScriptingObjectPtr, ScriptingObjectPtr);
    EXPECT_EQ(CallInternal<IsChildOf>("FenraEngine.Transform::IsChildOf", Wrap(child), wrapper), 1);
    // A null parent is an error here, not the answer "no".
    EXPECT_EQ(RaisedMessage([&] { CallInternal<IsChildOf>("FenraEngine.Transform::IsChildOf", Wrap(child), nullptr); }),
              "NullReferenceException: ");
}

TEST_F(TransformBindingsTest, ReparentingKeepsTheWorldPoseOrTheLocalValues)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child", &parent);
    // Sets up numbers that tell world from local values: the child's local x of 1 is scaled by 2
    // and moved by 10, so its world x is 10 + 2 * 1 = 12.
    TransformOf(parent).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    TransformOf(parent).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    TransformOf(child).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    ScriptingObjectPtr childWrapper = Wrap(child);

    // A null parent detaches the child. This call keeps the world pose, so the position reads 12
    // afterwards, where keeping local values would have given 1.
    CallInternal<void(ScriptingObjectPtr, ScriptingObjectPtr)>("FenraEngine.Transform::set_parentInternal", childWrapper,
                                                               nullptr);
    EXPECT_EQ(TransformOf(child).GetParent(), nullptr);
    EXPECT_TRUE(CompareApproximately(Get("FenraEngine.Transform::INTERNAL_get_position", childWrapper),
                                     Vector3f(12.0f, 0.0f, 0.0f), 1e-5f));
    EXPECT_EQ(CallInternal<ScriptingObjectPtr(ScriptingObjectPtr)>("FenraEngine.Transform::get_parentInternal", childWrapper),
              nullptr);

    const Vector3f local(3.0f, 4.0f, 5.0f);
    CallInternal<SetVector>("FenraEngine.Transform::INTERNAL_set_localPosition", childWrapper, &local);
    // The last argument, 0, asks for the local values to stay. The child therefore jumps in the
    // world, while its local position is still (3, 4, 5). Keeping the world pose would have turned
    // the local scale back to 1.
    CallInternal<void(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingBool)>("FenraEngine.Transform::SetParent", childWrapper,
                                                                              Wrap(parent), 0);
    EXPECT_EQ(TransformOf(child).GetParent(), &TransformOf(parent));
    EXPECT_EQ(Get("FenraEngine.Transform::INTERNAL_get_localPosition", childWrapper), local);
    EXPECT_EQ(Get("FenraEngine.Transform::INTERNAL_get_localScale", childWrapper), Vector3f(2.0f, 2.0f, 2.0f))
        << "the world scale taken when detached, kept as the local one";
}

TEST_F(TransformBindingsTest, DirectionsIgnorePositionAndScaleButPointsDoNot)
{
    GameObject& gameObject = MakeGameObject("mapped");
    Transform& transform = TransformOf(gameObject);
    transform.SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // A half turn about z maps (x, y) to (-x, -y). The angles are in radians, and being its own
    // inverse, this rotation gives both direction calls the same result.
    transform.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, kPI)));
    ScriptingObjectPtr wrapper = Wrap(gameObject);

    const Vector3f up(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(CompareApproximately(Map("FenraEngine.Transform::INTERNAL_CALL_InverseTransformDirection", wrapper, up),
                                     Vector3f(0.0f, -1.0f, 0.0f), 1e-5f));
    // The inverse undoes position, then rotation, then scale: (0, 1, 0) minus (5, 0, 0) is (-5, 1,
    // 0), the half turn makes it (5, -1, 0), and halving gives (2.5, -0.5, 0).
    EXPECT_TRUE(CompareApproximately(Map("FenraEngine.Transform::INTERNAL_CALL_InverseTransformPoint", wrapper, up),
                                     Vector3f(2.5f, -0.5f, 0.0f), 1e-5f));
    // The forward order is scale, rotate, move: (0, 1, 0) becomes (0, 2, 0), then (0, -2, 0), then
    // (5, -2, 0).
    EXPECT_TRUE(CompareApproximately(Map("FenraEngine.Transform::INTERNAL_CALL_TransformPoint", wrapper, up),
                                     Vector3f(5.0f, -2.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Map("FenraEngine.Transform::INTERNAL_CALL_TransformDirection", wrapper, up),
                                     Vector3f(0.0f, -1.0f, 0.0f), 1e-5f));
}

TEST_F(TransformBindingsTest, LookAtTurnsTheForwardAxisUnlessTheTargetIsItsOwnPosition)
{
    GameObject& gameObject = MakeGameObject("looker");
    Transform& transform = TransformOf(gameObject);
    transform.SetPosition(Vector3f(1.0f, 1.0f, 1.0f));
    // A rotation other than identity, so the first case can tell "left alone" from "reset".
    const Quaternionf start = EulerToQuaternion(Vector3f(0.2f, 0.3f, 0.0f));
    transform.SetRotation(start);
    ScriptingObjectPtr wrapper = Wrap(gameObject);
    using LookAt = void(ScriptingObjectPtr, const Vector3f*, const Vector3f*);

    const Vector3f own(1.0f, 1.0f, 1.0f);
    const Vector3f up(0.0f, 1.0f, 0.0f);
    // The target equals the object's own position, so there is no direction to face, and the
    // rotation must stay as it was.
    CallInternal<LookAt>("FenraEngine.Transform::INTERNAL_CALL_LookAt", wrapper, &own, &up);
    EXPECT_TRUE(CompareApproximately(transform.GetRotation(), start, 1e-6f));

    // The direction is (0, 5, 0), parallel to the up vector, so their cross product is zero and
    // gives no sideways axis. The forward axis must still end up pointing at the target.
    const Vector3f above(1.0f, 6.0f, 1.0f);
    CallInternal<LookAt>("FenraEngine.Transform::INTERNAL_CALL_LookAt", wrapper, &above, &up);
    EXPECT_TRUE(CompareApproximately(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), up, 1e-5f))
        << "an up vector parallel to the direction";

    // An ordinary case: (1, 1, -4) minus (1, 1, 1) is (0, 0, -5), so the forward axis becomes (0,
    // 0, -1).
    const Vector3f ahead(1.0f, 1.0f, -4.0f);
    CallInternal<LookAt>("FenraEngine.Transform::INTERNAL_CALL_LookAt", wrapper, &ahead, &up);
    EXPECT_TRUE(CompareApproximately(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)), Vector3f(0.0f, 0.0f, -1.0f), 1e-5f));
}

TEST_F(TransformBindingsTest, ADestroyedTransformRaisesAndChangesNothing)
{
    GameObject& gameObject = MakeGameObject("gone");
    ScriptingObjectPtr wrapper = Wrap(gameObject);
    // Clearing the cached pointer puts the wrapper in the state of a destroyed object, while the
    // native transform stays alive. The test can then read its position at the end and see that
    // nothing was written.
    ScriptingObjectSetCachedPtr(wrapper, nullptr);
    const Vector3f position(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(RaisedMessage([&] { CallInternal<SetVector>("FenraEngine.Transform::INTERNAL_set_position", wrapper, &position); }),
              "NullReferenceException: ");
    EXPECT_EQ(TransformOf(gameObject).GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(TransformBindingsTest, HasChangedIsReadAndCleared)
{
    GameObject& gameObject = MakeGameObject("changing");
    ScriptingObjectPtr wrapper = Wrap(gameObject);
    // Cleared explicitly first, so that the 1 read at the end must come from the move and not from
    // building the object.
    CallInternal<void(ScriptingObjectPtr, ScriptingBool)>("FenraEngine.Transform::set_hasChanged", wrapper, 0);
    EXPECT_EQ(CallInternal<ScriptingBool(ScriptingObjectPtr)>("FenraEngine.Transform::get_hasChanged", wrapper), 0);
    const Vector3f moved(0.0f, 3.0f, 0.0f);
    CallInternal<SetVector>("FenraEngine.Transform::INTERNAL_set_localPosition", wrapper, &moved);
    EXPECT_EQ(CallInternal<ScriptingBool(ScriptingObjectPtr)>("FenraEngine.Transform::get_hasChanged", wrapper), 1);
}

TEST_F(TransformBindingsTest, RectTransformValuesPassAsVector2)
{
    // The RectTransform class has to be set up before a game object can be created with one by
    // name.
    InitializeRectTransformClass();
    GameObject* gameObject = CreateGameObject("ui", {"RectTransform"});
    ASSERT_NE(gameObject, nullptr);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(gameObject->QueryTransform());
    using SetVector2 = void(ScriptingObjectPtr, const Vector2f*);
    using GetVector2 = void(ScriptingObjectPtr, Vector2f*);
    const Vector2f size(100.0f, 40.0f);
    CallInternal<SetVector2>("FenraEngine.RectTransform::INTERNAL_set_sizeDelta", wrapper, &size);
    Vector2f read(0.0f, 0.0f);
    CallInternal<GetVector2>("FenraEngine.RectTransform::INTERNAL_get_sizeDelta", wrapper, &read);
    EXPECT_EQ(read, size);
    Rectf rect;
    // This object has no parent to stretch against, so the rect is as large as the size delta, 100
    // by 40.
    CallInternal<void(ScriptingObjectPtr, Rectf*)>("FenraEngine.RectTransform::INTERNAL_get_rect", wrapper, &rect);
    EXPECT_EQ(rect.width, 100.0f);
    EXPECT_EQ(rect.height, 40.0f);
    // The object goes before the class cleanup, because its RectTransform still needs the class
    // while it is being destroyed.
    DestroyObjectImmediate(gameObject, false);
    CleanupRectTransformClass();
}
}
}
