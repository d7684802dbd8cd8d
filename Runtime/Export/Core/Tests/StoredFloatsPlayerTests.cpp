// Stored float fields patched to NaN or an infinity in a built level, played
// by the player: each field that its class allows no such value takes its
// default, with one error line that names the object and the field; an
// infinity that the class allows (a joint that never breaks) stays.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Director/StateMachineConstant.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace stored_floats_player_test
{
namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One patched field: the object holding it (named), the stored value the
// level is built with, the value patched over it, and what the object holds
// once played. An empty `logged` is a value the class allows, not reported.
struct PatchedField
{
    // Class to search by. It must be the class whose getters the read function calls, since As
    // casts without a check.
    const ClassTypeRecord* type;
    // Matched against the live object's whole name, and also looked for in quotes in the error
    // lines.
    const char* object;
    // The patch is located by this value's four bytes, so they must occur once in the whole level
    // file. It must also survive six printed decimals: 7001.5 is written as 7001.500000 and
    // 0.70225 as 0.702250.
    float built;
    float patched;
    // Reads one float from the live object. For a vector or colour it picks the component that was
    // patched, such as y of the centre.
    std::function<float(Object&)> read;
    float expected;
    const char* logged;
};

// An unchecked downcast. It holds because the object handed in was found by the class record of
// the same row.
template<typename T>
T& As(Object& object)
{
    return static_cast<T&>(object);
}

// Reaches the first state of the first state machine without checking either array, so the level
// must hold at least one of each.
const kinetra::StateConstant& FirstState(Object& controller)
{
    const kinetra::ControllerConstant& constant = *As<AnimatorController>(controller).GetControllerConstant();
    return *constant.m_StateMachineArray[0]->m_StateConstantArray[0];
}

// The position of a row is part of the contract: Level picks built values by row index. A row
// inserted in the middle shifts the later ones, so new rows go at the end or the indices in Level
// change too.
const std::vector<PatchedField>& Fields()
{
    // Built on the first call and then shared, so the level text, the patching and the final
    // checks work from the same rows.
    static const std::vector<PatchedField> fields = {
        {&Rigidbody::s_ClassTypeRecord, "Body", 7001.5f, kNaN, [](Object& o) { return As<Rigidbody>(o).GetMass(); }, 1.0f, "m_Mass"},
        {&Rigidbody::s_ClassTypeRecord, "Body", 7002.5f, kInfinity, [](Object& o) { return As<Rigidbody>(o).GetDrag(); }, 0.0f, "m_Drag"},
        {&SphereCollider::s_ClassTypeRecord, "Ball", 7003.5f, kNaN, [](Object& o) { return As<SphereCollider>(o).GetRadius(); }, 0.5f, "m_Radius"},
        {&SphereCollider::s_ClassTypeRecord, "Ball", 7004.5f, -kInfinity, [](Object& o) { return As<SphereCollider>(o).GetCenter().y; }, 0.0f,
         "m_Center"},
        {&BoxCollider::s_ClassTypeRecord, "Crate", 7005.5f, kNaN, [](Object& o) { return As<BoxCollider>(o).GetSize().z; }, 1.0f, "m_Size"},
        {&Fenra::HingeJoint::s_ClassTypeRecord, "Hinge", 7006.5f, kNaN, [](Object& o) { return As<Fenra::HingeJoint>(o).GetBreakForce(); }, kInfinity,
         "m_BreakForce"},
        {&Fenra::HingeJoint::s_ClassTypeRecord, "Hinge", 7007.5f, kInfinity, [](Object& o) { return As<Fenra::HingeJoint>(o).GetBreakTorque(); },
         kInfinity, ""},
        {&Fenra::HingeJoint::s_ClassTypeRecord, "Hinge", 7008.5f, kNaN, [](Object& o) { return As<Fenra::HingeJoint>(o).GetSpring().spring; }, 0.0f,
         "m_Spring.spring"},
        {&Fenra::HingeJoint::s_ClassTypeRecord, "Hinge", 7009.5f, kNaN, [](Object& o) { return As<Fenra::HingeJoint>(o).GetAnchor().x; }, 0.0f,
         "m_Anchor"},
        {&Light::s_ClassTypeRecord, "Lamp", 7010.5f, kNaN, [](Object& o) { return As<Light>(o).GetLightData().m_Intensity; }, 1.0f,
         "m_Intensity"},
        {&Light::s_ClassTypeRecord, "Lamp", 7011.5f, kInfinity, [](Object& o) { return As<Light>(o).GetLightData().m_Range; }, 10.0f,
         "m_Range"},
        {&Light::s_ClassTypeRecord, "Lamp", 7012.5f, kNaN, [](Object& o) { return As<Light>(o).GetLightData().m_SpotAngle; }, 30.0f,
         "m_SpotAngle"},
        {&Light::s_ClassTypeRecord, "Lamp", 7013.5f, -kInfinity, [](Object& o) { return As<Light>(o).GetLightData().m_Color.g; }, 1.0f,
         "m_Color.g"},
        {&Light::s_ClassTypeRecord, "Lamp", 7021.5f, kNaN, [](Object& o) { return As<Light>(o).GetLightData().m_Shadows.m_Strength; }, 1.0f,
         "m_Shadows.m_Strength"},
        {&ParticleSystem::s_ClassTypeRecord, "Sparks", 7014.5f, kNaN,
         [](Object& o) { return As<ParticleSystem>(o).GetMainSettings().lengthInSec; }, 5.0f, "lengthInSec"},
        {&ParticleSystem::s_ClassTypeRecord, "Sparks", 7015.5f, kInfinity,
         [](Object& o) { return As<ParticleSystem>(o).GetMainSettings().simulationSpeed; }, 1.0f,
         "simulationSpeed"},
        {&ParticleSystem::s_ClassTypeRecord, "Sparks", 7016.5f, kNaN,
         [](Object& o) {
             return As<ParticleSystem>(o).GetModules().initial.startSpeed.GetScalar();
         },
         5.0f, "InitialModule.startSpeed"},
        {&AnimationClip::s_ClassTypeRecord, "Wave", 7017.5f, kNaN, [](Object& o) { return As<AnimationClip>(o).GetSampleRate(); }, 60.0f,
         "m_SampleRate"},
        {&AnimationClip::s_ClassTypeRecord, "Wave", 7018.5f, kInfinity,
         [](Object& o) { return As<AnimationClip>(o).GetMuscleClip()->m_StopTime; }, 1.0f,
         "m_MuscleClip.m_StopTime"},
        {&AnimatorController::s_ClassTypeRecord, "Waver", 7019.5f, kNaN, [](Object& o) { return FirstState(o).m_Speed; }, 1.0f, "m_Speed"},
        {&AnimatorController::s_ClassTypeRecord, "Waver", 7020.5f, kInfinity,
         [](Object& o) { return FirstState(o).m_TransitionConstantArray[0]->m_TransitionDuration; }, 0.0f,
         "m_TransitionDuration"},
        {&AudioSource::s_ClassTypeRecord, "Speaker", 0.70225f, kNaN, [](Object& o) { return As<AudioSource>(o).GetVolume(); }, 1.0f,
         "m_Volume"},
        {&AudioSource::s_ClassTypeRecord, "Speaker", 2.7023f, -kInfinity, [](Object& o) { return As<AudioSource>(o).GetPitch(); }, 1.0f,
         "m_Pitch"},
        {&AudioSource::s_ClassTypeRecord, "Speaker", 7024.5f, kNaN, [](Object& o) { return As<AudioSource>(o).GetMaxDistance(); },
         500.0f, "m_MaxDistance"},
    };
    return fields;
}

// The level holds each field at its built value, written as the JSON number.
std::string Level()
{
    // Gives the text of a row's built value. The argument is the row index and not the digits in
    // the value: the shadow strength 7021.5 is row 13.
    const auto v = [](int row) { return std::to_string(Fields()[row].built); };
    SceneDocument scene;
    scene.AddGameObject("Body", {R"({"class": "Rigidbody", "fields": {"m_Mass": )" + v(0) + R"(, "m_Drag": )" +
                                 v(1) + R"(, "m_UseGravity": false}})"});
    // Only y of the centre is patched, so the row reads y back. The zeros beside it do not share
    // the bytes of a built value.
    scene.AddGameObject("Ball", {R"({"class": "SphereCollider", "fields": {"m_Radius": )" + v(2) +
                                 R"(, "m_Center": {"x": 0, "y": )" + v(3) + R"(, "z": 0}}})"});
    scene.AddGameObject("Crate", {R"({"class": "BoxCollider", "fields": {"m_Size": {"x": 1, "y": 1, "z": )" + v(4) +
                                  "}}}"});
    // The object carries a Rigidbody beside the joint. The rows for it search by the joint's
    // class, so the body of the same object is not taken for it.
    scene.AddGameObject("Hinge", {R"({"class": "Rigidbody", "fields": {"m_UseGravity": false}})",
                                  R"({"class": "HingeJoint", "fields": {"m_BreakForce": )" + v(5) +
                                      R"(, "m_BreakTorque": )" + v(6) + R"(, "m_Spring": {"spring": )" + v(7) +
                                      R"(}, "m_Anchor": {"x": )" + v(8) + R"(, "y": 0, "z": 0}}})"});
    // The raw strings run over line ends. The breaks fall between JSON tokens, where they count as
    // plain white space.
    scene.AddGameObject("Lamp", {R"({"class": "Light", "fields": {"m_Enabled": 1, "m_Type": 0, "m_Intensity": )" +
                                 v(9) + R"(, "m_Range": )" + v(10) + R"(, "m_SpotAngle": )" + v(11) +
                                 R"(, "m_Color": {"r": 1, "g": )" + v(12) + R"(, "b": 1, "a": 1},
                                 "m_Shadows": {"m_Strength": )" + v(13) + "}}}"});
    scene.AddGameObject("Sparks", {R"({"class": "ParticleSystem", "fields": {"lengthInSec": )" + v(14) +
                                   R"(, "simulationSpeed": )" + v(15) + R"(, "InitialModule": {"startSpeed":
                                   {"scalar": )" + v(16) + "}}}}"});
    // Rows 21 to 23 come before 17 to 20 here; the order of the calls is free as long as each
    // index matches its row. The third field is stored under the key MaxDistance, while its row
    // expects the name m_MaxDistance in the log.
    scene.AddGameObject("Speaker", {R"({"class": "AudioSource", "fields": {"m_Volume": )" + v(21) + R"(, "m_Pitch": )" +
                                    v(22) + R"(, "MaxDistance": )" + v(23) + "}}"});
    // Not a component, so it carries its own m_Name, by which FindNamed finds it. The dense clip
    // has two frames and no curves, which leaves its sample array empty.
    scene.AddObject(R"({"class": "AnimationClip", "fields": {"m_Name": "Wave", "m_SampleRate": )" + v(17) +
                    R"(, "m_MuscleClipSize": 8192, "m_MuscleClip": {"m_StartTime": 0, "m_StopTime": )" + v(18) +
                    R"(, "m_Clip": {"data": {"m_DenseClip": {"m_FrameCount": 2, "m_CurveCount": 0,
                    "m_SampleRate": 2.0, "m_BeginTime": 0, "m_SampleArray": []}}}}}})");
    // The smallest controller that serves both rows: one layer, one state machine and one state,
    // whose single transition leads to index 0, the state itself. FirstState and the transition
    // row index element 0 of these arrays.
    scene.AddObject(R"({"class": "AnimatorController", "fields": {"m_Name": "Waver", "m_ControllerSize": 32768,
        "m_Controller": {"m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_DefaultWeight": 1,
            "m_SkeletonMask": {"data": {"m_Data": []}}}}],
          "m_StateMachineArray": [{"data": {"m_StateConstantArray": [{"data": {"m_NameID": 1, "m_Speed": )" +
                    v(19) + R"(, "m_TransitionConstantArray": [{"data": {"m_DestinationState": 0,
                    "m_TransitionDuration": )" +
                    v(20) + R"(}}], "m_BlendTreeConstantIndexArray": [-1]}}], "m_AnyStateTransitionConstantArray": [],
            "m_DefaultState": 0, "m_MotionSetCount": 1}}],
          "m_Values": {"data": {"m_ValueArray": []}},
          "m_DefaultValues": {"data": {"m_FloatValues": [], "m_IntValues": [], "m_BoolValues": []}}},
        "m_TOS": [], "m_AnimationClips": [], "m_StateMachineBehaviours": [],
        "m_StateMachineBehaviourVectorDescription": {"m_StateMachineBehaviourRanges": [],
            "m_StateMachineBehaviourIndices": []}}})");
    return scene.Text();
}

