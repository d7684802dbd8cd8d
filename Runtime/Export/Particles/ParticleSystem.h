#pragma once

// FenraEngine.ParticleSystem: playback of a system and its children, the live
// particles, and two module views (the main module's start values and the
// emission module's rates). All particle work is native; the managed side
// holds the short overloads' defaults and the value types' conversions.

#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// 0 stops emitting and clears the particles; 1 stops emitting and lets them run out.
enum class ParticleSystemStopBehavior : int32_t
{
    StopEmittingAndClear = 0,
    StopEmitting = 1,
};

class ParticleSystem : public Component
{
public:
    // A number that is a constant (mode 0), a curve times a multiplier (1),
    // between two curves (2) or between two constants (3). 32 bytes, passed
    // by reference to the native side.
    struct MinMaxCurve
    {
        int32_t m_Mode = 0;
        float m_CurveMultiplier = 0.0f;
        AnimationCurve* m_CurveMin = nullptr;
        AnimationCurve* m_CurveMax = nullptr;
        float m_ConstantMin = 0.0f;
        float m_ConstantMax = 0.0f;

        MinMaxCurve() = default;
        // The conversion from a float: a constant curve of that value.
        MinMaxCurve(float constant) : m_ConstantMax(constant) {}
        static MinMaxCurve op_Implicit(float constant) { return MinMaxCurve(constant); }
        float get_constant() const { return m_ConstantMax; }
        void set_constant(float value) { m_ConstantMax = value; }
    };

    // A colour that is one colour (mode 0), a gradient (1), between two
    // colours (2), between two gradients (3) or a random colour of a gradient (4).
    struct MinMaxGradient
    {
        int32_t m_Mode = 0;
        Gradient* m_GradientMin = nullptr;
        Gradient* m_GradientMax = nullptr;
        Color m_ColorMin;
        Color m_ColorMax;

        MinMaxGradient() = default;
        MinMaxGradient(Color color) { Construct(color); }
        void Construct(Color color)
        {
            m_Mode = 0;
            m_GradientMin = m_GradientMax = nullptr;
            m_ColorMin = Color(0.0f, 0.0f, 0.0f, 1.0f);
            m_ColorMax = color;
        }
        static MinMaxGradient op_Implicit(Color color) { return MinMaxGradient(color); }
    };

    // One particle as GetParticles and SetParticles exchange it (120 bytes).
    struct Particle
    {
        Vector3 position;
        Vector3 velocity;
        Vector3 animatedVelocity;
        Vector3 emitterVelocity;
        Vector3 axisOfRotation;
        // Radians.
        Vector3 rotation;
        Vector3 angularVelocity;
        Vector3 startSize;
        Color32 startColor;
        uint32_t randomSeed = 0;
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
        float subEmitterAccumulator0 = 0.0f;
        float subEmitterAccumulator1 = 0.0f;

        void set_position(Vector3 value) { position = value; }
        void set_startSize(float size) { startSize = Vector3(size, size, size); }
        // Euler angles in degrees.
        void set_rotation3D(Vector3 degrees) { rotation = degrees * 0.017453292f; }
        void set_startColor(Color32 color) { startColor = color; }
    };

    // The views only remember their system: every member goes to it.
    struct MainModule
    {
        ParticleSystem* m_ParticleSystem = nullptr;

        float get_startLifetimeMultiplier();
        void set_startLifetimeMultiplier(float value);
        void set_startSpeed(MinMaxCurve value);
        void set_startSpeedMultiplier(float value);
        // The X, or uniform, size.
        void set_startSize(MinMaxCurve value);
        void set_startSizeMultiplier(float value);
        void set_startColor(MinMaxGradient value);
        void set_gravityModifierMultiplier(float value);
    };

    struct EmissionModule
    {
        ParticleSystem* m_ParticleSystem = nullptr;

        void set_enabled(bool value);
        MinMaxCurve get_rateOverTime();
        void set_rateOverTime(MinMaxCurve value);
        MinMaxCurve get_rateOverDistance();
        void set_rateOverDistance(MinMaxCurve value);
    };

    bool get_isPlaying();
    int32_t get_particleCount();
    // Each with the child systems unless told otherwise.
    void Play(bool withChildren);
    void Play() { Play(true); }
    // Holds the particles where they are.
    void Pause(bool withChildren);
    void Pause() { Pause(true); }
    void Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior);
    void Stop() { Stop(true, ParticleSystemStopBehavior::StopEmitting); }
    // Removes the live particles.
    void Clear(bool withChildren);
    void Clear() { Clear(true); }
    // Advances the system by `t` seconds at once.
    void Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep);
    void Simulate(float t) { Simulate(t, true, true, true); }
    // The first `size` particles of the array become the live ones (the whole array for a size outside it).
    void SetParticles(orrery::ArrayOf<Particle>* particles, int32_t size);
    // Copies up to the array's length of the live particles into it; how many it copied.
    int32_t GetParticles(orrery::ArrayOf<Particle>* particles);
    MainModule get_main() { return MainModule{this}; }
    EmissionModule get_emission() { return EmissionModule{this}; }
};
static_assert(sizeof(ParticleSystem::MinMaxCurve) == 32);
static_assert(sizeof(ParticleSystem::MinMaxGradient) == 56);
static_assert(sizeof(ParticleSystem::Particle) == 120);
}
