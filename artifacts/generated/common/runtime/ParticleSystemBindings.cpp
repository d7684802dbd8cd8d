// Internal calls of FenraEngine.ParticleSystem: playback of the system and
// its children, the live particles in the managed particle record, and its
// main and emission modules' start values, multipliers and rates; and
// of FenraEngine.ParticleSystemRenderer: its render and sort modes and size limits.

#include <algorithm>
#include <limits>

#include "Runtime/Math/Color.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// FenraEngine.ParticleSystem/MinMaxCurve as managed code lays it out.
struct ScriptMinMaxCurve
{
    // The order and widths of these fields mirror the managed struct, because script passes a
    // pointer to its own record and the bindings read and write through it. Changing one side
    // means changing the other.
    int32_t mode;
    float curveMultiplier;
    ScriptingObjectPtr curveMin;
    ScriptingObjectPtr curveMax;
    float constantMin;
    float constantMax;
};
// With 8-byte object pointers the fields add up to 4 + 4 + 8 + 8 + 4 + 4 = 32 without padding. The
// check catches a change of size, but not two fields of the same size trading places.
static_assert(sizeof(ScriptMinMaxCurve) == 32);

// FenraEngine.ParticleSystem/MinMaxGradient as managed code lays it out.
struct ScriptMinMaxGradient
{
    // The pointer after this 4-byte field is aligned to 8, so 4 bytes of padding follow it.
    int32_t mode;
    ScriptingObjectPtr gradientMin;
    ScriptingObjectPtr gradientMax;
    ColorRGBAf colorMin;
    ColorRGBAf colorMax;
};
// 4 for the mode, 4 of padding, 16 for two pointers and 32 for two colours of four floats make 56.
static_assert(sizeof(ScriptMinMaxGradient) == 56);

constexpr const char* kOwnModuleMessage = "Do not create your own module instances, get them from a ParticleSystem instance";

// The native system behind a managed one, or null.
ParticleSystem* NativeSystem(ScriptingObjectPtr system)
{
    // The object is fetched as a plain Object, since its real class is not known until the check
    // below; casting first would treat another component as a particle system.
    Object* object = system != nullptr ? ScriptingObjectGetNative<Object>(system) : nullptr;
    return object != nullptr && object->GetClassTypeRecord()->IsDerivedFrom(ParticleSystem::s_ClassTypeRecord)
               ? static_cast<ParticleSystem*>(object)
               : nullptr;
}

// The system of a module call; raises NullReferenceException for a module without one.
ParticleSystem& ModuleSystem(ScriptingObjectPtr system)
{
    ParticleSystem* native = NativeSystem(system);
    // The raise is relied on not to return, as the pointer is dereferenced right after it. The
    // message goes through "%s" so that its text is not read as a format.
    if (native == nullptr)
        RaiseNullReferenceException("%s", kOwnModuleMessage);
    return *native;
}

// The system of an instance call; raises the null-object exception when it is gone.
ParticleSystem& InstanceSystem(ScriptingObjectPtr self)
{
    ParticleSystem* native = NativeSystem(self);
    if (native == nullptr)
        RaiseNullExceptionForObject(self);
    // Waiting here means the instance calls below see the system after its running jobs are done.
    // ModuleSystem does not wait; for setters EditModules does.
    native->SyncJobs();
    return *native;
}

// A setter's steps: wait, store and clamp the field, and mark the system as changed by script.
template<typename Store>
void EditModules(ScriptingObjectPtr self, Store&& storeAndClamp)
{
    // The system is resolved first, so a module without one raises before the store runs and
    // nothing is changed.
    ParticleSystem& system = ModuleSystem(self);
    // The wait has to come before the store: a job still running could otherwise read a module
    // while it is being written.
    system.SyncJobs();
    // The callback runs to its end before this returns, which is why the setters may capture the
    // script's record by pointer.
    storeAndClamp(system.GetModules());
    system.SetDirty();
}

