// The managed Transform and RectTransform over live native transforms.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Orrery/OrreryApi.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/Tests/ManagedApiTestSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Export/Core/Tests/SceneClasses.h"

namespace export_test
{
namespace
{
using FenraEngine::Quaternion;
using FenraEngine::RectTransform;
using FenraEngine::Space;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using ManagedTransform = FenraEngine::Transform;

// An absolute bound for each component, meant for coordinates of the small sizes used here.
constexpr float kTolerance = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The same rotation, whichever sign the quaternion has.
void ExpectSameRotation(Quaternion actual, Quaternion expected, const char* what = "")
{
    // For unit quaternions the dot product is 1 or -1 when both describe the same turn, since q
    // and -q rotate alike. Taking the absolute value accepts either.
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, kTolerance) << what;
}

class TransformTest : public ManagedApiTest
{
protected:
    // Game objects with transforms and rect transforms, and their engine messages.
    void SetUp() override
    {
        // The base fixture comes first and the scene classes on top of it; TearDown undoes them in
        // the opposite order.
        ManagedApiTest::SetUp();
        StartSceneClasses();
    }
    void TearDown() override
    {
        // A parent takes its children along.
        for (int32_t instanceID : m_GameObjects)
            if (::Object* gameObject = ::Object::FindLiveObject(instanceID))
                DestroyObjectImmediate(gameObject, false);
        // The list holds ids and not pointers. The lookup gives null for an object that went with
        // its parent or was destroyed by the test, where a kept pointer would dangle.
        m_GameObjects.clear();
        StopSceneClasses();
        ManagedApiTest::TearDown();
    }

    // A new game object with a transform of the native class, below parent when given; its managed transform.
    template<class T = ManagedTransform>
    T* Make(const char* name, ManagedTransform* parent = nullptr, const char* transformClass = "Transform")
    {
        // The native object is made first, and the managed one is then fetched for its transform.
        // Tests compare managed pointers directly, such as GetChild against the result of Make, so
        // one native transform must keep giving the same managed object.
        GameObject* gameObject = CreateGameObject(name, {transformClass});
        m_GameObjects.push_back(gameObject->GetInstanceID());
        Transform& native = *static_cast<Transform*>(gameObject->QueryTransform());
        if (parent != nullptr)
            native.SetParent(static_cast<Transform*>(parent->m_CachedPtr), Transform::kKeepLocalPose);
        // The cast gives the managed type the caller asked for, so T has to fit the native class
        // named in transformClass.
        return orrery::Cast<T>(static_cast<orrery::Object*>(GetOrCreateScriptingObject(&native)));
    }
    RectTransform* MakeRect(const char* name, ManagedTransform* parent = nullptr)
    {
        return Make<RectTransform>(name, parent, "RectTransform");
    }

    std::vector<int32_t> m_GameObjects;
};

TEST_F(TransformTest, TranslateMovesAlongItsOwnAxesUnlessInWorldSpace)
{
    ManagedTransform* transform = Make("mover");
    EXPECT_EQ(orrery_api_class_name(transform->GetClass()), std::string("Transform"));
    // The space value 2 is neither named value. Translate treats it like Self.
    struct Case
    {
        Space space;
        Vector3 expected;
    };
    // Turned 90 degrees about y, the local x axis points along world -z.
    const Case cases[] = {
        {Space::Self, Vector3(1.0f, 2.0f, 2.0f)},
        {Space::World, Vector3(4.0f, 2.0f, 3.0f)},
        {static_cast<Space>(2), Vector3(1.0f, 2.0f, 2.0f)},
    };
    // The position and rotation are set afresh in each pass, since the move of the previous one
    // would otherwise add up.
    for (const Case& c : cases)
    {
        transform->set_position(Vector3(1.0f, 2.0f, 3.0f));
        transform->set_rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        SCOPED_TRACE(static_cast<int>(c.space));
        // World moves by 3 and the others by 1, so the results cannot be mixed up. World x gives 1
        // + 3 = 4; local x points along -z and gives z = 3 - 1 = 2.
        transform->Translate(Vector3(1.0f, 0.0f, 0.0f) * (c.space == Space::World ? 3.0f : 1.0f), c.space);
        ExpectNear(transform->get_position(), c.expected);
    }
    transform->set_position(Vector3(0.0f, 0.0f, 0.0f));
    // The 90 degree turn from the loop is still in force, so local z points along world x and two
    // units lead to (2, 0, 0).
    transform->Translate(Vector3(0.0f, 0.0f, 2.0f));
    ExpectNear(transform->get_position(), Vector3(2.0f, 0.0f, 0.0f), "the short form is Self");
}

TEST_F(TransformTest, RotateTurnsAboutLocalAxesInSelfAndWorldAxesOtherwise)
{
    ManagedTransform* parent = Make("parent");
    // The tilted parent makes the child's local y axis differ from the world y axis; without it
    // both spaces would give the same result.
    parent->set_rotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    ManagedTransform* child = Make("child", parent);

    child->Rotate(Vector3(0.0f, 90.0f, 0.0f), Space::Self);
    ExpectSameRotation(child->get_localRotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f), "Self on identity");

