// Animators in the running player: graphs of animation playables that a
// script builds through the managed API and points at an animator, evaluated in the director's
// animator phases, pose a child transform by the mixers' and layers' rules;
// an animator with a controller plays its default state, answers the
// parameter calls with their statuses and the managed parameter and layer
// calls, and warns of states and layers it does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Animation/AnimationBindingCache.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Animation/Director/StateMachineConstant.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Export/Animation/AnimationClip.h"
#include "Runtime/Export/Animation/AnimationPlayables.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestClips.h"
#include "Runtime/Export/Animation/Tests/AnimatorTestObjects.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace animator_test
{
namespace
{
using orrery::ClassOf;

// The number travels in the scene's JSON to GraphProbe::shape, picks the graph that Start builds,
// and comes back in each Pose as the key of the reading. The mixers' test adds one rig for each
// value from the first to kOutputAtHalfWeight, so the values must stay contiguous, and a new last
// shape means moving that loop's end and adding a row to its expected table.
enum GraphShape : int32_t
{
    kMixerQuarterAndThreeQuarters = 0,
    kMixerSingleHalf = 1,
    kLayersOverrideHalf = 2,
    kLayersAdditiveHalf = 3,
    kMixerSingleFull = 4,
    // The mixer plays the low clip; after the first frame an input playing the high clip is connected in its place.
    kMixerInputConnectedInPlay = 5,
    // The same mixer; after the first frame its playing input is given the high clip (the mixer's other clip).
    kMixerClipChangedInPlay = 6,
    // A full-weight mixer of the high clip through an output of weight 0.5.
    kOutputAtHalfWeight = 7,
};

// The native clip playable of a managed handle.
::AnimationClipPlayable* NativeClipPlayable(const FenraEngine::Playables::Playable& playable)
{
    // A managed playable carries an untyped slot pointer and a version; both are needed to form
    // the native handle, since resolving takes the pair. The cast after it checks nothing, so
    // callers must pass a handle that was made for a clip playable.
    const HPlayable handle{static_cast<HandleSlot*>(playable.m_Handle.m_Handle), uint32_t(playable.m_Handle.m_Version)};
    return static_cast<::AnimationClipPlayable*>(handle.Resolve());
}

// One reading of one rig in one frame. All rigs of a scene append to the same vector, so their
// readings are interleaved and only the shape tells whose a reading is.
struct Pose
{
    // Not always a GraphShape: the culling test stores 10 plus the culling mode here, which keeps
    // its rigs clear of the enum's values 0 to 7.
    int32_t shape;
    float x;
    float y;
};
// Filled during play and read after the game has stopped. It outlives a test, so each test that
// uses GraphProbe clears it first, and the checks take the last entry of a shape, because two of
// the shapes change their graph after the first reading.
std::vector<Pose> s_Poses;
// Written by the Start of every GraphProbe, so after a run it holds the answer of the rig that
// started last.
bool s_TypesAnswered = false;

::Animator* NativeAnimator(FenraEngine::ScriptBehaviour& script)
{
    // The managed script's cached pointer leads to its native script, and the animator is looked
    // up on that script's own game object. The probes therefore have to sit on the same object as
    // the animator, as AddRig places them.
    auto* native = static_cast<::ScriptBehaviour*>(script.GetCachedPtr());
    return static_cast<::Animator*>(native->GetGameObjectPtr()->QueryComponentByType(::Animator::s_ClassTypeRecord));
}

// Builds its graph through the managed API at Start and reads the bone after the animator's passes.
class GraphProbe : public FenraEngine::ScriptBehaviour
{
public:
    // This field and the two clips are filled from the script data of the scene document, by the
    // names registered in kGraphProbeFields. They must be set before Start, which reads them once
    // to build the graph.
    int32_t shape = 0;
    FenraEngine::AnimationClip* low = nullptr;
    FenraEngine::AnimationClip* high = nullptr;

    // Builds in a fixed order: the root mixer with its inputs and weights, the type checks, the
    // output on this object's animator, and Play at the end. LateUpdate then only reads the bone,
    // except for the two shapes that alter their graph during play.
    void Start()
    {
        namespace api = FenraEngine::Animations;
        using FenraEngine::Playables::Playable;
        const auto graph = FenraEngine::Playables::PlayableGraph::Create();
        graph.SetTimeUpdateMode(FenraEngine::Playables::DirectorUpdateMode::GameTime);
        // Each call makes a new playable, even for the same clip, and converts it to the plain
        // Playable that Connect takes.
        auto clip = [&](FenraEngine::AnimationClip* source) { return api::AnimationClipPlayable::Create(graph, source).op_Implicit(); };
        // Null only until the branches below have run: each of them, the final else included,
        // assigns a mixer, so the output is given a real source whatever the shape's number is.
        Playable root = Playable::get_Null();
        if (shape == kLayersOverrideHalf || shape == kLayersAdditiveHalf)
        {
            // The typed handle is kept beside the plain root because the additive switch belongs
            // to the layer mixer's type, while connecting and weighting go through Playable. Both
            // refer to the same playable.
            const api::AnimationLayerMixerPlayable layers = api::AnimationLayerMixerPlayable::Create(graph, 2);
            root = layers.op_Implicit();
            graph.Connect(clip(low), 0, root, 0);
            graph.Connect(clip(high), 0, root, 1);
            root.SetInputWeight(0, 1.0f);
            root.SetInputWeight(1, 0.5f);
            // Called for both layer shapes, with false for the override, so the two graphs differ
            // in this flag alone. With low at (1, 0) and high at (4, 8), the override gives x 0.5
            // * 1 + 0.5 * 4 = 2.5, while the additive layer gives 1 + 0.5 * 4 = 3.
            layers.SetLayerAdditive(1, shape == kLayersAdditiveHalf);
        }
        else if (shape == kMixerQuarterAndThreeQuarters)
        {
            // The weights add up to 1, so nothing of the bone's default enters the result.
            root = api::AnimationMixerPlayable::Create(graph, 2).op_Implicit();
            graph.Connect(clip(low), 0, root, 0);
            graph.Connect(clip(high), 0, root, 1);
            root.SetInputWeight(0, 0.25f);
            root.SetInputWeight(1, 0.75f);
        }
        else if (shape == kMixerInputConnectedInPlay || shape == kMixerClipChangedInPlay)
        {
            // Both in-play shapes start from the same mixer, with high already connected at weight
            // 0. The first pose is therefore low's (1, 0), and since that input's weight is never
            // raised, high's values can reach the bone only through the change LateUpdate makes.
            root = api::AnimationMixerPlayable::Create(graph, 2).op_Implicit();
            // Kept in a member because the clip-changing shape later gives this very playable
            // another clip.
            m_Playing = clip(low);
            graph.Connect(m_Playing, 0, root, 0);
            graph.Connect(clip(high), 0, root, 1);
            root.SetInputWeight(0, 1.0f);
            root.SetInputWeight(1, 0.0f);
            // LateUpdate needs the graph to create and connect a playable and the root to weight
            // it; the other shapes leave both members at their defaults.
            m_Graph = graph;
            m_Root = root;
        }
        else
        {
            // Takes every remaining number: the single mixers, the half-weight output, and the
            // culling test's 10, 11 and 12. All but kMixerSingleHalf get full weight, so a culling
            // rig that is posed shows high's (4, 8).
            root = api::AnimationMixerPlayable::Create(graph, 1).op_Implicit();
            graph.Connect(clip(high), 0, root, 0);
            root.SetInputWeight(0, shape == kMixerSingleHalf ? 0.5f : 1.0f);
        }
        // Each playable answers its own managed type.
        const api::AnimationClipPlayable probeClip = api::AnimationClipPlayable::Create(graph, low);
        // The clip has to say yes to its own type and no to the mixer's, so an answer that is yes
        // to everything does not pass. The playables made for this check are never connected to
        // the root and do not touch the pose. The chain stops at the first failed part, and the
        // mixers after it are then not created.
        s_TypesAnswered = probeClip.m_Handle.IsPlayableOfType<api::AnimationClipPlayable>() &&
                          !probeClip.m_Handle.IsPlayableOfType<api::AnimationMixerPlayable>() &&
                          api::AnimationMixerPlayable::Create(graph, 1).m_Handle.IsPlayableOfType<api::AnimationMixerPlayable>() &&
                          api::AnimationLayerMixerPlayable::Create(graph, 1)
                              .m_Handle.IsPlayableOfType<api::AnimationLayerMixerPlayable>();
        // The output is aimed at the animator on the probe's own object; this is what makes the
        // graph's result reach the bone below it.
        const api::AnimationPlayableOutput output =
            api::AnimationPlayableOutput::Create(graph, orrery::String::New("Probe"), GetComponent<FenraEngine::Animator>());
        output.SetSourcePlayable(root);
        if (shape == kOutputAtHalfWeight)
        {
            // The weight is set on the native output behind the managed handle, resolved from slot
            // and version as in NativeClipPlayable. The mixer below the output has full weight
            // here, so the halving of (4, 8) to (2, 4) comes from the output alone.
            const HPlayableOutput native{static_cast<HandleSlot*>(output.m_Handle.m_Handle),
                                         uint32_t(output.m_Handle.m_Version)};
            native.Resolve()->SetWeight(0.5f);
        }
        // Comes last so that the first evaluated frame already has the source, the input weights
        // and the output weight in place.
        graph.Play();
    }

    // Reads the bone first and changes the graph afterwards. A change made in the first call
    // therefore shows at the earliest in the second reading, and the first one still holds low's
    // pose.
    void LateUpdate()
    {
        // Find's result is dereferenced directly, so a rig with this probe must have a child named
        // Bone.
        const FenraEngine::Vector3 p = get_transform()->Find(orrery::String::New("Bone"))->get_localPosition();
        s_Poses.push_back({shape, p.x, p.y});
        // The shape is tested before the counter is raised, so the counter moves only for the
        // shape concerned and at most once a frame. Comparing with 1 makes the change happen a
        // single time.
        if (shape == kMixerInputConnectedInPlay && ++m_LateUpdates == 1)
        {
            // A new playable, never bound by the animator, at a new input.
            const FenraEngine::Playables::Playable added =
                FenraEngine::Animations::AnimationClipPlayable::Create(m_Graph, high).op_Implicit();
            // The mixer was created with inputs 0 and 1; passing -1 as the destination input adds
            // a new one, which the weight below addresses as input 2.
            m_Graph.Connect(added, 0, m_Root, -1);
            // The weight moves whole from the old input to the new one. The sum stays 1, so the
            // pose goes from x 1 to x 4 with no share of the default.
            m_Root.SetInputWeight(0, 0.0f);
            m_Root.SetInputWeight(2, 1.0f);
        }
        // The weights stay as they are: input 0 keeps its full weight and the same playable, and
        // only the clip behind it changes. The pose can follow only if the animator binds that
        // playable again.
        if (shape == kMixerClipChangedInPlay && ++m_LateUpdates == 1)
            NativeClipPlayable(m_Playing)->SetClip(static_cast<::AnimationClip*>(high->GetCachedPtr()));
    }

private:
    FenraEngine::Playables::PlayableGraph m_Graph{};
    FenraEngine::Playables::Playable m_Root = FenraEngine::Playables::Playable::get_Null();
    FenraEngine::Playables::Playable m_Playing = FenraEngine::Playables::Playable::get_Null();
    int32_t m_LateUpdates = 0;
};

// What one LateUpdate of ControllerProbe saw. The struct is value-initialized there, so speed and
// jump read 0 and false when the animator has no controller playable.
struct ControllerReading
{
    int32_t layer;
    int32_t missingLayer;
    float speed;
    bool jump;
    float boneX;
    bool boundPlayables;
};
// Grows by one entry a frame; the test clears it before the run and judges the last entry.
std::vector<ControllerReading> s_ControllerReadings;

// The statuses of the animator's parameter calls, by case.
struct StatusCase
{
    // A label for failure messages. The test pairs actual and expected cases by position and not
    // by this text, so both lists must keep the same order.
    const char* name;
    int32_t status;
};
// Assigned whole in ControllerProbe::Start and extended by one entry, so a second run replaces the
// earlier results and does not add to them.
std::vector<StatusCase> s_Statuses;
// Both speeds start at -1, which differs from the expected 0, so the test cannot pass when the
// probe's Start has not run.
float s_SpeedAfterNegative = -1.0f;
float s_SpeedAfterNaN = -1.0f;

// Drives an animator with a controller through the managed API.
class ControllerProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Works on the native animator, whose parameter calls return a status. Everything here happens
    // once, before Update begins to set the parameters each frame.
    void Start()
    {
        ::Animator& native = *NativeAnimator(*this);
        const int32_t speed = ::Animator::StringToHash("Speed");
        const int32_t grounded = ::Animator::StringToHash("Grounded");
        const int32_t jump = ::Animator::StringToHash("Jump");
        // The elements of a braced list are evaluated from left to right, and the cases rely on
        // it. The trigger call sets Grounded after the float call on it was refused, and Jump is
        // armed and then reset, so it leaves this list unarmed.
        s_Statuses = {{"float on a float", native.SetFloat(speed, 0.5f)},
                      {"float on a bool", native.SetFloat(grounded, 1.0f)},
                      {"a missing parameter", native.SetFloat(::Animator::StringToHash("Missing"), 1.0f)},
                      {"trigger on a bool sets it", native.SetTrigger(grounded)},
                      {"bool on a trigger arms it", native.SetBool(jump, true)},
                      {"reset of a trigger", native.ResetTrigger(jump)}};
        // Checks the value behind the status: Grounded defaults to false in the controller, so
        // reading true proves that the trigger call wrote it. The flag is stored as 1 or 0 to
        // share the table with the statuses.
        bool groundedValue = false;
        native.GetBool(grounded, groundedValue);
        s_Statuses.push_back({"the bool set by a trigger reads true", groundedValue ? 1 : 0});
        // Each speed is read back right after it is set. Both -1 and NaN are expected to read as
        // 0, which is why the normal speed has to be put back before the frames go on.
        native.SetSpeed(-1.0f);
        s_SpeedAfterNegative = native.GetSpeed();
        native.SetSpeed(std::nanf(""));
        s_SpeedAfterNaN = native.GetSpeed();
        native.SetSpeed(1.0f);
        // Neither a state no layer has nor a layer past the last changes anything.
        native.Play(::Animator::StringToHash("Nowhere"), -1, 0.0f);
        // The result is dropped on purpose: the call is made for the layer warning that the test
        // looks for in the log. The controller has one layer, so 5 lies past the last.
        native.GetCurrentAnimatorStateInfo(5);
    }

    void Update()
    {
        auto* animator = GetComponent<FenraEngine::Animator>();
        // The order matters for the check: Speed is set to 2.5 first and the bool call on the same
        // parameter follows, so a bool that got through would spoil the value LateUpdate reads.
        animator->SetFloat(orrery::String::New("Speed"), 2.5f);
        // A float set as a bool is refused and changes nothing.
        animator->SetBool(orrery::String::New("Speed"), true);
        // Armed anew in each frame. ControllerJson has no transition that could use it up, so it
        // must still read true after the animator's passes.
        animator->SetTrigger(orrery::String::New("Jump"));
        // The controller has no such parameter; the call checks that the managed path takes an
        // unknown name without disturbing the others.
        animator->SetFloat(orrery::String::New("Missing"), 1.0f);
    }

    // Runs after the animator's passes, so the bone is already posed for this frame and the
    // parameters set in Update have gone through a step.
    void LateUpdate()
    {
        auto* animator = GetComponent<FenraEngine::Animator>();
        ::Animator* native = NativeAnimator(*this);
        ControllerReading reading{};
        reading.layer = animator->GetLayerIndex(orrery::String::New("Base"));
        reading.missingLayer = animator->GetLayerIndex(orrery::String::New("Nope"));
        reading.boundPlayables = animator->get_hasBoundPlayables();
        AnimatorControllerPlayable* playable = native->GetControllerPlayable();
        // Without a playable the reading keeps its zeros, and the test then fails on the values
        // and not on a null pointer here.
        if (playable != nullptr)
        {
            // Reads the parameters from the playable itself, by name hash. This shows that the
            // managed calls made in Update reached the playable that is being evaluated.
            playable->GetFloat(AnimationNameHash("Speed"), reading.speed);
            playable->GetBool(AnimationNameHash("Jump"), reading.jump);
        }
        reading.boneX = get_transform()->Find(orrery::String::New("Bone"))->get_localPosition().x;
        s_ControllerReadings.push_back(reading);
    }
};

// One reading a frame from ManualProbe; the test looks at the first, which shows that one manual
// update is enough.
std::vector<float> s_ManualBoneX;

// Evaluates its disabled animator by hand each frame.
class ManualProbe : public FenraEngine::ScriptBehaviour
{
public:
    void LateUpdate()
    {
        // The scene disables this animator, so this call is what poses the bone. A step of zero
        // seconds still evaluates the default state, and the bone is read straight after it in the
        // same frame.
        GetComponent<FenraEngine::Animator>()->Update(0.0f);
        s_ManualBoneX.push_back(get_transform()->Find(orrery::String::New("Bone"))->get_localPosition().x);
    }
};

// What the bone-destroying probe saw: the new object's x after each later frame.
std::vector<float> s_FreshX;

// On its second frame destroys its rig's animated bone and makes a new object (which may take the bone's memory);
// reads the new object's x every frame after.
class BoneDestroyer : public FenraEngine::ScriptBehaviour
{
public:
    // Frame 1 does nothing, so the animator gets to pose the bone before it goes. Frame 2 swaps
    // the bone for the new object, and each frame from 3 on adds one reading.
    void LateUpdate()
    {
        if (++frame == 2)
        {
            // The immediate form destroys the bone within the call. Only then can the object
            // created next take over the memory that the animator's bindings pointed to.
            FenraEngine::Object::DestroyImmediate(
                static_cast<FenraEngine::Object*>(get_transform()->Find(orrery::String::New("Bone"))->get_gameObject()));
            // New only allocates the managed object; Construct gives it its name and must run
            // before its transform is used.
            fresh = orrery::New<FenraEngine::GameObject>();
            fresh->Construct(orrery::String::New("Fresh"));
        }
        else if (fresh != nullptr)
            s_FreshX.push_back(fresh->get_transform()->get_localPosition().x);
    }
    // Counted up before the comparison, so the first frame is 1.
    int frame = 0;
    FenraEngine::GameObject* fresh = nullptr;
};

// One frame of a TransitionProbe: the hash is that of the state's short name, such as Idle, and
// not of its full path.
struct TransitionReading
{
    int frame;
    int32_t stateHash;
    float boneX;
};
// Shared by three tests, among them the one with several games in a row, which clears it at the
// start of each case.
std::vector<TransitionReading> s_TransitionReadings;

// Adds the state's normalized time to what TransitionReading holds, since a replay that keeps the
// time and one that restarts it look the same in the hash and the bone.
struct PlayReading
{
    int frame;
    int32_t stateHash;
    float boneX;
    float normalizedTime;
};
std::vector<PlayReading> s_PlayReadings;

// Fires the controller's trigger on its fifth frame and reads the state and the bone after each frame's passes.
class TransitionProbe : public FenraEngine::ScriptBehaviour
{
public:
    // The trigger is fired once, in frame 5. The reading of that same frame may already belong to
    // the transition, so the tests expect the plain Idle pose only for frames 1 to 4.
    void Update()
    {
        if (++m_Frame == 5)
            GetComponent<FenraEngine::Animator>()->SetTrigger(orrery::String::New("Go"));
    }

    void LateUpdate()
    {
        const float x = get_transform()->Find(orrery::String::New("Bone"))->get_localPosition().x;
        // During a transition the current state is still the one being left; the hash changes to
        // Moving once the transition is over.
        s_TransitionReadings.push_back({m_Frame, NativeAnimator(*this)->GetCurrentAnimatorStateInfo(0).nameHash, x});
    }

private:
    int m_Frame = 0;
};

// Jumps between the two states by script: Play to Moving on frame 5, a cross-fade back to Idle on frame 15,
// on frame 25 a Play of the playing Idle from negative infinity, which leaves it running, and on frame 30 a
// cross-fade of ten seconds to Moving on layer 0 that enters its transition half-way.
class PlayProbe : public FenraEngine::ScriptBehaviour
{
public:
    // Each command falls between two stretches that the test checks separately, so moving a frame
    // number here means moving the bounds in the test as well.
    void Update()
    {
        auto* animator = GetComponent<FenraEngine::Animator>();
        ++m_Frame;
        // The state is given by its short name's hash with layer -1, which leaves the layer to be
        // found from the state.
        if (m_Frame == 5)
            animator->Play(FenraEngine::Animator::StringToHash(orrery::String::New("Moving")), -1, 0.0f);
        else if (m_Frame == 15)
            animator->CrossFade(orrery::String::New("Idle"), 0.25f);
        else if (m_Frame == 25)
            animator->Play(FenraEngine::Animator::StringToHash(orrery::String::New("Idle")), -1,
                           -std::numeric_limits<float>::infinity());
        else if (m_Frame == 30)
            animator->CrossFade(FenraEngine::Animator::StringToHash(orrery::String::New("Moving")), 10.0f, 0, 0.5f,
                                0.5f);
    }

    void LateUpdate()
    {
        // Read after the animator's passes, so a command given in this frame's Update is already
        // part of the pose and of the state info.
        const float x = get_transform()->Find(orrery::String::New("Bone"))->get_localPosition().x;
        const FenraEngine::AnimatorStateInfo info = GetComponent<FenraEngine::Animator>()->GetCurrentAnimatorStateInfo(0);
        s_PlayReadings.push_back({m_Frame, info.get_shortNameHash(), x, info.get_normalizedTime()});
    }

private:
    int m_Frame = 0;
};

// One message received by a MessageProbe. The instance is not recorded: the test tells a message
// delivered twice from one delivered once by counting.
struct BehaviourCall
{
    std::string method;
    int32_t stateHash;
    int32_t layer;
    // Whether the message came with an animator; only the null test is kept, so nothing here
    // refers to an object that is gone when the test reads the list.
    bool animatorGiven;
};
// Collects the calls of all MessageProbe instances in the order they arrive, and is cleared by the
// test before the run.
std::vector<BehaviourCall> s_BehaviourCalls;

// A state machine behaviour that records each state message it receives.
class MessageProbe : public FenraEngine::StateMachineBehaviour
{
public:
    void OnStateEnter(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override
    {
        Record("OnStateEnter", animator, state, layer);
    }
    void OnStateExit(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override
    {
        Record("OnStateExit", animator, state, layer);
    }
    void OnStateUpdate(FenraEngine::Animator* animator, FenraEngine::AnimatorStateInfo state, int32_t layer) override
    {
        Record("OnStateUpdate", animator, state, layer);
    }

private:
    // Static because it uses nothing of the instance. It copies the values it needs out of the
    // state info, so the record stays valid after the message returns.
    static void Record(const char* method, FenraEngine::Animator* animator, const FenraEngine::AnimatorStateInfo& state,
                       int32_t layer)
    {
        s_BehaviourCalls.push_back({method, state.get_shortNameHash(), layer, animator != nullptr});
    }
};

// What the behaviour of an entered state machine does to its animator from inside the step.
enum MeddlerAction
{
    kMeddleNothing,
    kMeddleRebind,
    kMeddleNewController,
    kMeddlePlayOtherLayer,
    kMeddleDisable,
    kMeddleDestroyObject,
    kMeddleUpdate,
};
// The Meddler instance is created from the scene document, so the test hands it its task through
// this variable, which must be set before the game starts.
MeddlerAction s_MeddlerAction = kMeddleNothing;
// Both counters are reset for each case. The first shows that the message came exactly once, the
// second that none came from a worker thread.
int s_MeddlerCalls = 0;
int s_MeddlerCallsOffMainThread = 0;

// Changes the animator as the case says when its sub-state machine is entered.
class Meddler : public FenraEngine::StateMachineBehaviour
{
public:
    // Called while the controller's step is still running, so every action below changes an
    // animator that is in the middle of its evaluation. The counters are raised first and are
    // right whatever the action does to the animator.
    void OnStateMachineEnter(FenraEngine::Animator* animator, int32_t) override
    {
        ++s_MeddlerCalls;
        s_MeddlerCallsOffMainThread += CurrentThread::IsMainThread() ? 0 : 1;
        auto* native = static_cast<::Animator*>(animator->GetCachedPtr());
        switch (s_MeddlerAction)
        {
        case kMeddleNothing:
            break;
        case kMeddleRebind:
            native->Rebind(true);
            break;
        case kMeddleNewController:
            // The test places a second controller named Other in the same scene. The rig does not
            // refer to it, so it is found by name.
            native->SetRuntimeAnimatorController(animator_test_objects::FindNamed<::AnimatorController>("Other"));
            break;
        case kMeddlePlayOtherLayer:
            // Names the state by its full path, on layer 1. That layer has weight 0, so the test
            // sees the effect in the layer's current state and not in the bone.
            animator->Play(int32_t(AnimationNameHash("Upper.Raise")), 1, 0.0f);
            break;
        case kMeddleDisable:
            animator->set_enabled(false);
            break;
        case kMeddleDestroyObject:
            // Unlike DestroyImmediate, this only marks the object: it lives until the end of the
            // frame, so the step that called the behaviour still has its animator.
            FenraEngine::Object::Destroy(animator->get_gameObject());
            break;
        case kMeddleUpdate:
            // Asks for an evaluation inside the one that is running. The test expects it to be
            // refused with a single logged message and no effect on the pose, although the step
            // asked for is not zero.
            animator->Update(0.25f);
            break;
        }
    }
};

// The registered names are what the scene's script data uses for its keys, so renaming a field
// here means changing the JSON in the tests too.
const orrery::FieldDefinition kGraphProbeFields[] = {ORRERY_FIELD(GraphProbe, shape), ORRERY_FIELD(GraphProbe, low),
                                                     ORRERY_FIELD(GraphProbe, high)};
// The method tables list the messages each probe takes part in; private helpers such as
// MessageProbe::Record stay out of them.
const orrery::MethodDefinition kGraphProbeMethods[] = {ORRERY_METHOD(GraphProbe, Start),
                                                       ORRERY_METHOD(GraphProbe, LateUpdate)};
const orrery::MethodDefinition kControllerProbeMethods[] = {ORRERY_METHOD(ControllerProbe, Start),
                                                            ORRERY_METHOD(ControllerProbe, Update),
                                                            ORRERY_METHOD(ControllerProbe, LateUpdate)};
const orrery::MethodDefinition kManualProbeMethods[] = {ORRERY_METHOD(ManualProbe, LateUpdate)};
const orrery::MethodDefinition kBoneDestroyerMethods[] = {ORRERY_METHOD(BoneDestroyer, LateUpdate)};
// Keeps the probe's own running state apart from scene data: the fields are known to the scripting
// runtime but are not filled from the document, so they start with their member initializers.
constexpr uint32_t kProbeState = orrery::kFieldPublic | orrery::kFieldNotSerialized;
const orrery::FieldDefinition kBoneDestroyerFields[] = {ORRERY_FIELD(BoneDestroyer, frame, kProbeState),
                                                        ORRERY_FIELD(BoneDestroyer, fresh, kProbeState)};
const orrery::MethodDefinition kTransitionProbeMethods[] = {ORRERY_METHOD(TransitionProbe, Update),
                                                            ORRERY_METHOD(TransitionProbe, LateUpdate)};
const orrery::MethodDefinition kPlayProbeMethods[] = {ORRERY_METHOD(PlayProbe, Update),
                                                      ORRERY_METHOD(PlayProbe, LateUpdate)};
// These methods override virtual ones of StateMachineBehaviour, so they are registered as virtual;
// the messages are sent through the base class.
const orrery::MethodDefinition kMessageProbeMethods[] = {ORRERY_METHOD(MessageProbe, OnStateEnter, orrery::kMethodPublic | orrery::kMethodVirtual),
                                                         ORRERY_METHOD(MessageProbe, OnStateExit, orrery::kMethodPublic | orrery::kMethodVirtual),
                                                         ORRERY_METHOD(MessageProbe, OnStateUpdate, orrery::kMethodPublic | orrery::kMethodVirtual)};
const orrery::MethodDefinition kMeddlerMethods[] = {
    ORRERY_METHOD(Meddler, OnStateMachineEnter, orrery::kMethodPublic | orrery::kMethodVirtual)};
// The names must match the part after the colon in the scripts' references, as in
// "AnimatorTests.dll:GraphProbe". The parent decides what a class can be used as: the two
// behaviours derive from StateMachineBehaviour, the other probes from ScriptBehaviour.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = "", .name = "Meddler", ORRERY_CLASS(Meddler),
     .parent = &ClassOf<FenraEngine::StateMachineBehaviour>, .methods = kMeddlerMethods},
    {.namespaceName = "", .name = "MessageProbe", ORRERY_CLASS(MessageProbe),
     .parent = &ClassOf<FenraEngine::StateMachineBehaviour>, .methods = kMessageProbeMethods},
    {.namespaceName = "", .name = "PlayProbe", ORRERY_CLASS(PlayProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kPlayProbeMethods},
    {.namespaceName = "", .name = "ManualProbe", ORRERY_CLASS(ManualProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kManualProbeMethods},
    {.namespaceName = "", .name = "BoneDestroyer", ORRERY_CLASS(BoneDestroyer),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kBoneDestroyerFields,
     .methods = kBoneDestroyerMethods},
    {.namespaceName = "", .name = "GraphProbe", ORRERY_CLASS(GraphProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kGraphProbeFields, .methods = kGraphProbeMethods},
    {.namespaceName = "", .name = "ControllerProbe", ORRERY_CLASS(ControllerProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kControllerProbeMethods},
    {.namespaceName = "", .name = "TransitionProbe", ORRERY_CLASS(TransitionProbe),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .methods = kTransitionProbeMethods}};
// Refers to the class table and does not own it, so both have static storage. Each test registers
// the assembly for itself and so does not depend on another test having run before it.
const orrery::AssemblyDefinition kAssembly{"AnimatorTests", kClasses};

using animator_test_clips::ConstantPositionClip;

// A rig: the animator and the probe on the root, the animated bone below it.
void AddRig(SceneDocument& scene, const std::string& name, const std::string& animatorFields, const std::string& probe)
{
    // animatorFields is the inside of a JSON object without its braces: an empty string gives an
    // animator with no controller, for rigs that build their own graph. The two braces after it
    // close the fields and the component.
    const SceneDocument::Placed rig = scene.AddGameObject(
        name, {R"({"class": "Animator", "fields": {)" + animatorFields + "}}", probe});
    // The name Bone is what the clips animate and what the probes look up, so the child has to
    // keep it and must hang directly below the rig.
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
}

// A rig whose only renderer is switched off, so it is never visible.
void AddHiddenRig(SceneDocument& scene, const std::string& name, int cullingMode, const std::string& probe)
{
    // Differs from AddRig in the culling mode and in a third component, the disabled renderer. The
    // animator has something to judge its visibility by, and that something is never seen.
    const SceneDocument::Placed rig = scene.AddGameObject(
        name, {R"({"class": "Animator", "fields": {"m_CullingMode": )" + std::to_string(cullingMode) + "}}", probe,
               R"({"class": "MeshRenderer", "fields": {"m_Enabled": false}})"});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
}

// Three rigs with the same graph differ only in their culling mode. A posed bone stands at high's
// x 4 and one whose animator was culled stays at its default 0, so the last x tells the two apart.
TEST(AnimatorPlayerTest, AnInvisibleAnimatorIsPosedOnlyWhenItsCullingModeAlwaysAnimates)
{
    orrery::RegisterAssembly(kAssembly);
    s_Poses.clear();
    SceneDocument scene;
    // Low is not part of the pose here, but GraphProbe makes a playable of it for its type check,
    // so the clip must still be given.
    const int64_t low = scene.AddObject(ConstantPositionClip("Low", 1.0f, 0.0f));
    const int64_t high = scene.AddObject(ConstantPositionClip("High", 4.0f, 8.0f));
    // The shape field tells the rigs apart: each is its culling mode plus 10.
    for (int mode = kAnimatorAlwaysAnimate; mode <= kAnimatorCullCompletely; ++mode)
        AddHiddenRig(scene, "Hidden" + std::to_string(mode), mode,
                     SceneDocument::Script("AnimatorTests.dll:GraphProbe",
                                           R"("shape": )" + std::to_string(10 + mode) + R"(, "low": )" +
                                               SceneDocument::Reference(low) + R"(, "high": )" +
                                               SceneDocument::Reference(high)));
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    game.Stop();

    // Indexed by the culling mode itself, so the entries follow the order of the modes from always
    // animating to culling completely.
    const float expectedX[] = {4.0f, 0.0f, 0.0f};
    for (int mode = kAnimatorAlwaysAnimate; mode <= kAnimatorCullCompletely; ++mode)
    {
        // Keeps the last match, so the check is made on the pose after all frames.
        const Pose* last = nullptr;
        for (const Pose& pose : s_Poses)
            if (pose.shape == 10 + mode)
                last = &pose;
        // A missing reading means that the probe never ran. It has to stop the test, because the
        // pointer is dereferenced next.
        ASSERT_NE(last, nullptr) << "culling mode " << mode;
        EXPECT_NEAR(last->x, expectedX[mode], 1e-4f) << "culling mode " << mode;
    }
}

// All shapes play side by side in one scene, so this also shows that the graphs of different
// animators do not mix. Each rig's last pose is compared with the value worked out from its rule.
TEST(AnimatorPlayerTest, ScriptGraphsPoseTheBoneByTheMixersAndLayersRules)
{
    orrery::RegisterAssembly(kAssembly);
    s_Poses.clear();
    SceneDocument scene;
    const int64_t low = scene.AddObject(ConstantPositionClip("Low", 1.0f, 0.0f));
    const int64_t high = scene.AddObject(ConstantPositionClip("High", 4.0f, 8.0f));
    // Reset by hand as it is static: a true left over from an earlier test would hide a probe that
    // never answered.
    s_TypesAnswered = false;
    for (int shape = kMixerQuarterAndThreeQuarters; shape <= kOutputAtHalfWeight; ++shape)
        AddRig(scene, "Rig" + std::to_string(shape), "",
               SceneDocument::Script("AnimatorTests.dll:GraphProbe",
                                     R"("shape": )" + std::to_string(shape) + R"(, "low": )" +
                                         SceneDocument::Reference(low) + R"(, "high": )" + SceneDocument::Reference(high)));
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // The in-play shapes change their graph after their first reading, so the frames after it are
    // needed for the new input or clip to be bound and posed.
    game.RunFrames(3);
    game.Stop();

    struct Expected
    {
        int32_t shape;
        float x;
        float y;
        // Printed when a check fails, so the message names the broken rule and not just a shape
        // number.
        const char* rule;
    };
    EXPECT_TRUE(s_TypesAnswered) << "the clip, mixer and layer mixer playables answer their managed types";
    // Low holds the bone at (1, 0) and high at (4, 8). Quarter and three quarters give x 0.25 + 3
    // = 3.25 and y 6. Where the weights reach only 0.5 and no lower layer fills the rest, the
    // bone's default of 0 does, so high alone at half weight gives (2, 4).
    const Expected expected[] = {
        {kMixerQuarterAndThreeQuarters, 0.25f * 1.0f + 0.75f * 4.0f, 0.75f * 8.0f, "weighted sum of both clips"},
        {kMixerSingleHalf, 0.5f * 4.0f, 0.5f * 8.0f, "half the clip completed by the bone's default (0)"},
        {kLayersOverrideHalf, 0.5f * 1.0f + 0.5f * 4.0f, 0.5f * 8.0f, "the upper layer overrides half-way"},
        {kLayersAdditiveHalf, 1.0f + 0.5f * 4.0f, 0.5f * 8.0f, "the upper layer adds half its values"},
        {kMixerSingleFull, 4.0f, 8.0f, "a full-weight input evaluates straight into the output"},
        {kMixerInputConnectedInPlay, 4.0f, 8.0f, "an input connected in play is bound by the next pass"},
        {kMixerClipChangedInPlay, 4.0f, 8.0f, "a playable given another clip in play is bound again by the next pass"},
        {kOutputAtHalfWeight, 0.5f * 4.0f, 0.5f * 8.0f, "a lone source of weight 0.5 blends at half weight with the default"},
    };
    for (const Expected& want : expected)
    {
        const Pose* last = nullptr;
        for (const Pose& pose : s_Poses)
            if (pose.shape == want.shape)
                last = &pose;
        ASSERT_NE(last, nullptr) << want.rule;
        EXPECT_NEAR(last->x, want.x, 1e-4f) << want.rule;
        EXPECT_NEAR(last->y, want.y, 1e-4f) << want.rule;
    }
}

std::string ControllerJson(int64_t clip)
{
    // The controller data refers to names by their hashes, written as decimal numbers. Computing
    // them here keeps them equal to the hashes the probes use for the same names.
    const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
    // A tree of a single node. Its clip ID is an index into m_AnimationClips at the end of the
    // document, so 0 is the one clip passed in.
    const std::string leaf = R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": 0, "m_Duration": 1}}]}})";
    // One layer with one state machine, whose only state, Idle, loops. A parameter's m_Index
    // counts within the default values of its kind: Speed is entry 0 of the floats, while Jump and
    // Grounded are entries 0 and 1 of the bools, as triggers and bools share that array. The
    // indices and the default arrays must be kept in step.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Rig", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_Binding": )" + id("Base") + R"(, "m_DefaultWeight": 1,
                                       "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + id("Idle") + R"(, "m_Loop": true,
                          "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [)" + leaf + R"(]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + id("Speed") + R"(, "m_Type": 1, "m_Index": 0},
                                                   {"m_ID": )" + id("Jump") + R"(, "m_Type": 9, "m_Index": 0},
                                                   {"m_ID": )" + id("Grounded") + R"(, "m_Type": 4, "m_Index": 1}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0.5], "m_BoolValues": [false, false]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(clip) + R"(]}})";
}

// Two rigs share one controller. The first is stepped by the player and driven through the managed
// calls, the second is disabled and posed only by its probe's manual update.
TEST(AnimatorPlayerTest, AControllersAnimatorPlaysItsDefaultStateAndTakesManagedParameters)
{
    orrery::RegisterAssembly(kAssembly);
    s_ControllerReadings.clear();
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f, 0.0f));
    const int64_t controller = scene.AddObject(ControllerJson(clip));
    AddRig(scene, "Rig", R"("m_Controller": )" + SceneDocument::Reference(controller),
           SceneDocument::Script("AnimatorTests.dll:ControllerProbe"));
    s_ManualBoneX.clear();
    // With m_Enabled at 0 the frame's passes leave this animator alone, so its pose is owed to
    // ManualProbe.
    AddRig(scene, "Manual", R"("m_Enabled": 0, "m_Controller": )" + SceneDocument::Reference(controller),
           SceneDocument::Script("AnimatorTests.dll:ManualProbe"));
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    // Created before the game starts, because the warnings it is asked for come from the probe's
    // Start.
    LogCapture log;
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    game.Stop();

    // In the order in which ControllerProbe::Start collects its results. The last row is not a
    // status but the bool's value, true stored as 1.
    const StatusCase expected[] = {{"float on a float", 1},
                                   {"float on a bool", 2},
                                   {"a missing parameter", 4},
                                   {"trigger on a bool sets it", 1},
                                   {"bool on a trigger arms it", 1},
                                   {"reset of a trigger", 1},
                                   {"the bool set by a trigger reads true", 1}};
    // Stops the test when the sizes differ, since the loop below indexes both lists together.
    ASSERT_EQ(s_Statuses.size(), std::size(expected));
    for (size_t i = 0; i < s_Statuses.size(); ++i)
        EXPECT_EQ(s_Statuses[i].status, expected[i].status) << expected[i].name;
    EXPECT_EQ(s_SpeedAfterNegative, 0.0f);
    EXPECT_EQ(s_SpeedAfterNaN, 0.0f);
    // The first two messages belong to the Play of an unknown state on layer -1, the third to the
    // state info asked for layer 5. The 'Rig' in them is the controller's m_Name, not the game
    // object, which happens to have the same name.
    EXPECT_TRUE(log.HasMessage("Animator.GotoState: State could not be found"));
    EXPECT_TRUE(log.HasMessage("Invalid Layer Index '-1' (controller 'Rig')"));
    EXPECT_TRUE(log.HasMessage("Invalid Layer Index '5' (controller 'Rig')"));

    ASSERT_FALSE(s_ControllerReadings.empty());
    // After several frames the values set by Update are the ones in force: Speed reads 2.5, no
    // longer the 0.5 that Start had set.
    const ControllerReading& last = s_ControllerReadings.back();
    EXPECT_EQ(last.layer, 0);
    EXPECT_EQ(last.missingLayer, -1);
    EXPECT_TRUE(last.boundPlayables) << "the controller's graph drives the animator";
    EXPECT_FLOAT_EQ(last.speed, 2.5f);
    EXPECT_TRUE(last.jump) << "no transition consumed the trigger";
    EXPECT_NEAR(last.boneX, 2.0f, 1e-4f) << "the default state's clip poses the bone";
    ASSERT_FALSE(s_ManualBoneX.empty());
    // The very first reading is checked, so the pose has to be there right after the manual update
    // and not one frame later.
    EXPECT_NEAR(s_ManualBoneX.front(), 2.0f, 1e-4f) << "Update(0) poses a disabled animator at once";
}
// Looks for a write through an outdated binding. The clip holds x at 2, so if the animator still
// wrote to the freed place and the new object had taken it, the new object would show 2 and not 0.
TEST(AnimatorPlayerTest, ABoneDestroyedInPlayIsNoLongerWritten)
{
    orrery::RegisterAssembly(kAssembly);
    s_FreshX.clear();
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f, 0.0f));
    const int64_t controller = scene.AddObject(ControllerJson(clip));
    AddRig(scene, "Rig", R"("m_Controller": )" + SceneDocument::Reference(controller),
           SceneDocument::Script("AnimatorTests.dll:BoneDestroyer"));
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(6);
    game.Stop();
    // The probe reads from its third frame on, so six frames give enough readings; without this
    // check an empty list would pass the loop below.
    ASSERT_GE(s_FreshX.size(), 3u);
    // Compared exactly: nothing moves the new object, so its position has to be the untouched
    // default.
    for (float x : s_FreshX)
        EXPECT_EQ(x, 0.0f) << "the animator wrote the destroyed bone's memory";
}

// Idle holds the bone at x 2, Moving at x 5; the trigger Go leaves Idle for Moving over a tenth of its loop.
std::string TwoStateControllerJson(int64_t idle, int64_t moving, const std::string& behaviours = "")
{
    const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
    // Builds a one-node tree for the given index into m_AnimationClips, where Idle's clip is entry
    // 0 and Moving's is entry 1.
    const auto leaf = [](int clip) {
        return R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": )" + std::to_string(clip) + R"(, "m_Duration": 1}}]}})";
    };
    // The transition's destination 1 is the index of Moving in the state array, and its only
    // condition is the trigger Go. Moving has no transition of its own, so the machine stays there
    // unless a script sends it elsewhere. The text in behaviours is put in unchanged after the
    // clip array, so it must be empty or begin with a comma.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Mover", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_StateMachineIndex": 0, "m_StateMachineMotionSetIndex": 0,
                                       "m_Binding": )" + id("Base") + R"(, "m_DefaultWeight": 1,
                                       "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + id("Idle") + R"(, "m_FullPathID": )" + id("Base.Idle") + R"(, "m_Loop": true,
                          "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [)" + leaf(0) + R"(],
                          "m_TransitionConstantArray": [{"data": {"m_DestinationState": 1, "m_TransitionDuration": 0.1,
                              "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": )" + id("Go") + R"(}}]}}]}},
                {"data": {"m_NameID": )" + id("Moving") + R"(, "m_FullPathID": )" + id("Base.Moving") + R"(, "m_Loop": true,
                          "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [)" + leaf(1) + R"(]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + id("Go") + R"(, "m_Type": 9, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [false]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(idle) + ", " + SceneDocument::Reference(moving) + "]" +
           behaviours + "}}";
}

// Plays a rig of the two-state controller, driven by the probe script, for the frames; behaviours, when given,
// adds the controller's behaviour objects to the scene and answers the controller's behaviour fields.
void PlayTwoStateRig(const char* probe, int frames,
                     const std::function<std::string(SceneDocument&)>& behaviours = nullptr)
{
    // Builds, plays and stops a whole game. Nothing of the scene is left when it returns, so the
    // tests read their results from the static vectors that the probes filled.
    SceneDocument scene;
    const int64_t idle = scene.AddObject(ConstantPositionClip("Idle", 2.0f, 0.0f));
    const int64_t moving = scene.AddObject(ConstantPositionClip("Moving", 5.0f, 0.0f));
    // The callback runs while this argument is being built. It adds the behaviour objects to the
    // scene first and so has their references ready for the controller's text.
    const int64_t controller =
        scene.AddObject(TwoStateControllerJson(idle, moving, behaviours ? behaviours(scene) : std::string()));
    AddRig(scene, "Rig", R"("m_Controller": )" + SceneDocument::Reference(controller),
           SceneDocument::Script(std::string("AnimatorTests.dll:") + probe));
    GameTestScene game{{"AnimatorTests.dll"}};
    // A failed assertion leaves only this function. The callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well, and do not go on to judge empty readings.
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(frames);
    game.Stop();
}

// Checks three stretches: Idle's pose before the trigger, at least one pose between the two clips,
// and Moving's pose at the end.
TEST(AnimatorPlayerTest, ATriggerSetByScriptTakesTheControllersTransitionToTheSecondStatesClip)
{
    orrery::RegisterAssembly(kAssembly);
    s_TransitionReadings.clear();
    ASSERT_NO_FATAL_FAILURE(PlayTwoStateRig("TransitionProbe", 40));

    ASSERT_GE(s_TransitionReadings.size(), 30u);
    const int32_t idleHash = int32_t(AnimationNameHash("Idle"));
    const int32_t movingHash = int32_t(AnimationNameHash("Moving"));
    bool blended = false;
    for (const TransitionReading& reading : s_TransitionReadings)
    {
        // Frame 5 is left out because the trigger is set in its Update, before the step whose pose
        // is read.
        if (reading.frame < 5)
        {
            EXPECT_EQ(reading.stateHash, idleHash) << reading.frame;
            EXPECT_NEAR(reading.boneX, 2.0f, 1e-4f) << "the default state's clip, frame " << reading.frame;
        }
        // Idle holds x at 2 and Moving at 5, so a value strictly between them can come only from a
        // blend. The margin keeps rounding around the two ends from counting as one.
        blended = blended || (reading.boneX > 2.0f + 1e-3f && reading.boneX < 5.0f - 1e-3f);
    }
    // The transition lasts a tenth of a one-second loop, so it is long over after the remaining
    // frames and the pose must be Moving's alone.
    const TransitionReading& last = s_TransitionReadings.back();
    EXPECT_EQ(last.stateHash, movingHash) << "the current state after the transition";
    EXPECT_NEAR(last.boneX, 5.0f, 1e-4f) << "the second state's clip poses the bone";
    EXPECT_TRUE(blended) << "the transition crossfades the two clips";
}

// Follows the four commands of PlayProbe, sorting the readings by frame number: below 5, 5 to 14,
// 15 to 29, and from 30 on.
TEST(AnimatorPlayerTest, PlayAndCrossFadeFromAScriptChangeTheStateAtTheNextStep)
{
    orrery::RegisterAssembly(kAssembly);
    s_PlayReadings.clear();
    ASSERT_NO_FATAL_FAILURE(PlayTwoStateRig("PlayProbe", 35));

    const int32_t idleHash = int32_t(AnimationNameHash("Idle"));
    const int32_t movingHash = int32_t(AnimationNameHash("Moving"));
    ASSERT_GE(s_PlayReadings.size(), 30u);
    bool faded = false;
    // Filled by the reading of frame 24 and used by that of frame 25; the readings are in frame
    // order, so it is set in time.
    float timeBeforeReplay = -1.0f;
    for (const PlayReading& reading : s_PlayReadings)
    {
        const char* phase = reading.frame < 5 ? "before Play" : reading.frame < 15 ? "after Play" : "after CrossFade";
        // Tested first, as these frames would otherwise fall into the last branch and count as
        // part of the first cross-fade.
        if (reading.frame >= 30)
        {
            // Half-way into a transition of ten seconds: the two clips weigh about the same.
            EXPECT_EQ(reading.stateHash, idleHash) << "frame " << reading.frame;
            // At half weight the blend is 0.5 * 2 + 0.5 * 5 = 3.5, the least the bone may show.
            // The few frames left move a ten-second transition on only slightly, and the upper
            // bound of 3.7 allows for about 0.67 seconds of it.
            EXPECT_GT(reading.boneX, 3.5f - 1e-3f) << "frame " << reading.frame;
            EXPECT_LT(reading.boneX, 3.7f) << "frame " << reading.frame;
        }
        else if (reading.frame < 5)
        {
            EXPECT_EQ(reading.stateHash, idleHash) << phase << ", frame " << reading.frame;
            EXPECT_NEAR(reading.boneX, 2.0f, 1e-4f) << phase << ", frame " << reading.frame;
        }
        else if (reading.frame < 15)
        {
            // Play has no transition time: the change is whole in the frame it is asked.
            EXPECT_EQ(reading.stateHash, movingHash) << phase << ", frame " << reading.frame;
            EXPECT_NEAR(reading.boneX, 5.0f, 1e-4f) << phase << ", frame " << reading.frame;
        }
        else
        {
            // Only some frame of this stretch has to show a blend: the fade takes a part of it and
            // the rest shows Idle alone.
            faded = faded || (reading.boneX > 2.0f + 1e-3f && reading.boneX < 5.0f - 1e-3f);
        }
        if (reading.frame == 24)
            timeBeforeReplay = reading.normalizedTime;
        // Had the Play of frame 25 restarted Idle, its time would have dropped back; a time above
        // that of frame 24 shows that the state simply ran on.
        if (reading.frame == 25)
        {
            EXPECT_EQ(reading.stateHash, idleHash) << "the replay from negative infinity";
            EXPECT_GT(reading.normalizedTime, timeBeforeReplay) << "a playing state keeps its time";
        }
    }
    EXPECT_TRUE(faded) << "CrossFade blends the two clips";
    // Frame 29 is the last before the long cross-fade, when the first fade must have ended. It is
    // looked up by its number, because the list may not start at the expected index.
    const auto settled = std::find_if(s_PlayReadings.begin(), s_PlayReadings.end(),
                                      [](const PlayReading& reading) { return reading.frame == 29; });
    ASSERT_NE(settled, s_PlayReadings.end());
    EXPECT_EQ(settled->stateHash, idleHash);
    EXPECT_NEAR(settled->boneX, 2.0f, 1e-4f);
}

// Uses the plain transition of the two-state rig and counts the messages of each kind for each
// state. One of the two probe objects is disabled and must not add to any count.
TEST(AnimatorPlayerTest, StateMachineBehavioursHearTheirStatesEnteredUpdatedAndLeftWhileDisabledOnesHearNothing)
{
    orrery::RegisterAssembly(kAssembly);
    s_TransitionReadings.clear();
    s_BehaviourCalls.clear();
    // The ranges are stored in key order.
    ASSERT_LT(AnimationNameHash("Base.Moving"), AnimationNameHash("Base.Idle"));
    // The callback adds both behaviour objects to the scene and answers the controller fields that
    // tie them to the states.
    ASSERT_NO_FATAL_FAILURE(PlayTwoStateRig("TransitionProbe", 40, [](SceneDocument& scene) {
        const int64_t heard =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AnimatorTests.dll:MessageProbe"}})");
        // The same script as the enabled one. If it were called, its records would look the same
        // and show up as doubled counts.
        const int64_t deaf = scene.AddObject(
            R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AnimatorTests.dll:MessageProbe", "m_Enabled": 0}})");
        // The ranges cut pieces out of the index list [0, 1, 0], whose entries point into
        // m_StateMachineBehaviours. Idle starts at 0 and takes 2, giving objects 0 and 1, the
        // enabled and the disabled one. Moving starts at 2 and takes 1, giving object 0. The keys
        // use the full path hashes, unlike the recorded short names.
        const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
        // Both states carry the enabled probe; Idle also the disabled one.
        return R"(, "m_StateMachineBehaviours": [)" + SceneDocument::Reference(heard) + ", " +
               SceneDocument::Reference(deaf) + R"(],
            "m_StateMachineBehaviourVectorDescription": {
                "m_StateMachineBehaviourRanges": [
                    {"first": {"m_StateID": )" + id("Base.Moving") + R"(, "m_LayerIndex": 0}, "second": {"m_StartIndex": 2, "m_Count": 1}},
                    {"first": {"m_StateID": )" + id("Base.Idle") + R"(, "m_LayerIndex": 0}, "second": {"m_StartIndex": 0, "m_Count": 2}}],
                "m_StateMachineBehaviourIndices": [0, 1, 0]})";
    }));

    const int32_t idleHash = int32_t(AnimationNameHash("Idle"));
    const int32_t movingHash = int32_t(AnimationNameHash("Moving"));
    // Matches the method's name as text and the state by its short name's hash, as Record stored
    // them.
    const auto count = [](const char* method, int32_t state) {
        int n = 0;
        for (const BehaviourCall& call : s_BehaviourCalls)
            n += call.method == method && call.stateHash == state ? 1 : 0;
        return n;
    };
    struct Expected
    {
        const char* method;
        int32_t state;
        int calls;
    };
    // One enabled instance per state: the disabled one would double each count.
    // The player's first step has no time: the default state's entry is not told.
    const Expected once[] = {{"OnStateEnter", idleHash, 0},
                             {"OnStateEnter", movingHash, 1},
                             {"OnStateExit", idleHash, 1},
                             {"OnStateExit", movingHash, 0}};
    // The zeros matter as much as the ones: Moving is never left, so an exit message for it would
    // mean a wrong state or a message sent too often.
    for (const Expected& want : once)
        EXPECT_EQ(count(want.method, want.state), want.calls) << want.method << " of " << want.state;
    // Given as lower bounds, since the exact number of updates depends on how many frames the
    // transition takes.
    EXPECT_GE(count("OnStateUpdate", idleHash), 2) << "Idle is updated in the frames before the trigger";
    EXPECT_GE(count("OnStateUpdate", movingHash), 20) << "Moving is updated every frame after the transition";
    // Without any call the loop below would check nothing and pass.
    ASSERT_FALSE(s_BehaviourCalls.empty());
    for (const BehaviourCall& call : s_BehaviourCalls)
    {
        EXPECT_EQ(call.layer, 0);
        EXPECT_TRUE(call.animatorGiven);
    }
}

