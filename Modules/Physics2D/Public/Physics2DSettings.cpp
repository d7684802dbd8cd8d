/*
 * Stores the 2D physics settings and carries them to the solver. Gravity goes into the manager's
 * world through ApplyGravity, and the tolerances and limits go into one shared b2SolverTunables
 * through ApplySolverTunables; AwakeAfterLoad runs both, so writing a field alone does not change
 * what the solver uses. Class setup and cleanup are tied to the world's lifetime and to the
 * scene-unloaded callback. Layer filtering and the fallback material are looked up here on demand.
 */
#include "Modules/Physics2D/Public/Physics2DSettings.h"

#include <algorithm>

#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/SolverState.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Physics2DSettings::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                               .factory = &ObjectFactory<Physics2DSettings>,
                                                               .className = "Physics2DSettings",
                                                               .persistentTypeID = 19,
                                                               .size = sizeof(Physics2DSettings)};

void RegisterClass_Physics2DSettings(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&Physics2DSettings::s_ClassTypeRecord, &Physics2DSettings::InitializeClass,
                                             nullptr, &Physics2DSettings::CleanupClass});
}

Physics2DSettings* GetPhysics2DSettings()
{
    // The cast is unchecked, so the slot must hold a Physics2DSettings or null. Callers test for
    // null, as ResolvePhysicsMaterial2D does.
    return static_cast<Physics2DSettings*>(GetGameManagerAt(kPhysics2DSettingsSlot));
}

namespace
{
constexpr int16_t kSettingsVersion = 3;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kMinimumTolerance = 0.0001f;
constexpr float kMaximumTolerance = 1000000.0f;
constexpr float kMaximumContactOffset = 1.0f;

// After an unloaded scene's objects are gone.
void RecreateWorldIfEmptyAfterUnload(SceneHandle)
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->RecreateWorldIfEmpty();
}

// A NaN counts as too small.
float Clamped(float value, float minimum, float maximum)
{
    // The lower bound is tested first because any comparison with NaN is false, which sends NaN to
    // minimum. With a range of 0.0001 to 1, 5 becomes 1 and -2 becomes 0.0001.
    return value >= minimum ? std::min(value, maximum) : minimum;
}
}

// The matrix starts with no rows. ResetToDefaults or CheckConsistency fills it, and
// GetIgnoreLayerCollision copes with it being short until then.
Physics2DSettings::Physics2DSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LayerCollisionMatrix(label)
{
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // The renames let data stored under the earlier field names load into the present fields. They
    // need the exact strings used in TransferFields, so renaming a field there means changing its
    // entry here.
    RegisterFieldRename("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    RegisterFieldRename("Physics2DSettings", "m_RaycastsHitTriggers", "m_QueriesHitTriggers");
    RegisterFieldRename("Physics2DSettings", "m_RaycastsStartInColliders", "m_QueriesStartInColliders");
    RegisterFieldRename("Physics2DSettings", "m_MinPenetrationForPenalty", "m_DefaultContactOffset");
    InitializeWorld();
    GlobalCallbacks::Get().sceneUnloaded.RegisterOnce(&RecreateWorldIfEmptyAfterUnload);
}

void Physics2DSettings::CleanupClass()
{
    // The callback is removed before the world is destroyed, so a later scene unload cannot ask
    // the manager to recreate it through this function.
    GlobalCallbacks::Get().sceneUnloaded.Unregister(&RecreateWorldIfEmptyAfterUnload);
    if (PhysicsManager2D* manager = GetPhysicsManager2DPtr())
        manager->DestroyWorld();
}

// Puts every setting back to its default and passes the solver values on at once. Gravity is only
// stored here; the world receives it from AwakeAfterLoad or SetGravity. The default material is
// left as it is.
void Physics2DSettings::ResetToDefaults()
{
    GlobalGameManager::ResetToDefaults();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_DefaultContactOffset = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_CallbacksOnDisable = true;
    m_AutoSyncTransforms = true;
    m_AutoSimulation = true;
    m_LayerCollisionMatrix.resize_fill(kLayerCount, kAllLayers);
    // The fill also covers rows that were already there, so layer pairs switched off earlier
    // collide again.
    std::fill(m_LayerCollisionMatrix.begin(), m_LayerCollisionMatrix.end(), kAllLayers);
    ApplySolverTunables();
}

// Forces loaded or edited values into the ranges the solver gets. It changes only the fields, so
// ApplySolverTunables has to run afterwards for the solver to see the result.
void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // At least one pass of each kind is kept; a stored 0 or negative count becomes 1.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    // The angular values are still in degrees at this point, so the limits apply to degrees and
    // not to the radians handed to the solver.
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = Clamped(*value, kMinimumTolerance, kMaximumTolerance);
    m_DefaultContactOffset = Clamped(m_DefaultContactOffset, kMinimumTolerance, kMaximumContactOffset);
    // Stored matrices with missing rows collide on those rows, as a fresh matrix does.
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kLayerCount))
        m_LayerCollisionMatrix.resize_fill(kLayerCount, kAllLayers);
}

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    ApplyGravity();
    ApplySolverTunables();
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    if (m_AutoSimulation && manager != nullptr)
        manager->ClearWorldContactsIfNotPlaying();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    ApplyGravity();
}