    // Here the unknown value 2 acts like World, the reverse of Translate.
    for (Space space : {Space::World, static_cast<Space>(2)})
    {
        child->set_localRotation(Quaternion::get_identity());
        const Quaternion before = child->get_rotation();
        child->Rotate(Vector3(0.0f, 90.0f, 0.0f), space);
        // A turn about a world axis is multiplied from the left onto the rotation the child had
        // before.
        ExpectSameRotation(child->get_rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f) * before,
                           "about the world y axis");
    }
}

TEST_F(TransformTest, EulerAnglesAndDirectionsComeFromTheRotation)
{
    ManagedTransform* transform = Make("turned");
    transform->set_rotation(Quaternion::AngleAxis(-10.0f, Vector3(1.0f, 0.0f, 0.0f)));
    // Angles are reported from 0 upwards, so -10 reads back as 360 - 10 = 350. The wider tolerance
    // allows for the larger number.
    EXPECT_NEAR(transform->get_eulerAngles().x, 350.0f, 1e-3f);

    transform->set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    // A quarter turn about y takes z to x and x to -z, and leaves y alone.
    ExpectNear(transform->get_forward(), Vector3(1.0f, 0.0f, 0.0f), "forward");
    ExpectNear(transform->get_right(), Vector3(0.0f, 0.0f, -1.0f), "right");
    ExpectNear(transform->get_up(), Vector3(0.0f, 1.0f, 0.0f), "up");

    ManagedTransform* child = Make("child", transform);
    child->set_localEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
    ExpectNear(child->get_localEulerAngles(), Vector3(0.0f, 0.0f, 30.0f), "local");
    // The z turn is applied before the y turn, so the child's 30 and the parent's 90 show up as
    // separate components.
    ExpectNear(child->get_eulerAngles(), Vector3(0.0f, 90.0f, 30.0f), "world");
}