// Two layers on two state machines: the trigger takes the base layer's Idle through the entry of the sub-state
// machine "Base.Sub" to Moving; the second layer, of no weight, plays Hold and has Raise. The sub-state machine
// carries the Meddler.
std::string TwoMachineControllerJson(const char* name, int64_t idle, int64_t moving, int64_t meddler)
{
    const auto id = [](const char* text) { return std::to_string(AnimationNameHash(text)); };
    const auto leaf = [](int clip) {
        return R"({"data": {"m_NodeArray": [{"data": {"m_ClipID": )" + std::to_string(clip) + R"(, "m_Duration": 1}}]}})";
    };
    // transitions is put inside the state's data right after its tree, so it is either empty or
    // begins with a comma, as toSub does.
    const auto state = [&](const char* shortName, const char* path, int clip, const std::string& transitions) {
        return R"({"data": {"m_NameID": )" + id(shortName) + R"(, "m_FullPathID": )" + id(path) +
               R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0], "m_BlendTreeConstantArray": [)" + leaf(clip) +
               "]" + transitions + "}}";
    };
    // The machine is an index into m_StateMachineArray. The weight is the layer's default: 1 for
    // Base and 0 for Upper, so the second layer runs its states without showing in the bone.
    const auto layer = [&](int machine, const char* binding, int weight) {
        return R"({"data": {"m_StateMachineIndex": )" + std::to_string(machine) +
               R"(, "m_StateMachineMotionSetIndex": 0, "m_Binding": )" + id(binding) +
               R"(, "m_DefaultWeight": )" + std::to_string(weight) + R"(, "m_SkeletonMask": {"data": {"m_Data": []}}}})";
    };
    // The destination is no index of a state but the selector encoding, which here leads to the
    // only selector, the entry of Base.Sub. Going through it is what sends the state machine
    // message to the Meddler.
    const std::string toSub = R"(, "m_TransitionConstantArray": [{"data": {"m_DestinationState": )" +
                              std::to_string(kinetra::kSelectorStateEncoding) + R"(, "m_TransitionDuration": 0.1,
        "m_ConditionConstantArray": [{"data": {"m_ConditionMode": 1, "m_EventID": )" + id("Go") + "}}]}}]";
    // The entry selector's single transition has no condition and leads to state 1, so the trigger
    // ends in Moving as in the two-state controller. The behaviour range is keyed by the sub-state
    // machine's path on layer 0 and not by a state, so the Meddler hears of that machine only.
    return R"({"class": "AnimatorController", "fields": {"m_Name": ")" + std::string(name) +
           R"(", "m_ControllerSize": 16384,
        "m_Controller": {
            "m_LayerArray": [)" + layer(0, "Base", 1) + ", " + layer(1, "Upper", 0) + R"(],
            "m_StateMachineArray": [
                {"data": {"m_StateConstantArray": [)" + state("Idle", "Base.Idle", 0, toSub) + ", " +
           state("Moving", "Base.Moving", 1, "") + R"(],
                    "m_SelectorStateConstantArray": [{"data": {"m_FullPathID": )" + id("Base.Sub") + R"(, "m_IsEntry": true,
                        "m_TransitionConstantArray": [{"data": {"m_Destination": 1}}]}}],
                    "m_DefaultState": 0, "m_MotionSetCount": 1}},
                {"data": {"m_StateConstantArray": [)" + state("Hold", "Upper.Hold", 0, "") + ", " +
           state("Raise", "Upper.Raise", 1, "") + R"(], "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + id("Go") + R"(, "m_Type": 9, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_BoolValues": [false]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(idle) + ", " + SceneDocument::Reference(moving) + R"(],
        "m_StateMachineBehaviours": [)" + SceneDocument::Reference(meddler) + R"(],
        "m_StateMachineBehaviourVectorDescription": {
            "m_StateMachineBehaviourRanges": [
                {"first": {"m_StateID": )" + id("Base.Sub") + R"(, "m_LayerIndex": 0}, "second": {"m_StartIndex": 0, "m_Count": 1}}],
            "m_StateMachineBehaviourIndices": [0]}}})";
}

