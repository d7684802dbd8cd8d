/*
 * Gives lit particles their own copies of a template light and hands those to cameras.
 * PrepareTemplateLight takes a reference to the template's record, MarkNewParticles sets the light
 * bit of new particles, and Update then places and colours one instance per lit particle.
 * AddVisibleLights adds a reference for each instance it gives out. That count is what
 * RecycleLights checks before an instance moves from m_ActiveLights to m_FreeLights, so a record
 * still held elsewhere is not rewritten.
 */
#include "Runtime/Particles/Modules/LightsModule.h"

#include <cmath>

#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleUpdateContext.h"

namespace
{
// Added to a particle's seed for the blend of the range and intensity curves.
constexpr uint32_t kRangeRandomOffset = uint32_t(-1432315862);
constexpr uint32_t kIntensityRandomOffset = 1532700938u;

// The particle's size for the light's range: with three components, the cube root of their product for
// mesh particles, else the square root of the first two.
float RangeSize(const ParticleArrays& particles, size_t i, bool meshes)
{
    // The current size is used where it is kept, otherwise the start size.
    const ParticleTriple& sizes = particles.hasSize ? particles.size : particles.startSize;
    if (!particles.has3DSize)
        return sizes.x[i];
    if (meshes)
        return std::cbrt(sizes.x[i] * sizes.y[i] * sizes.z[i]);
    // Sizes of 1 and 4 give 2; for meshes, 1, 2 and 4 also give 2, the cube root of 8.
    return std::sqrt(sizes.x[i] * sizes.y[i]);
}
}

// Gives up the list's own reference only; an instance that a camera still holds lives on until
// that reference goes too.
void LightsModule::ReleaseList(dynamic_array<SharedLightData*>& list)
{
    for (SharedLightData* instance : list)
        instance->Release();
    list.clear();
}

void LightsModule::ReleaseAll()
{
    if (m_TemplateLightData != nullptr)
        m_TemplateLightData->Release();
    m_TemplateLightData = nullptr;
    // Clearing the id makes the next PrepareTemplateLight treat whatever light it finds as new.
    m_TemplateLightID = 0;
    ReleaseList(m_ActiveLights);
    ReleaseList(m_FreeLights);
}

float LightsModule::GetTemplateRange() const
{
    const Light* template_ = light.Resolve();
    return template_ != nullptr ? template_->GetLightData().GetRange() : 1.0f;
}

void LightsModule::PrepareTemplateLight()
{
    if (m_TemplateLightData != nullptr)
        m_TemplateLightData->Release();
    m_TemplateLightData = nullptr;
    const Light* template_ = light.Resolve();
    // Without a light the id and the instances stay, so the pool can be used again if the same
    // light returns.
    if (template_ == nullptr)
        return;
    auto& data = const_cast<SharedLightData&>(template_->GetLightData());
    data.AddRef();
    m_TemplateLightData = &data;
    // Update refreshes only some fields of a reused instance. The rest still come from the light
    // it was cloned from, so instances cannot pass from one template to another.
    if (template_->GetInstanceID() != m_TemplateLightID)
    {
        // Instances copied from another light are dropped.
        ReleaseList(m_ActiveLights);
        ReleaseList(m_FreeLights);
        m_TemplateLightID = template_->GetInstanceID();
    }
}

void LightsModule::MarkNewParticles(ParticleArrays& particles, size_t first, size_t count)
{
    if (!particles.hasLightBits)
        return;
    const size_t end = particles.GetCount();
    for (size_t i = first, handled = 0; i < end; ++i, ++handled)
    {
        bool lit = false;
        if (!randomDistribution)
        {
            if (handled < count)
            {
                // The carry spreads lights evenly and lasts across calls: at a ratio of 0.25 every
                // fourth particle is lit, even when they are emitted one at a time. Particles
                // beyond count do not advance it and stay unlit.
                m_RatioAccumulator += ratio;
                lit = m_RatioAccumulator >= 1.0f;
                if (lit)
                    m_RatioAccumulator -= 1.0f;
            }
        }
        else if (ratio != 0.0f)
        {
            lit = ratio >= m_Random.NextFraction();
        }
        particles.lightBits[i] = lit ? 1u : 0u;
    }
}

void LightsModule::RecycleLights()
{
    for (size_t i = 0; i < m_ActiveLights.size();)
    {
        SharedLightData* instance = m_ActiveLights[i];
        // A count of 1 is the module's own reference, meaning no camera holds the instance. The
        // reference moves with the pointer, so the count does not change.
        if (instance->refCount.load(std::memory_order_acquire) != 1)
        {
            ++i;
            continue;
        }
        m_FreeLights.push_back(instance);
        // The next instance slides into position i, so i is not advanced; erasing this way also
        // keeps the remaining order.
        m_ActiveLights.erase(m_ActiveLights.begin() + i);
    }
}

