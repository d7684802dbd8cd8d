// Scripts that destroy or switch off bodies from their own contact and
// trigger messages, in 3D and in 2D, played by the real player: the
// simulation goes on without a crash, the objects end as the call asks, and
// an immediate destruction of a game object there is refused with its error.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Physics/Colliders.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace contact_misuse_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Object;

// The value travels as a number: the test writes it into the scene JSON with std::to_string, and
// the script reads it back into an int32_t field, which is why the underlying type is fixed.
enum Reaction : int32_t
{
    kDestroyOther,
    kDestroyOtherImmediately,
    kDestroySelfImmediately,
    kDeactivateBoth,
    kDestroyOtherCollider,
};

// Counts the messages heard in the current case. It is a static because the test has no pointer to
// the script instance that the player creates, and SetUp sets it back to zero.
int s_Messages = 0;

// On the floor: reacts to the falling body's first contact or trigger message.
class ContactReactor : public FenraEngine::ScriptBehaviour
{
public:
    // Holds a Reaction, filled from the "reaction" entry of the scene; the name here, in
    // kReactorFields and in the JSON must stay the same.
    int32_t reaction = 0;

    // All four message handlers end here, so a reaction is the same code in 3D and 2D and for
    // contacts and triggers. It runs inside the physics message itself, which is the moment the
    // test is about.
    void React(GameObject* other, FenraEngine::Component* otherCollider)
    {
        // The old value is tested: the first message sees 0 and goes on, the second sees 1 and
        // returns. Later messages are still counted but never react, so a refused destruction
        // cannot log its error twice.
        if (s_Messages++ != 0)
            return;
        if (reaction == kDestroyOther)
            Object::Destroy(other);
        else if (reaction == kDestroyOtherImmediately)
            Object::DestroyImmediate(other);
        else if (reaction == kDestroySelfImmediately)
            Object::DestroyImmediate(get_gameObject());
        else if (reaction == kDeactivateBoth)
        {
            // The other object goes first and the script's own object last, while the message of
            // this very pair is still being handled.
            other->SetActive(false);
            get_gameObject()->SetActive(false);
        }
        else if (reaction == kDestroyOtherCollider)
            Object::DestroyImmediate(otherCollider);
    }
    // A collision message carries a Collision that names the other object and its collider, while
    // a trigger message hands over the collider itself; both are reduced to the same two
    // arguments.
    void OnCollisionEnter(FenraEngine::Collision* c) { React(c->get_gameObject(), c->get_collider()); }
    void OnTriggerEnter(FenraEngine::Collider* other) { React(other->get_gameObject(), other); }
    void OnCollisionEnter2D(FenraEngine::Collision2D* c) { React(c->get_gameObject(), c->get_collider()); }
    void OnTriggerEnter2D(FenraEngine::Collider2D* other) { React(other->get_gameObject(), other); }
};

const orrery::FieldDefinition kReactorFields[] = {ORRERY_FIELD(ContactReactor, reaction)};
// A new handler has to be listed here as well as declared in the class.
const orrery::MethodDefinition kReactorMethods[] = {
    ORRERY_METHOD(ContactReactor, OnCollisionEnter), ORRERY_METHOD(ContactReactor, OnTriggerEnter),
    ORRERY_METHOD(ContactReactor, OnCollisionEnter2D), ORRERY_METHOD(ContactReactor, OnTriggerEnter2D)};
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "ContactReactor", ORRERY_CLASS(ContactReactor),
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = kReactorFields, .methods = kReactorMethods}};
const orrery::AssemblyDefinition kAssembly{"ContactMisuseTests", kClasses};

// One row of the table. The two "survives" flags state whether GameObject::Find still returns the
// object at the end, not whether it was destroyed: the DeactivateBoth rows expect false for both,
// although SetActive(false) destroys nothing.
struct ContactCase
{
    const char* name;
    bool twoD;
    bool trigger;
    Reaction reaction;
    bool floorSurvives;
    bool bodySurvives;
    // True just for the rows that destroy a game object immediately. Destroying a collider
    // immediately is allowed, so those rows keep the default and expect no error.
    bool refused = false;
};

class ContactMisusePlayerTest : public testing::TestWithParam<ContactCase>
{
protected:
    void SetUp() override
    {
        // The assembly has to be known before the scene that names its script is built and
        // started.
        orrery::RegisterAssembly(kAssembly);
        s_Messages = 0;
    }
};

