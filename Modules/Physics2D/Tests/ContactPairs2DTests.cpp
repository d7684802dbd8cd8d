/*
 * Plays small scenes through the 2D physics manager step by step and checks which contact messages
 * reach the receivers and what the manager's pair records hold. A test builds objects with Make
 * and Add, sets fields, activates them, then calls Simulate and compares the names a receiver has
 * gathered since it was last cleared. Names joins the messages in order, so a comparison also
 * fails on a message too many. The later tests look below the messages, at the pair table itself
 * and at the contact points kept in each record. Order matters throughout: a message is looked for
 * after the step or call that should send it, and old ones are cleared first.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ContactPairs2DTest : public testing::Test, public Physics2DSceneFixture
{
protected:
    // Simulated seconds per step; the distances travelled in the tests follow from it, such as 100
    // units per second giving 2 units in one step.
    static constexpr float kStep = 0.02f;

    PhysicsManager2D& Manager() { return GetPhysicsManager2D(); }

    // A static box collider of (10, 1) at the origin, without a rigid body.
    BoxCollider2D& MakeGround()
    {
        GameObject& gameObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        // The size goes straight into the field rather than through a setter, so it is in place
        // before Activate. With a height of 1 the top face lies at y = 0.5.
        box.m_Size = Vector2f(10.0f, 1.0f);
        groundReceiver = &Add<TestContactReceiver2D>(gameObject);
        gameObject.Activate();
        return box;
    }

    // A dynamic unit box resting on the ground's top face.
    BoxCollider2D& MakeRestingBox()
    {
        // At y = 1 a unit box has its bottom face at 0.5, level with the ground's top face, so the
        // two touch in the first step without a fall.
        GameObject& gameObject = Make(Vector3f(0.0f, 1.0f, 0.0f));
        body = &Add<Rigidbody2D>(gameObject);
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        boxReceiver = &Add<TestContactReceiver2D>(gameObject);
        gameObject.Activate();
        return box;
    }

    // Needs both MakeGround and MakeRestingBox to have run, since the receiver pointers are null
    // until then.
    void Clear()
    {
        groundReceiver->received.clear();
        boxReceiver->received.clear();
    }

    // These point at the objects of the latest MakeGround and MakeRestingBox calls. A second call
    // redirects them, and the fixture never deletes through them.
    TestContactReceiver2D* groundReceiver = nullptr;
    TestContactReceiver2D* boxReceiver = nullptr;
    Rigidbody2D* body = nullptr;
};

TEST_F(ContactPairs2DTest, ABoxOnAStaticColliderEntersStaysWhileAwakeAndExits)
{
    BoxCollider2D& ground = MakeGround();
    BoxCollider2D& box = MakeRestingBox();
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(groundReceiver->Names(), "OnCollisionEnter2D");
    // The box's collider and rigid body share a GameObject: one message.
    EXPECT_EQ(boxReceiver->Names(), "OnCollisionEnter2D");
    EXPECT_EQ(groundReceiver->received[0].otherColliderID, box.GetInstanceID());
    EXPECT_EQ(boxReceiver->received[0].otherColliderID, ground.GetInstanceID());

    int stays = 0;
    // The bound of 500 steps is 10 simulated seconds, so a body that fails to fall asleep ends the
    // loop and is caught by the assertion after it.
    for (int i = 0; i < 500 && !body->IsSleeping(); ++i)
    {
        Clear();
        ASSERT_TRUE(Manager().Simulate(kStep));
        // Sleep is tested again after the step because the body may have dozed off during it. That
        // last step is left unchecked, as a stay is expected just while the body is awake.
        if (!body->IsSleeping())
        {
            EXPECT_EQ(boxReceiver->Names(), "OnCollisionStay2D");
            ++stays;
        }
    }
    ASSERT_TRUE(body->IsSleeping());
    EXPECT_GT(stays, 10);
    // The sleeping pair still touches, yet a step on it adds no message: the list stays as empty
    // as Clear left it.
    Clear();
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(boxReceiver->Names(), "");

    // Moving the Transform lifts the box's bottom face to 2.5, well clear of the ground's 0.5. The
    // next step must notice this although the body was asleep, send the exit to both sides and
    // drop the pair.
    static_cast<Transform*>(box.GetGameObjectPtr()->QueryTransform())->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(groundReceiver->Names(), "OnCollisionExit2D");
    EXPECT_EQ(boxReceiver->Names(), "OnCollisionExit2D");
    EXPECT_EQ(Manager().FindContactPair(&box, &ground), nullptr);
}

TEST_F(ContactPairs2DTest, ContactsAreOrientedFromTheFirstColliderAndVelocitiesOpposeBySide)
{
    BoxCollider2D& ground = MakeGround();
    BoxCollider2D& box = MakeRestingBox();
    // The sideways speed gives the relative velocity a sign to test: positive seen from the box,
    // negative seen from the resting ground.
    body->SetVelocity(Vector2f(2.0f, 0.0f));
    ASSERT_TRUE(Manager().Simulate(kStep));
    ASSERT_TRUE(Manager().Simulate(kStep));

    dynamic_array<ContactPoint2D> points(kMemTempAlloc);
    ASSERT_GT(Manager().CreateCollisionContacts(&box, &ground, body, nullptr, true, points), 0u);
    // Seen from the box, the normal points down to the ground; with the arguments swapped below,
    // it points up.
    EXPECT_NEAR(points[0].normal.y, -1.0f, 1e-4f);
    EXPECT_GT(points[0].relativeVelocity.x, 0.0f);
    EXPECT_EQ(points[0].collider, box.GetInstanceID());
    EXPECT_EQ(points[0].rigidbody, body->GetInstanceID());
    // The same list is passed again without being cleared, and index 0 is read again, so each call
    // has to fill it from the start.
    ASSERT_GT(Manager().CreateCollisionContacts(&ground, &box, nullptr, body, true, points), 0u);
    EXPECT_NEAR(points[0].normal.y, 1.0f, 1e-4f);
    EXPECT_LT(points[0].relativeVelocity.x, 0.0f);
    // A collider paired with itself has no record and yields no points.
    EXPECT_EQ(Manager().CreateCollisionContacts(&box, &box, body, body, true, points), 0u);
    // Without the managed side there is no script collision object to make.
    ContactPairRecord* record = Manager().FindContactPair(&box, &ground);
    ASSERT_NE(record, nullptr);
    // Set by hand here, because no message is being dispatched that would choose the side from
    // which the collision is described.
    record->receiver = &box;
    LogCapture log;
    EXPECT_EQ(Manager().CreateCollision2DObject(*record), nullptr);
}

TEST_F(ContactPairs2DTest, TouchAndPartInOneStepSendEnterThenExitAndPartAndTouchStay)
{
    GameObject& triggerObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& trigger = Add<BoxCollider2D>(triggerObject);
    trigger.m_IsTrigger = true;
    TestContactReceiver2D& triggerReceiver = Add<TestContactReceiver2D>(triggerObject);
    triggerObject.Activate();
    // Without gravity the circle moves by its given velocity alone, so its place after a step can
    // be worked out.
    settings->SetGravity(Vector2f(0.0f, 0.0f));

    GameObject& fast = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& fastBody = Add<Rigidbody2D>(fast);
    CircleCollider2D& circle = Add<CircleCollider2D>(fast);
    circle.m_Radius = 0.1f;
    fast.Activate();
    // At 100 units per second the circle covers 2 units in the step. It begins inside the trigger
    // and ends at x = 2, past the 0.6 at which a circle of radius 0.1 leaves a box of half width
    // 0.5, so enter and exit fall into the same step.
    fastBody.SetVelocity(Vector2f(100.0f, 0.0f));
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(triggerReceiver.Names(), "OnTriggerEnter2D OnTriggerExit2D");
    EXPECT_EQ(triggerReceiver.received[0].otherColliderID, circle.GetInstanceID());

    // A resting circle inside: the pair stays; an end and a new begin before processing keep it staying.
    fastBody.SetVelocity(Vector2f(0.0f, 0.0f));
    static_cast<Transform*>(fast.QueryTransform())->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    // The first step begins the contact again and the second lets it settle into staying, which is
    // the state the hand-made events below start from.
    ASSERT_TRUE(Manager().Simulate(kStep));
    ASSERT_TRUE(Manager().Simulate(kStep));
    // The scene holds one trigger and one circle, so the head of the world's contact list is their
    // contact.
    b2Contact* contact = Manager().GetWorld()->GetContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->IsTouching());
    triggerReceiver.received.clear();
    // The callbacks are invoked directly, end before begin, to put both events between two steps.
    // The pair must come out as staying, with neither an exit nor an enter.
    Manager().OnContactEnd(*contact);
    Manager().OnContactBegin(*contact);
    // Stays are reported for awake bodies, so the resting circle is kept awake for the step.
    fastBody.SetAsleep(false);
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(triggerReceiver.Names(), "OnTriggerStay2D");
}

TEST_F(ContactPairs2DTest, RebuildingWhileTouchingSendsNoExitOrEnter)
{
    MakeGround();
    BoxCollider2D& box = MakeRestingBox();
    ASSERT_TRUE(Manager().Simulate(kStep));
    Clear();
    // The offset lifts the box by a thousandth of a unit, enough to change the collider but too
    // little to part it from the ground. The old contact ends and a new one begins, and the pair
    // has to hide that from its receivers.
    box.SetOffset(Vector2f(0.0f, 0.001f));
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(boxReceiver->Names(), "OnCollisionStay2D");
    EXPECT_EQ(groundReceiver->Names(), "OnCollisionStay2D");

    // A body type switch rebuilds every attached collider the same way.
    Clear();
    body->SetBodyType(kRigidbodyKinematic, false);
    // Must be set before the step: a kinematic body meets a static collider just when it asks for
    // full contacts, and without them the pair would end instead of staying.
    body->m_UseFullKinematicContacts = true;
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(boxReceiver->Names(), "OnCollisionStay2D");
}

TEST_F(ContactPairs2DTest, DisablingReportsExitsOnlyWithCallbacksOnDisable)
{
    // Each pass builds its own ground and box, and the receiver pointers follow to the new
    // objects.
    for (bool callbacksOnDisable : {true, false})
    {
        settings->m_CallbacksOnDisable = callbacksOnDisable;
        MakeGround();
        BoxCollider2D& box = MakeRestingBox();
        ASSERT_TRUE(Manager().Simulate(kStep));
        Clear();
        box.SetEnabled(false);
        // The ground's exit is checked before any further step, so disabling the collider has to
        // send it at once rather than leave it to Simulate.
        EXPECT_EQ(groundReceiver->Names(), callbacksOnDisable ? "OnCollisionExit2D" : "") << callbacksOnDisable;
        ASSERT_TRUE(Manager().Simulate(kStep));
        // Looking again after a step also shows that the exit is not sent a second time, nor sent
        // late when the setting is off.
        EXPECT_EQ(boxReceiver->Names(), callbacksOnDisable ? "OnCollisionExit2D" : "");
        // Both objects leave the scene so that the next pass, built at the same positions, does
        // not touch them.
        box.GetGameObjectPtr()->Deactivate(0);
        groundReceiver->GetGameObjectPtr()->Deactivate(0);
    }
}

TEST_F(ContactPairs2DTest, KinematicBodiesMeetOnlyWithFullContactsOrASensor)
{
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    auto makeKinematic = [this](float x) -> BoxCollider2D& {
        GameObject& gameObject = Make(Vector3f(x, 0.0f, 0.0f));
        Rigidbody2D& kinematic = Add<Rigidbody2D>(gameObject);
        kinematic.m_BodyType = kRigidbodyKinematic;
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        Add<TestContactReceiver2D>(gameObject);
        gameObject.Activate();
        return box;
    };
    // Unit boxes at x = 0 and x = 0.5 overlap by half their width, so a missing pair comes from
    // the body types and not from distance.
    BoxCollider2D& first = makeKinematic(0.0f);
    BoxCollider2D& second = makeKinematic(0.5f);
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(Manager().FindContactPair(&first, &second), nullptr);

    // One sensor of the two is enough: the first box stays an ordinary collider and still hears
    // the enter.
    second.SetIsTrigger(true);
    ASSERT_TRUE(Manager().Simulate(kStep));
    // The lambda returns just the box, so its receiver is looked up on the same GameObject.
    auto* receiver = static_cast<TestContactReceiver2D*>(
        first.GetGameObjectPtr()->QueryComponentByType(TestContactReceiver2D::s_ClassTypeRecord));
    EXPECT_EQ(receiver->Names(), "OnTriggerEnter2D");
    dynamic_array<ContactPoint2D> points(kMemTempAlloc);
    // A trigger pair exists as a record but carries no contact points.
    EXPECT_EQ(Manager().CreateCollisionContacts(&first, &second, nullptr, nullptr, true, points), 0u);
}

TEST_F(ContactPairs2DTest, PairsFollowARebuildOntoAnotherBodyAndDispatchSurvivesTheOldOnesDestruction)
{
    MakeGround();
    GameObject& parent = Make(Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody2D& parentBody = Add<Rigidbody2D>(parent);
    TestContactReceiver2D& parentReceiver = Add<TestContactReceiver2D>(parent);
    GameObject& child = Make(Vector3f(0.0f, 1.0f, 0.0f));
    // The child has no rigid body of its own yet, so its box attaches to the parent's body and
    // messages go to both GameObjects.
    static_cast<Transform*>(child.QueryTransform())
        ->SetParent(static_cast<Transform*>(parent.QueryTransform()), Transform::kKeepWorldPose);
    BoxCollider2D& box = Add<BoxCollider2D>(child);
    TestContactReceiver2D& childReceiver = Add<TestContactReceiver2D>(child);
    child.Activate();
    parent.Activate();
    ASSERT_TRUE(Manager().Simulate(kStep));
    // The child's collider hears first, then its rigid body's GameObject.
    EXPECT_EQ(childReceiver.Names(), "OnCollisionEnter2D");
    EXPECT_EQ(parentReceiver.Names(), "OnCollisionEnter2D");

    // A body of its own on the child: the collider is rebuilt onto it and keeps its pair.
    Rigidbody2D& childBody = Add<Rigidbody2D>(child);
    // The body joins an already active object, so it is woken by hand. The assertion after it
    // makes sure the collider has really changed bodies, as the rest of the test depends on it.
    childBody.AwakeAfterLoad(AwakeFromLoadMode(4));
    ASSERT_EQ(box.GetAttachedRigidbody(false), &childBody);
    ASSERT_TRUE(Manager().Simulate(kStep));
    childReceiver.received.clear();
    parentReceiver.received.clear();
    // The old body goes after a step on the new one. A pair still naming it would reach a
    // destroyed object in the next dispatch.
    DestroyObjectImmediate(&parentBody, false);
    ASSERT_TRUE(Manager().Simulate(kStep));
    ASSERT_EQ(childReceiver.Names(), "OnCollisionStay2D");
    const int childBodyID = childBody.GetInstanceID();
    const TestContactReceiver2D::Received& stay = childReceiver.received[0];
    // Which collider of the pair is A and which is B is left open, so the child's body may appear
    // on either side.
    EXPECT_TRUE(stay.rigidbodyIDA == childBodyID || stay.rigidbodyIDB == childBodyID);
    // The parent no longer owns a body in the pair, so the stay passes it by.
    EXPECT_EQ(parentReceiver.Names(), "");
}

// A rigid body's destructor runs on the batch-delete thread, away from the manager's table: the pairs forget the body
// in its release, on the main thread.
TEST_F(ContactPairs2DTest, TheReleaseOfARigidBodyLeavesNoPairNamingIt)
{
    BoxCollider2D& ground = MakeGround();
    BoxCollider2D& box = MakeRestingBox();
    ASSERT_TRUE(Manager().Simulate(kStep));
    ContactPairRecord* pair = Manager().FindContactPair(&ground, &box);
    ASSERT_NE(pair, nullptr);
    ASSERT_TRUE(pair->rigidbodyA == body || pair->rigidbodyB == body);
    // The release is called directly while the object still exists, so its address can be compared
    // afterwards. The record itself stays in the table; it just stops naming the body.
    body->CleanupBeforeDestroy();
    EXPECT_NE(pair->rigidbodyA, body);
    EXPECT_NE(pair->rigidbodyB, body);
}
}

namespace
{
TEST_F(ContactPairs2DTest, TheLayerMatrixAndIgnoredPairsKeepCollidersApart)
{
    settings->SetGravity(Vector2f(0.0f, 0.0f));
    auto makeCircle = [this](float x, int layer) -> CircleCollider2D& {
        GameObject& gameObject = Make(Vector3f(x, 0.0f, 0.0f));
        gameObject.SetLayer(layer);
        Add<Rigidbody2D>(gameObject);
        CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
        gameObject.Activate();
        return circle;
    };
    CircleCollider2D& first = makeCircle(0.0f, 8);
    CircleCollider2D& second = makeCircle(0.5f, 9);
    // Clearing bit 9 in row 8 is enough to part the layers, though row 9 is left as it was. It
    // happens before the first step, so no pair has formed yet.
    settings->m_LayerCollisionMatrix[8] &= ~(1u << 9);
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(Manager().FindContactPair(&first, &second), nullptr);

    settings->m_LayerCollisionMatrix[8] = Physics2DSettings::kAllLayers;
    bool inserted = false;
    // Inserted as second and first but asked for as first and second: an ignored pair has no
    // order.
    Manager().GetIgnoredPairs().Insert(&second, &first, inserted);
    EXPECT_TRUE(Manager().IsPairIgnored(&first, &second));
    // With the matrix open again, the refresh has the collider considered anew. If the pair is
    // still missing after the step, the ignored entry is what keeps it away.
    first.RefreshFixtures();
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(Manager().FindContactPair(&first, &second), nullptr);

    // A deactivated collider's ignored pairs are forgotten.
    first.GetGameObjectPtr()->Deactivate(0);
    EXPECT_FALSE(Manager().IsPairIgnored(&first, &second));
    first.GetGameObjectPtr()->Activate();
    ASSERT_TRUE(Manager().Simulate(kStep));
    // The pair forms at last, which also shows that nothing but the forgotten entry was holding it
    // back.
    EXPECT_NE(Manager().FindContactPair(&first, &second), nullptr);
}
}

namespace
{
TEST_F(ContactPairs2DTest, ARememberedSlotFindsItsPairAfterTheTableGrowsAndNothingOnceErased)
{
    std::vector<BoxCollider2D*> colliders;
    for (int i = 0; i < 60; ++i)
        colliders.push_back(&Add<BoxCollider2D>(Make(Vector3f(static_cast<float>(i), 0.0f, 0.0f))));
    ColliderPairTable table;
    bool inserted = false;
    // A slot is a remembered position in the table. FindFromSlot takes it by reference, tries that
    // place first and corrects it when the pair lives elsewhere.
    uint32_t slot = table.SlotOf(table.Insert(colliders[0], colliders[1], inserted));
    // Either order, at its slot; a slot of another pair's bucket falls back to the search.
    EXPECT_EQ(table.FindFromSlot(colliders[1], colliders[0], slot), table.Find(colliders[0], colliders[1]));
    uint32_t otherSlot = table.SlotOf(table.Insert(colliders[2], colliders[3], inserted));
    // A copy, so that the correction shows in crossed: it starts at the other pair's slot and must
    // end at this pair's.
    uint32_t crossed = otherSlot;
    EXPECT_EQ(table.FindFromSlot(colliders[0], colliders[1], crossed), table.Find(colliders[0], colliders[1]));
    EXPECT_EQ(crossed, slot);

    // Growing moves the buckets: the old slot is refreshed to the pair's new one.
    for (size_t i = 4; i + 1 < colliders.size(); ++i)
        for (size_t j = i + 1; j < i + 4 && j < colliders.size(); ++j)
            table.Insert(colliders[i], colliders[j], inserted);
    ASSERT_GT(table.capacity(), 64u);
    // Bucket addresses from before the inserts no longer hold after growing, so the pair is
    // searched afresh for comparison.
    ColliderPairTable::Bucket* moved = table.Find(colliders[0], colliders[1]);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(table.FindFromSlot(colliders[0], colliders[1], slot), moved);
    EXPECT_EQ(slot, table.SlotOf(*moved));

    table.Erase(*moved);
    EXPECT_EQ(table.FindFromSlot(colliders[0], colliders[1], slot), nullptr);
    // A failed search also resets the slot to 0, so the caller does not keep a position that
    // belongs to an erased pair.
    EXPECT_EQ(slot, 0u);
}

// Contacts that began before the pair table grew (its buckets moved) still report into their own pairs.
TEST_F(ContactPairs2DTest, EveryContactReportsIntoItsOwnPairWhileTheTableGrows)
{
    settings->SetGravity(Vector2f(0.0f, -9.81f));
    GameObject& groundObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider2D& ground = Add<BoxCollider2D>(groundObject);
    ground.m_Size = Vector2f(200.0f, 1.0f);
    groundObject.Activate();
    std::vector<BoxCollider2D*> boxes;
    for (int i = 0; i < 90; ++i)
    {
        // The boxes stand at x = -90, -88 and so on to 88, on a ground reaching from -100 to 100.
        // Gaps of one unit keep them from touching each other, so every pair is a box with the
        // ground.
        GameObject& gameObject = Make(Vector3f(-90.0f + 2.0f * static_cast<float>(i), 1.0f, 0.0f));
        Add<Rigidbody2D>(gameObject).m_SleepingMode = 0;
        boxes.push_back(&Add<BoxCollider2D>(gameObject));
        gameObject.Activate();
        // A few new pairs each step: the table grows while older contacts touch.
        if (i % 30 == 29)
        {
            ASSERT_TRUE(Manager().Simulate(kStep));
        }
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Manager().Simulate(kStep));
    for (BoxCollider2D* box : boxes)
    {
        ContactPairRecord* record = Manager().FindContactPair(box, &ground);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->contacts.size(), 1u);
        const ContactPointRecord& point = record->contacts[0];
        ASSERT_EQ(point.pointCount, 2);
        // The box's own weight pushes on its own record, at its own position.
        EXPECT_GT(point.normalImpulses[0] + point.normalImpulses[1], 0.0f);
        const float boxX = static_cast<Transform*>(box->GetGameObjectPtr()->QueryTransform())->GetPosition().x;
        // A box lying flat touches at its two bottom corners, so their midpoint is its centre:
        // -90.5 and -89.5 give -90. Neighbours are 2 units apart, so points written to another
        // pair's record would miss by far more than the tolerance.
        EXPECT_NEAR(0.5f * (point.points[0].x + point.points[1].x), boxX, 0.01f);
    }
}
}

namespace
{
// What a pair's receivers handle is kept with the pair; a component added to a receiver makes it stale.
TEST_F(ContactPairs2DTest, AHandlerAddedToAQuietPairsReceiverHearsItsNextStay)
{
    GameObject& groundObject = Make(Vector3f(0.0f, 0.0f, 0.0f));
    Add<BoxCollider2D>(groundObject).m_Size = Vector2f(10.0f, 1.0f);
    groundObject.Activate();
    GameObject& boxObject = Make(Vector3f(0.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(boxObject).m_SleepingMode = 0;
    Add<BoxCollider2D>(boxObject);
    boxObject.Activate();
    // During these steps neither object has a receiver, so the pair settles with nothing to tell
    // anyone.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Manager().Simulate(kStep));

    // The receiver joins an object that is already active and touching. It must hear a stay and no
    // enter, since the contact itself is not new.
    TestContactReceiver2D& late = Add<TestContactReceiver2D>(boxObject);
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(late.Names(), "OnCollisionStay2D");
    // The ground's side is tried separately, after the box's side has been brought up to date, so
    // both receivers of a pair are covered.
    TestContactReceiver2D& groundLate = Add<TestContactReceiver2D>(groundObject);
    ASSERT_TRUE(Manager().Simulate(kStep));
    EXPECT_EQ(groundLate.Names(), "OnCollisionStay2D");
}
}
