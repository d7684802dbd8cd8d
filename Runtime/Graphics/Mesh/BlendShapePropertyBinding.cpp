/*
 * Connects animation curves to the blend-shape weights of skinned mesh renderers. GenerateBinding
 * reduces a curve's attribute name to a hash, BindValue resolves that hash to a channel index on a
 * given renderer's mesh, and the float getter and setter then use the index directly. Two further
 * methods translate between attribute names and serialized property paths. One shared binding
 * object is created on registration and deleted on release.
 */
#include "Runtime/Graphics/Mesh/BlendShapePropertyBinding.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr char kAttributePrefix[] = "blendShape.";
constexpr char kWeightsPathPrefix[] = "m_BlendShapeWeights.Array.data[";

// Owned here; non-null exactly while a binding is registered, which makes repeated register or
// release calls harmless no-ops.
BlendshapePropertyBinding* s_Binding = nullptr;

SkinnedMeshRenderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(SkinnedMeshRenderer::s_ClassTypeRecord)
               ? static_cast<SkinnedMeshRenderer*>(object)
               : nullptr;
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const SkinnedMeshRenderer* renderer = AsRenderer(bound.target);
    // The index is the channel number that BindValue stored. A target that is null or of another
    // class reads as 0.
    return renderer != nullptr ? renderer->GetBlendShapeWeight(uint32_t(bound.customBindingIndex)) : 0.0f;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = AsRenderer(bound.target))
        renderer->SetBlendShapeWeight(uint32_t(bound.customBindingIndex), value);
}

bool BlendshapePropertyBinding::GenerateBinding(const core::string& attributeName, bool isObjectReferenceCurve,
                                                GenericBinding& outBinding) const
{
    // sizeof counts the terminating zero, hence the -1: the prefix is 11 characters, and
    // "blendShape.Smile" leaves the 5 of "Smile" to hash.
    constexpr size_t prefixLength = sizeof(kAttributePrefix) - 1;
    if (isObjectReferenceCurve || attributeName.size() < prefixLength ||
        std::strncmp(attributeName.c_str(), kAttributePrefix, prefixLength) != 0)
        return false;
    const char* channel = attributeName.c_str() + prefixLength;
    outBinding.attribute = CRC32End(CRC32Update(CRC32Begin(), channel, attributeName.size() - prefixLength));
    return true;
}

const ClassTypeRecord* BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding,
                                                            BoundCurve& outBound) const
{
    const SkinnedMeshRenderer* renderer = AsRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return nullptr;
    // The hash is compared with the stored nameHash of the channels, so the result depends on the
    // mesh the renderer has now; a bound index belongs to that mesh's channel order.
    const int channel = mesh->GetBlendShapes().FindChannelByNameHash(binding.attribute);
    if (channel < 0)
        return nullptr;
    // Written only after the lookups succeed, so a failed bind leaves outBound as it was.
    outBound.target = &target;
    outBound.customBindingIndex = channel;
    return &PlainType::Float;
}

core::string BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target,
                                                                               const char* propertyPath) const
{
    constexpr size_t prefixLength = sizeof(kWeightsPathPrefix) - 1;
    if (propertyPath == nullptr || std::strncmp(propertyPath, kWeightsPathPrefix, prefixLength) != 0)
        return core::string();
    // strtol stops at the closing bracket, so "data[3]" gives 3.
    const long index = std::strtol(propertyPath + prefixLength, nullptr, 10);
    const SkinnedMeshRenderer* renderer = AsRenderer(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // The range is checked on the long, before the index is narrowed to int.
    if (mesh == nullptr || index < 0 || index >= long(mesh->GetBlendShapes().channels.size()))
        return core::string();
    return core::string(kAttributePrefix) + mesh->GetBlendShapes().GetChannelName(int(index));
}

core::string BlendshapePropertyBinding::CurveAttributeToSerializedPath(Object& target,
                                                                       const GenericBinding& binding) const
{
    BoundCurve bound;
    // A null type is BindValue's sign of failure, and bound holds no usable index then.
    if (BindValue(target, binding, bound) == nullptr)
        return core::string();
    return BoundIndexToPropertyPath(bound.customBindingIndex);
}

core::string BlendshapePropertyBinding::BoundIndexToPropertyPath(int index)
{
    return FormatString("%s%d]", kWeightsPathPrefix, index);
}

void RegisterBlendShapeBinding()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module s_Binding stays null, so a later call can still register.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = FENRA_NEW(BlendshapePropertyBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(SkinnedMeshRenderer::s_ClassTypeRecord, kBlendShapeBindingType, s_Binding);
}

void ReleaseBlendShapeBinding()
{
    if (s_Binding == nullptr)
        return;
    // The module is given null before the object is deleted, so that it does not keep a pointer to
    // freed memory.
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterAnimationBinding(SkinnedMeshRenderer::s_ClassTypeRecord, kBlendShapeBindingType, nullptr);
    FENRA_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}