std::string At(float y)
{
    return R"({"m_LocalPosition": {"x": 0, "y": )" + std::to_string(y) + R"(, "z": 0}})";
}

// A "Body" falls on a "Floor" (a trigger for the trigger cases) whose script reacts to the first message.
TEST_P(ContactMisusePlayerTest, TheSimulationGoesOnAndTheObjectsEndAsAsked)
{
    const ContactCase& c = GetParam();
    const std::string trigger = c.trigger ? "true" : "false";
    const std::string body = c.twoD ? R"({"class": "Rigidbody2D"})" : R"({"class": "Rigidbody"})";
    // Only the floor's box carries the trigger flag; the body's box below stays solid in every
    // case. One trigger of the pair is enough for a trigger message.
    const std::string box =
        c.twoD ? R"({"class": "BoxCollider2D", "fields": {"m_IsTrigger": )" + trigger + "}}"
               : R"({"class": "BoxCollider", "fields": {"m_Size": {"x": 1, "y": 1, "z": 1}, "m_IsTrigger": )" + trigger + "}}";
    const std::string bodyBox = c.twoD ? R"({"class": "BoxCollider2D"})" : R"({"class": "BoxCollider"})";
    SceneDocument scene;
    // The floor has no rigid body and stays in place, so the meeting comes from the body falling
    // from y = 2.
    scene.AddGameObject("Floor", {box, SceneDocument::Script("ContactMisuseTests.dll:ContactReactor",
                                                            "\"reaction\": " + std::to_string(c.reaction))},
                        At(0));
    scene.AddGameObject("Body", {body, bodyBox}, At(2));
    GameTestScene game{{"ContactMisuseTests.dll"}};
    // Opened before the player starts, so that it is listening when the first message provokes the
    // refusal.
    LogCapture refusals("Destroying GameObjects immediately is not permitted");
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Frames run singly so that the loop ends soon after the first message. The bound of 300 turns
    // a contact that never comes into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 300 && s_Messages == 0; ++frame)
        game.RunFrames(1);
    ASSERT_GT(s_Messages, 0);
    // The frames after the reaction matter most: they carry out the deferred Object::Destroy and
    // step the simulation with the changed pair, where a stale contact would show.
    game.RunFrames(30);
    // op_Implicit is the engine's conversion of an object to bool, so an object that Find does not
    // return counts as false.
    EXPECT_EQ(Object::op_Implicit(GameObject::Find(orrery::String::New("Floor"))), c.floorSurvives);
    EXPECT_EQ(Object::op_Implicit(GameObject::Find(orrery::String::New("Body"))), c.bodySurvives);
    EXPECT_EQ(refusals.GetEntries().size(), c.refused ? 1u : 0u);
    game.Stop();
}

// After the name, the values read twoD, trigger, reaction, floorSurvives, bodySurvives, refused.
// DestroyOther3D is thus a solid 3D pair whose floor destroys the body: the floor is found
// afterwards, the body is not, and no error is logged.
INSTANTIATE_TEST_SUITE_P(
    Reactions, ContactMisusePlayerTest,
    testing::Values(ContactCase{"DestroyOther3D", false, false, kDestroyOther, true, false},
                    ContactCase{"DestroyOtherImmediately3D", false, false, kDestroyOtherImmediately, true, true, true},
                    ContactCase{"DestroySelfImmediately3D", false, false, kDestroySelfImmediately, true, true, true},
                    ContactCase{"DeactivateBoth3D", false, false, kDeactivateBoth, false, false},
                    ContactCase{"DestroyOtherColliderTrigger3D", false, true, kDestroyOtherCollider, true, true},
                    ContactCase{"DestroyOtherImmediatelyTrigger3D", false, true, kDestroyOtherImmediately, true, true, true},
                    ContactCase{"DestroyOther2D", true, false, kDestroyOther, true, false},
                    ContactCase{"DestroyOtherImmediately2D", true, false, kDestroyOtherImmediately, true, true, true},
                    ContactCase{"DestroySelfImmediately2D", true, false, kDestroySelfImmediately, true, true, true},
                    ContactCase{"DeactivateBoth2D", true, false, kDeactivateBoth, false, false},
                    ContactCase{"DestroyOtherColliderTrigger2D", true, true, kDestroyOtherCollider, true, true},
                    ContactCase{"DestroyOtherImmediatelyTrigger2D", true, true, kDestroyOtherImmediately, true, true, true}),
    [](const testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });
}
}