// The cached pointer is cast without a class check, so pass nothing but AnimationCurve wrappers.
// Null stays null, which is normal for a constant mode where script sets no curve.
const AnimationCurve* NativeCurve(ScriptingObjectPtr curve)
{
    return curve != nullptr ? static_cast<const AnimationCurve*>(ScriptingObjectGetCachedPtr(curve)) : nullptr;
}

// The same contract as NativeCurve, for Gradient wrappers: null passes through, and the class is
// taken on trust from the managed field's type.
const Gradient* NativeGradient(ScriptingObjectPtr gradient)
{
    return gradient != nullptr ? static_cast<const Gradient*>(ScriptingObjectGetCachedPtr(gradient)) : nullptr;
}

// Hands over both the curve and the constant fields whatever the mode, and leaves it to
// SetFromScript to pick. No limits are applied here; the setters follow with the clamp that suits
// their property.
void CurveFromScript(MinMaxCurve& curve, const ScriptMinMaxCurve& script)
{
    curve.SetFromScript(script.mode, script.curveMultiplier, NativeCurve(script.curveMin), NativeCurve(script.curveMax),
                        script.constantMin, script.constantMax);
}

// A new managed AnimationCurve (no managed constructor runs) owning a copy of the curve.
ScriptingObjectPtr NewScriptCurve(const AnimationCurve& curve)
{
    // As no constructor runs, the wrapper has no native curve until the cached pointer is set at
    // the end.
    ScriptingObjectPtr wrapper = ScriptingObjectNew(GetCoreScriptingClasses()->animationCurve);
    auto* copy = FENRA_NEW(AnimationCurve, kMemAnimation)(kMemAnimation);
    // The keys are copied, so a script that edits the curve it was given does not alter the
    // particle system's own; it has to assign the curve back.
    copy->EditKeys().assign(curve.GetKeys().begin(), curve.GetKeys().end());
    // The keys were written directly, behind the curve's evaluation cache, so the cache is dropped
    // before the curve is used.
    copy->InvalidateCache();
    ScriptingObjectSetCachedPtr(wrapper, copy);
    return wrapper;
}

// Writes only the fields the curve's mode uses.
void CurveForScript(const MinMaxCurve& curve, ScriptMinMaxCurve& script)
{
    script.mode = curve.GetState();
    // Fields that the chosen case does not write keep what the caller's record held on entry.
    switch (curve.GetState())
    {
    // The curve's scalar is the upper bound. A range of 2 to 5 has min scalar 2 and scalar 5, and
    // is written as constantMin 2 and constantMax 5.
    case kMinMaxCurveTwoConstants:
        script.constantMin = curve.GetMinScalar();
        script.constantMax = curve.GetScalar();
        break;
    // A single constant travels in constantMax: a value of 3 gives constantMin 0 and constantMax
    // 3.
    case kMinMaxCurveConstant:
        script.constantMin = 0.0f;
        script.constantMax = curve.GetScalar();
        break;
    // Two curves differ from one by the extra minimum curve, so this case adds it and shares the
    // rest with the case below.
    case kMinMaxCurveTwoCurves:
        script.curveMin = NewScriptCurve(curve.GetMinCurve());
        [[fallthrough]];
    // A single curve uses the curveMax slot. The scalar that served as constantMax in the constant
    // modes is the curve's multiplier here.
    case kMinMaxCurveCurve:
        script.curveMultiplier = curve.GetScalar();
        script.curveMax = NewScriptCurve(curve.GetMaxCurve());
        break;
    }
}

// Goes through NativeSystem rather than ModuleSystem, so a missing system gives 0 instead of the
// exception the setters raise.
float ParticleSystem_MainModule_GetStartLifetimeMultiplier(ScriptingObjectPtr system)
{
    ParticleSystem* native = NativeSystem(system);
    return native != nullptr ? native->GetModules().initial.startLifetime.GetScalar() : 0.0f;
}

// Changes the scalar alone, with no new mode or curves: going by CurveForScript, that is the
// constant itself in a constant mode and the factor on the curve in a curve mode.
void ParticleSystem_MainModule_SetStartLifetimeMultiplier(ScriptingObjectPtr system, float value)
{
    EditModules(system, [value](ParticleModuleSet& modules) { 
        modules.initial.startLifetime.SetScalar(value);
        // The floor keeps lifetimes above zero: a constant of 0 is raised to 0.0001. Infinity as
        // the upper end leaves long lifetimes unlimited.
        modules.initial.startLifetime.ClampConstants(0.0001f, std::numeric_limits<float>::infinity());
    });
}