// Overwrites the one stored copy of each built value with its patch.
bool PatchLevel(const std::string& path)
{
    // Binary mode on both the read and the write keeps line-end bytes as they are; a translated
    // byte would shift or damage the data after it.
    std::ifstream in(path, std::ios::binary);
    // A file that does not open gives an empty string, and the search for the first row then
    // reports the failure.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed before the same path is opened again for writing below.
    in.close();
    for (const PatchedField& field : Fields())
    {
        // The bytes as they lie in memory, so the search relies on the level being stored in the
        // byte order of the machine that runs the test. On a little-endian one 7001.5 is 00 CC DA
        // 45.
        char built[4];
        std::memcpy(built, &field.built, 4);
        // Searches at any byte offset, without assuming that fields are aligned.
        const size_t at = bytes.find(std::string(built, 4));
        // With no match there is nothing to patch, and with two it is unclear which is the field.
        // The second search starts one byte further on, so overlapping matches count as well.
        if (at == std::string::npos || bytes.find(std::string(built, 4), at + 1) != std::string::npos)
        {
            ADD_FAILURE() << "the built value " << field.built << " is not stored once";
            // Leaves before anything is written, so the level on disk stays as it was built.
            return false;
        }
        // Four bytes replace four bytes, so the file keeps its length and the offsets in it stay
        // valid.
        std::memcpy(&bytes[at], &field.patched, 4);
    }
    // The temporary stream is flushed and closed at the end of this statement, so the whole file
    // is on disk before the player starts.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

// Returns the first object of the class with exactly this name, or null. Names must therefore be
// unique within a class in the level; two classes may share one.
Object* FindNamed(const char* name, const ClassTypeRecord& type)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(type, objects, true);
    for (Object* object : objects)
        if (std::strcmp(object->GetName(), name) == 0)
            return object;
    return nullptr;
}

