#include "Runtime/Graphics/Mesh/RendererAnimationBindings.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Modules/IEnlighten.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Objects/GenericPropertyBinding.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";
constexpr uint32_t kPropertyBits = 0x0FFFFFFFu;
constexpr int kComponentShift = 28;
constexpr int kKindShift = 30;
// Lightmap indices from here on name no dynamic lightmap.
constexpr uint16_t kFirstNonDynamicLightmap = 0xFFFE;

RendererAnimationBinding* s_MaterialSlots = nullptr;
RendererMaterialAnimationBinding* s_MaterialProperties = nullptr;
GenericPropertyBinding* s_Settings = nullptr;

uint32_t WordOf(const BoundCurve& bound)
{
    return uint32_t(bound.customBindingIndex);
}

int ComponentOf(uint32_t word)
{
    return int((word >> kComponentShift) & 3u);
}

uint32_t KindOf(uint32_t word)
{
    return word >> kKindShift;
}

bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

float GetReceiveShadows(Object& target, const BoundCurve&)
{
    return static_cast<Renderer&>(target).GetReceiveShadows() ? 1.0f : 0.0f;
}

void SetReceiveShadows(Object& target, const BoundCurve&, float value)
{
    static_cast<Renderer&>(target).SetReceiveShadows(value < -0.001f || value > 0.001f);
}
} // namespace

// Material slots ---------------------------------------------------------------------------

bool RendererAnimationBinding::GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                                               GenericBinding& outBinding) const
{
    if (!isObjectReferenceCurve || !StartsWith(attributeName, kMaterialSlotPrefix) ||
        attributeName.find(']') == core::string::npos)
        return false;
    const long index = std::atol(attributeName.c_str() + std::strlen(kMaterialSlotPrefix));
    if (index == -1)
        return false;
    outBinding.attribute = uint32_t(index);
    return true;
}

const ClassTypeRecord* RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding,
                                                           BoundCurve& outBound) const
{
    outBound.customBindingIndex = int32_t(binding.attribute);
    return &Material::s_ClassTypeRecord;
}

void RendererAnimationBinding::SetObjectReferenceValue(const BoundCurve& bound, int instanceID) const
{
    auto& renderer = static_cast<Renderer&>(*bound.target);
    if (bound.customBindingIndex >= 0 && bound.customBindingIndex < renderer.GetMaterialCount())
        renderer.SetMaterialID(bound.customBindingIndex, instanceID);
}

int RendererAnimationBinding::GetObjectReferenceValue(const BoundCurve& bound) const
{
    const auto& renderer = static_cast<const Renderer&>(*bound.target);
    return renderer.GetMaterialID(bound.customBindingIndex);
}

// Material properties ------------------------------------------------------------------------

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                                                       GenericBinding& outBinding) const
{
    if (isObjectReferenceCurve || !StartsWith(attributeName, kMaterialPropertyPrefix))
        return false;
    const core::string property(attributeName.c_str() + std::strlen(kMaterialPropertyPrefix));
    const size_t dot = property.find('.');
    if (dot == core::string::npos)
    {
        FastPropertyName::GetID(property.c_str());
        outBinding.attribute = (FastPropertyName::HashName(property.c_str()) & kPropertyBits) |
                               (kMaterialPropertyFloat << kKindShift);
        return true;
    }
    if (property.size() != dot + 2)
        return false;
    const char suffix = property[dot + 1];
    const char* const colour = std::strchr("rgba", suffix);
    const char* const vector = std::strchr("xyzw", suffix);
    if (suffix == '\0' || (colour == nullptr && vector == nullptr))
        return false;
    const uint32_t component = colour != nullptr ? uint32_t(colour - "rgba") : uint32_t(vector - "xyzw");
    const uint32_t kind = colour != nullptr ? kMaterialPropertyColorComponent : kMaterialPropertyVectorComponent;
    const core::string name(property.c_str(), dot);
    FastPropertyName::GetID(name.c_str());
    outBinding.attribute = (FastPropertyName::HashName(name.c_str()) & kPropertyBits) | (component << kComponentShift) |
                           (kind << kKindShift);
    return true;
}

