/*
 * Runs a particle system around its per-step simulation: loading and repairing settings, starting,
 * pausing and ending runs, jumping to a given time, caching matrices and computing bounds. The
 * flags in m_State tie this together: needRestart decides whether Play begins a new run or
 * resumes, stopEmitting lets living particles finish, and proceduralAllowed with proceduralDirty
 * tells whether the particles still follow from the settings alone. Systems that pass that test
 * are taken out of the updates while unseen, and the missed time is made up when they are seen
 * again. Entry points that touch particles call SyncJobs first, because updates run in jobs. The
 * static functions at the end apply a call to a whole hierarchy and leave sub-emitters to the
 * system that names them.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Simd/Float4.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ActiveParticleSystems.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSubEmitters.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleUpdateContext.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
using ParticleSystemList = dynamic_array<ParticleSystem*>;

// Transfer's converting read branches on versions 1, 3 and 4, so a field that changes its type or
// meaning needs a higher number here and a branch of its own there.
constexpr int16_t kParticleSystemVersion = 5;
// The length is a divisor in PrewarmWindow and in the loop wrapping, so it must stay above zero.
constexpr float kMinimumLength = 0.0001f;
constexpr float kMaximumLength = 100000.0f;
constexpr float kMaximumSimulationSpeed = 100.0f;
// Limits only what ReserveForPlay sets aside up front, not how many particles may live.
constexpr size_t kMaxReservedParticles = 50000;
// The most live particles one system holds; stored settings asking for more are cut down to it.
constexpr int32_t kMostParticles = 100000;

RegisteredEngineMessage kOnParticleSystemStopped("OnParticleSystemStopped", kMessageForScripts, nullptr);

// The clock behind stopTime and cullTime. Without a time manager every reading is 0, so elapsed
// times come out as 0 too.
double Now()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// The system and, with children, the systems below it, depth first in child order.
void CollectSystems(ParticleSystem& root, bool withChildren, ParticleSystemList& out)
{
    // The root always comes first, even when it has no game object; ForEachWithSubEmitters relies
    // on a parent being listed before the systems below it.
    out.push_back(&root);
    if (!withChildren || root.GetGameObjectPtr() == nullptr)
        return;
    // An explicit stack replaces recursion. Children are pushed last to first so that the first
    // one is popped first: a root with children A and B, where A has a child C, gives A, C, B.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    if (auto* transform = static_cast<Transform*>(root.GetGameObjectPtr()->QueryTransform()))
        for (size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject* gameObject = transform->GetGameObjectPtr();
        // An object without a particle system adds nothing to the list, but its children are still
        // visited below.
        if (gameObject != nullptr)
            if (auto* system = static_cast<ParticleSystem*>(gameObject->QueryComponentByType(ParticleSystem::s_ClassTypeRecord)))
                out.push_back(system);
        for (size_t i = transform->GetChildCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
}
}

constinit ClassTypeRecord ParticleSystem::s_ClassTypeRecord{.base = &Component::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<ParticleSystem>,
                                                            .className = "ParticleSystem",
                                                            .persistentTypeID = 198,
                                                            .size = sizeof(ParticleSystem)};

// Brings the numeric settings into range after a read, a consistency check or a speed change. A
// speed of 0 is allowed, so code that divides by the speed needs its own guard, as PrewarmWindow
// has.
void ParticleSystemMainSettings::Clamp()
{
    // A NaN takes the lower end.
    lengthInSec = lengthInSec >= kMinimumLength ? std::min(lengthInSec, kMaximumLength) : kMinimumLength;
    simulationSpeed = simulationSpeed >= 0.0f ? std::min(simulationSpeed, kMaximumSimulationSpeed) : 0.0f;
    // These three select cases elsewhere, so a stored 7 becomes the highest known value instead of
    // reaching a switch as it is.
    stopAction = std::clamp(stopAction, 0, 3);
    moveWithTransform = std::clamp(moveWithTransform, 0, 2);
    scalingMode = std::clamp(scalingMode, 0, 2);
}

// The reference to the custom transform survives a reset; the other settings, the seed among them,
// return to their defaults.
void ParticleSystemMainSettings::Reset()
{
    const PPtr<Transform> custom = moveWithCustomTransform;
    *this = ParticleSystemMainSettings();
    moveWithCustomTransform = custom;
}

// Clamps first, then settles settings that exclude each other: prewarm means nothing without
// looping, and a prewarmed loop is already running at time 0, so it can have no start delay.
void ParticleSystemMainSettings::CheckConsistency()
{
    Clamp();
    if (!looping)
        prewarm = false;
    else if (prewarm)
        startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}

// One body serves both reading and writing, so the two meet the fields in the same order. Branches
// on the version are compiled only for the converting read.
template<typename TransferFunction>
void ParticleSystemMainSettings::Transfer(TransferFunction& transfer)
{
    // Data of older versions keeps some fields in other types; only the converting read meets it.
    constexpr bool kConverting = std::is_same_v<TransferFunction, ConvertingReadTransfer>;
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    transfer.Transfer(stopAction, "stopAction");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(useUnscaledTime, "useUnscaledTime");
    transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    transfer.Transfer(useRigidbodyForVelocity, "useRigidbodyForVelocity");
    transfer.Align();
    bool plainStartDelay = false;
    if constexpr (kConverting)
        plainStartDelay = transfer.IsVersionAtMost(1);
    // Data up to version 1 holds the delay as a single float. It is read under the same name and
    // becomes a constant curve, so a stored 2.5 gives a constant delay of 2.5 seconds.
    if (plainStartDelay)
    {
        float delay = 0.0f;
        transfer.Transfer(delay, "startDelay");
        startDelay.Reset(kMinMaxCurveConstant, delay);
    }
    else
    {
        transfer.Transfer(startDelay, "startDelay");
        // A negative delay is raised to 0 on reading; there is no upper limit.
        if constexpr (TransferFunction::IsReading())
            startDelay.ClampConstants(0.0f, std::numeric_limits<float>::infinity());
    }
    transfer.Align();
    bool spaceIsBool = false;
    if constexpr (kConverting)
        spaceIsBool = transfer.IsVersionAtMost(4);
    if (spaceIsBool)
    {
        // A stored true kept the particles with the transform (local).
        bool local = false;
        // When the field is absent, moveWithTransform keeps the value it had before the read.
        if constexpr (kConverting)
            if (transfer.TransferIfPresent(local, "moveWithTransform"))
                moveWithTransform = local ? kSimulationSpaceLocal : kSimulationSpaceWorld;
    }
    else
    {
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");
    bool noScalingMode = false;
    if constexpr (kConverting)
        noScalingMode = transfer.IsVersionAtMost(1);
    // For data this old no stored mode is read; it gets shape scaling, whatever the default of a
    // new system is.
    if (noScalingMode)
        scalingMode = kScalingModeShape;
    else
        transfer.Transfer(scalingMode, "scalingMode");
    // The seed travels as a signed integer and is cast back after a read, which keeps all 32 bits:
    // 4294967295 is stored as -1 and returns as 4294967295.
    int32_t seed = int32_t(randomSeed);
    transfer.Transfer(seed, "randomSeed");
    if constexpr (TransferFunction::IsReading())
    {
        randomSeed = uint32_t(seed);
        if constexpr (kConverting)
            if (transfer.IsVersionAtMost(3))
            {
                // Before the switch existed a seed of 0 (or none) meant a new seed on every run.
                if (!transfer.DidReadLastField())
                    randomSeed = 0;
                // Replaces whatever the transfer of autoRandomSeed above left behind. An old seed
                // of 7 therefore keeps giving the same run, while 0 switches to a fresh seed for
                // each run.
                autoRandomSeed = randomSeed == 0;
            }
        // The check for non-finite values must come before Clamp, which would turn a NaN length
        // into the minimum and an infinite one into the maximum, so that nothing would be left to
        // report.
        const ParticleSystemMainSettings defaults;
        nonFiniteOnRead.Finite(lengthInSec, defaults.lengthInSec, 0);
        nonFiniteOnRead.Finite(simulationSpeed, defaults.simulationSpeed, 1);
        Clamp();
    }
}

// The four parts live on the heap under kMemParticles and are owned through raw pointers, so each
// allocation here needs its matching delete in the destructor.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
    m_State = FENRA_NEW(ParticleSystemRuntimeState, kMemParticles)();
    m_MainSettings = FENRA_NEW(ParticleSystemMainSettings, kMemParticles)();
    m_Modules = FENRA_NEW(ParticleModuleSet, kMemParticles)();
    m_Particles = FENRA_NEW(ParticleArrays, kMemParticles)(kMemParticles);
}

ParticleSystem::~ParticleSystem()
{
    FENRA_DELETE(m_State, kMemParticles);
    FENRA_DELETE(m_MainSettings, kMemParticles);
    // The modules share the fate of the particle arrays: both are deleted only when Release
    // returns true. The run state and the main settings belong to this object alone and go at
    // once.
    if (m_Particles->Release())
    {
        FENRA_DELETE(m_Modules, kMemParticles);
        FENRA_DELETE(m_Particles, kMemParticles);
    }
}

void ParticleSystem::CleanupBeforeDestroy()
{
    // The registry must not keep a system that is going away, nor a mesh tell it of changes.
    SyncJobs();
    Unregister();
    m_Modules->shape.OnMeshDeleted();
    m_Modules->lights.ReleaseAll();
    Component::CleanupBeforeDestroy();
}

template<typename TransferFunction>
void ParticleSystem::TransferFields(TransferFunction& transfer)
{
    // Transfer types without a SetVersion member skip this at compile time; the same pattern
    // guards the version query below.
    if constexpr (requires { transfer.SetVersion(kParticleSystemVersion); })
        transfer.SetVersion(kParticleSystemVersion);
    m_MainSettings->Transfer(transfer);
    bool oldestForm = false;
    if constexpr (requires { transfer.IsVersionAtMost(1); })
        oldestForm = transfer.IsVersionAtMost(1);
    m_Modules->Transfer(transfer, oldestForm);
    if constexpr (TransferFunction::IsReading())
    {
        // A read can change any setting that procedural playback depends on, so the answer is
        // worked out again. Setting proceduralDirty keeps particles that already exist on the
        // simulated path until a new run clears it.
        m_State->proceduralAllowed = ComputeProceduralAllowed();
        m_State->proceduralDirty = true;
        m_State->refreshTransform = true;
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(ParticleSystem, Component)

void ParticleSystem::CheckConsistency()
{
    Component::CheckConsistency();
    ReportNonFiniteFields();
    m_MainSettings->CheckConsistency();
    CapParticleCount();
    // Must follow the check of the main settings, so that the emission is checked against the
    // clamped length and not the stored one.
    m_Modules->emission.CheckConsistency(m_MainSettings->lengthInSec);
    m_Modules->uv.CheckConsistency();
}

// Transfer only records which values were not finite; they are reported here, where this object is
// at hand to be named. The main settings and the initial module each keep a record of their own.
void ParticleSystem::ReportNonFiniteFields()
{
    StoredFloatRepair repair(*this);
    repair.Report(m_MainSettings->nonFiniteOnRead, ParticleSystemMainSettings::kNonFiniteFieldNames);
    repair.Report(m_Modules->initial.nonFiniteOnRead, InitialModule::kNonFiniteFieldNames);
}

// Exactly 100000 passes without a word, while 150000 is reported and becomes 100000. Negative
// counts pass unchanged; ReserveForPlay treats them as 0.
void ParticleSystem::CapParticleCount()
{
    int32_t& count = m_Modules->initial.maxNumParticles;
    if (count <= kMostParticles)
        return;
    // The message is built before the assignment because count refers to the stored field, and the
    // text has to show the value that was asked for.
    ErrorStringWithInstanceID(FormatString("Particle System %s: maxNumParticles %d is above the limit of %d particles; "
                                           "it is cut down to the limit.",
                                           GetName(), count, kMostParticles),
                              GetInstanceID());
    count = kMostParticles;
}

// The seed is drawn after the reset, which would otherwise put the default back, and every freshly
// reset system would then run the same way.
void ParticleSystem::ResetToDefaults()
{
    Component::ResetToDefaults();
    m_MainSettings->Reset();
    m_MainSettings->randomSeed = DrawParticleSystemSeed();
    m_Modules->Reset();
}

// Adds a renderer to an object that lacks one; an existing renderer is left as it is. A failure to
// add it is logged and the system stays without one, which is why users of GetRenderer check for
// null.
void ParticleSystem::ResetWithContext()
{
    Component::ResetWithContext();
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || GetRenderer() != nullptr)
        return;
    core::string error;
    AddComponentWithScriptClass(*gameObject, ParticleSystemRenderer::s_ClassTypeRecord, nullptr, &error);
    if (!error.empty())
        ErrorStringWithInstanceID(FormatString("%s", error.c_str()), GetInstanceID());
}

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::AwakeAfterLoad(mode);
    constexpr int32_t kAwakeWithoutActivation = 16;
    // In these two modes nothing starts: no run state is reset and nothing is registered.
    if (mode == kAwakeWithoutActivation || mode == kAwakeAfterCreation)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The modules' run state is reset before Play, so that a run started below does not begin on
    // leftovers from before the load.
    m_Modules->ResetRunState(m_MainSettings->randomSeed);
    m_State->maxScriptParticleSize = 0.0f;
    m_State->proceduralDirty = false;
    m_State->scriptSet3DRotation = m_State->scriptSet3DSize = false;
    if (IsPlayModeActive() && m_MainSettings->playOnAwake)
        Play();
    // A system that was not started here may still hold particles or count as playing, and it has
    // to take part in the updates for those particles to age.
    if (GetParticleCount() > 0 || m_State->playState == kParticleSystemPlaying)
        Register();
}

// Ends the run for good: needRestart makes the next Play begin a new one instead of resuming.
void ParticleSystem::Deactivate(int mode)
{
    Component::Deactivate(mode);
    SyncJobs();
    m_State->needRestart = true;
    // Has to be set before Clear, because ClearParticles marks the system as stopped only when it
    // no longer emits.
    m_State->stopEmitting = true;
    m_State->stopTime = Now();
    Clear();
    Unregister();
    SetTransformInterests(false);
}

// Draws the delay from a generator of its own, seeded with the system's seed. The same seed thus
// gives the same delay, and the emission's random sequence is not advanced. A curve that yields a
// negative value means no delay.
float ParticleSystemMainSettings::StartDelayForRun() const
{
    ParticleRandom random = ParticleRandom::FromSeed(randomSeed);
    return std::max(0.0f, startDelay.Evaluate(0.0f, random.NextFraction()));
}

void ParticleSystem::StartNewRun()
{
    // The seed comes first because both the start delay and the emission below are derived from
    // it.
    if (m_MainSettings->autoRandomSeed)
        m_MainSettings->randomSeed = DrawParticleSystemSeed();
    m_State->playState = kParticleSystemPlaying;
    m_State->startDelayLeft = m_MainSettings->StartDelayForRun();
    m_State->playbackTime = 0.0f;
    m_State->loopCount = 0;
    m_State->proceduralDirty = false;
    m_State->scriptSet3DRotation = m_State->scriptSet3DSize = false;
    m_State->timeToSimulate = 0.0f;
    m_State->emission.Reset(m_MainSettings->randomSeed);
}

// Starts a new run when needRestart is set and resumes otherwise, so a paused system goes on where
// it was. Passing false for restart leaves out the prewarm, which Simulate needs, since it is what
// the prewarm itself runs through. Does nothing on an inactive object.
void ParticleSystem::Play(bool restart)
{
    SyncJobs();
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // Memory is set aside before either kind of start, so that the arrays need not grow in the
    // middle of the expected run.
    ReserveForPlay();
    if (m_State->isSubEmitterTarget)
    {
        // Its parent drives it this frame: it only joins the updates, and a new run follows later.
        if (m_State->playState != kParticleSystemPlaying)
        {
            m_State->playState = kParticleSystemPlaying;
            m_State->needRestart = true;
            Register();
        }
        if (m_MainSettings->autoRandomSeed)
            m_MainSettings->randomSeed = DrawParticleSystemSeed();
        return;
    }
    // Read once up front, because the prewarm below goes through Simulate, which clears
    // needRestart, while the bounds further down still depend on whether this was a new run.
    const bool newRun = m_State->needRestart;
    if (newRun)
    {
        // The prewarm calls Simulate, which calls Play(false) and so lands in the other branch.
        // Without the restart test the two would call each other without end.
        if (restart && m_MainSettings->prewarm && m_MainSettings->looping)
        {
            // Leaves the system paused with the particles of the loop it would have run.
            PrewarmIfLooping();
            // Play continues from the start of the loop: the prewarm leaves the particles in
            // place, and only the clocks and the emission begin afresh.
            m_State->playbackTime = 0.0f;
            m_State->loopCount = 0;
            m_State->proceduralDirty = false;
            m_State->scriptSet3DRotation = m_State->scriptSet3DSize = false;
            m_State->timeToSimulate = 0.0f;
            m_State->emission.Reset(m_MainSettings->randomSeed);
        }
        else
        {
            StartNewRun();
        }
        // Settings may have changed since the last run, so the choice between procedural and
        // simulated playback is made anew for each run.
        m_State->proceduralAllowed = ComputeProceduralAllowed();
        ResetModulesRunState();
    }
    m_State->playState = kParticleSystemPlaying;
    m_State->stopEmitting = false;
    m_State->firstStep = true;
    // Refreshes the matrices before the bounds, which read the shape scale and the inverse render
    // matrix.
    CacheTransforms();
    SetTransformInterests(true);
    if (newRun && m_State->proceduralAllowed)
        ComputeBounds();
    if (m_State->culled && m_State->proceduralAllowed && !m_State->proceduralDirty)
    {
        // Still unseen: the renderer is shown so that culling can find it again.
        if (ParticleSystemRenderer* renderer = GetRenderer())
        {
            renderer->BoundsChanged();
            renderer->SetVisibleByOwner(true);
        }
        // Restarts the count of missed time at this moment; OnBecameVisible makes it up later.
        Cull();
        return;
    }
    Register();
}

// Only ends the emission. The play state stays as it was while particles are left, so that they
// can age out, and EndRunIfFinished closes the run after the last one.
void ParticleSystem::Stop(int32_t behavior)
{
    SyncJobs();
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    m_State->stopTime = Now();
    // With nothing alive there is nothing to wait for, so the run ends at once. Procedural
    // particles are held in batches and not in the particle arrays, hence the second test.
    if (behavior == kStopEmittingAndClear || (GetParticleCount() == 0 && m_State->proceduralBatches.empty()))
        Clear();
}

// Clearing needRestart is what makes the next Play resume this run, even when Stop was called
// before the pause.
void ParticleSystem::Pause()
{
    SyncJobs();
    m_State->playState = kParticleSystemPaused;
    m_State->needRestart = false;
    Unregister();
}

// Expects the jobs to have been synced by the caller; Clear is the variant that does so itself.
void ParticleSystem::ClearParticles()
{
    m_Particles->Resize(0);
    m_State->proceduralBatches.clear();
    m_State->cullTime = 0.0;
    m_State->stopTime = 0.0;
    // A system that still emits keeps its play state and refills itself, so clearing alone does
    // not stop it.
    if (m_State->stopEmitting)
    {
        m_State->playState = kParticleSystemStopped;
        m_Modules->lights.RecycleLights();
    }
    ComputeBounds();
    MarkRendererBoundsChanged();
}

void ParticleSystem::Clear()
{
    SyncJobs();
    ClearParticles();
}

// Without the restart flag, adds t to the current run. With it, the run is thrown away and begun
// again, and PrewarmWindow skips the part of the past that can leave no living particle. Unless
// the system ends up empty, it is left paused with needRestart cleared, so a later Play carries on
// from the simulated moment.
void ParticleSystem::Simulate(int32_t flags, float t)
{
    SyncJobs();
    const int32_t fixed = flags & kSimulateFixedTimeStep;
    if (!(flags & kSimulateRestart))
    {
        m_State->playState = kParticleSystemPlaying;
        SimulateStep(fixed, t);
    }
    else
    {
        ResetModulesRunState();
        m_State->needRestart = true;
        // Set before ClearParticles so that the old run really ends as stopped; Play then opens
        // the new one and turns the emission on again.
        m_State->stopEmitting = true;
        m_State->stopTime = Now();
        ClearParticles();
        Play(false);
        const bool looping = m_MainSettings->looping;
        // A looping system is first brought to time 0, which fills it when prewarm is on, and t is
        // then simulated in full by the second step below. A system that does not loop puts all of
        // t into the window.
        float window = looping && t != 0.0f ? 0.0f : t;
        if (window == t && m_State->playbackTime == 0.0f)
        {
            // The start delay uses up the requested time first. With a delay of 2 seconds, t = 5
            // leaves a window of 3 and no delay; t = 1 leaves an empty window and 1 second of
            // delay for later.
            const float consumed = std::clamp(window, 0.0f, m_State->startDelayLeft);
            window -= consumed;
            m_State->startDelayLeft -= consumed;
        }
        float simulateTime = 0.0f;
        if (!PrewarmWindow(window, simulateTime))
        {
            // Nothing can be alive in the window: the system ends stopped and empty.
            m_State->needRestart = true;
            m_State->stopEmitting = true;
            m_State->stopTime = Now();
            ClearParticles();
            RefreshSubEmitterBounds();
            return;
        }
        // Evaluated only after Play, which has just decided anew whether this run may be
        // procedural.
        const bool procedural = m_State->proceduralAllowed && !m_State->proceduralDirty;
        SimulateStep(fixed | (procedural ? kStepProcedural : 0), simulateTime);
        if (looping && t != 0.0f)
            SimulateStep(fixed, t);
    }
    m_State->playState = kParticleSystemPaused;
    m_State->needRestart = false;
    Unregister();
    MarkRendererBoundsChanged();
    RefreshSubEmitterBounds();
}

// The steps of a parent also put particles into its sub-emitters, whose bounds then no longer fit.
// The system itself is passed over, in case it names itself as a sub-emitter.
void ParticleSystem::RefreshSubEmitterBounds()
{
    if (!m_Modules->sub.GetEnabled())
        return;
    SubEmitterList targets;
    m_Modules->sub.GetSubEmitters(targets);
    for (size_t i = 0; i < targets.GetTotal(); ++i)
    {
        ParticleSystem* target = targets.systems[i];
        if (target == this)
            continue;
        target->ComputeBounds();
        target->MarkRendererBoundsChanged();
    }
}

// Time 0 with a restart asks for the state at the start of a loop, as if earlier loops had already
// run.
void ParticleSystem::PrewarmIfLooping()
{
    if (m_MainSettings->prewarm && m_MainSettings->looping)
        Simulate(kSimulateFixedTimeStep | kSimulateRestart, 0.0f);
}

// Sub-emitters are reset along with their parent, each from its own seed. A system that names
// itself is skipped, since it was reset on the first line.
void ParticleSystem::ResetModulesRunState()
{
    m_Modules->ResetRunState(m_MainSettings->randomSeed);
    SubEmitterList targets;
    m_Modules->sub.GetSubEmitters(targets);
    for (size_t i = 0; i < targets.GetTotal(); ++i)
        if (targets.systems[i] != this)
            targets.systems[i]->m_Modules->ResetRunState(targets.systems[i]->m_MainSettings->randomSeed);
}

// Outside play mode, or without a time manager, steps are 0.02 seconds long.
float ParticleSystem::FixedStepSize() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return IsPlayModeActive() && time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

bool ParticleSystem::PrewarmWindow(float x, float& simulateTime)
{
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const float a = FixedStepSize();
    const float lifetime = std::max(0.0f, m_Modules->initial.startLifetime.GetHighest());
    const float d = settings.lengthInSec;
    // With a length of 5 and a lifetime of 2, the last particle is gone by 7 seconds, so x = 8 has
    // nothing to show.
    if (!settings.looping && lifetime + d < x)
        return false;
    // Particles of sub-emitters can outlive those of the parent, so the window must reach back far
    // enough for the whole chain.
    const float e = m_Modules->sub.GetEnabled() ? MaxSubEmitterLifetime(lifetime) : 0.0f;
    const float c = std::max(e, lifetime);
    // The part of x that does not fill a whole step is added to the window, so that the skipped
    // past remains a whole number of steps before it.
    const float g = std::fmod(x, a);
    float h = x - c - g;
    float window = g + c;
    // Without prewarm nothing existed before time 0. For x = 1 and a lifetime of 2, the start
    // moves from -1 up to 0 and the window shrinks from 2 to 1.
    if (!settings.prewarm)
    {
        h = std::max(h, 0.0f);
        window = std::min(window, x);
    }
    // The window is measured in the system's own time, so it is divided by the simulation speed.
    // The lower bound of 0.001 keeps a speed of 0 from dividing by zero.
    simulateTime = window / std::max(settings.simulationSpeed, 0.001f);
    // A start before 0 is moved up by whole loops. With a prewarmed loop of length 5, a lifetime
    // of 2 and x = 0, the start of -2 becomes 3, and 2 seconds from there reach the end of the
    // loop.
    const float hStart = h >= 0.0f ? h : h + d * std::ceil(-h / d);
    m_State->playbackTime = std::fmod(hStart, d);

    // Works on a local copy, so the system's own emission state receives nothing but the
    // accumulator at the end.
    ParticleEmissionState record;
    record.Reset(settings.randomSeed);
    const float end = std::abs(h) + hStart;
    // Adding a step must change the value, or the loop below would never finish. Floats near
    // 1000000 lie 0.0625 apart, so adding 0.02 there gives the same number again. Written as a
    // negation so that NaN is turned away too.
    if (!(a + end > end && a + hStart > hStart))
    {
        ErrorStringWithInstanceID("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                                  "likely a too large value.",
                                  GetInstanceID());
        return false;
    }
    // The skipped past only advances the emission's random state and fraction.
    float carried = 0.0f;
    const EmissionModule& emission = m_Modules->emission;
    if (end > hStart + 0.0001f && emission.GetEnabled())
    {
        for (float m = hStart; m + 0.0001f < end; m += a)
        {
            uint32_t ratePart = 0;
            // The counts are not used; both calls are made for what they do to record. Each end of
            // the step is wrapped into the length, because the emission takes times within a loop.
            emission.CountForDistance(record, 0.0f, std::fmod(m, d), a, d);
            emission.CountForTime(record, ratePart, std::fmod(m, d), std::fmod(m + a, d), d);
        }
        carried = record.accumulator;
    }
    // A start that had to be moved up from before 0 takes the complement of the fraction: 0.3
    // carried gives 0.7001, where a start at 0 or later gives 0.3001.
    m_State->emission.accumulator = (h >= 0.0f ? carried : 1.0f - carried) + 0.0001f;
    return true;
}

// Adds up lifetimes along the chain, as a particle may be spawned at the very end of its parent. A
// parent of 2 seconds, a sub-emitter of 3 and one below it of 1 give 5 for the first level and 6
// for the second. Returns 0 without any sub-emitters, so the caller still has to take the parent's
// lifetime into account.
float ParticleSystem::MaxSubEmitterLifetime(float lifetime, int depth) const
{
    // Sub-emitters that name each other in a ring are followed only this deep.
    constexpr int kMaxSubEmitterDepth = 8;
    if (depth > kMaxSubEmitterDepth)
        return 0.0f;
    SubEmitterList targets;
    m_Modules->sub.GetSubEmitters(targets);
    float longest = 0.0f;
    for (size_t i = 0; i < targets.GetTotal(); ++i)
    {
        const ParticleSystem* target = targets.systems[i];
        if (target == this)
            continue;
        const float reach = std::max(0.0f, target->m_Modules->initial.startLifetime.GetHighest()) + lifetime;
        longest = std::max({longest, reach, target->MaxSubEmitterLifetime(reach, depth + 1)});
    }
    return longest;
}

// Judges by settings and clocks alone, because a culled system is not updated and its particles
// say nothing about the present.
bool ParticleSystem::IsStillAliveAt(double time) const
{
    const float lifetime = m_Modules->initial.startLifetime.GetScalar();
    // With a length of 5, a lifetime of 2 and a cull at playback time 4, the system counts as over
    // once more than 3 seconds have passed since the cull.
    if (!m_MainSettings->looping &&
        time - m_State->cullTime + m_State->playbackTime > double(m_MainSettings->lengthInSec) + lifetime)
        return false;
    // No particle is born after the stop, so once a full lifetime has passed the last one is gone,
    // looping or not.
    if (m_State->stopEmitting && time - m_State->stopTime > lifetime)
        return false;
    return true;
}

bool ParticleSystem::IsPlaying() const
{
    // While culled, the play state cannot change to stopped on its own, so it must be backed by
    // the estimate.
    if (m_State->culled)
        return IsStillAliveAt(Now()) && m_State->playState == kParticleSystemPlaying;
    return m_State->playState == kParticleSystemPlaying;
}

size_t ParticleSystem::GetParticleCount() const
{
    return m_Particles->GetCount();
}

// Fills at most n records and returns how many were written: room for 100 with 30 particles alive
// gives 30. The optional arrays are enabled before the copy, since the records have fields for
// them.
size_t ParticleSystem::GetParticles(ScriptParticle* records, size_t n)
{
    SyncJobs();
    m_Particles->EnableAxisOfRotation();
    m_Particles->EnsureEmitAccumulators(ParticleArrays::kMaxEmitAccumulators);
    const size_t count = std::min(n, GetParticleCount());
    m_Particles->CopyToScriptParticles(records, count, 0);
    return count;
}

// Replaces the particles with the given records and removes those already expired. It also writes
// to the caller's records, whose remaining lifetime is cut down to the start lifetime.
void ParticleSystem::SetParticles(ScriptParticle* records, size_t n)
{
    SyncJobs();
    // Particles set from outside can no longer be derived from the settings, so the system is
    // simulated until a new run begins.
    m_State->proceduralDirty = true;
    ParticleArrays& particles = *m_Particles;
    bool wants3DRotation = false, wants3DSize = false;
    for (size_t i = 0; i < n; ++i)
    {
        ScriptParticle& record = records[i];
        // NaN lifetimes fail both tests and are left as given.
        if (record.remainingLifetime > record.startLifetime)
            record.remainingLifetime = record.startLifetime;
        // Sizes given here may exceed what the size curves allow, so the largest is remembered as
        // a lower limit for the margin in ComputeBounds. It only grows here; a smaller later set
        // does not shrink it.
        m_State->maxScriptParticleSize = std::max(
            {m_State->maxScriptParticleSize, record.startSize.x, record.startSize.y, record.startSize.z});
        // Rotation about z alone fits the flat form; only x or y calls for the arrays of 3D
        // rotation.
        wants3DRotation = wants3DRotation || record.rotation.x != 0.0f || record.rotation.y != 0.0f ||
                          record.angularVelocity.x != 0.0f || record.angularVelocity.y != 0.0f;
        wants3DSize = wants3DSize || record.startSize.x != record.startSize.y || record.startSize.x != record.startSize.z;
    }
    // The flag makes this a one-time switch for the run. It is not undone when later records are
    // flat again.
    if (wants3DRotation && !m_State->scriptSet3DRotation)
    {
        particles.Enable3DRotation();
        m_State->scriptSet3DRotation = true;
    }
    if (wants3DSize && !m_State->scriptSet3DSize)
    {
        particles.Enable3DSize();
        m_State->scriptSet3DSize = true;
    }
    particles.EnableAxisOfRotation();
    particles.EnableAngularVelocity();
    particles.EnsureEmitAccumulators(ParticleArrays::kMaxEmitAccumulators);
    // The arrays must have their new size before the records are copied into them.
    particles.Resize(n);
    particles.CopyFromScriptParticles(records, n, 0);
    // The expired records die as particles do, firing the death sub-emitters.
    ParticleUpdateContext context;
    PrepareUpdateContext(*this, context, 0.0f);
    // Death sub-emitters put particles into other systems, so the jobs of those systems must be
    // finished as well before the loop below.
    for (size_t i = 0; i < context.subEmitters.GetTotal(); ++i)
        if (context.subEmitters.systems[i] != this)
            context.subEmitters.systems[i]->SyncJobs();
    size_t count = particles.GetCount();
    for (size_t i = 0; i < count;)
    {
        if (particles.agePercent[i] > 100.0f)
        {
            // Must come before KillParticle, since the spawned particles take over values such as
            // position and velocity from the one that dies.
            if (context.subEmitters.deathCount > 0)
                EmitDeathSubEmitters(context, i);
            // The index is not advanced after a removal: KillParticle lowers count, and another
            // particle may now sit in this slot and needs the same test.
            particles.KillParticle(i, count);
        }
        else
        {
            ++i;
        }
    }
    // The loop tracks the number of survivors in count only, so the arrays are cut to it
    // afterwards.
    particles.Resize(count);
    m_Modules->shape.ReleaseMesh();
    ComputeBounds();
    CacheTransforms();
    MarkRendererBoundsChanged();
}

// The clamp limits the speed to between 0 and 100, and a NaN becomes 0.
void ParticleSystem::SetSimulationSpeed(float speed)
{
    SyncJobs();
    m_MainSettings->simulationSpeed = speed;
    m_MainSettings->Clamp();
}

void ParticleSystem::ReserveForPlay()
{
    // The smallest of three limits: what the settings permit, what the emission is expected to
    // need, and the ceiling on reserving.
    const size_t limit =
        std::min({size_t(std::max(m_Modules->initial.maxNumParticles, 0)), size_t(EstimatePeakParticleCount()), kMaxReservedParticles});
    // Rounded up to a multiple of 32, so 70 becomes 96. The capacity is never lowered here.
    const size_t capacity = (limit + 31) / 32 * 32;
    if (capacity > m_Particles->GetCapacity())
        m_Particles->Reserve(capacity);
}

// Particles alive at once are roughly lifetime times rate plus the bursts that overlap: 2 seconds
// at 10 per second give 20 before bursts. It only sizes memory, so an estimate is enough.
float ParticleSystem::EstimatePeakParticleCount() const
{
    const float lifetime = std::max(0.0f, m_Modules->initial.startLifetime.GetHighest());
    const EmissionModule& emission = m_Modules->emission;
    // The rate over distance is added as if the emitter moved one unit per second.
    const float rate = std::max(0.0f, emission.rateOverTime.GetHighest()) + std::max(0.0f, emission.rateOverDistance.GetHighest());
    const float estimate = std::ceil(lifetime * rate) + emission.PeakBurstCount(lifetime);
    // Not a number or out of range: as many as may be reserved.
    return estimate >= 0.0f && estimate < float(kMaxReservedParticles) ? estimate : float(kMaxReservedParticles);
}

// Derives the matrices and scales used by simulation, shape and bounds from the current
// transforms. Without a transform the earlier values stay untouched.
void ParticleSystem::CacheTransforms(bool late)
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    // A shape on another renderer's mesh emits where that renderer stands (a skinned one at its root bone).
    const ShapeModule& shape = m_Modules->shape;
    if (shape.GetEnabled() && shape.type == kShapeSkinnedMeshRenderer)
    {
        // A reference that does not resolve leaves the system's own transform in use.
        if (const SkinnedMeshRenderer* skinned = shape.skinnedMeshRenderer.Resolve())
            transform = skinned->GetActualRootBone();
    }
    else if (shape.GetEnabled() && shape.type == kShapeMeshRenderer)
    {
        if (const MeshRenderer* renderer = shape.meshRenderer.Resolve())
            if (const GameObject* owner = renderer->GetGameObjectPtr())
                transform = static_cast<Transform*>(owner->QueryTransform());
    }
    if (transform == nullptr)
        return;
    ParticleSystemRuntimeState& state = *m_State;
    // A mesh or skinned mesh renderer's shape emits from its whole local-to-world.
    const bool rendererShape =
        shape.GetEnabled() && (shape.type == kShapeMeshRenderer || shape.type == kShapeSkinnedMeshRenderer);
    // A matrix with a scale of 0 has no inverse; identity is used instead so that no invalid
    // numbers spread. The other inversions below do the same.
    if (!InvertMatrix4x4(transform->GetObjectToWorldMatrix(), state.skinningRoot))
        state.skinningRoot = Matrix4x4f::identity;
    // Decides where scale takes effect: the whole hierarchy's in the matrix, in the emission shape
    // only, or just the object's own scale in the matrix.
    switch (rendererShape ? int32_t(kScalingModeHierarchy) : m_MainSettings->scalingMode)
    {
    case kScalingModeHierarchy:
        state.simulationMatrix = transform->GetObjectToWorldMatrix();
        state.shapeScale = Vector3f::one;
        state.particleScale = transform->GetWorldScaleLossy();
        break;
    case kScalingModeShape:
        state.simulationMatrix = transform->GetObjectToWorldMatrixNoScale();
        // The matrix carries no scale in this mode. The emitting shape grows with the object while
        // the particles keep their own size.
        state.shapeScale = transform->GetWorldScaleLossy();
        state.particleScale = Vector3f::one;
        break;
    default:
        state.simulationMatrix = transform->GetObjectToWorldMatrixNoScale();
        // Only the object's own scale is put on the unscaled matrix, so scaling a parent does not
        // change the particles.
        state.simulationMatrix.ScaleColumns(transform->GetLocalScale());
        state.shapeScale = Vector3f::one;
        state.particleScale = transform->GetLocalScale();
        break;
    }
    state.emitterRotation = transform->GetRotation();
    state.emitterMatrix = state.simulationMatrix;
    // A late refresh (after the step) moves only what the renderer reads.
    if (!late)
        state.renderMatrix = state.simulationMatrix;
    if (m_MainSettings->moveWithTransform == kSimulationSpaceCustom)
    {
        const Transform* custom = m_MainSettings->moveWithCustomTransform.Resolve();
        const Matrix4x4f space = custom != nullptr ? custom->GetObjectToWorldMatrix() : Matrix4x4f::identity;
        Matrix4x4f inverse;
        if (!InvertMatrix4x4(space, inverse))
            inverse = Matrix4x4f::identity;
        // Expresses the emitter relative to the custom space. This has to happen before
        // simulationMatrix is overwritten with that space on the next line. Without a custom
        // transform the space is the identity, that is, the world.
        state.emitterMatrix = inverse * state.simulationMatrix;
        state.simulationMatrix = space;
    }
    QuaternionToMatrix(transform->GetLocalRotation(), state.localRotation);
    if (!InvertMatrix4x4(state.renderMatrix, state.renderMatrixInverse))
        state.renderMatrixInverse = Matrix4x4f::identity;
    state.emitterPosition = state.renderMatrix.GetPosition();
}

namespace
{
// The box around every position of the particles; the group fill makes the last group whole.
void EncloseParticles(const ParticleArrays& particles, Vector3f& low, Vector3f& high)
{
    const size_t count = particles.GetCount();
    for (int axis = 0; axis < 3; ++axis)
    {
        const ParticleFloats& values = axis == 0 ? particles.position.x : axis == 1 ? particles.position.y : particles.position.z;
        Float4 lowest = SplatFloat4(std::numeric_limits<float>::infinity());
        Float4 highest = -lowest;
        // Reads whole groups of four, so 5 particles read 8 values. ComputeBounds calls
        // FillGroupTail beforehand so that the three extra ones do not widen the box.
        for (size_t i = 0; i < count; i += 4)
        {
            const Float4 group = LoadFloat4(values.data() + i);
            lowest = group < lowest ? group : lowest;
            highest = group > highest ? group : highest;
        }
        // Merges into the box passed in, so the caller must start it empty, with low at plus and
        // high at minus infinity.
        low[axis] = std::min({low[axis], lowest[0], lowest[1], lowest[2], lowest[3]});
        high[axis] = std::max({high[axis], highest[0], highest[1], highest[2], highest[3]});
    }
}

// Stretched billboards reach back from each particle along its velocity.
void EncloseStretchedTails(const ParticleArrays& particles, float velocityScale, float lengthScale, Vector3f& low,
                           Vector3f& high)
{
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const Vector3f v = particles.velocity.Get(i) + particles.animatedVelocity.Get(i);
        const float speed2 = SqrMagnitude(v);
        // A particle almost at rest has no usable direction and gets no length part, which also
        // avoids a division by zero.
        const Vector3f along = speed2 > 1e-30f ? v / std::sqrt(speed2) * (particles.startSize.x[i] * lengthScale) : Vector3f::zero;
        // With a velocity of 10 along z, a velocity scale of 0.1, a size of 2 and a length scale
        // of 3, the tail lies 1 + 6 = 7 units behind the particle.
        const Vector3f tail = particles.position.Get(i) - v * velocityScale - along;
        low = Min(low, tail);
        high = Max(high, tail);
    }
}
}

// Encloses the living particles when the system is simulated, or the whole reach the settings
// allow when it is procedural, then widens the box by the particles' size. Without a renderer, the
// parts for stretching, meshes and the pivot are left out. World-space systems get a world box,
// the others one that GetWorldBounds still has to transform.
void ParticleSystem::ComputeBounds(const ParticleSystemRenderer* renderer)
{
    ParticleSystemRuntimeState& state = *m_State;
    ParticleArrays& particles = *m_Particles;
    const ParticleModuleSet& modules = *m_Modules;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const bool stretched = renderer != nullptr && renderer->GetRenderMode() == kParticleRenderModeStretch;
    particles.FillGroupTail();
    const size_t count = particles.GetCount();
    const bool simulated = !state.proceduralAllowed || state.proceduralDirty;
    const InitialModule& initial = modules.initial;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f low(kInfinity, kInfinity, kInfinity), high = -low;
    if (simulated)
    {
        // Without particles the infinite starting box would remain, so a tiny box takes its place:
        // at the emitter in world space, at the origin otherwise.
        if (count == 0)
        {
            const Vector3f point = settings.moveWithTransform == kSimulationSpaceWorld ? state.emitterPosition : Vector3f::zero;
            const Vector3f margin(0.00001f, 0.00001f, 0.00001f);
            state.boundsMin = point - margin;
            state.boundsMax = point + margin;
            return;
        }
        EncloseParticles(particles, low, high);
        if (stretched)
            EncloseStretchedTails(particles, renderer->GetVelocityScale(), renderer->GetLengthScale(), low, high);
        if (modules.trail.GetEnabled() && modules.trail.mode == kTrailPerParticle && particles.hasTrailHistory)
        {
            // The trails reach back to their oldest points (kept in the world for world trails of a local system).
            const bool worldPoints = modules.trail.worldSpace && settings.moveWithTransform != kSimulationSpaceWorld;
            for (size_t i = 0; i < count; ++i)
            {
                if (particles.trailCount[i] == 0)
                    continue;
                const float* oldest = particles.TrailPoint(i, particles.trailOldest[i]);
                Vector3f point(oldest[0], oldest[1], oldest[2]);
                if (worldPoints)
                    point = state.renderMatrixInverse.MultiplyPoint3(point);
                low = Min(low, point);
                high = Max(high, point);
            }
        }
    }
    else
    {
        // Where the settings let particles go in a lifetime: along +z at the start speeds, spread by the
        // shape, fallen under gravity and moved by the velocity and force curves.
        const float lifetime = std::max(0.0f, initial.startLifetime.GetHighest());
        const auto [s0, s1] = initial.startSpeed.FindMinMax();
        // Zero is always included, since particles start there. Speeds from -1 to 5 over a
        // lifetime of 2 give a range from -2 to 10 along z.
        low = Vector3f(0.0f, 0.0f, std::min({0.0f, s0 * lifetime, s1 * lifetime}));
        high = Vector3f(0.0f, 0.0f, std::max({0.0f, s0 * lifetime, s1 * lifetime}));
        if (modules.shape.GetEnabled())
            modules.shape.CalculateBounds(low, high, state.shapeScale, s0 * lifetime, s1 * lifetime);
        // The distance fallen from rest, half of gravity times time squared: a pull of 10 over 2
        // seconds gives 20.
        Vector3f fall = initial.GetGravity() * (0.5f * lifetime * lifetime * initial.gravityModifier.GetScalar());
        // Gravity is given in world directions, while the box here is local, so the fall is turned
        // into local space.
        if (settings.moveWithTransform != kSimulationSpaceWorld)
            fall = state.renderMatrixInverse.MultiplyVector3(fall);
        // The box is only extended in the direction of the fall and never moved, because particles
        // just born have not fallen yet.
        low = low + Min(fall, Vector3f::zero);
        high = high + Max(fall, Vector3f::zero);
        Vector3f displacementLow, displacementHigh;
        if (modules.velocity.GetEnabled())
        {
            modules.velocity.GetDisplacementBounds(displacementLow, displacementHigh, state.renderMatrixInverse, lifetime);
            low = low + displacementLow;
            high = high + displacementHigh;
        }
        if (modules.force.GetEnabled())
        {
            modules.force.GetDisplacementBounds(displacementLow, displacementHigh, state.renderMatrixInverse, lifetime);
            low = low + displacementLow;
            high = high + displacementHigh;
        }
        if (stretched)
        {
            const float size = initial.size3D ? initial.startSizeY.GetHighest() : initial.startSize.GetHighest();
            // Stretching can point in any direction here, so the box grows on all sides. A speed
            // of 5 with a velocity scale of 0.1, a length scale of 2 and a size of 1 adds 0.5 + 2
            // = 2.5.
            float grow = s1 * renderer->GetVelocityScale();
            if (s1 > 0.000001f)
                grow += s1 * std::abs(renderer->GetLengthScale()) * size / s1;
            low = low - Vector3f::one * grow;
            high = high + Vector3f::one * grow;
        }
    }
    float startSize = initial.startSize.GetHighest();
    if (initial.size3D)
        startSize = std::max({startSize, initial.startSizeY.GetHighest(), initial.startSizeZ.GetHighest()});
    // The size modules scale the start size by at most their curves' highest values.
    const auto largestFactor = [](const MinMaxCurve& curve, const MinMaxCurve& y, const MinMaxCurve& z, bool separate) {
        // The separate axes can only raise the result. A curve that is negative throughout counts
        // as 0, so the margin cannot turn negative.
        float factor = curve.GetHighest();
        if (separate)
            factor = std::max({factor, y.GetHighest(), z.GetHighest()});
        return std::max(factor, 0.0f);
    };
    const SizeModule& size = modules.size;
    const SizeBySpeedModule& sizeBySpeed = modules.sizeBySpeed;
    if (size.GetEnabled())
        startSize *= largestFactor(size.curve, size.y, size.z, size.separateAxes);
    if (sizeBySpeed.GetEnabled())
        startSize *= largestFactor(sizeBySpeed.curve, sizeBySpeed.y, sizeBySpeed.z, sizeBySpeed.separateAxes);
    // A start size of 2 gives 1.42, unless a script has set a larger particle, whose size then
    // counts in full.
    float margin = std::max(0.71f * startSize, state.maxScriptParticleSize);
    // Mesh particles reach as far as their largest mesh at their size.
    // Lit particles reach as far as their lights.
    if (modules.lights.GetEnabled())
        margin *= std::max(1.0f, modules.lights.GetTemplateRange() * modules.lights.rangeCurve.GetScalar());
    // An extent of 0 is skipped, as it would reduce the margin to nothing.
    if (renderer != nullptr && renderer->GetRenderMode() == kParticleRenderModeMesh && renderer->GetLargestMeshExtent() != 0.0f)
        margin *= renderer->GetLargestMeshExtent();
    // GetWorldBounds returns a world-space box as it is, so the scale has to be in the margin
    // already. Other boxes go through the render matrix there.
    if (settings.moveWithTransform == kSimulationSpaceWorld)
        margin *= std::max({std::abs(state.particleScale.x), std::abs(state.particleScale.y), std::abs(state.particleScale.z)});
    if (renderer != nullptr)
    {
        const Vector3f& pivot = renderer->GetPivot();
        margin += std::max({std::abs(pivot.x), std::abs(pivot.y), std::abs(pivot.z)});
    }
    const Vector3f grow(margin, margin, margin);
    state.boundsMin = low - grow;
    state.boundsMax = high + grow;
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleSystemRenderer*>(
                                       gameObject->QueryComponentByType(ParticleSystemRenderer::s_ClassTypeRecord))
                                 : nullptr;
}

void ParticleSystem::MarkRendererBoundsChanged() const
{
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->BoundsChanged();
}

void ParticleSystem::GetWorldBounds(Vector3f& center, Vector3f& extent) const
{
    center = (m_State->boundsMin + m_State->boundsMax) * 0.5f;
    extent = (m_State->boundsMax - m_State->boundsMin) * 0.5f;
    if (m_MainSettings->moveWithTransform == kSimulationSpaceWorld)
        return;
    const Matrix4x4f& matrix = m_State->renderMatrix;
    const Vector3f worldCenter = matrix.MultiplyPoint3(center);
    Vector3f worldExtent = Vector3f::zero;
    // Absolute matrix entries give the upright box around the turned one. A quarter turn about z
    // makes extents of 1, 2, 3 into 2, 1, 3.
    for (int row = 0; row < 3; ++row)
        worldExtent[row] = std::abs(matrix.Get(row, 0)) * extent.x + std::abs(matrix.Get(row, 1)) * extent.y +
                           std::abs(matrix.Get(row, 2)) * extent.z;
    center = worldCenter;
    extent = worldExtent;
}

// Tells whether each particle can be computed from its age and the settings, without stepping
// through its past. Only then may the system be culled and caught up later, so a new module or
// mode that depends on the past or on the world has to be ruled out here.
bool ParticleSystem::ComputeProceduralAllowed() const
{
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const ParticleModuleSet& modules = *m_Modules;
    // Particles outside local space depend on where the emitter was at their birth, and emission
    // over distance depends on its path. A stop action needs the end of the run to be noticed,
    // which EndRunIfFinished cannot do for a system taken out of the updates.
    if (settings.moveWithTransform != kSimulationSpaceLocal || settings.stopAction != kStopActionNone ||
        modules.emission.rateOverDistance.GetScalar() != 0.0f)
        return false;
    // Modules that look at the world or at each particle's path every step.
    for (const ParticleSystemModule* module :
         {static_cast<const ParticleSystemModule*>(&modules.externalForces), static_cast<const ParticleSystemModule*>(&modules.clampVelocity),
          static_cast<const ParticleSystemModule*>(&modules.rotationBySpeed), static_cast<const ParticleSystemModule*>(&modules.collision),
          static_cast<const ParticleSystemModule*>(&modules.trigger), static_cast<const ParticleSystemModule*>(&modules.sub),
          static_cast<const ParticleSystemModule*>(&modules.noise)})
        if (module->GetEnabled())
            return false;
    if (modules.trail.GetEnabled() && modules.trail.mode != kTrailRibbon)
        return false;
    const InitialModule& initial = modules.initial;
    // Gravity has to be constant to be put into a formula over age, and an infinite or NaN
    // lifetime gives no end to compute towards.
    if (initial.gravityModifier.GetState() != kMinMaxCurveConstant || !std::isfinite(initial.startLifetime.GetScalar()))
        return false;
    const ShapeModule& shape = modules.shape;
    if (shape.GetEnabled() && (shape.radius.mode != kMultiModeRandom || shape.arc.mode != kMultiModeRandom))
        return false;
    const auto closedForm = [](std::initializer_list<const MinMaxCurve*> curves) {
        for (const MinMaxCurve* curve : curves)
            if (curve->IsPolynomialConvertible() != 0)
                return false;
        return true;
    };
    const RotationModule& rotation = modules.rotation;
    if (rotation.GetEnabled() && !closedForm({&rotation.x, &rotation.y, &rotation.curve}))
        return false;
    const VelocityModule& velocity = modules.velocity;
    if (velocity.GetEnabled() && !closedForm({&velocity.x, &velocity.y, &velocity.z}))
        return false;
    const ForceModule& force = modules.force;
    // A force drawn anew in every frame depends on the number of frames and so cannot be computed
    // from age.
    if (force.GetEnabled() && (force.randomizePerFrame || !closedForm({&force.x, &force.y, &force.z})))
        return false;
    return true;
}

// Takes the system out of the updates and notes when, leaving the play state alone. Outside play
// mode nothing is culled.
void ParticleSystem::Cull()
{
    if (!IsPlayModeActive())
        return;
    m_State->culled = true;
    m_State->cullTime = Now();
    Unregister();
}

void ParticleSystem::OnBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    // Simulated systems go on being updated while unseen, because their missed steps could not be
    // made up from the settings.
    if (renderer != nullptr && renderer->IsInScene() && !m_State->culled && m_State->proceduralAllowed &&
        !m_State->proceduralDirty)
        Cull();
}

// Catches up on the time spent culled and resumes. Simulate and Play both overwrite the stop
// flags, so these are saved first and put back at the end; a system that was stopped while unseen
// then goes on dying out instead of emitting again.
void ParticleSystem::OnBecameVisible()
{
    ParticleSystemRuntimeState& state = *m_State;
    if (!state.culled)
        return;
    // Cleared before anything else, because Play below would see the flag and cull the system
    // again.
    state.culled = false;
    if (state.playState != kParticleSystemPlaying || !IsPlayModeActive())
        return;
    const double now = Now();
    // The run ended while nobody was looking, so it is closed as a stop with clearing would do it,
    // without simulating anything.
    if (!IsStillAliveAt(now))
    {
        state.needRestart = true;
        state.stopEmitting = true;
        state.stopTime = now;
        Clear();
        return;
    }
    const bool needRestart = state.needRestart;
    const bool stopEmitting = state.stopEmitting;
    const double stopTime = state.stopTime;
    const double elapsed = now - state.cullTime;
    const float length = m_MainSettings->lengthInSec;
    // Whole loops are dropped for a looping system: 12 missed seconds at a length of 5 leave 2 to
    // simulate. Otherwise the full time counts.
    const auto missed = [this, length](double t) {
        return float(m_MainSettings->looping ? std::fmod(t, double(length)) : t);
    };
    // The missed time, emitting until the system was stopped and only ageing after.
    if (stopTime > state.cullTime)
    {
        state.stopEmitting = false;
        Simulate(kSimulateFixedTimeStep, missed(stopTime - state.cullTime));
        state.stopEmitting = true;
        Simulate(kSimulateFixedTimeStep, missed(elapsed - (stopTime - state.cullTime)));
    }
    else if (elapsed > 0.0)
    {
        Simulate(kSimulateFixedTimeStep, missed(elapsed));
    }
    // Makes Play resume the particles just brought up to date; with the flag still set it would
    // begin a new run.
    state.needRestart = false;
    Play();
    state.needRestart = needRestart;
    state.stopEmitting = stopEmitting;
    state.stopTime = stopTime;
}

// Closes a run once three things hold: the system is in the updates, no particle is left, and it
// no longer emits.
void ParticleSystem::EndRunIfFinished()
{
    if (m_ActiveIndex < 0 || GetParticleCount() != 0 || !m_State->stopEmitting)
        return;
    m_State->playState = kParticleSystemStopped;
    Unregister();
    m_Modules->lights.RecycleLights();
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->SetVisibleByOwner(false);
    // Comes last, after the system has left the updates, because the action may deactivate or
    // destroy the object. Sub-emitters are exempt, since their parent may fill them again.
    if (m_MainSettings->stopAction != kStopActionNone && !m_State->isSubEmitterTarget && IsPlayModeActive())
        RunStopAction();
}

void ParticleSystem::RunStopAction()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    switch (m_MainSettings->stopAction)
    {
    case kStopActionDisable:
        gameObject->Deactivate(0);
        break;
    case kStopActionDestroy:
        DestroyObjectDelayed(gameObject, -100.0f);
        break;
    case kStopActionCallback:
        gameObject->SendEngineMessage(kOnParticleSystemStopped);
        break;
    default:
        // Clamp keeps the stored value between 0 and 3, and the caller has already ruled out the
        // case without an action, so this is not expected to be reached.
        ErrorStringWithInstanceID("Unexpected ParticleSystemStopAction", GetInstanceID());
        break;
    }
}

namespace
{
// Walks the systems of a managed call: each system's sub-emitters are listed
// as handled before the system itself is looked at; act gets each system and
// whether its parent already handles it.
template<typename Action>
void ForEachWithSubEmitters(ParticleSystem& root, bool withChildren, Action&& act)
{
    // The systems are collected before act runs on any of them, so changes that act makes to the
    // hierarchy do not disturb the walk.
    ParticleSystemList systems(kMemTempAlloc);
    CollectSystems(root, withChildren, systems);
    ParticleSystemList handled(kMemTempAlloc);
    handled.reserve(32);
    for (ParticleSystem* system : systems)
    {
        SubEmitterList targets;
        system->GetModules().sub.GetSubEmitters(targets);
        for (size_t i = 0; i < targets.GetTotal(); ++i)
            if (targets.systems[i] != system)
                handled.push_back(targets.systems[i]);
        // A sub-emitter is recognised only once the system naming it has been visited, which the
        // parent-first order ensures for sub-emitters placed below their parent.
        const bool isTarget = std::find(handled.begin(), handled.end(), system) != handled.end();
        act(*system, targets, isTarget);
    }
}
}

void ParticleSystem::PlayWithChildren(ParticleSystem& root, bool withChildren)
{
    ForEachWithSubEmitters(root, withChildren, [](ParticleSystem& system, const SubEmitterList&, bool isTarget) {
        // A sub-emitter plays through its parent.
        if (isTarget)
        {
            // Its matrices must still be current, because the parent may spawn particles into it
            // before it is ever played itself.
            system.CacheTransforms();
            system.SetTransformInterests(true);
        }
        else
            system.Play();
    });
}

void ParticleSystem::StopWithChildren(ParticleSystem& root, bool withChildren, int32_t behavior)
{
    ForEachWithSubEmitters(root, withChildren, [behavior](ParticleSystem& system, const SubEmitterList& targets, bool isTarget) {
        // Only clearing reaches out to the sub-emitters. With a plain stop their remaining
        // particles are left to run out.
        if (behavior == kStopEmittingAndClear)
            for (size_t i = 0; i < targets.GetTotal(); ++i)
                if (targets.systems[i] != &system)
                    targets.systems[i]->Stop(kStopEmittingAndClear);
        if (!isTarget)
            system.Stop(behavior);
    });
}

void ParticleSystem::PauseWithChildren(ParticleSystem& root, bool withChildren)
{
    ForEachWithSubEmitters(root, withChildren, [](ParticleSystem& system, const SubEmitterList& targets, bool isTarget) {
        // Goes through the references, so sub-emitters outside the hierarchy of the root are
        // paused as well.
        for (size_t i = 0; i < targets.GetTotal(); ++i)
            if (targets.systems[i] != &system)
                targets.systems[i]->Pause();
        if (!isTarget)
            system.Pause();
    });
}

void ParticleSystem::ClearWithChildren(ParticleSystem& root, bool withChildren)
{
    ForEachWithSubEmitters(root, withChildren, [](ParticleSystem& system, const SubEmitterList& targets, bool isTarget) {
        // The parent clears its sub-emitters directly; on their own turn in the walk they are
        // skipped as targets.
        for (size_t i = 0; i < targets.GetTotal(); ++i)
            if (targets.systems[i] != &system)
                targets.systems[i]->Clear();
        if (!isTarget)
            system.Clear();
    });
}

void ParticleSystem::SimulateWithChildren(ParticleSystem& root, float t, bool withChildren, bool restart, bool fixedTimeStep)
{
    // Time that is not a number, infinite or negative would stall the pending time for good.
    if (!std::isfinite(t) || t < 0.0f)
    {
        ErrorStringWithInstanceID(FormatString("ParticleSystem.Simulate: the time (%g) must be a finite number of seconds, "
                                               "0 or more.", t),
                                  root.GetInstanceID());
        return;
    }
    const int32_t flags = (restart ? kSimulateRestart : 0) | (fixedTimeStep ? kSimulateFixedTimeStep : 0);
    ForEachWithSubEmitters(root, withChildren, [flags, restart, t](ParticleSystem& system, const SubEmitterList& targets, bool isTarget) {
        // Sub-emitters are restarted at time 0 before the parent runs. The other way round, their
        // restart would wipe out the particles the parent has just spawned into them.
        if (restart)
            for (size_t i = 0; i < targets.GetTotal(); ++i)
                if (targets.systems[i] != &system)
                    targets.systems[i]->Simulate(flags, 0.0f);
        if (!isTarget)
            system.Simulate(flags, t);
    });
}

// A system that plays but is still empty, for instance during its start delay, counts as alive,
// and so does a paused one that holds particles.
bool ParticleSystem::IsAliveWithChildren(ParticleSystem& root, bool withChildren)
{
    ParticleSystemList systems(kMemTempAlloc);
    CollectSystems(root, withChildren, systems);
    for (ParticleSystem* system : systems)
        if (system->IsPlaying() || system->GetParticleCount() > 0)
            return true;
    return false;
}
