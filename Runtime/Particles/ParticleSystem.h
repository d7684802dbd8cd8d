#pragma once

// The component that owns one particle effect: its serialized main settings
// and modules, its particles and its playback state (stopped, playing,
// paused; emission stopped while the last particles live on). Playing
// systems are registered in ActiveParticleSystems, which steps each in a job
// of its own once per frame (ParticleSystemUpdate.cpp) with the simulation
// step of ParticleSystemStep.cpp. Every operation runs on the main thread and
// first waits for the system's pending job.

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Modules/ParticleModuleLists.h"
#include "Runtime/Objects/StoredFloatRepair.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Serialization/PPtr.h"

class ClassTypeRegistry;
class JobBatch;
class ParticleArrays;
class ParticleSystemRenderer;
struct ParticleUpdateContext;
struct ScriptParticle;
struct SubEmitterSpawnRequest;

enum ParticleSystemPlayState : int32_t
{
    kParticleSystemStopped = 0,
    kParticleSystemPlaying = 1,
    kParticleSystemPaused = 2,
};

// The managed ParticleSystemStopBehavior values.
enum ParticleSystemStopBehavior : int32_t
{
    kStopEmittingAndClear = 0,
    kStopEmitting = 1,
};

enum ParticleSystemStopAction : int32_t
{
    kStopActionNone = 0,
    kStopActionDisable = 1,
    kStopActionDestroy = 2,
    kStopActionCallback = 3,
};

enum ParticleSimulationSpace : int32_t
{
    kSimulationSpaceLocal = 0,
    kSimulationSpaceWorld = 1,
    kSimulationSpaceCustom = 2,
};

enum ParticleScalingMode : int32_t
{
    kScalingModeHierarchy = 0,
    kScalingModeLocal = 1,
    kScalingModeShape = 2,
};

// Flags of Simulate and of the step.
enum ParticleSimulateFlags : int32_t
{
    kSimulateFixedTimeStep = 1 << 0,
    kSimulateRestart = 1 << 1,
};

// Flags of the step: the fixed step, and the closed-form evaluation from recorded emission batches.
enum ParticleStepFlags : int32_t
{
    kStepFixedTimeStep = 1 << 0,
    kStepProcedural = 1 << 1,
};

struct ParticleSystemMainSettings
{
    MinMaxCurve startDelay{0.0f};
    float lengthInSec = 5.0f;
    float simulationSpeed = 1.0f;
    uint32_t randomSeed = 0;
    bool autoRandomSeed = true;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    bool useRigidbodyForVelocity = true;
    int32_t stopAction = kStopActionNone;
    int32_t moveWithTransform = kSimulationSpaceLocal;
    int32_t scalingMode = kScalingModeLocal;
    PPtr<Transform> moveWithCustomTransform;
    // Of the last read, by kNonFiniteFieldNames (not stored).
    ReplacedOnRead nonFiniteOnRead;
    static constexpr const char* kNonFiniteFieldNames[] = {"lengthInSec", "simulationSpeed"};