const ClassTypeRecord* RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding,
                                                                   BoundCurve& outBound) const
{
    int id = -1;
    FastPropertyName::FindByNameHash(&id, binding.attribute & kPropertyBits);
    const uint32_t low = id >= 0 ? uint32_t(id) & kPropertyBits : kPropertyBits;
    outBound.customBindingIndex = int32_t(low | (binding.attribute & ~kPropertyBits));
    return &PlainType::Float;
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    auto& renderer = static_cast<Renderer&>(*bound.target);
    const uint32_t word = WordOf(bound);
    const int id = int(word & kPropertyBits);
    const int component = ComponentOf(word);
    const bool isFloat = KindOf(word) == kMaterialPropertyFloat;
    if (const ShaderPropertySheet* sheet = renderer.GetPropertyBlock())
    {
        const int index = isFloat ? sheet->FindFloatIndex(id) : sheet->FindVectorIndex(id);
        if (index >= 0)
            return isFloat ? sheet->GetFloat(index) : sheet->GetVector(index)[component];
    }
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Material* material = renderer.GetMaterials()[size_t(slot)].Resolve();
        if (material == nullptr || !material->HasProperty(id))
            continue;
        return isFloat ? material->GetFloat(id) : material->GetColor(id)[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    static const int s_EmissionColor = FastPropertyName::GetID("_EmissionColor");
    auto& renderer = static_cast<Renderer&>(*bound.target);
    const uint32_t word = WordOf(bound);
    const int id = int(word & kPropertyBits);
    const int component = ComponentOf(word);
    ShaderPropertySheet& sheet = renderer.GetOrCreatePropertyBlock();
    switch (KindOf(word))
    {
    case kMaterialPropertyVectorComponent:
        sheet.SetVectorComponent(id, component, Vector4f(0, 0, 0, 0), 0, value);
        break;
    case kMaterialPropertyColorComponent:
        sheet.SetVectorComponent(id, component, Vector4f(0, 0, 0, 0), kShaderPropertyIsColor, value);
        break;
    default:
        sheet.SetFloat(id, 0, value);
        break;
    }
    sheet.ComputeHash();
    IEnlighten* enlighten = GetIEnlighten();
    if (component != 2 || id != s_EmissionColor || renderer.GetRealtimeLightmapIndex() >= kFirstNonDynamicLightmap ||
        enlighten == nullptr)
        return;
    const int index = sheet.FindVectorIndex(id);
    if (index >= 0)
    {
        const Vector4f emission = sheet.GetVector(index);
        enlighten->SetRendererEmission(renderer, ColorRGBAf(emission.x, emission.y, emission.z, emission.w));
    }
}

// Registration ------------------------------------------------------------------------------------

void InitializeRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_MaterialSlots != nullptr)
        return;
    s_MaterialSlots = FENRA_NEW(RendererAnimationBinding, kMemAnimation)();
    s_MaterialProperties = FENRA_NEW(RendererMaterialAnimationBinding, kMemAnimation)();
    s_Settings = FENRA_NEW(GenericPropertyBinding, kMemAnimation)();
    s_Settings->Register("m_ReceiveShadows", PlainType::Bool, &GetReceiveShadows, &SetReceiveShadows);
    animation->RegisterAnimationBinding(Renderer::s_ClassTypeRecord, kRendererMaterialSlotBindingType, s_MaterialSlots);
    animation->RegisterAnimationBinding(Renderer::s_ClassTypeRecord, kRendererMaterialPropertyBindingType,
                                        s_MaterialProperties);
    animation->RegisterAnimationBinding(Renderer::s_ClassTypeRecord, kRendererSettingsBindingType, s_Settings);
}

void CleanupRendererAnimationBindings()
{
    if (s_MaterialSlots == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
    {
        for (int type : {kRendererMaterialSlotBindingType, kRendererMaterialPropertyBindingType,
                         kRendererSettingsBindingType})
            animation->RegisterAnimationBinding(Renderer::s_ClassTypeRecord, type, nullptr);
    }
    FENRA_DELETE(s_MaterialSlots, kMemAnimation);
    FENRA_DELETE(s_MaterialProperties, kMemAnimation);
    FENRA_DELETE(s_Settings, kMemAnimation);
    s_MaterialSlots = nullptr;
    s_MaterialProperties = nullptr;
    s_Settings = nullptr;
}