// A behaviour called from inside the controller's step may rebind the animator, give it another controller, play
// a state on another layer, disable it or destroy its game object: the step and the frames after it go on safely
// and the change takes effect. An update of the animator it asks for is refused, and the frames go on as without
// it. The call comes on the main thread although the controller allows worker threads.
TEST(AnimatorPlayerTest, AStateMachineBehaviourMayChangeItsAnimatorFromInsideTheStep)
{
    orrery::RegisterAssembly(kAssembly);
    struct Case
    {
        MeddlerAction action;
        const char* name;
    };
    // The case that does nothing has to stay first: its readings are the measure for the Update
    // case, which must give the same poses.
    const Case cases[] = {{kMeddleNothing, "nothing"},          {kMeddleRebind, "rebind"},
                          {kMeddleNewController, "new controller"}, {kMeddlePlayOtherLayer, "Play on layer 1"},
                          {kMeddleDisable, "disable"},          {kMeddleDestroyObject, "destroy"},
                          {kMeddleUpdate, "Update"}};
    // The bone's readings of the case that changes nothing.
    std::vector<float> untouched;
    // Each case plays in a scene and a game of its own, so a destroyed or disabled rig has no
    // effect on the next case.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The action and the cleared counters must be in place before the game runs, as the
        // Meddler reads and raises them during the step.
        s_MeddlerAction = test.action;
        s_MeddlerCalls = 0;
        s_MeddlerCallsOffMainThread = 0;
        s_TransitionReadings.clear();
        SceneDocument scene;
        const int64_t idle = scene.AddObject(ConstantPositionClip("Idle", 2.0f, 0.0f));
        const int64_t moving = scene.AddObject(ConstantPositionClip("Moving", 5.0f, 0.0f));
        const int64_t meddler =
            scene.AddObject(R"({"class": "ScriptBehaviour", "fields": {"m_Script": "AnimatorTests.dll:Meddler"}})");
        const int64_t controller = scene.AddObject(TwoMachineControllerJson("Mover", idle, moving, meddler));
        // Nothing refers to this controller; it is in the scene for the Meddler to find by its
        // name. It has the same states and clips, so only the name tells it from the first.
        scene.AddObject(TwoMachineControllerJson("Other", idle, moving, meddler));
        AddRig(scene, "Rig", R"("m_Controller": )" + SceneDocument::Reference(controller),
               SceneDocument::Script("AnimatorTests.dll:TransitionProbe"));
        GameTestScene game{{"AnimatorTests.dll"}};
        ASSERT_TRUE(game.Build(scene.Text()));
        ASSERT_TRUE(game.Start());
        // Set up after the start and limited to messages with this text, so its count covers just
        // the frames run below.
        LogCapture recursion("evaluated recursively");
        // The trigger is fired in frame 5, which leaves seven more frames for the change to take
        // effect and for a short transition to end.
        game.RunFrames(12);

        // An update asked from inside the step is refused with the graph's error, and nothing of it runs.
        EXPECT_EQ(recursion.GetEntries().size(), test.action == kMeddleUpdate ? 1u : 0u);
        // One call also in the cases where a new playable starts over: the probe fires the trigger
        // only in its fifth frame, so the sub-state machine is not entered again.
        EXPECT_EQ(s_MeddlerCalls, 1) << "the sub-state machine is entered once, in the trigger's step";
        EXPECT_EQ(s_MeddlerCallsOffMainThread, 0) << "a controller with behaviours steps on the main thread";
        ::GameObject* rig = animator_test_objects::FindNamed<::GameObject>("Rig");
        // The rig is looked up afresh, since in the destroying case it is gone by now and a kept
        // pointer would lead nowhere.
        auto* animator =
            rig != nullptr ? static_cast<::Animator*>(rig->QueryComponentByType(::Animator::s_ClassTypeRecord)) : nullptr;
        const int32_t movingHash = int32_t(AnimationNameHash("Moving"));
        const int32_t idleHash = int32_t(AnimationNameHash("Idle"));
        switch (test.action)
        {
        case kMeddleNothing:
        case kMeddleUpdate:
        case kMeddleDisable:
            ASSERT_NE(animator, nullptr);
            // Disabled in the step that began the transition, the animator stays where that step left it.
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).nameHash,
                      test.action == kMeddleDisable ? idleHash : movingHash);
            EXPECT_EQ(animator->GetEnabled(), test.action != kMeddleDisable);
            // A disabled animator stops in mid-transition and its poses have no counterpart, so
            // only the two cases that run to the end are compared.
            if (test.action != kMeddleDisable)
            {
                std::vector<float> readings;
                for (const TransitionReading& reading : s_TransitionReadings)
                    readings.push_back(reading.boneX);
                // The first case stores its readings and the later one is compared with them
                // exactly, frame by frame: both run the same steps, so even a small difference
                // would mean that part of the refused update took effect.
                if (test.action == kMeddleNothing)
                    untouched = readings;
                else
                    EXPECT_EQ(readings, untouched) << "the refused update changed the pose";
            }
            break;
        case kMeddleRebind:
        case kMeddleNewController:
            ASSERT_NE(animator, nullptr);
            // A new controller playable starts again at the default state.
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).nameHash, idleHash);
            // Rebinding keeps the controller and only starts it anew, while the other action swaps
            // it; the state and the pose are the same in both, so the name is what tells them
            // apart.
            EXPECT_STREQ(animator->GetRuntimeAnimatorController()->GetName(),
                         test.action == kMeddleRebind ? "Mover" : "Other");
            ASSERT_FALSE(s_TransitionReadings.empty());
            EXPECT_NEAR(s_TransitionReadings.back().boneX, 2.0f, 1e-4f);
            break;
        case kMeddlePlayOtherLayer:
            ASSERT_NE(animator, nullptr);
            // The base layer must finish its transition undisturbed while the other layer goes to
            // the state that was asked for.
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).nameHash, movingHash);
            EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).nameHash, int32_t(AnimationNameHash("Raise")));
            break;
        case kMeddleDestroyObject:
            EXPECT_EQ(rig, nullptr) << "the rig is destroyed at the frame's end";
            break;
        }
        // Stopped only after the checks, which look at objects of the running game.
        game.Stop();
    }
}