TEST_F(TransformTest, RotateAroundMovesAboutThePointAndTurns)
{
    ManagedTransform* transform = Make("orbiter");
    transform->set_position(Vector3(1.0f, 0.0f, 0.0f));
    transform->RotateAround(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    // The offset from the origin, (1, 0, 0), turns to (0, 0, -1), and the object's own rotation
    // turns by the same 90 degrees.
    ExpectNear(transform->get_position(), Vector3(0.0f, 0.0f, -1.0f), "moved about the origin");
    ExpectSameRotation(transform->get_rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f));

    // With the point at the position the offset is zero, so just the rotation changes: 90 + 90 =
    // 180.
    transform->RotateAround(transform->get_position(), Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectNear(transform->get_position(), Vector3(0.0f, 0.0f, -1.0f), "a point at the position stays");
    ExpectSameRotation(transform->get_rotation(), Quaternion::Euler(0.0f, 180.0f, 0.0f), "still turns");
}

TEST_F(TransformTest, LookAtATransformUsesItsPositionAndIgnoresADeadTarget)
{
    ManagedTransform* viewer = Make("viewer");
    ManagedTransform* target = Make("target");
    target->set_position(Vector3(5.0f, 0.0f, 0.0f));
    viewer->LookAt(target);
    ExpectNear(viewer->get_forward(), Vector3(1.0f, 0.0f, 0.0f));

    // Back to identity, so that a change made by either of the next two calls would show.
    viewer->set_rotation(Quaternion::get_identity());
    // The typed null selects the overload that takes a transform.
    viewer->LookAt(static_cast<ManagedTransform*>(nullptr));
    // Destroys the native object only. The managed target is still a valid pointer, so the call
    // must notice that nothing stands behind it.
    DestroyObjectImmediate(static_cast<Transform*>(target->m_CachedPtr)->GetGameObjectPtr(), false);
    viewer->LookAt(target, Vector3(0.0f, 1.0f, 0.0f));
    ExpectSameRotation(viewer->get_rotation(), Quaternion::get_identity(), "null and destroyed targets");

    // Straight up is parallel to the usual up vector, which then cannot fix the roll. The test
    // checks the forward direction alone.
    viewer->LookAt(Vector3(0.0f, 3.0f, 0.0f));
    ExpectNear(viewer->get_forward(), Vector3(0.0f, 1.0f, 0.0f), "up parallel to the direction");
}

TEST_F(TransformTest, TheEnumeratorWalksTheChildrenWithoutASnapshot)
{
    ManagedTransform* parent = Make("parent");
    // The cast leaves the address unchanged, so it relies on the returned pointer being that of
    // the enumerator object itself.
    auto* enumerator = reinterpret_cast<ManagedTransform::Enumerator*>(parent->GetEnumerator());
    // Before the first MoveNext the enumerator stands in front of the first child, so there is no
    // current one, just as after the last.
    EXPECT_EQ(RaisedMessage([&] { enumerator->get_Current(); }), "FenraException: Transform child out of bounds");
    EXPECT_FALSE(enumerator->MoveNext()) << "no children";

    // The children are made after the enumerator. It still finds them after a Reset, because it
    // asks the parent at each step.
    ManagedTransform* children[] = {Make("a", parent), Make("b", parent), Make("c", parent)};
    enumerator->Reset();
    for (ManagedTransform* child : children)
    {
        ASSERT_TRUE(enumerator->MoveNext());
        EXPECT_EQ(enumerator->get_Current(), child);
    }
    EXPECT_FALSE(enumerator->MoveNext());
    EXPECT_EQ(RaisedMessage([&] { enumerator->get_Current(); }), "FenraException: Transform child out of bounds");
    enumerator->Reset();
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(enumerator->get_Current(), children[0]) << "Reset restarts";

    // The managed runtime dispatches the interface to the enumerator.
    const orrery::Method* moveNext =
        orrery_api_find_method(orrery::ClassOf<orrery::IEnumerator>(), "MoveNext", 0);
    ASSERT_NE(moveNext, nullptr);
    // Goes through the interface method instead of the C++ call. The enumerator stood on the first
    // child, so this step takes it to the second.
    EXPECT_TRUE(orrery::Unbox<bool>(orrery::InvokeInterfaceMethod(moveNext, enumerator, nullptr)));
    EXPECT_EQ(enumerator->get_Current(), children[1]);

    // Without the transform that it walks, both members must raise, whatever position the
    // enumerator has reached.
    enumerator->outer = nullptr;
    EXPECT_EQ(RaisedMessage([&] { enumerator->MoveNext(); }).rfind("NullReferenceException", 0), 0u);
    EXPECT_EQ(RaisedMessage([&] { enumerator->get_Current(); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(TransformTest, ForwardingMembersReachTheirNativeCalls)
{
    ManagedTransform* parent = Make("parent");
    // Scale and turn together make the calls below tell points from directions: a point is scaled
    // and turned, a direction only turned.
    parent->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    parent->set_localRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    ManagedTransform* first = Make("first", parent);
    ManagedTransform* second = Make("second", parent);
    second->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));

    ExpectNear(second->get_lossyScale(), Vector3(2.0f, 2.0f, 2.0f), "lossy scale");
    // Local (1, 0, 0) is scaled to 2 and turned to -z, giving (0, 0, -2).
    ExpectNear(second->get_position(), Vector3(0.0f, 0.0f, -2.0f), "position");
    ExpectNear(parent->TransformPoint(1.0f, 0.0f, 0.0f), second->get_position(), "point to world");
    ExpectNear(parent->InverseTransformPoint(second->get_position()), Vector3(1.0f, 0.0f, 0.0f), "point to local");
    // The length stays 1 although the parent's scale is 2.
    ExpectNear(parent->TransformDirection(Vector3(1.0f, 0.0f, 0.0f)), Vector3(0.0f, 0.0f, -1.0f), "direction to world");
    ExpectNear(parent->InverseTransformDirection(Vector3(0.0f, 0.0f, -1.0f)), Vector3(1.0f, 0.0f, 0.0f), "direction to local");
    ExpectNear(second->get_localToWorldMatrix().MultiplyPoint(Vector3(0.0f, 0.0f, 0.0f)), second->get_position(), "to world");
    ExpectNear(second->get_worldToLocalMatrix().MultiplyPoint(second->get_position()), Vector3(0.0f, 0.0f, 0.0f), "to local");

    EXPECT_EQ(second->get_root(), parent);
    EXPECT_EQ(parent->get_childCount(), 2);
    EXPECT_EQ(parent->GetChild(1), second);
    // Moving the second child to the front pushes the first to index 1, which both lookups
    // confirm.
    second->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), second);
    EXPECT_EQ(parent->GetChild(1), first);
    EXPECT_EQ(parent->Find(orrery::String::New("first")), first);
    EXPECT_EQ(parent->Find(orrery::String::New("third")), nullptr);
    EXPECT_TRUE(first->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(first));
    // Cleared first, because building the hierarchy may already have set the flag. The position
    // change alone then has to set it again.
    first->set_hasChanged(false);
    EXPECT_FALSE(first->get_hasChanged());
    first->set_localPosition(Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(first->get_hasChanged());
}

TEST_F(TransformTest, TheParentSetterWarnsOnlyForARectTransform)
{
    ManagedTransform* parent = Make("parent");
    parent->set_position(Vector3(10.0f, 0.0f, 0.0f));
    ManagedTransform* plain = Make("plain");
    RectTransform* rect = MakeRect("rect");
    {
        // One capture spans both calls, so the plain transform must add no entry before the rect
        // transform adds its one.
        LogCapture log(FenraEngine::texts::kRectTransformParentWarning);
        plain->set_parent(parent);
        EXPECT_TRUE(log.GetEntries().empty());
        rect->set_parent(parent);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeWarning);
        EXPECT_EQ(log.GetEntries()[0].instanceID, rect->GetInstanceID()) << "the transform is the context";
    }
    EXPECT_EQ(plain->get_parent(), parent);
    EXPECT_EQ(rect->get_parent(), parent) << "re-parented all the same";
    // The setter keeps the world pose: under a parent at x = 10 the object stays at the origin.
    ExpectNear(plain->get_position(), Vector3(0.0f, 0.0f, 0.0f), "the world position stays");

    plain->SetParent(nullptr);
    ExpectNear(plain->get_position(), Vector3(0.0f, 0.0f, 0.0f), "SetParent keeps the world pose by default");
    // The object is at the origin without a parent, so its local position is zero. Keeping that
    // value under the parent puts it at x = 10 in the world.
    plain->SetParent(parent, false);
    ExpectNear(plain->get_localPosition(), Vector3(0.0f, 0.0f, 0.0f), "false keeps the local values");
    ExpectNear(plain->get_position(), Vector3(10.0f, 0.0f, 0.0f));
}

// RectTransform ---------------------------------------------------------------------------------

TEST_F(TransformTest, InsetAndSizeFromAnEdgeAnchorBothEndsThere)
{
    struct Case
    {
        RectTransform::Edge edge;
        int axis;
        float anchor;
        float anchoredPosition;
    };
    // With inset 10, size 50 and pivot 0.5 the pivot lies 10 + 50 * 0.5 = 35 from the edge. It is
    // positive from the left or bottom and negative from the right or top.
    const Case cases[] = {
        {RectTransform::Edge::Left, 0, 0.0f, 35.0f},
        {RectTransform::Edge::Right, 0, 1.0f, -35.0f},
        {RectTransform::Edge::Bottom, 1, 0.0f, 35.0f},
        {RectTransform::Edge::Top, 1, 1.0f, -35.0f},
    };
    for (const Case& c : cases)
    {
        RectTransform* rect = MakeRect("element");
        rect->set_pivot(Vector2(0.5f, 0.5f));
        rect->SetInsetAndSizeFromParentEdge(c.edge, 10.0f, 50.0f);
        // Turns axis 0 into 1 and 1 into 0. The anchor there must still be 0.5, the value a new
        // rect starts with.
        const int other = 1 - c.axis;
        SCOPED_TRACE(static_cast<int>(c.edge));
        EXPECT_EQ(rect->get_anchorMin().get_Item(c.axis), c.anchor);
        EXPECT_EQ(rect->get_anchorMax().get_Item(c.axis), c.anchor);
        EXPECT_EQ(rect->get_sizeDelta().get_Item(c.axis), 50.0f);
        EXPECT_EQ(rect->get_anchoredPosition().get_Item(c.axis), c.anchoredPosition);
        EXPECT_EQ(rect->get_anchorMin().get_Item(other), 0.5f) << "the other axis is left alone";
    }
}

TEST_F(TransformTest, SizeWithCurrentAnchorsSubtractsThePartOfTheRectParent)
{
    RectTransform* parent = MakeRect("panel");
    parent->set_sizeDelta(Vector2(400.0f, 300.0f));
    RectTransform* rect = MakeRect("element", parent);
    rect->set_anchorMin(Vector2(0.25f, 0.5f));
    rect->set_anchorMax(Vector2(0.75f, 0.5f));
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200.0f);
    // The anchors span half of the parent, 400 * (0.75 - 0.25) = 200. The wanted width is 200 as
    // well, so the size delta is 200 - 200 = 0.
    EXPECT_EQ(rect->get_sizeDelta().x, 0.0f);

    ManagedTransform* plainParent = Make("plain");
    RectTransform* loose = MakeRect("loose", plainParent);
    loose->set_anchorMin(Vector2(0.25f, 0.5f));
    loose->set_anchorMax(Vector2(0.75f, 0.5f));
    loose->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 200.0f);
    EXPECT_EQ(loose->get_sizeDelta().x, 200.0f) << "a plain parent has no size";
    RectTransform* root = MakeRect("root");
    root->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 70.0f);
    EXPECT_EQ(root->get_sizeDelta().y, 70.0f) << "without parent";

    const Vector2 before = rect->get_sizeDelta();
    // Axis 2 has no component in a Vector2. The call raises, and the size read before must be
    // unchanged after it.
    EXPECT_EQ(RaisedMessage([&] { rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(2), 5.0f); }),
              std::string("IndexOutOfRangeException: ") + FenraEngine::texts::kVectorIndexOutOfRange);
    EXPECT_EQ(rect->get_sizeDelta().x, before.x);
    EXPECT_EQ(rect->get_sizeDelta().y, before.y);
}