// The whole curve is replaced, mode included. Speed takes the signed clamp, so a negative speed
// remains possible, while size below uses the clamp that starts at 0.
void ParticleSystem_MainModule_SetStartSpeed(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    EditModules(system, [curve](ParticleModuleSet& modules) { 
        CurveFromScript(modules.initial.startSpeed, *curve);
        ClampCurveSigned100000(modules.initial.startSpeed);
    });
}

void ParticleSystem_MainModule_SetStartSpeedMultiplier(ScriptingObjectPtr system, float value)
{
    EditModules(system, [value](ParticleModuleSet& modules) { 
        modules.initial.startSpeed.SetScalar(value);
        ClampCurveSigned100000(modules.initial.startSpeed);
    });
}

// The X size lives in startSize, the same field that the multiplier setter below changes.
void ParticleSystem_MainModule_SetStartSizeX(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    EditModules(system, [curve](ParticleModuleSet& modules) { 
        CurveFromScript(modules.initial.startSize, *curve);
        ClampCurve0To100000(modules.initial.startSize);
    });
}

void ParticleSystem_MainModule_SetStartSizeXMultiplier(ScriptingObjectPtr system, float value)
{
    EditModules(system, [value](ParticleModuleSet& modules) { 
        modules.initial.startSize.SetScalar(value);
        ClampCurve0To100000(modules.initial.startSize);
    });
}

// The one start value here without a clamp after the store. The gradients may be null when the
// mode uses plain colours; both kinds are passed on and the mode tells them apart.
void ParticleSystem_MainModule_SetStartColor(ScriptingObjectPtr system, ScriptMinMaxGradient* gradient)
{
    EditModules(system, [gradient](ParticleModuleSet& modules) {
        modules.initial.startColor.SetFromScript(gradient->mode, NativeGradient(gradient->gradientMin),
                                                 NativeGradient(gradient->gradientMax), gradient->colorMin, gradient->colorMax);
    });
}

void ParticleSystem_MainModule_SetGravityModifierMultiplier(ScriptingObjectPtr system, float value)
{
    EditModules(system, [value](ParticleModuleSet& modules) { 
        modules.initial.gravityModifier.SetScalar(value);
        ClampCurveSigned100000(modules.initial.gravityModifier);
    });
}

// Even this single flag goes through EditModules, so that it waits for jobs and marks the system
// changed like the other setters. A nonzero script bool counts as true.
void ParticleSystem_EmissionModule_SetEnabled(ScriptingObjectPtr system, ScriptingBool enabled)
{
    EditModules(system, [enabled](ParticleModuleSet& modules) { modules.emission.SetEnabled(enabled != 0); });
}

// Rates have a lower limit of zero and, unlike speed and size, no fixed upper one.
void ParticleSystem_EmissionModule_SetRateOverTime(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    EditModules(system, [curve](ParticleModuleSet& modules) { 
        CurveFromScript(modules.emission.rateOverTime, *curve);
        ClampCurveNonNegative(modules.emission.rateOverTime);
    });
}

// Fills the caller's record in place. In the curve modes each call makes new managed curves, so
// reading this repeatedly allocates.
void ParticleSystem_EmissionModule_GetRateOverTime(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    CurveForScript(ModuleSystem(system).GetModules().emission.rateOverTime, *curve);
}

void ParticleSystem_EmissionModule_SetRateOverDistance(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    EditModules(system, [curve](ParticleModuleSet& modules) { 
        CurveFromScript(modules.emission.rateOverDistance, *curve);
        ClampCurveNonNegative(modules.emission.rateOverDistance);
    });
}

void ParticleSystem_EmissionModule_GetRateOverDistance(ScriptingObjectPtr system, ScriptMinMaxCurve* curve)
{
    CurveForScript(ModuleSystem(system).GetModules().emission.rateOverDistance, *curve);
}

