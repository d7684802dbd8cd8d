/*
 * Exercises RectTransform end to end: rect layout from anchors, the dimension-change message, the
 * link between local and anchored position, defaults on reset, the byte stream, reparenting and
 * the animation binding. The fixture initialises the class, installs a message handler that logs
 * receivers' names in one shared list, and supplies a 400 by 200 parent under which tests hang
 * their elements. Tests that count messages clear that list just before the step they measure,
 * because building and setting up elements can add to it. The sprite size query and the animation
 * module are global hooks, so they are set back to null after use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/Tests/ObjectTestSupport.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transform/Tests/TransformTestSupport.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/ObjectByteCopy.h"

using UI::RectTransform;

namespace
{
// Receivers' names in the order the messages arrived. It has file scope because the handler is a
// plain function and is registered with a null last argument, so no fixture pointer reaches it.
std::vector<std::string> s_DimensionChanges;

// The cast down from Object holds because the handler is registered for RectTransform's class
// record, and a RectTransform is a Component.
void RecordDimensionsChange(Object* receiver, int, MessageData&)
{
    s_DimensionChanges.push_back(static_cast<Component*>(receiver)->GetGameObjectPtr()->GetName());
}

// Neighbouring floats of one sign have neighbouring bit patterns, so adding to the integer steps
// through representable values. UlpsAway(1.0f, 10) is 1 + 10 * 2^-23. A positive count moves away
// from zero, and memcpy reads the bits without breaking the aliasing rules.
float UlpsAway(float value, int ulps)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    bits += ulps;
    memcpy(&value, &bits, sizeof(bits));
    return value;
}

void ExpectRect(const Rectf& rect, float x, float y, float width, float height)
{
    EXPECT_NEAR(rect.x, x, 1e-4f);
    EXPECT_NEAR(rect.y, y, 1e-4f);
    EXPECT_NEAR(rect.width, width, 1e-4f);
    EXPECT_NEAR(rect.height, height, 1e-4f);
}

class RectTransformTest : public testing::Test
{
protected:
    RectTransformTest()
    {
        // The member initialisers have already run here, so the parent element exists before the
        // class is initialised and the handler installed.
        InitializeRectTransformClass();
        EngineMessageHandler& messages = GetEngineMessageHandler();
        messages.SetMessageHandler(RectTransform::s_ClassTypeRecord, kRectTransformDimensionsChangeMessage,
                                   &RecordDimensionsChange, nullptr);
        messages.BuildSupportTable();
        // The parent's rect is (-200, -100, 400, 200).
        parent.SetSizeDelta(Vector2f(400.0f, 200.0f));
        // Drops whatever the resize above logged, so each test starts with an empty list.
        s_DimensionChanges.clear();
    }
    ~RectTransformTest() override
    {
        // A test may have installed its own query; clearing it here keeps it from answering in
        // later tests.
        SetSpriteRendererSizeQuery(nullptr);
        CleanupRectTransformClass();
    }

    // The element is linked to its father before the hierarchy is built, and the game object is
    // activated last. Without a father the element becomes a root of its own.
    RectTransform& Make(const char* name, Transform* father = nullptr)
    {
        GameObject& gameObject = scope.MakeGameObject(name);
        auto* rt = ProduceTestObject<RectTransform>();
        gameObject.AddComponentInternal(*rt);
        if (father != nullptr)
            LinkChild(*father, *rt);
        BuildTransformHierarchy(*rt);
        gameObject.Activate();
        return *rt;
    }

    // Must be declared before parent: members are initialised in declaration order, and the
    // initialiser of parent calls Make, which uses scope.
    TransformGameObjectScope scope;
    RectTransform& parent = Make("parent");
};

TEST_F(RectTransformTest, ADefaultElementSitsAtTheCentreOfItsParent)
{
    RectTransform& child = Make("child", &parent);
    ExpectRect(parent.GetRect(), -200.0f, -100.0f, 400.0f, 200.0f);
    // A rect starts at minus pivot times size: the default size of 100 and pivot of 0.5 give -50,
    // as the parent's 400 gives -200.
    ExpectRect(child.GetRect(), -50.0f, -50.0f, 100.0f, 100.0f);
    EXPECT_EQ(child.GetLocalPosition().x, 0.0f);
    EXPECT_EQ(child.GetLocalPosition().y, 0.0f);
}

TEST_F(RectTransformTest, StretchedAnchorsFollowTheParentAndChildrenHearFirst)
{
    RectTransform& child = Make("child", &parent);
    RectTransform& grandchild = Make("grandchild", &child);
    child.SetAnchorMin(Vector2f(0.0f, 0.0f));
    child.SetAnchorMax(Vector2f(1.0f, 1.0f));
    child.SetSizeDelta(Vector2f(0.0f, 0.0f));
    grandchild.SetAnchorMin(Vector2f(0.0f, 0.0f));
    grandchild.SetAnchorMax(Vector2f(1.0f, 1.0f));
    grandchild.SetSizeDelta(Vector2f(0.0f, 0.0f));
    ExpectRect(child.GetRect(), -200.0f, -100.0f, 400.0f, 200.0f);

    s_DimensionChanges.clear();
    // With anchors at 0 and 1 the size is the parent's plus the delta: 400 - 20 = 380 and 200 - 20
    // = 180. The grandchild's delta is zero, so it takes the same rect, and its message comes
    // before the child's.
    child.SetSizeDelta(Vector2f(-20.0f, -20.0f));
    EXPECT_EQ(s_DimensionChanges, (std::vector<std::string>{"grandchild", "child"}));
    ExpectRect(child.GetRect(), -190.0f, -90.0f, 380.0f, 180.0f);
    ExpectRect(grandchild.GetRect(), -190.0f, -90.0f, 380.0f, 180.0f);
}

TEST_F(RectTransformTest, SettersIgnoreValuesWithinTenUnitsInTheLastPlace)
{
    RectTransform& child = Make("child", &parent);
    // The rect is read before the list is cleared, so nothing this read may send is counted
    // against the setter below.
    child.GetRect();
    s_DimensionChanges.clear();
    child.SetAnchorMin(Vector2f(UlpsAway(0.5f, 5), 0.5f));
    EXPECT_EQ(child.GetAnchorMin().x, 0.5f);
    EXPECT_TRUE(s_DimensionChanges.empty());

    // The limit is inclusive: ten steps are equal, eleven are not. Zeros of either sign are equal
    // although their bit patterns lie far apart, while the smallest values on either side of zero
    // differ because their signs do.
    struct Case
    {
        Vector2f a, b;
        bool equal;
    } cases[] = {
        {{0.0f, 1.0f}, {-0.0f, 1.0f}, true},
        {{1.0f, 1.0f}, {UlpsAway(1.0f, 10), 1.0f}, true},
        {{1.0f, 1.0f}, {UlpsAway(1.0f, 11), 1.0f}, false},
        {{1e-45f, 0.0f}, {-1e-45f, 0.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApproximatelyEqualVectors(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;
}

TEST_F(RectTransformTest, AScriptMoveIsTakenIntoTheAnchoredPosition)
{
    RectTransform& child = Make("child", &parent);
    child.SetAnchorMin(Vector2f(0.0f, 0.0f));
    child.SetAnchorMax(Vector2f(0.0f, 0.0f));
    // The anchors are set first because the anchored position is measured from them: 30 - (-200) =
    // 230 and 40 - (-100) = 140. Reading it must leave the local position, z included, as the
    // script set it.
    child.SetLocalPosition(Vector3f(30.0f, 40.0f, 5.0f));
    const Vector2f anchored = child.GetAnchoredPosition();
    // The lower-left anchor is the parent's corner (-200, -100).
    EXPECT_FLOAT_EQ(anchored.x, 230.0f);
    EXPECT_FLOAT_EQ(anchored.y, 140.0f);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().z, 5.0f);

    // Without a father the anchor points are (0, 0).
    RectTransform& lone = Make("lone");
    lone.SetLocalPosition(Vector3f(7.0f, 8.0f, 0.0f));
    EXPECT_FLOAT_EQ(lone.GetAnchoredPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(lone.GetAnchoredPosition().y, 8.0f);
}

TEST_F(RectTransformTest, TheSpriteRendererSizesTheElementOnReset)
{
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer.
    static SpriteRendererSize s_Sprite;
    SetSpriteRendererSizeQuery([](GameObject&, SpriteRendererSize& out) {
        out = s_Sprite;
        return true;
    });
    RectTransform& child = Make("child", &parent);
    // A default-constructed size makes the element 1 by 1, even though the query returns true.
    s_Sprite = SpriteRendererSize{};
    child.ResetRectDefaults();
    EXPECT_EQ(child.GetSizeDelta().x, 1.0f);
    EXPECT_EQ(child.GetSizeDelta().y, 1.0f);

    // The pivot is where the origin falls within the sprite: 1 / 2 = 0.5 across and 1 / 4 = 0.25
    // up, from a corner at (-1, -1) and a size of 2 by 4.
    s_Sprite = SpriteRendererSize{true, Vector2f(2.0f, 4.0f), Vector2f(-1.0f, -1.0f)};
    child.ResetRectDefaults();
    EXPECT_EQ(child.GetSizeDelta().x, 2.0f);
    EXPECT_FLOAT_EQ(child.GetPivot().x, 0.5f);
    EXPECT_FLOAT_EQ(child.GetPivot().y, 0.25f);
}

TEST_F(RectTransformTest, TheTenRectFloatsFollowTheTransformInTheStream)
{
    RectTransform& child = Make("child", &parent);
    child.SetAnchorMin(Vector2f(0.1f, 0.2f));
    child.SetPivot(Vector2f(0.0f, 1.0f));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToVector(child, bytes));
    // Guards the subtraction below, which is unsigned and would wrap round for a shorter stream.
    ASSERT_GE(bytes.size(), 40u);
    float tail[10];
    memcpy(tail, bytes.data() + bytes.size() - sizeof(tail), sizeof(tail));
    // In pairs: anchor min, anchor max, anchored position, size delta, pivot. A change to this
    // order changes the layout of the stream.
    const float expected[10] = {0.1f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f, 100.0f, 100.0f, 0.0f, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tail[i], expected[i]) << i;

    RectTransform& copy = Make("copy", &parent);
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(copy.GetAnchorMin().y, 0.2f);
    EXPECT_EQ(copy.GetPivot().y, 1.0f);
}

TEST_F(RectTransformTest, KeepingTheWorldPoseKeepsTheWorldPositionAndSize)
{
    RectTransform& other = Make("other");
    other.SetSizeDelta(Vector2f(50.0f, 50.0f));
    other.SetLocalPosition(Vector3f(100.0f, 0.0f, 0.0f));
    RectTransform& child = Make("child", &parent);
    child.SetAnchorMin(Vector2f(0.0f, 0.0f));
    child.SetAnchorMax(Vector2f(1.0f, 1.0f));
    // The child is now 300 by 100. Carried over unchanged, this delta would give 50 - 100 = -50
    // under the new father, so keeping the size takes an adjustment.
    child.SetSizeDelta(Vector2f(-100.0f, -100.0f));
    const Vector3f worldBefore = child.GetPosition();
    const Rectf rectBefore = child.GetRect();

    ASSERT_TRUE(child.SetParent(&other, Transform::kKeepWorldPose));
    const Vector3f worldAfter = child.GetPosition();
    EXPECT_NEAR(worldAfter.x, worldBefore.x, 1e-3f);
    EXPECT_NEAR(worldAfter.y, worldBefore.y, 1e-3f);
    const Rectf rectAfter = child.GetRect();
    EXPECT_NEAR(rectAfter.width, rectBefore.width, 1e-3f);
    EXPECT_NEAR(rectAfter.height, rectBefore.height, 1e-3f);
}
}

namespace
{
// Keeps the last binding registered with it.
class RecordingAnimation : public IAnimation
{
public:
    void RegisterAnimationBinding(const ClassTypeRecord& classRecord, int type, IAnimationBinding* binding) override
    {
        registeredClass = &classRecord;
        bindingType = type;
        registered = binding;
    }

    const ClassTypeRecord* registeredClass = nullptr;
    int bindingType = 0;
    IAnimationBinding* registered = nullptr;
};

TEST_F(RectTransformTest, ThePropertyBindingAnimatesElevenFloatsAndNamesNoPaths)
{
    // Static, so the pointer handed to SetIAnimation stays valid even when a failed ASSERT leaves
    // the test before the reset at its end.
    static RecordingAnimation s_Animation;
    SetIAnimation(&s_Animation);
    // The fixture's call ran before this module was set, so the class is initialised again to
    // register its binding here.
    InitializeRectTransformClass();
    auto* binding = dynamic_cast<RectTransformPropertyBinding*>(s_Animation.registered);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(s_Animation.registeredClass, &RectTransform::s_ClassTypeRecord);
    EXPECT_EQ(s_Animation.bindingType, 28);
    EXPECT_EQ(binding->GetProperties().GetCount(), 11u);

    RectTransform& element = Make("animated", &parent);
    struct Case
    {
        const char* name;
        float value;
        float (*read)(RectTransform&);
    };
    // Each case animates a single component of a different property; the lambdas capture nothing,
    // so they fit the plain function pointer.
    const Case cases[] = {
        {"m_AnchoredPosition.y", 12.0f, [](RectTransform& rt) { return rt.GetAnchoredPosition().y; }},
        {"m_AnchorMax.x", 0.75f, [](RectTransform& rt) { return rt.GetAnchorMax().x; }},
        {"m_SizeDelta.x", 30.0f, [](RectTransform& rt) { return rt.GetSizeDelta().x; }},
        {"m_Pivot.y", 0.25f, [](RectTransform& rt) { return rt.GetPivot().y; }},
        {"m_LocalPosition.z", -3.0f, [](RectTransform& rt) { return rt.GetLocalPosition().z; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GenericBinding generic;
        // Follows the path of an animated value: the name becomes a generic binding, that is bound
        // to the element as a curve, and the write is checked through both the element's getter
        // and the binding.
        ASSERT_TRUE(binding->GenerateBinding(c.name, false, generic));
        BoundCurve bound;
        EXPECT_EQ(binding->BindValue(element, generic, bound), &PlainType::Float);
        binding->SetFloatValue(bound, c.value);
        EXPECT_EQ(c.read(element), c.value);
        EXPECT_EQ(binding->GetFloatValue(bound), c.value);
    }
    EXPECT_EQ(element.GetAnchoredPosition().x, 0.0f) << "the other component is kept";
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(element, "m_Pivot.x"), "");
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(element, GenericBinding{}), "");
    SetIAnimation(nullptr);
}
}