TEST_F(TransformTest, OffsetsMoveOneCornerAndAnchoredPosition3DOnlyReplacesZ)
{
    RectTransform* rect = MakeRect("element");
    rect->set_pivot(Vector2(0.25f, 0.5f));
    rect->set_sizeDelta(Vector2(100.0f, 40.0f));
    rect->set_anchoredPosition(Vector2(20.0f, 10.0f));

    // The lower left corner from the anchored position: x = 20 - 100 * 0.25 = -5 and y = 10 - 40 *
    // 0.5 = -10.
    const Vector2 currentMin = rect->get_anchoredPosition() - Vector2::Scale(rect->get_sizeDelta(), rect->get_pivot());
    rect->set_offsetMin(currentMin);
    EXPECT_EQ(rect->get_sizeDelta().x, 100.0f) << "its current value changes nothing";
    EXPECT_EQ(rect->get_anchoredPosition().x, 20.0f);

    // The left edge moves out by 10 while the right one stays, so the width grows to 110. The
    // pivot sits a quarter of the way in and moves by 10 * 0.75, from 20 to 12.5.
    rect->set_offsetMin(currentMin + Vector2(-10.0f, 0.0f));
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().x, 110.0f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, 20.0f - 10.0f * 0.75f);
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 40.0f);

    // Worked out again from the changed size and position: x = 12.5 + 110 * 0.75 = 95, the same
    // right edge as before the move, and y = 10 + 40 * 0.5 = 30.
    const Vector2 currentMax =
        rect->get_anchoredPosition() + Vector2::Scale(rect->get_sizeDelta(), Vector2::get_one() - rect->get_pivot());
    // The top edge rises by 8 and the bottom stays, so the height becomes 48 and the pivot at half
    // height rises by 4 to 14.
    rect->set_offsetMax(currentMax + Vector2(0.0f, 8.0f));
    EXPECT_FLOAT_EQ(rect->get_sizeDelta().y, 48.0f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, 10.0f + 8.0f * 0.5f);

    rect->set_anchoredPosition3D(Vector3(3.0f, 4.0f, 7.0f));
    ExpectNear(rect->get_localPosition(), Vector3(3.0f, 4.0f, 7.0f), "x and y from the anchored position");
    ExpectNear(rect->get_anchoredPosition3D(), Vector3(3.0f, 4.0f, 7.0f));
}