TEST(StoredFloatsPlayerTest, PatchedNonFiniteFieldsTakeTheirDefaultsWithOneLineNamingTheObject)
{
    GameTestScene game;
    ASSERT_TRUE(game.Build(Level()));
    // The order matters: the build writes the level, the patch changes it on disk, and Start then
    // loads the patched bytes.
    ASSERT_TRUE(PatchLevel(game.DataFolder() + "/level0"));
    // Opened before Start, so that the lines written while the level loads are captured.
    LogCapture log("NaN or an infinity");
    ASSERT_TRUE(game.Start());
    // The values are read after two played frames, so a default has to hold during play and not
    // just after loading.
    game.RunFrames(2);

    for (size_t row = 0; row < Fields().size(); ++row)
    {
        const PatchedField& field = Fields()[row];
        Object* object = FindNamed(field.object, *field.type);
        // Stops the test here, because the read below would dereference a null object.
        ASSERT_NE(object, nullptr) << field.object;
        // Exact comparison is intended. A NaN that was left in place equals nothing and fails,
        // while infinity equals infinity, as the two break limits of the hinge need.
        EXPECT_EQ(field.read(*object), field.expected) << field.object << " " << field.logged << " row " << row;
    }
    // One line per object, naming it and each field it replaced.
    std::vector<std::string> lines;
    for (const LogCapture::Entry& entry : log.GetEntries())
        lines.push_back(entry.message);
    for (const char* object : {"Body", "Ball", "Crate", "Hinge", "Lamp", "Sparks", "Wave", "Waver", "Speaker"})
    {
        // The quotes belong to the search: without them Wave would also match the line about
        // Waver.
        const std::string name = std::string("\"") + object + "\"";
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(name) != std::string::npos)
                found.push_back(line);
        // One line even where several fields were replaced: Lamp has five patched rows and still
        // gets a single line.
        ASSERT_EQ(found.size(), 1u) << object;
        // The break torque row has an empty name and is skipped, since its infinity is expected to
        // stay. The other names are matched as substrings, so the line may say more about a field.
        for (const PatchedField& field : Fields())
            if (std::strcmp(field.object, object) == 0 && field.logged[0] != '\0')
            {
                EXPECT_NE(found[0].find(field.logged), std::string::npos) << found[0];
            }
    }
    // The total rules out lines about other objects: 23 reported rows on nine objects give nine
    // lines.
    EXPECT_EQ(lines.size(), 9u);
    // The infinite break torque a joint may hold is not reported.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("m_BreakTorque"), std::string::npos) << line;
    game.Stop();
}
}
}