// The first transform found whose game object has the name and, when given, whose parent's has parentName.
::Transform* TransformNamed(const char* name, const char* parentName = nullptr)
{
    // Goes through every transform there is, so it is meant for small test scenes. When several
    // match, the order of the search decides, which is why bones are looked up together with their
    // parent's name.
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfClass(::Transform::s_ClassTypeRecord, transforms, false);
    for (Object* object : transforms)
    {
        auto* transform = static_cast<::Transform*>(object);
        const ::Transform* parent = transform->GetParent();
        // The names are turned into strings to compare their text and not their addresses. A
        // transform at the root has no parent and never matches when a parent's name is given.
        if (std::string(transform->GetGameObjectPtr()->GetName()) == name &&
            (parentName == nullptr ||
             (parent != nullptr && std::string(parent->GetGameObjectPtr()->GetName()) == parentName)))
            return transform;
    }
    // The callers check for null before they use the result.
    return nullptr;
}

// Poses are written inside the pass's jobs, one hierarchy a job: rigs alone in their hierarchy, a rig nested in
// another's hierarchy and a bone moved out into another hierarchy are all posed, and the change systems hear of
// the bones the jobs moved. The slots a job found are not trusted once slots change hands: a transform that takes
// a bone's old slot is left alone, and the bone is posed where it went and where it comes back.
TEST(AnimatorPlayerTest, PosesWrittenInThePassJobsReachEveryBoneAndTheChangeSystems)
{
    // Runs without any probe script: the test itself moves transforms between frames and looks at
    // the bones after the next pass. Resetting a bone to 0 before each pass is what makes a later
    // 2 prove a new write.
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f, 0.0f));
    const int64_t controller = scene.AddObject(ControllerJson(clip));
    const std::string fields = R"("m_Controller": )" + SceneDocument::Reference(controller);
    const std::string animator = R"({"class": "Animator", "fields": {)" + fields + "}}";
    for (const char* name : {"RigA", "RigB"})
    {
        const SceneDocument::Placed rig = scene.AddGameObject(name, {animator});
        scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    }
    // Outer and Inner animate their own bones in one hierarchy.
    const SceneDocument::Placed outer = scene.AddGameObject("Outer", {animator});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(outer.transform) + "}");
    const SceneDocument::Placed inner =
        scene.AddGameObject("Inner", {animator}, R"({"m_Father": )" + SceneDocument::Reference(outer.transform) + "}");
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(inner.transform) + "}");
    // Two plain roots in hierarchies of their own: Holder takes in bones that leave their rigs,
    // Stranger later takes a place below RigA.
    scene.AddGameObject("Holder", {});
    scene.AddGameObject("Stranger", {});
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Registered for this test only, also when an assertion ends it early.
    struct Watcher
    {
        // Declared after the game and so destroyed before it, which takes the system off the
        // dispatch first.
        TransformChangeDispatch& dispatch;
        int id;
        ~Watcher() { dispatch.UnregisterSystem(id); }
    } watcher{dispatch, dispatch.RegisterSystem("AnimatorPoseWatcher", kTransformInterestPosition)};
    const int system = watcher.id;
    // A negative id means that the registration failed, and the calls below need a valid one.
    ASSERT_GE(system, 0);
    ASSERT_TRUE(game.Start());
    game.RunFrames(2);
    // RigB's bone leaves for another hierarchy; its animator still holds it.
    ::Transform* leaving = TransformNamed("Bone", "RigB");
    ::Transform* holder = TransformNamed("Holder");
    ASSERT_NE(leaving, nullptr);
    ASSERT_NE(holder, nullptr);
    // The bone keeps its name and its local pose under the new parent, so only the hierarchy it is
    // stored in changes. RigB's animator must still reach it there.
    ASSERT_TRUE(leaving->SetParent(holder, ::Transform::kKeepLocalPose));
    leaving->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));

    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    ::Transform* moved = TransformNamed("Bone", "RigA");
    ASSERT_NE(moved, nullptr);
    // A transform's access is its hierarchy and its index in it. It holds only as long as the
    // transform stays in place, so it is asked for again after the frame.
    const TransformAccess access = moved->GetTransformAccess();
    // Interest is given for a single transform and system, so the watcher hears of RigA's bone and
    // not of every transform that moves.
    dispatch.SetSystemInterested(*access.hierarchy, access.index, system, true);
    moved->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    // Takes out the change just made by hand. Without this, the bone would be on the list whether
    // or not the pose job reported it.
    dispatch.GetAndClearChangedTransforms(system, changed);
    game.RunFrames(1);
    // The list still holds the entries of the first call, so it is emptied before it is used for
    // the ones that count.
    changed.clear();
    dispatch.GetAndClearChangedTransforms(system, changed);
    const bool heard = std::find(changed.begin(), changed.end(), moved->GetTransformAccess()) != changed.end();
    EXPECT_TRUE(heard) << "the bone a pose job moved was not told to the change systems";
    // Holder stands for the bone that left RigB; Outer and Inner show that two animators in one
    // hierarchy both write their own bone.
    for (const char* rig : {"RigA", "Holder", "Outer", "Inner"})
    {
        const ::Transform* bone = TransformNamed("Bone", rig);
        ASSERT_NE(bone, nullptr) << rig;
        EXPECT_NEAR(bone->GetLocalPosition().x, 2.0f, 1e-4f) << rig;
    }

    // RigA's bone leaves and a stranger joins RigA between two frames; then the bone comes back.
    ::Transform* rigA = TransformNamed("RigA");
    ::Transform* stranger = TransformNamed("Stranger");
    ASSERT_NE(rigA, nullptr);
    ASSERT_NE(stranger, nullptr);
    // The bone leaves before the stranger comes in, with no frame between, so the place it had in
    // RigA's hierarchy can go to the stranger while the animator still knows the old one.
    ASSERT_TRUE(moved->SetParent(holder, ::Transform::kKeepLocalPose));
    ASSERT_TRUE(stranger->SetParent(rigA, ::Transform::kKeepLocalPose));
    // Both start the pass at 0: the bone must then read 2 and the stranger must still read 0,
    // which also shows that neither was taken for the other.
    for (::Transform* t : {moved, stranger})
        t->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    game.RunFrames(1);
    EXPECT_NEAR(moved->GetLocalPosition().x, 2.0f, 1e-4f) << "the bone away from its rig";
    EXPECT_EQ(stranger->GetLocalPosition().x, 0.0f) << "the stranger in the bone's old hierarchy";
    // The stranger stays below RigA, so the returning bone need not get its former place, and the
    // animator has to find it wherever it now is.
    ASSERT_TRUE(moved->SetParent(rigA, ::Transform::kKeepLocalPose));
    moved->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    game.RunFrames(1);
    EXPECT_NEAR(moved->GetLocalPosition().x, 2.0f, 1e-4f) << "the bone back in its rig";
    EXPECT_EQ(stranger->GetLocalPosition().x, 0.0f);
    game.Stop();
}