TEST_F(TransformTest, CornerQueriesNeedFourElementsAndLeaveTheRest)
{
    RectTransform* rect = MakeRect("element");
    rect->set_sizeDelta(Vector2(100.0f, 40.0f));
    const Vector3 untouched(9.0f, 9.0f, 9.0f);

    auto* five = orrery::ArrayOf<Vector3>::New(5);
    (*five)[4] = untouched;
    rect->GetLocalCorners(five);
    // The order is lower left, upper left, upper right, lower right. With the pivot in the middle
    // the corners lie at plus and minus half the size.
    const Vector3 local[] = {{-50.0f, -20.0f, 0.0f}, {-50.0f, 20.0f, 0.0f}, {50.0f, 20.0f, 0.0f}, {50.0f, -20.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
        ExpectNear((*five)[i], local[i], "counter-clockwise from the lower left");
    ExpectNear((*five)[4], untouched, "the fifth is left alone");

    rect->set_position(Vector3(1.0f, 2.0f, 3.0f));
    rect->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    rect->GetWorldCorners(five);
    // Each corner is scaled by 2 and then moved: -50 * 2 + 1 = -99 and -20 * 2 + 2 = -38. The
    // opposite corner gives 101 and 42.
    ExpectNear((*five)[0], Vector3(-99.0f, -38.0f, 3.0f), "placed by the transform");
    ExpectNear((*five)[2], Vector3(101.0f, 42.0f, 3.0f));

    struct Case
    {
        // A pointer to the member function, so the same checks run for both queries, each with its
        // own message.
        void (RectTransform::*query)(orrery::ArrayOf<Vector3>*);
        const char* message;
    };
    for (const Case& c : {Case{&RectTransform::GetLocalCorners, FenraEngine::texts::kLocalCornersArrayTooShort},
                          Case{&RectTransform::GetWorldCorners, FenraEngine::texts::kWorldCornersArrayTooShort}})
    {
        auto* three = orrery::ArrayOf<Vector3>::New(3);
        (*three)[0] = untouched;
        LogCapture log(c.message);
        (rect->*c.query)(three);
        (rect->*c.query)(nullptr);
        // One error for the array of three and one for null. Neither call raises.
        ASSERT_EQ(log.GetEntries().size(), 2u) << c.message;
        EXPECT_EQ(log.GetEntries()[0].logType, kLogTypeError);
        ExpectNear((*three)[0], untouched, "nothing written");
    }
}

// A managed class whose methods can be bound to delegates. Both record their call with a number,
// so a test can compare the order and the argument.
class DrivenListener : public orrery::Object
{
public:
    void OnFirst(RectTransform* driven)
    {
        // Recorded before the throw, so a failing call is counted too.
        s_Calls.push_back({1, driven});
        if (s_Throw)
            orrery::ThrowNew<orrery::InvalidOperationException>("first fails");
    }
    void OnSecond(RectTransform* driven) { s_Calls.push_back({2, driven}); }

    // Static, and so shared by every listener and kept between tests. Clear it before the calls
    // that a check is about.
    static inline std::vector<std::pair<int, RectTransform*>> s_Calls;
    static inline bool s_Throw = false;
};
// Lists the methods for the runtime, which is how the test finds them by name.
const orrery::MethodDefinition kListenerMethods[] = {ORRERY_METHOD(DrivenListener, OnFirst),
                                                     ORRERY_METHOD(DrivenListener, OnSecond)};
const orrery::ClassDefinition kListenerClasses[] = {
    {.namespaceName = "ExportTests", .name = "DrivenListener", ORRERY_CLASS(DrivenListener),
     .parent = &orrery::ClassOf<orrery::Object>, .methods = kListenerMethods},
};
const orrery::AssemblyDefinition kListenerAssembly{"ExportTests.Transforms", kListenerClasses};

TEST_F(TransformTest, ReapplyDrivenPropertiesCallsEverySubscriberInOrder)
{
    static const bool s_Registered = (orrery::RegisterAssembly(kListenerAssembly), true);
    (void)s_Registered;
    auto* listener = orrery::New<DrivenListener>();
    auto makeDelegate = [&](const char* name) {
        // Binds the listener to its method of that name with one parameter, the rect transform
        // passed by the event.
        return static_cast<RectTransform::ReapplyDrivenProperties*>(orrery::Delegate::Create(
            orrery::ClassOf<RectTransform::ReapplyDrivenProperties>(), listener,
            orrery_api_find_method(orrery::ClassOf<DrivenListener>(), name, 1)));
    };
    auto* first = makeDelegate("OnFirst");
    auto* second = makeDelegate("OnSecond");
    DrivenListener::s_Calls.clear();
    RectTransform::SendReapplyDrivenProperties(nullptr);
    EXPECT_TRUE(DrivenListener::s_Calls.empty()) << "no subscriber";

    RectTransform::add_reapplyDrivenProperties(first);
    RectTransform::add_reapplyDrivenProperties(second);
    RectTransform* rect = MakeRect("element");
    // Making the rect already raises the event through the engine. Those calls are cleared below,
    // so that they do not mix with the direct one.
    ASSERT_FALSE(DrivenListener::s_Calls.empty()) << "the engine calls it by name when the element awakes";
    DrivenListener::s_Calls.clear();
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(DrivenListener::s_Calls, (std::vector<std::pair<int, RectTransform*>>{{1, rect}, {2, rect}}));

    DrivenListener::s_Calls.clear();
    DrivenListener::s_Throw = true;
    // The exception passes through the event to the caller and ends the round, so just the first
    // call has been recorded.
    EXPECT_EQ(RaisedMessage([&] { RectTransform::SendReapplyDrivenProperties(rect); }),
              "InvalidOperationException: first fails");
    // Reset at once, since the static flag would make the later rounds throw as well.
    DrivenListener::s_Throw = false;
    EXPECT_EQ(DrivenListener::s_Calls.size(), 1u) << "later subscribers are not called";

    // With the first subscriber gone the second is still called, which shows that removal takes
    // out just the given delegate.
    RectTransform::remove_reapplyDrivenProperties(first);
    DrivenListener::s_Calls.clear();
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_EQ(DrivenListener::s_Calls, (std::vector<std::pair<int, RectTransform*>>{{2, rect}}));
    // The event is static too. Removing both subscribers keeps them from being called by rects
    // that later tests create.
    RectTransform::remove_reapplyDrivenProperties(second);
    DrivenListener::s_Calls.clear();
    RectTransform::SendReapplyDrivenProperties(rect);
    EXPECT_TRUE(DrivenListener::s_Calls.empty()) << "removing the last leaves the event empty";
}
}
}