void LightsModule::Update(const ParticleUpdateContext& context)
{
    // Comes before the early return, so lights go back to the pool even when the template is gone.
    RecycleLights();
    const SharedLightData* templateData = m_TemplateLightData;
    const ParticleArrays& particles = *context.particles;
    if (templateData == nullptr || !particles.hasLightBits)
        return;
    const ParticleSystemRuntimeState& state = *context.state;
    const bool world = context.settings->moveWithTransform == kSimulationSpaceWorld;
    // In world simulation the particle positions are already world positions; otherwise the render
    // matrix takes them there.
    const Matrix4x4f& toWorld = world ? Matrix4x4f::identity : state.renderMatrix;
    const Vector3f& scale = state.particleScale;
    // One factor for an uneven scale: (1, 1, 8) gives 2. The absolute value allows mirrored axes,
    // and the floor keeps a flattened axis from making the factor zero.
    const float k = std::max(1e-5f, std::cbrt(std::abs(scale.x * scale.y * scale.z)));
    const ParticleModuleSet& modules = *context.modules;
    const bool point = templateData->m_Type == kLightPoint;
    const float baseRange = templateData->GetRange();
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        if (particles.lightBits[i] == 0)
            continue;
        SharedLightData* instance = nullptr;
        if (!m_FreeLights.empty())
        {
            instance = m_FreeLights.back();
            m_FreeLights.pop_back();
        }
        else
        {
            // A light of its own: the copy takes a fresh id rather than the template's.
            instance = SharedLightData::Clone(*templateData);
            instance->ownerID = Object::AllocateRuntimeInstanceID();
        }
        m_ActiveLights.push_back(instance);

        const Vector3f position = toWorld.MultiplyPoint3(particles.position.Get(i));
        Matrix4x4f lightToWorld = Matrix4x4f::identity;
        if (point)
        {
            lightToWorld.SetPosition(position);
        }
        else
        {
            Vector3f direction = particles.velocity.Get(i) + particles.animatedVelocity.Get(i);
            const float length = Magnitude(direction);
            // A particle that hardly moves has no usable direction, so its light points along x.
            direction = length > 1e-5f ? direction / length : Vector3f::xAxis;
            const Vector3f worldDirection = toWorld.MultiplyVector3(direction);
            Quaternionf rotation = Quaternionf::identity;
            // A particle moving straight up or down is parallel to the first up vector, so the x
            // axis is tried as up instead.
            if (!LookRotationToQuaternion(worldDirection, Vector3f::yAxis, rotation))
                LookRotationToQuaternion(worldDirection, Vector3f::xAxis, rotation);
            lightToWorld.SetTranslationRotation(position, rotation);
        }
        instance->lightToWorld = lightToWorld;
        InvertAffineMatrix4x4(lightToWorld, instance->worldToLight);

        ScriptParticle record;
        particles.CopyToScriptParticles(&record, 1, i);
        // The age runs from 0 to 1: a lifetime of 5 with 3.75 remaining gives 0.25. A lifetime of
        // 0 counts as age 0 rather than dividing by it.
        const float age = record.startLifetime != 0.0f
                              ? (record.startLifetime - record.remainingLifetime) / record.startLifetime
                              : 0.0f;
        // The blend comes from the particle's seed, so it stays the same from step to step and the
        // light does not flicker between the curves.
        const float rangeFactor = rangeCurve.Evaluate(age, ParticleRandomFraction(record.randomSeed, kRangeRandomOffset));
        const float intensityFactor =
            intensityCurve.Evaluate(age, ParticleRandomFraction(record.randomSeed, kIntensityRandomOffset));

        instance->m_Color = templateData->m_Color;
        instance->m_Intensity = intensityFactor * templateData->m_Intensity;
        if (useParticleColor || alphaAffectsIntensity)
        {
            // Tinted as the renderer tints it.
            ColorRGBA32 color = record.color;
            if (modules.color.GetEnabled())
                modules.color.UpdateSingle(record, color);
            if (modules.colorBySpeed.GetEnabled())
                modules.colorBySpeed.UpdateSingle(record, color);
            // The particle's colour replaces the template's rather than multiplying it. With only
            // alphaAffectsIntensity set, the template's colour stays and an alpha of 128 roughly
            // halves the intensity.
            if (useParticleColor)
                instance->m_Color = ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
            if (alphaAffectsIntensity)
                instance->m_Intensity *= color.a / 255.0f;
        }
        float range = baseRange;
        if (sizeAffectsRange)
            range *= RangeSize(particles, i, context.rendererDrawsMeshes);
        // A template range of 10, a particle size of 0.5, a curve value of 1 and a scale factor of
        // 2 give 2 x 1 x 5 = 10.
        instance->m_Range = k * rangeFactor * range;
        // What the template may change between updates.
        instance->m_Type = templateData->m_Type;
        instance->m_CullingMask = templateData->m_CullingMask;
        instance->m_SpotAngle = templateData->m_SpotAngle;
        instance->m_Shadows = templateData->m_Shadows;
        instance->m_Cookie = templateData->m_Cookie;
        instance->hasCookie = templateData->hasCookie;
        instance->cookieData = templateData->cookieData;
        instance->m_DrawHalo = templateData->m_DrawHalo;
        instance->m_ColorTemperature = templateData->m_ColorTemperature;
        instance->m_UseColorTemperature = templateData->m_UseColorTemperature;
    }
}

void LightsModule::AddVisibleLights(uint32_t cullingMask, dynamic_array<SharedLightData*>& out) const
{
    const SharedLightData* templateData = m_TemplateLightData;
    // Type and culling mask are tested once on the template, since every instance takes them from
    // it.
    if (templateData == nullptr || (templateData->m_Type != kLightSpot && templateData->m_Type != kLightPoint) ||
        !IsRealtimeLightActive(*templateData, cullingMask))
        return;
    // The limit is applied before dim lights are skipped, so a skipped instance still uses up one
    // of the maxLights places.
    const size_t count = std::min(m_ActiveLights.size(), size_t(std::max(maxLights, 0)));
    for (size_t i = 0; i < count; ++i)
    {
        SharedLightData* instance = m_ActiveLights[i];
        if (instance->GetRange() < 1e-6f || instance->m_Intensity < 1e-6f)
            continue;
        // Update writes the fields directly, so what is derived from them is refreshed before a
        // camera gets the record.
        instance->RefreshDerivedData();
        // This reference belongs to the caller; until it is released, RecycleLights leaves the
        // instance alone.
        instance->AddRef();
        out.push_back(instance);
    }
}
