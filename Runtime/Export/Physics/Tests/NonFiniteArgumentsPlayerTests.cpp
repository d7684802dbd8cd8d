// Bodies handed vectors that are not finite by a script, in 3D and in 2D,
// played by the real player: the body, and a second body beside it, go on
// falling with finite poses. A 3D body refuses the call with an error; a 2D
// body whose pose became invalid is reset when the pose is written back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Physics/Physics.h"
#include "Runtime/Export/Physics/Rigidbody.h"
#include "Runtime/Export/Physics2D/Physics2D.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace non_finite_arguments_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

// Hands a call from the test to the probe, so that it runs inside the player's Update. It is empty
// when there is nothing to do, and empty again once the probe has taken it.
std::function<void(GameObject*)> s_Action;

// Runs the action once, on its own game object, at its first update.
class ArgumentProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        // The exchange empties the slot before the call runs, so the action happens once however
        // many updates follow, and an empty s_Action afterwards tells the test that the probe took
        // it.
        if (auto action = std::exchange(s_Action, nullptr))
            action(get_gameObject());
    }
};

const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(ArgumentProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "ArgumentProbe", ORRERY_CLASS(ArgumentProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"NonFiniteArgumentsTests", kClasses};

constexpr float kNaN = NAN;
constexpr float kInf = INFINITY;

// One call with a bad argument. It receives the probe's game object and has to fetch the component
// that fits twoD, since the scene holds bodies of that one kind.
struct ArgumentCase
{
    const char* name;
    bool twoD;
    std::function<void(GameObject*)> call;
    // The start of the error the call logs; null for none.
    const char* error = nullptr;
};

class NonFiniteArgumentsPlayerTest : public testing::TestWithParam<ArgumentCase>
{
protected:
    void SetUp() override { orrery::RegisterAssembly(kAssembly); }
    // A test that stops early may leave its action behind, and the next test's probe would then
    // run it on the wrong scene.
    void TearDown() override { s_Action = nullptr; }
};

std::string At(float x)
{
    return R"({"m_LocalPosition": {"x": )" + std::to_string(x) + R"(, "y": 5, "z": 0}})";
}

// One bad component is enough to fail: (0, inf, 0) is not finite although two of its parts are.
bool IsFinite(Vector3 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_P(NonFiniteArgumentsPlayerTest, TheBodiesFallOnWithFinitePoses)
{
    const ArgumentCase& c = GetParam();
    const std::string body = c.twoD ? R"({"class": "Rigidbody2D"})" : R"({"class": "Rigidbody"})";
    const std::string box = c.twoD ? R"({"class": "BoxCollider2D"})" : R"({"class": "BoxCollider"})";
    SceneDocument scene;
    scene.AddGameObject("Body", {body, box, SceneDocument::Script("NonFiniteArgumentsTests.dll:ArgumentProbe")}, At(0));
    // This body is never touched by the call and stands three metres away; if its pose goes bad,
    // the value has spread through the simulation that both share.
    scene.AddGameObject("Beside", {body, box}, At(3));
    GameTestScene game{{"NonFiniteArgumentsTests.dll"}};
    // Collects by the ending that the refusals have in common; the beginning, which differs from
    // case to case, is compared below.
    LogCapture errors("is not finite; it is ignored.");
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // The player runs two frames with an empty slot first, so the call meets bodies that are
    // already being simulated.
    game.RunFrames(2);
    s_Action = c.call;
    game.RunFrames(30);
    EXPECT_FALSE(s_Action) << "the probe ran the call";
    if (c.error != nullptr)
    {
        // This one is fatal because the next line reads entry 0, which does not exist when nothing
        // was logged.
        ASSERT_EQ(errors.GetEntries().size(), 1u);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // message begins with the expected text.
        EXPECT_EQ(errors.GetEntries()[0].message.rfind(c.error, 0), 0u) << errors.GetEntries()[0].message;
    }
    else
        EXPECT_TRUE(errors.GetEntries().empty());
    for (const char* name : {"Body", "Beside"})
    {
        SCOPED_TRACE(name);
        const Vector3 position = GameObject::Find(orrery::String::New(name))->get_transform()->get_position();
        EXPECT_TRUE(IsFinite(position)) << position.x << " " << position.y << " " << position.z;
        // The bodies start at y = 5. A pose that is finite but still at 5 would mean that the body
        // had dropped out of the simulation, so being lower is checked as well.
        EXPECT_LT(position.y, 5.0f) << "falling";
    }
    game.Stop();
}

// Shortens the lambdas below. They use the result without a null check, so a row's twoD must agree
// with the type it asks for.
template<class T>
T* Get(GameObject* gameObject)
{
    return gameObject->GetComponent<T>();
}

// The two force rows spell out the vector and so also check how the error prints it; the other 3D
// rows check only which quantity is named. The 2D rows give no error text, which makes the test
// require that nothing was logged.
INSTANTIATE_TEST_SUITE_P(
    Calls, NonFiniteArgumentsPlayerTest,
    testing::Values(
        ArgumentCase{"AddForceNaN", false, [](GameObject* o) { Get<FenraEngine::Rigidbody>(o)->AddForce(Vector3(kNaN, 0, 0)); },
                     "Rigidbody force (nan, 0, 0)"},
        ArgumentCase{"AddForceInfinite", false,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody>(o)->AddForce(Vector3(0, kInf, 0), FenraEngine::ForceMode::Impulse); },
                     "Rigidbody force (0, inf, 0)"},
        ArgumentCase{"AddTorqueNaN", false,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody>(o)->AddTorque(Vector3(0, 0, kNaN)); },
                     "Rigidbody torque"},
        ArgumentCase{"VelocityNaN", false,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody>(o)->set_velocity(Vector3(kNaN, kNaN, kNaN)); },
                     "Rigidbody velocity"},
        ArgumentCase{"PositionInfinite", false,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody>(o)->set_position(Vector3(-kInf, 0, 0)); },
                     "Rigidbody position"},
        ArgumentCase{"AddForce2DNaN", true,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody2D>(o)->AddForce(Vector2(kNaN, 0)); }},
        ArgumentCase{"Velocity2DInfinite", true,
                     [](GameObject* o) { Get<FenraEngine::Rigidbody2D>(o)->set_velocity(Vector2(kInf, 0)); }}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });
}
}