// One state whose 1D tree by Speed blends a clip holding the bone at x 2 (threshold 0) with one at x 5 (threshold 1):
// the tree has more leaves than the state machine has states.
std::string OneStateBlendTreeJson(int64_t low, int64_t high)
{
    const auto id = [](const char* name) { return std::to_string(AnimationNameHash(name)); };
    // Node 0 is the blend and its child indices 1 and 2 are the two clip nodes after it in the
    // same array. With thresholds 0 and 1, Speed itself is the second clip's weight and 1 minus
    // Speed the first's. The layer leaves out its machine indices, so they keep their default
    // values.
    return R"({"class": "AnimatorController", "fields": {"m_Name": "Blender", "m_ControllerSize": 8192,
        "m_Controller": {
            "m_LayerArray": [{"data": {"m_DefaultWeight": 1, "m_SkeletonMask": {"data": {"m_Data": []}}}}],
            "m_StateMachineArray": [{"data": {"m_StateConstantArray": [
                {"data": {"m_NameID": )" + id("Blend") + R"(, "m_Loop": true, "m_BlendTreeConstantIndexArray": [0],
                          "m_BlendTreeConstantArray": [{"data": {"m_NodeArray": [
                              {"data": {"m_BlendType": 0, "m_BlendEventID": )" + id("Speed") + R"(, "m_ChildIndices": [1, 2],
                                        "m_Blend1dData": {"data": {"m_ChildThresholdArray": [0, 1]}}}},
                              {"data": {"m_ClipID": 0, "m_Duration": 1}}, {"data": {"m_ClipID": 1, "m_Duration": 1}}]}}]}}],
                "m_DefaultState": 0, "m_MotionSetCount": 1}}],
            "m_Values": {"data": {"m_ValueArray": [{"m_ID": )" + id("Speed") + R"(, "m_Type": 1, "m_Index": 0}]}},
            "m_DefaultValues": {"data": {"m_FloatValues": [0]}}},
        "m_AnimationClips": [)" + SceneDocument::Reference(low) + ", " + SceneDocument::Reference(high) + "]}}";
}