ScriptingBool ParticleSystem_get_isPlaying(ScriptingObjectPtr self)
{
    return InstanceSystem(self).IsPlaying() ? 1 : 0;
}

// The count is taken after InstanceSystem has waited, so it does not change under a running job.
int32_t ParticleSystem_get_particleCount(ScriptingObjectPtr self)
{
    return int32_t(InstanceSystem(self).GetParticleCount());
}

// The managed record's layout is the native one, so the array is read and written in place.
int32_t ParticleSystem_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr array)
{
    // Resolved before the array is looked at: a destroyed system raises even when the array is
    // null or empty.
    ParticleSystem& system = InstanceSystem(self);
    const int32_t length = array != nullptr ? ScriptingArrayLength(array) : 0;
    // An empty array has no element 0 whose address could be taken below.
    if (length <= 0)
        return 0;
    auto* records = static_cast<ScriptParticle*>(ScriptingArrayElementAddress(array, 0, sizeof(ScriptParticle)));
    // The length is passed as the capacity, which keeps the native copy from writing past the end
    // of the script's array.
    return int32_t(system.GetParticles(records, size_t(length)));
}

// For an array of 10, a size of 4 takes 4 records, while -1 and 25 both take 10. A null array has
// length 0, so whatever the size, the count is 0.
void ParticleSystem_SetParticles(ScriptingObjectPtr self, ScriptingArrayPtr array, int32_t size)
{
    ParticleSystem& system = InstanceSystem(self);
    const int32_t length = array != nullptr ? ScriptingArrayLength(array) : 0;
    // A negative size, or one beyond the array, takes the whole array.
    const size_t count = size_t(size < 0 || size > length ? length : size);
    // In place: a remaining lifetime beyond its start lifetime is lowered in the script's record too.
    auto* records = count > 0 ? static_cast<ScriptParticle*>(ScriptingArrayElementAddress(array, 0, sizeof(ScriptParticle)))
                              : nullptr;
    // A count of 0 is still passed on, with null records, so an empty set reaches the system
    // rather than being ignored.
    system.SetParticles(records, count);
}

// InstanceSystem raises and waits for the system it is called on; what happens to the children is
// left to the static call, as in the four calls below.
void ParticleSystem_Play(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    ParticleSystem::PlayWithChildren(InstanceSystem(self), withChildren != 0);
}

void ParticleSystem_Pause(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    ParticleSystem::PauseWithChildren(InstanceSystem(self), withChildren != 0);
}

void ParticleSystem_Stop(ScriptingObjectPtr self, ScriptingBool withChildren, int32_t stopBehavior)
{
    ParticleSystem::StopWithChildren(InstanceSystem(self), withChildren != 0, stopBehavior);
}

void ParticleSystem_Clear(ScriptingObjectPtr self, ScriptingBool withChildren)
{
    ParticleSystem::ClearWithChildren(InstanceSystem(self), withChildren != 0);
}

void ParticleSystem_Simulate(ScriptingObjectPtr self, float t, ScriptingBool withChildren, ScriptingBool restart,
                             ScriptingBool fixedTimeStep)
{
    ParticleSystem::SimulateWithChildren(InstanceSystem(self), t, withChildren != 0, restart != 0, fixedTimeStep != 0);
}
}

// Builds both names from one pair: MainModule and SetStartSpeed give the function
// ParticleSystem_MainModule_SetStartSpeed and the managed name
// FenraEngine.ParticleSystem/MainModule::SetStartSpeed. The slash marks a nested type, so
// functions must keep this naming pattern.
#define FENRA_PARTICLE_MODULE_CALL(Module, Member) \
    FENRA_INTERNAL_CALL_NAMED(ParticleSystem_##Module, Member, "FenraEngine.ParticleSystem/" #Module "::" #Member)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartLifetimeMultiplier)
FENRA_PARTICLE_MODULE_CALL(MainModule, GetStartLifetimeMultiplier)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartSpeed)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartSpeedMultiplier)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartSizeX)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartSizeXMultiplier)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetStartColor)
FENRA_PARTICLE_MODULE_CALL(MainModule, SetGravityModifierMultiplier)
FENRA_PARTICLE_MODULE_CALL(EmissionModule, SetEnabled)
FENRA_PARTICLE_MODULE_CALL(EmissionModule, SetRateOverTime)
FENRA_PARTICLE_MODULE_CALL(EmissionModule, GetRateOverTime)
FENRA_PARTICLE_MODULE_CALL(EmissionModule, SetRateOverDistance)
FENRA_PARTICLE_MODULE_CALL(EmissionModule, GetRateOverDistance)