// Hands gravity to the world and wakes the bodies it can move. Without a manager or world it does
// nothing, and the stored value waits for the next call.
void Physics2DSettings::ApplyGravity()
{
    PhysicsManager2D* manager = GetPhysicsManager2DPtr();
    b2World2D* world = manager != nullptr ? manager->GetWorld() : nullptr;
    if (world == nullptr)
        return;
    world->SetGravity(b2Vector2D(m_Gravity.x, m_Gravity.y));
    // Zero gravity gives a resting body no push, so sleeping bodies are left asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body2D* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A sleeping body is not simulated and would hang in place under the new gravity until
        // something touched it. Static and kinematic bodies, and those with a gravity scale of 0,
        // do not respond to gravity and can sleep on.
        if (body->GetType() == kDynamicBody && body->m_GravityScale != 0.0f)
            body->SetAwake(true);
    }
}

// Writes into a single shared set of tunables, so the last settings object to call this decides
// for the solver. Angles are authored in degrees and converted to radians here; the other values
// are copied unchanged.
void Physics2DSettings::ApplySolverTunables() const
{
    b2SolverTunables& tunables = GetSolverTunables();
    tunables.defaultContactOffset = m_DefaultContactOffset;
    tunables.velocityThreshold = m_VelocityThreshold;
    tunables.maxLinearCorrection = m_MaxLinearCorrection;
    // The default of 8 degrees becomes about 0.1396 radians.
    tunables.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    tunables.maxTranslation = m_MaxTranslationSpeed;
    // The squares are stored beside the plain limits and must be updated with them: a speed of 100
    // gives 10000.
    tunables.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    tunables.maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    // Squares the value already converted on the line above, so the order matters: 360 degrees
    // becomes about 6.2832 radians, and its square about 39.478.
    tunables.maxRotationSquared = tunables.maxRotation * tunables.maxRotation;
    tunables.baumgarteScale = m_BaumgarteScale;
    tunables.baumgarteTimeOfImpactScale = m_BaumgarteTimeOfImpactScale;
    tunables.timeToSleep = m_TimeToSleep;
    tunables.linearSleepTolerance = m_LinearSleepTolerance;
    tunables.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

// Tells whether a pair of layers is set not to collide. A layer outside the range is logged and
// answered with false, the same answer as for a pair that collides.
bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(
            FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1).c_str());
        return false;
    }
    // Rows a stored matrix lacks collide (consistency pads them; this guards a matrix read without it).
    if (static_cast<size_t>(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    // A set bit means the layers collide, so ignoring is the bit being clear. If row 3 is
    // 0xFFFFFFDF, bit 5 is clear and layers 3 and 5 ignore each other. Only layer1's row is read,
    // so both argument orders agree only while the matrix is symmetric.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

template<typename TransferFunction>
void Physics2DSettings::TransferFields(TransferFunction& transfer)
{
    // Only transfer types that offer SetVersion get the version; for the others the call is not
    // compiled at all.
    if constexpr (requires { transfer.SetVersion(kSettingsVersion); })
        transfer.SetVersion(kSettingsVersion);
    transfer.Transfer(m_Gravity, "m_Gravity", kFlowMappedMetaFlag);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
    transfer.Transfer(m_AutoSimulation, "m_AutoSimulation");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    transfer.Transfer(m_CallbacksOnDisable, "m_CallbacksOnDisable");
    transfer.Transfer(m_AutoSyncTransforms, "m_AutoSyncTransforms");
    // Six bools precede this point, and the padding brings the matrix back to an aligned position.
    // A bool added to the settings belongs above this line, and a change of order changes the
    // stored layout.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Physics2DSettings, GlobalGameManager)

Physics2DMaterialValues ResolvePhysicsMaterial2D(PPtr<PhysicsMaterial2D> colliderMaterial,
                                                 PPtr<PhysicsMaterial2D> bodyMaterial)
{
    // The first material found wins, and as a whole: collider, then body, then the settings'
    // default. A collider material with friction 0 is used as it is and does not fall through to
    // the body's.
    const PhysicsMaterial2D* material = colliderMaterial;
    if (material == nullptr)
        material = bodyMaterial;
    if (material == nullptr)
    {
        // The settings object may not exist yet, in which case no default material is available.
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->m_DefaultMaterial;
    }
    // With no material anywhere, the caller gets the values this type is initialized with.
    Physics2DMaterialValues values;
    if (material != nullptr)
    {
        values.friction = material->friction;
        values.bounciness = material->bounciness;
    }
    return values;
}