// Plays one rig and goes through several speeds without restarting it, so the weights must also
// follow a parameter that changes in play.
TEST(AnimatorPlayerTest, EveryLeafOfABlendTreePlaysWhenTheTreeHasMoreLeavesThanTheMachineHasStates)
{
    orrery::RegisterAssembly(kAssembly);
    SceneDocument scene;
    const int64_t low = scene.AddObject(ConstantPositionClip("Low", 2.0f, 0.0f));
    const int64_t high = scene.AddObject(ConstantPositionClip("High", 5.0f, 0.0f));
    const int64_t controller = scene.AddObject(OneStateBlendTreeJson(low, high));
    const SceneDocument::Placed rig = scene.AddGameObject(
        "Rig", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    ::Transform* root = TransformNamed("Rig");
    ::Transform* bone = TransformNamed("Bone", "Rig");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(bone, nullptr);
    auto* animator = static_cast<::Animator*>(root->GetGameObjectPtr()->QueryComponentByType(::Animator::s_ClassTypeRecord));
    ASSERT_NE(animator, nullptr);
    // A value for Speed and the x the bone should then have.
    struct Case
    {
        float speed;
        float x;
    };
    // Before, the second leaf had no input to play through: the first clip's weight was completed by the default (0).
    for (const Case& c : {Case{0.0f, 2.0f}, Case{0.25f, 0.75f * 2.0f + 0.25f * 5.0f}, Case{0.6f, 0.4f * 2.0f + 0.6f * 5.0f},
                          Case{1.0f, 5.0f}})
    {
        // A status of 1 says that the parameter was found and set, as for a float on a float in
        // the controller test.
        EXPECT_EQ(animator->SetFloat(::Animator::StringToHash("Speed"), c.speed), 1);
        // The parameter is set between frames, so the pose follows with the frames run here.
        game.RunFrames(2);
        // For 0.25 the blend is 0.75 * 2 + 0.25 * 5 = 2.75, for 0.6 it is 0.4 * 2 + 0.6 * 5 = 3.8;
        // at 0 and 1 a single clip has the full weight.
        EXPECT_NEAR(bone->GetLocalPosition().x, c.x, 1e-4f) << "speed " << c.speed;
    }
    game.Stop();
}

::Animator* AnimatorOn(const char* name)
{
    ::Transform* root = TransformNamed(name);
    // Gives null when no transform has the name. The name should be unique in the scene, since the
    // first match is taken.
    return root != nullptr ? static_cast<::Animator*>(root->GetGameObjectPtr()->QueryComponentByType(
                                 ::Animator::s_ClassTypeRecord))
                           : nullptr;
}

// A rig whose animator plays a controller of one clip that raises it, with a bone under it.
std::string RigPlayingOneClip()
{
    // Gives back the document's text only: the tests that use it need no ids, because they find
    // the rig by name once the game runs.
    SceneDocument scene;
    const int64_t clip = scene.AddObject(ConstantPositionClip("Raised", 2.0f, 0.0f));
    const int64_t controller = scene.AddObject(ControllerJson(clip));
    const SceneDocument::Placed rig = scene.AddGameObject(
        "Rig", {R"({"class": "Animator", "fields": {"m_Controller": )" + SceneDocument::Reference(controller) + "}}"});
    scene.AddGameObject("Bone", {}, R"({"m_Father": )" + SceneDocument::Reference(rig.transform) + "}");
    return scene.Text();
}

// The animator pointer is kept throughout, as only the controller is destroyed and the rig lives
// on.
TEST(AnimatorPlayerTest, DestroyingThePlayingControllerReleasesItsPlayableAndTheNextFramesRunWithoutIt)
{
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(RigPlayingOneClip()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    ::Animator* animator = AnimatorOn("Rig");
    ASSERT_NE(animator, nullptr);
    // Makes sure that there was a playable and a controller to lose; otherwise the null checks
    // after the destruction would prove nothing.
    ASSERT_NE(animator->GetControllerPlayable(), nullptr);
    ASSERT_NE(animator->GetRuntimeAnimatorController(), nullptr);

    DestroyObjectImmediate(animator->GetRuntimeAnimatorController(), false);
    // Checked before any frame has run: the playable must go together with the controller and not
    // wait for the next step, which would evaluate data that no longer exists.
    EXPECT_EQ(animator->GetControllerPlayable(), nullptr);
    game.RunFrames(3);
    // After more frames the animator still answers null for both, so the reference has not turned
    // into a stale pointer and nothing was rebuilt.
    EXPECT_EQ(animator->GetRuntimeAnimatorController(), nullptr);
    EXPECT_EQ(animator->GetControllerPlayable(), nullptr);
    game.Stop();
}

// Uses the state's normalized time as the sign of a restart, since the pose is the same at every
// time of a clip that holds the bone still.
TEST(AnimatorPlayerTest, AnObjectSwitchedOffAndOnAgainStartsItsAnimatorFromTheDefaultState)
{
    orrery::RegisterAssembly(kAssembly);
    GameTestScene game{{"AnimatorTests.dll"}};
    ASSERT_TRUE(game.Build(RigPlayingOneClip()));
    ASSERT_TRUE(game.Start());
    ::Animator* animator = AnimatorOn("Rig");
    ASSERT_NE(animator, nullptr);
    game.RunFrames(1);
    // The time after a single frame serves as the measure for the checks below, which keeps them
    // free of the frame's length.
    const float firstFrame = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    game.RunFrames(30);
    const float played = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // Shows that the time had moved on far enough for a resumed state to be told from a restarted
    // one.
    ASSERT_GT(played, 10.0f * firstFrame);

    animator->GetGameObjectPtr()->SetActive(false);
    // Switching the object off releases the controller playable at once, and the state and its
    // time go with it; the next activation has to build a new one.
    EXPECT_EQ(animator->GetControllerPlayable(), nullptr);
    game.RunFrames(2);
    animator->GetGameObjectPtr()->SetActive(true);
    game.RunFrames(1);
    // One frame after the restart the time should be near that of the first frame. A state that
    // had resumed would stand above `played`, more than ten times as far, so a bound of twice the
    // first frame separates the two.
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f * firstFrame) << "resumed at " << played;
    game.Stop();
}
}
}