namespace non_finite_arguments_test
{
namespace
{
using FenraEngine::Physics;
using FenraEngine::QueryTriggerInteraction;

// The arguments of one cast; distance is the longest reach of the ray along direction.
struct RayCase
{
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float distance;
};

class NonFiniteRayPlayerTest : public testing::TestWithParam<RayCase>
{
protected:
    void SetUp() override { orrery::RegisterAssembly(kAssembly); }
    // Matters more here than above: the action holds references to locals of the test, which are
    // gone once the test body has returned.
    void TearDown() override { s_Action = nullptr; }
};

// A ray that is not finite, or of a length that is not a number or negative, hits nothing; the bodies fall on.
TEST_P(NonFiniteRayPlayerTest, TheRayHitsNothingAndTheBodiesFallOn)
{
    const RayCase& c = GetParam();
    SceneDocument scene;
    // The body starts at (0, 5, 0), right under the point (0, 20, 0) that most rows cast down
    // from. A proper ray of length 100 would meet it after about 15 metres, so a miss is owed to
    // the bad argument and not to an empty scene.
    scene.AddGameObject("Body", {R"({"class": "Rigidbody"})", R"({"class": "BoxCollider"})",
                                 SceneDocument::Script("NonFiniteArgumentsTests.dll:ArgumentProbe")},
                        At(0));
    GameTestScene game{{"NonFiniteArgumentsTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // These begin as the opposite of what is expected, so a cast that never ran or never wrote its
    // result fails the test.
    bool hit = true, hitWithRecord = true;
    int32_t hitsOfAll = -1;
    // Capturing by reference works because the probe runs the action within RunFrames below, while
    // these locals are still alive.
    s_Action = [&](GameObject*) {
        FenraEngine::RaycastHit record{};
        hit = Physics::Raycast(c.origin, c.direction, c.distance, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal);
        // The same ray goes through the plain form, the form that fills a record and the form that
        // returns all hits, since each could treat a bad argument in its own way.
        hitWithRecord = Physics::Raycast(c.origin, c.direction, &record, c.distance, Physics::kDefaultRaycastLayers,
                                         QueryTriggerInteraction::UseGlobal);
        // The length is read straight from the result, so a miss has to come back as an empty
        // array and not as null.
        hitsOfAll = int32_t(Physics::RaycastAll(c.origin, c.direction, c.distance, Physics::kDefaultRaycastLayers,
                                                QueryTriggerInteraction::UseGlobal)
                                ->GetLength());
    };
    game.RunFrames(10);
    EXPECT_FALSE(s_Action) << "the probe ran the casts";
    EXPECT_FALSE(hit);
    EXPECT_FALSE(hitWithRecord);
    EXPECT_EQ(hitsOfAll, 0);
    const Vector3 position = GameObject::Find(orrery::String::New("Body"))->get_transform()->get_position();
    EXPECT_TRUE(IsFinite(position));
    EXPECT_LT(position.y, 5.0f);
    game.Stop();
}

// Together with a length of 100 these two make a valid ray that would hit the body; the rows below
// spoil it.
const Vector3 kAbove(0, 20, 0);
const Vector3 kDown(0, -1, 0);

// Each row spoils one part of the ray, except OriginInfinite, which has an infinite length too.
// DirectionZero is finite throughout but points nowhere, so a check for finite numbers alone would
// let it pass.
INSTANTIATE_TEST_SUITE_P(
    Rays, NonFiniteRayPlayerTest,
    testing::Values(RayCase{"OriginNaN", Vector3(kNaN, 20, 0), kDown, 100.0f},
                    RayCase{"OriginInfinite", Vector3(0, kInf, 0), kDown, kInf},
                    RayCase{"DirectionNaN", kAbove, Vector3(0, kNaN, 0), 100.0f},
                    RayCase{"DirectionInfinite", kAbove, Vector3(0, -kInf, 0), 100.0f},
                    RayCase{"DirectionZero", kAbove, Vector3(0, 0, 0), 100.0f},
                    RayCase{"DistanceNaN", kAbove, kDown, kNaN},
                    RayCase{"DistanceNegative", kAbove, kDown, -100.0f}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });
}
}