    // The defaults; the custom simulation space is kept.
    void Reset();
    // Holds the numbers to their ranges.
    void Clamp();
    // Clamps; a system that does not loop cannot prewarm, and a prewarmed one starts at once.
    void CheckConsistency();
    // The start delay of a run: its first random fraction picks between the constants or curves (at time 0).
    float StartDelayForRun() const;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ParticleSystemRuntimeState
{
    float timeToSimulate = 0.0f;
    float startDelayLeft = 0.0f;
    int32_t playState = kParticleSystemStopped;
    bool needRestart = true;
    bool stopEmitting = false;
    // World-collision queries left for this step's sub-steps, and where the next query window starts.
    int64_t collisionStepBudget = 0;
    int64_t collisionWindowStart = 0;
    // Forces the collisions push rigid bodies with, applied on the main thread after the jobs.
    ParticleForceList colliderForces{kMemParticles};
    bool isSubEmitterTarget = false;
    bool proceduralAllowed = true;
    bool proceduralDirty = false;
    bool refreshTransform = false;
    bool scriptSet3DRotation = false;
    bool scriptSet3DSize = false;
    bool culled = false;
    bool firstStep = true;
    double cullTime = 0.0;
    double stopTime = 0.0;
    int32_t loopCount = 0;
    // Local-to-world for rendering: its translation is the emitter position.
    Matrix4x4f renderMatrix = Matrix4x4f::identity;
    Quaternionf emitterRotation = Quaternionf::identity;
    // The emitter in simulation space, and the simulation space in the world.
    Matrix4x4f emitterMatrix = Matrix4x4f::identity;
    Matrix4x4f simulationMatrix = Matrix4x4f::identity;
    Matrix4x4f renderMatrixInverse = Matrix4x4f::identity;
    // World to the source Transform's space: the root a skinned mesh shape's bones are taken relative to.
    Matrix4x4f skinningRoot = Matrix4x4f::identity;
    Matrix3x3f localRotation;
    Vector3f previousEmitterPosition = Vector3f::zero;
    Vector3f emitterPosition = Vector3f::zero;
    Vector3f emitterVelocity = Vector3f::zero;
    Vector3f shapeScale = Vector3f::one;
    Vector3f particleScale = Vector3f::one;
    // The rigid body the emitter rides on, when it has one: its position now and at the last step, and its velocity.
    bool hasRigidbodyVelocity = false;
    Vector3f rigidbodyPosition = Vector3f::zero;
    Vector3f previousRigidbodyPosition = Vector3f::zero;
    Vector3f rigidbodyVelocity = Vector3f::zero;
    Vector3f boundsMin = Vector3f::zero;
    Vector3f boundsMax = Vector3f::zero;
    float maxScriptParticleSize = 0.0f;
    float playbackTime = 0.0f;
    // The emission of a culling-capable system computed in closed form (Simulate with restart).
    dynamic_array<ParticleProceduralBatch> proceduralBatches{kMemParticles};
    ParticleEmissionState emission;
};

class ParticleSystem : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Class set-up (once per start): the registry, the change interests, the mesh messages, the player-loop
    // slots; undone by DestroyActiveParticleSystems.
    static void InitializeClass();

    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // A system added to a game object brings its renderer along.
    void ResetWithContext() override;
    void Deactivate(int mode) override;

    // Plays only while the GameObject is active in the hierarchy; a new run when a restart is due,
    // prewarmed when restart is set and the system loops with "prewarm".
    void Play(bool restart = true);
    void Stop(int32_t behavior);
    void Pause();
    void Clear();
    // Advances the system by t seconds at once (kSimulate... flags); it ends paused. With restart
    // only the last window in which particles can still live is simulated.
    void Simulate(int32_t flags, float t);
    // Simulate(fixed step and restart, 0) for a looping system with "prewarm".
    void PrewarmIfLooping();
    bool IsPlaying() const;
    bool IsStillAliveAt(double time) const;
    bool IsStopped() const { return m_State->playState == kParticleSystemStopped; }
    bool IsPaused() const { return m_State->playState == kParticleSystemPaused; }
    size_t GetParticleCount() const;
    // Copies min(n, count) particles; how many.
    size_t GetParticles(ScriptParticle* records, size_t n);
    // The records become the live particles; their remaining lifetimes are lowered to their start lifetimes.
    void SetParticles(ScriptParticle* records, size_t n);

    // The managed forms: the system and, with children, every system below it, depth first.
    static void PlayWithChildren(ParticleSystem& root, bool withChildren);
    static void StopWithChildren(ParticleSystem& root, bool withChildren, int32_t behavior);
    static void PauseWithChildren(ParticleSystem& root, bool withChildren);
    static void ClearWithChildren(ParticleSystem& root, bool withChildren);
    static void SimulateWithChildren(ParticleSystem& root, float t, bool withChildren, bool restart, bool fixedTimeStep);
    static bool IsAliveWithChildren(ParticleSystem& root, bool withChildren);

    ParticleSystemMainSettings& GetMainSettings() { return *m_MainSettings; }
    const ParticleSystemMainSettings& GetMainSettings() const { return *m_MainSettings; }
    const ParticleSystemRuntimeState& GetRuntimeState() const { return *m_State; }
    ParticleModuleSet& GetModules() { return *m_Modules; }
    const ParticleArrays& GetParticleArrays() const { return *m_Particles; }
    // Marks that a setting changed during a run (scripts' module setters).
    void SetDirty() { m_State->proceduralDirty = true; }
    void SetSimulationSpeed(float speed);
    int32_t GetActiveIndex() const { return m_ActiveIndex; }
    // The world-collision queries the frame handed this system (UpdateCollisionBudgets).
    int32_t GetCollisionBudget() const { return m_CollisionBudget; }
    // Centre and half extent of the particles' box in the world.
    void GetWorldBounds(Vector3f& center, Vector3f& extent) const;
    // The ParticleSystemRenderer of the game object, or null.
    ParticleSystemRenderer* GetRenderer() const;
    // Main thread: the renderer's bounds follow the particles at its next update.
    void MarkRendererBoundsChanged() const;
    // Told by the renderer on the same game object: an unseen culling-capable system stops updating and
    // catches up with the time it missed when it is seen again.
    void OnBecameVisible();
    void OnBecameInvisible();
    // Whether the settings let the system be culled and its particles be computed in closed form.
    bool ComputeProceduralAllowed() const;