namespace
{
// The wrapper's renderer; null (the call does nothing) when its native object is of another class.
ParticleSystemRenderer* RendererSelf(ScriptingObjectPtr self)
{
    Object* object = ScriptingGetSelf<Object>(self);
    // The class is checked before the cast, as in NativeSystem, but a mismatch is not an error
    // here: getters return 0 and setters do nothing.
    return object != nullptr && object->GetClassTypeRecord()->IsDerivedFrom(ParticleSystemRenderer::s_ClassTypeRecord)
               ? static_cast<ParticleSystemRenderer*>(object)
               : nullptr;
}

int32_t ParticleSystemRenderer_get_renderMode(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetRenderMode() : 0;
}

// Clamping comes before the narrowing to 16 bits. Otherwise -1 would become 65535 and 65537 would
// become 1; as written, they end as 0 and kParticleRenderModeNone.
void ParticleSystemRenderer_set_renderMode(ScriptingObjectPtr self, int32_t mode)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
        renderer->SetRenderMode(uint16_t(std::clamp(mode, 0, int32_t(kParticleRenderModeNone))));
}

int32_t ParticleSystemRenderer_get_sortMode(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetSortMode() : 0;
}

// Clamped before narrowing for the same reason as the render mode; the last sort mode is the upper
// limit, so a new mode added after it needs this bound moved.
void ParticleSystemRenderer_set_sortMode(ScriptingObjectPtr self, int32_t mode)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
        renderer->SetSortMode(uint16_t(std::clamp(mode, 0, int32_t(kParticleSortByRemainingLifeAscending))));
}

float ParticleSystemRenderer_get_minParticleSize(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetMinParticleSize() : 0.0f;
}

// The size is stored as given and CheckConsistency then works on the stored value, so the two
// calls cannot be swapped.
void ParticleSystemRenderer_set_minParticleSize(ScriptingObjectPtr self, float size)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
    {
        renderer->SetMinParticleSize(size);
        renderer->CheckConsistency();
    }
}

float ParticleSystemRenderer_get_maxParticleSize(ScriptingObjectPtr self)
{
    ParticleSystemRenderer* renderer = RendererSelf(self);
    return renderer != nullptr ? renderer->GetMaxParticleSize() : 0.0f;
}

// Follows the same store-then-check order as the minimum size.
void ParticleSystemRenderer_set_maxParticleSize(ScriptingObjectPtr self, float size)
{
    if (ParticleSystemRenderer* renderer = RendererSelf(self))
    {
        renderer->SetMaxParticleSize(size);
        renderer->CheckConsistency();
    }
}
}

FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_renderMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_renderMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_sortMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_sortMode)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_minParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_minParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, get_maxParticleSize)
FENRA_INTERNAL_CALL(ParticleSystemRenderer, set_maxParticleSize)
FENRA_INTERNAL_CALL(ParticleSystem, get_isPlaying)
FENRA_INTERNAL_CALL(ParticleSystem, get_particleCount)
FENRA_INTERNAL_CALL(ParticleSystem, SetParticles)
FENRA_INTERNAL_CALL(ParticleSystem, GetParticles)
FENRA_INTERNAL_CALL(ParticleSystem, Simulate)
FENRA_INTERNAL_CALL(ParticleSystem, Play)
FENRA_INTERNAL_CALL(ParticleSystem, Pause)
FENRA_INTERNAL_CALL(ParticleSystem, Stop)
FENRA_INTERNAL_CALL(ParticleSystem, Clear)
