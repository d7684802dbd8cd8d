/*
 * Supplies the manager with what it needs to know of a skinned renderer and builds short-lived
 * descriptions for animator skinning. Transforms are looked up by instance id at each call, so a
 * bone that is no longer live shows up as null and not as a stale pointer. A temporary description
 * is zeroed, filled by the virtual fill and given its output, in that order, and a failure at
 * either step releases what was gained so far. On success it lives until the skinning function or
 * ReleaseTemporarySkinningDescription ends it.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererBase.h"

#include <cstring>
#include <utility>

#include "Runtime/Objects/Modules/AnimatorSkinning.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/QualitySettings/QualitySettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

SkinnedMeshRendererBase::SkinnedMeshRendererBase(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode), m_Bones(kMemDynamicArray)
{
}

SkinnedMeshRendererBase* SkinnedMeshRendererBase::FindOnGameObject(const GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    for (const auto& pair : gameObject->GetComponents())
    {
        if (!ClassTypeRecord::IsRuntimeTypeIndexInRange(pair.typeIndex, Renderer::s_ClassTypeRecord))
            continue;
        // The type index range admits any Renderer, so the renderer type decides whether the
        // second downcast is valid.
        auto* renderer = static_cast<Renderer*>(pair.component);
        if (renderer->GetRendererType() == kRendererSkinnedMesh)
            return static_cast<SkinnedMeshRendererBase*>(renderer);
    }
    return nullptr;
}

void SkinnedMeshRendererBase::SwapSkinnedBuffers()
{
    std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
}

Transform* SkinnedMeshRendererBase::FindLiveTransform(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::FindLiveObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Transform::s_ClassTypeRecord) ? static_cast<Transform*>(object)
                                                                                     : nullptr;
}

Transform* SkinnedMeshRendererBase::GetOwnTransform() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Transform* SkinnedMeshRendererBase::GetActualRootBone() const
{
    // The fallback also covers an id that is set but whose Transform is no longer live.
    Transform* root = FindLiveTransform(m_RootBone.GetInstanceID());
    return root != nullptr ? root : GetOwnTransform();
}

int SkinnedMeshRendererBase::GetBindposeCount() const
{
    const Mesh* mesh = GetSkinnedMesh();
    return mesh != nullptr ? int(mesh->GetSharedData().bindPose.size()) : 0;
}

int SkinnedMeshRendererBase::GetEffectiveQuality() const
{
    if (m_Quality != 0)
        return m_Quality;
    // With m_Quality 0 and no quality levels to consult, one bone per vertex is assumed.
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && !quality->GetLevels().empty() ? quality->GetCurrent().blendWeights : 1;
}

bool SkinnedMeshRendererBase::FillAnimatorSkinningDescription(AnimatorSkinningDescription&, int, bool, bool, bool)
{
    return false;
}

AnimatorSkinningDescription* SkinnedMeshRendererBase::CreateTemporarySkinningDescription(Matrix4x4f* output, int count,
                                                                                         bool includeMeshData)
{
    auto* description = static_cast<AnimatorSkinningDescription*>(
        FENRA_MALLOC(kMemTempJobAlloc, sizeof(AnimatorSkinningDescription)));
    // Zeroing first leaves meshData null unless the fill sets it, which the release below tests.
    std::memset(description, 0, sizeof(AnimatorSkinningDescription));
    if (!FillAnimatorSkinningDescription(*description, count, includeMeshData, true, true))
    {
        // Only the block is freed here: an override that returns false must not leave a mesh data
        // reference behind in the description.
        FENRA_FREE(kMemTempJobAlloc, description);
        return nullptr;
    }
    if (!SetSkinningOutput(*description, output))
    {
        // By now the fill may have taken a mesh data reference, so the full release is used.
        ReleaseTemporarySkinningDescription(description);
        return nullptr;
    }
    return description;
}

void SkinnedMeshRendererBase::ReleaseTemporarySkinningDescription(AnimatorSkinningDescription* description)
{
    if (description->meshData != nullptr)
        static_cast<SharedMeshData*>(description->meshData)->Release();
    FENRA_FREE(kMemTempJobAlloc, description);
}

bool SkinnedMeshRendererBase::SetSkinningOutput(AnimatorSkinningDescription& description, Matrix4x4f* output)
{
    // The low four bits must be zero: an address ending in 0x10 passes, one ending in 0x18 leaves
    // 8 and is refused.
    if ((reinterpret_cast<uintptr_t>(output) & 15) != 0)
    {
        ErrorString("Skin matrices must be 16-byte aligned");
        return false;
    }
    description.output = output;
    return true;
}