    // Main thread, before the step: the velocity of a non-kinematic rigid body on the game object or above it.
    void UpdateRigidbodyVelocity();

    // The frame update (ParticleSystemUpdate.cpp).
    static void UpdateAll();
    static void EndUpdateAll();
    static void SyncAllJobs();
    void SyncJobs();
    // The cached transforms of the systems whose transforms moved (play mode), before the jobs.
    static void TransformSync();
    // The same for transforms moved after the update, before the geometry is built.
    static void LateTransformSync();
    // Subscribes to or drops the changes of the system's transform and hierarchy.
    void SetTransformInterests(bool enable);
    void Register();
    void Unregister();

    // The step (ParticleSystemStep.cpp): the whole step of one system over dt.
    static void Step(ParticleUpdateContext& context, int32_t flags, float dt);
    // The main-thread step that Simulate runs.
    void SimulateStep(int32_t flags, float dt);
    // Emits the particles one parent particle asks of a sub-emitter, inside the parent's job.
    static void EmitSubEmitterParticles(ParticleSystem& target, const SubEmitterSpawnRequest& request,
                                        const ParticleUpdateContext& parentContext);
    // Sub-step size: the fixed step, or dt split under the maximum particle time step.
    static float StepSize(const ParticleUpdateContext& context, bool fixed, bool unscaled, float dt);
    // Whether a module reads the particles' current size within the step: then
    // the sizes follow each move (and each birth), else they are written once after the step.
    static bool NeedsSizeDuringStep(const ParticleModuleSet& modules);

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    // Stored data asking for more particles than one system may hold is cut down, with a logged line.
    void CapParticleCount();
    // Reports the stored floats that the read found NaN or infinite and replaced by their defaults.
    void ReportNonFiniteFields();
    friend void DestroyActiveParticleSystems();

    void StartNewRun();
    void ResetModulesRunState();
    float FixedStepSize() const;
    // After Simulate: the sub-emitter targets' particles moved with it, so their bounds follow.
    void RefreshSubEmitterBounds();
    // The longest a sub-emitter's particles (and theirs) can outlive a parent particle of the given lifetime.
    float MaxSubEmitterLifetime(float lifetime, int depth = 0) const;
    // The time to simulate for x seconds of past, with the playback time and emission fraction it starts at.
    bool PrewarmWindow(float x, float& simulateTime);
    void CacheTransforms(bool late = false);
    // The particles' box; the renderer (null for none) is found on the main thread.
    void ComputeBounds() { ComputeBounds(GetRenderer()); }
    void ComputeBounds(const ParticleSystemRenderer* renderer);
    void EndRunIfFinished();
    void RunStopAction();
    void ReserveForPlay();
    float EstimatePeakParticleCount() const;
    void ClearParticles();
    void Cull();
    // Main thread, after the system's job: messages, the renderer's entry and culling.
    void FinishUpdate();
    static void UpdateJob(void* context);
    // Hands each world-colliding system its share of the quality level's particle raycast budget.
    static void UpdateCollisionBudgets();
    // Main thread after the jobs: the pending collider forces go to the physics module of each system's mode.
    static void ApplyCollisionForces();
    // Sends "OnParticleCollision" for each run of events with one collider, both ways.
    void SendCollisionMessages();
    // Marks this system's sub-emitters (and, through unregistered ones, theirs) as driven by a parent this frame.
    void MarkSubEmitterTargets();
    // A sub-emitter plays, emitting only through its parent.
    void PlayAsTarget();
    // Schedules the system's update job, after its parent's when it has one.
    void ScheduleUpdate(JobBatch& batch, ParticleSystem* parent, double now);

    ParticleArrays* m_Particles = nullptr;
    ParticleSystemMainSettings* m_MainSettings = nullptr;
    ParticleSystemRuntimeState* m_State = nullptr;
    ParticleModuleSet* m_Modules = nullptr;
    int32_t m_LastCollisionQuality = 0;
    int32_t m_CollisionInterval = 0;
    int32_t m_CollisionCountdown = 0;
    int32_t m_CollisionBudget = 0;
    int32_t m_ActiveIndex = -1;
    bool m_JobPending = false;
    JobFence m_UpdateJobFence;
};

void RegisterClass_ParticleSystem(ClassTypeRegistry& registry);
