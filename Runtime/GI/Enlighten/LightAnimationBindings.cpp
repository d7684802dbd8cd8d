/*
 * Lets animation curves read and write a light's settings by property name. A table pairs each
 * name with a getter and a setter that exchange plain floats, and the animation module is given
 * that table for the Light class. Most setters go through the light's own methods, so clamping and
 * refreshing happen as for any other caller; the shadow fields and the colour temperature are
 * written straight into the unshared record.
 */
#include "Runtime/GI/Enlighten/LightAnimationBindings.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"

namespace
{
// Owned here. Non-null means the table is made and registered, which keeps a second initialization
// from replacing it.
GenericPropertyBinding* s_LightBindings = nullptr;

// A two-state value is on beyond 0.001 either side of zero.
bool IsOn(float value)
{
    // On a curve rising from 0 to 1 the value switches on almost at once: 0.0005 is off, 0.01 is
    // on. NaN counts as off.
    return value > 0.001f || value < -0.001f;
}

Light& LightOf(const BoundCurve& bound)
{
    // The cast is unchecked and relies on the table being registered for the Light class alone.
    return static_cast<Light&>(*bound.target);
}

template<int kChannel>
float GetColorChannel(Object& target, const BoundCurve&)
{
    return static_cast<Light&>(target).GetColor()[kChannel];
}

template<int kChannel>
void SetColorChannel(Object&, const BoundCurve& bound, float value)
{
    // A copy, because SetColor takes a whole colour and may replace the record that GetColor
    // refers to. The other three channels keep their values, and each animated channel causes its
    // own refresh.
    ColorRGBAf color = LightOf(bound).GetColor();
    color[kChannel] = value;
    LightOf(bound).SetColor(color);
}

// The shadow fields are stored as they are: no check, no refresh.
template<float ShadowSettings::*kField>
float GetShadowField(Object& target, const BoundCurve&)
{
    return static_cast<Light&>(target).GetLightData().m_Shadows.*kField;
}

template<float ShadowSettings::*kField>
void SetShadowField(Object&, const BoundCurve& bound, float value)
{
    // Unsharing is still needed, or render work holding the record would see the value change
    // under it.
    LightOf(bound).UnshareLightData().m_Shadows.*kField = value;
}

void RegisterLightProperties(GenericPropertyBinding& table)
{
    const ClassTypeRecord& floatType = PlainType::Float;
    const ClassTypeRecord& boolType = PlainType::Bool;
    // The template argument is the index into the colour: 0 to 3 for r, g, b and a.
    table.Register("m_Color.r", floatType, &GetColorChannel<0>, &SetColorChannel<0>);
    table.Register("m_Color.g", floatType, &GetColorChannel<1>, &SetColorChannel<1>);
    table.Register("m_Color.b", floatType, &GetColorChannel<2>, &SetColorChannel<2>);
    table.Register("m_Color.a", floatType, &GetColorChannel<3>, &SetColorChannel<3>);
    table.Register(
        "m_CookieSize", floatType,
        [](Object& target, const BoundCurve&) { return static_cast<Light&>(target).GetLightData().m_CookieSize; },
        [](Object&, const BoundCurve& bound, float value) { LightOf(bound).SetCookieSize(value); });
    table.Register(
        "m_DrawHalo", boolType,
        [](Object& target, const BoundCurve&) {
            // Two-state values travel as 1 or 0 and are turned back by IsOn in the setter.
            return static_cast<Light&>(target).GetLightData().m_DrawHalo ? 1.0f : 0.0f;
        },
        [](Object&, const BoundCurve& bound, float value) { LightOf(bound).SetDrawHalo(IsOn(value)); });
    table.Register(
        "m_Intensity", floatType,
        [](Object& target, const BoundCurve&) { return static_cast<Light&>(target).GetIntensity(); },
        [](Object&, const BoundCurve& bound, float value) { LightOf(bound).SetIntensity(value); });
    table.Register(
        "m_Range", floatType,
        [](Object& target, const BoundCurve&) {
            const SharedLightData& data = static_cast<Light&>(target).GetLightData();
            return data.GetRange();
        },
        [](Object&, const BoundCurve& bound, float value) { LightOf(bound).SetRange(value); });
    table.Register("m_Shadows.m_Strength", floatType, &GetShadowField<&ShadowSettings::m_Strength>,
                   &SetShadowField<&ShadowSettings::m_Strength>);
    table.Register("m_Shadows.m_Bias", floatType, &GetShadowField<&ShadowSettings::m_Bias>,
                   &SetShadowField<&ShadowSettings::m_Bias>);
    table.Register("m_Shadows.m_NormalBias", floatType, &GetShadowField<&ShadowSettings::m_NormalBias>,
                   &SetShadowField<&ShadowSettings::m_NormalBias>);
    table.Register("m_Shadows.m_NearPlane", floatType, &GetShadowField<&ShadowSettings::m_NearPlane>,
                   &SetShadowField<&ShadowSettings::m_NearPlane>);
    table.Register(
        "m_SpotAngle", floatType,
        [](Object& target, const BoundCurve&) { return static_cast<Light&>(target).GetLightData().m_SpotAngle; },
        [](Object&, const BoundCurve& bound, float value) { LightOf(bound).SetSpotAngle(value); });
    // The temperature as kelvin: a two-state form would write 1 or 0 kelvin into it.
    table.Register(
        "m_ColorTemperature", floatType,
        [](Object& target, const BoundCurve&) { return static_cast<Light&>(target).GetLightData().m_ColorTemperature; },
        [](Object&, const BoundCurve& bound, float value) {
            // Written without a setter, so the refresh has to be called here for the final colour
            // to follow.
            LightOf(bound).UnshareLightData().m_ColorTemperature = value;
            LightOf(bound).RefreshDerivedData();
        });
}
}

void InitializeLightAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is made, so a later call can still succeed.
    if (animation == nullptr || s_LightBindings != nullptr)
        return;
    s_LightBindings = FENRA_NEW(GenericPropertyBinding, kMemAnimation)();
    // Filled before it is registered, so the module is handed a complete table.
    RegisterLightProperties(*s_LightBindings);
    animation->RegisterAnimationBinding(Light::s_ClassTypeRecord, kLightSettingsBindingType, s_LightBindings);
}

void CleanupLightAnimationBindings()
{
    if (s_LightBindings == nullptr)
        return;
    // The registration is replaced by null before the table is deleted, so the module is not left
    // with a dangling pointer. If the module is already gone, the table is still freed.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(Light::s_ClassTypeRecord, kLightSettingsBindingType, nullptr);
    FENRA_DELETE(s_LightBindings, kMemAnimation);
    s_LightBindings = nullptr;
}
