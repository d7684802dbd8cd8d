// Internal calls of FenraEngine.RenderSettings (the active scene's fog, pushed
// to the shaders when set, and ambient colour, whose probe follows at once
// and whose shader values follow at the next camera render) and FenraEngine.Light (its
// colour as authored, written through the light so that its derived values
// follow). Without render settings the setters do nothing and the getters
// read zero.

#include "Runtime/GI/Enlighten/Light.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
constexpr ColorRGBAf kNoColor(0.0f, 0.0f, 0.0f, 0.0f);

void RenderSettings_get_fogColor_Injected(ColorRGBAf* color)
{
    const RenderSettings* settings = GetRenderSettings();
    *color = settings != nullptr ? settings->GetFogColor() : kNoColor;
}

void RenderSettings_set_fogColor_Injected(const ColorRGBAf* color)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogColor(*color);
}

void RenderSettings_set_fogDensity(float density)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetFogDensity(density);
}

void RenderSettings_get_ambientLight_Injected(ColorRGBAf* color)
{
    const RenderSettings* settings = GetRenderSettings();
    *color = settings != nullptr ? settings->GetAmbientSkyColor() : kNoColor;
}

void RenderSettings_set_ambientLight_Injected(const ColorRGBAf* color)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetAmbientSkyColor(*color);
}

void Light_get_color_Injected(ScriptingObjectPtr self, ColorRGBAf* color)
{
    *color = ScriptingGetSelf<Light>(self)->GetColor();
}

void Light_set_color_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<Light>(self)->SetColor(*color);
}
}

FENRA_INTERNAL_CALL(RenderSettings, get_fogColor_Injected)
FENRA_INTERNAL_CALL(RenderSettings, set_fogColor_Injected)
FENRA_INTERNAL_CALL(RenderSettings, set_fogDensity)
FENRA_INTERNAL_CALL(RenderSettings, get_ambientLight_Injected)
FENRA_INTERNAL_CALL(RenderSettings, set_ambientLight_Injected)
FENRA_INTERNAL_CALL(Light, get_color_Injected)
FENRA_INTERNAL_CALL(Light, set_color_Injected)
