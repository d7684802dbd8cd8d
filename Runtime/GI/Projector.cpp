/*
 * Keeps the list of enabled projectors and turns each into a callback node of a camera's render
 * queue. ProjectorNodes picks a projector by list index, AddRenderNode tests the queue's renderer
 * nodes against its frustum, and the hits go with the matrices and material into a
 * ProjectorRenderData record in the queue's page memory. RenderProjectorNode and
 * CleanupProjectorNode find that record again through the node's typeData. The record names its
 * targets by queue index, so the renderer nodes must be queued first and keep their positions
 * until the draw.
 */
#include "Runtime/GI/Projector.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraConversions.h"
#include "Runtime/Camera/RenderHelpers.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/PageAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/RenderNodeLighting.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/Shader.h"

// constinit has the record built at compile time, so other static initialisers can use its address
// in whatever order they run.
constinit ClassTypeRecord Projector::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Projector>,
                                                       .className = "Projector",
                                                       .persistentTypeID = 119,
                                                       .size = sizeof(Projector)};

namespace
{
// Slots of the builtin matrix array that RenderProjectorNode fills anew for each renderer it draws
// over.
constexpr int kFenraProjectorMatrix = 11;
constexpr int kFenraProjectorDistanceMatrix = 12;
constexpr int kFenraProjectorClipMatrix = 13;
constexpr int kProjectorPageSize = 32768;

// The enabled projectors in the order they were enabled.
dynamic_array<Projector*>& EnabledProjectors()
{
    // Built on first use, so the list exists whichever caller reaches it first.
    static dynamic_array<Projector*> s_Projectors(kMemRenderer);
    return s_Projectors;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(x, y, z));
    return matrix;
}

// The identity with its first row (0, 0, 1, 0): z moves into x.
Matrix4x4f DepthToX()
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    // The point (2, 3, 5) comes out as (5, 3, 5), so the depth can be read from x.
    matrix.Get(0, 0) = 0.0f;
    matrix.Get(0, 2) = 1.0f;
    return matrix;
}

// What render-node preparation asks of the enabled projectors; installed with the GI module.
class ProjectorNodes final : public ProjectorNodeService
{
public:
    int ProjectorCount() override { return int(EnabledProjectors().size()); }

    bool AppendProjectorNode(int projectorIndex, RenderNodeQueue& queue) override
    {
        dynamic_array<Projector*>& projectors = EnabledProjectors();
        // An index outside the list gives false, and so does a projector that adds no node.
        return projectorIndex >= 0 && size_t(projectorIndex) < projectors.size() &&
               projectors[size_t(projectorIndex)]->AddRenderNode(queue) == 1;
    }
};

// Holds no state of its own; both calls read the shared list.
ProjectorNodes s_ProjectorNodes;

void SetBuiltinMatrix(BuiltinParamValues& builtins, int index, const Matrix4x4f& matrix)
{
    builtins.matrices[index] = matrix;
    builtins.changed = 1;
}
}

void RegisterClass_Projector(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Projector::s_ClassTypeRecord});
}

Projector::Projector(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Projector::~Projector() = default;

void Projector::AddToManager()
{
    dynamic_array<Projector*>& projectors = EnabledProjectors();
    // A projector already listed keeps its old place, so it cannot appear twice.
    if (std::find(projectors.begin(), projectors.end(), this) == projectors.end())
        projectors.push_back(this);
}

void Projector::RemoveFromManager()
{
    dynamic_array<Projector*>& projectors = EnabledProjectors();
    // The remaining projectors close up in their old order, so an index taken before this call may
    // now mean another projector. Removing one that is not listed changes nothing.
    projectors.erase(std::remove(projectors.begin(), projectors.end(), this), projectors.end());
}

// Builds matrices that take world positions into the projector's spaces; the products read from
// right to left, starting with the view. The view leaves out the transform's scale, so scaling the
// object does not resize the projection. Without a transform the projector sits at the origin,
// unrotated.
void Projector::CalculateMatrices(Material& material, ProjectorRenderData& out) const
{
    GameObject* gameObject = GetGameObjectPtr();
    auto* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    const Matrix4x4f view = transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // Half the width, as m_OrthographicSize is half the height: size 2 with aspect 1.5 spans
        // -3 to 3 across and -2 to 2 up.
        const float width = m_OrthographicSize * m_AspectRatio;
        projection.SetOrtho(-width, width, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane, m_FarClipPlane);
    }
    else
    {
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    }
    const Matrix4x4f flipZ = Scale(1.0f, 1.0f, -1.0f);
    // Halving x and y before the projection and adding 0.5 after it turns the -1 to 1 range into 0
    // to 1. With an orthographic half width of 2, x = 2 is halved to 1, projects to 0.5 and ends
    // at 1, while x = -2 ends at 0. In perspective the offset is scaled by w, so it still holds
    // after the divide.
    out.projectorMatrix = Translate(0.5f, 0.5f, 0.0f) * projection * flipZ * Scale(0.5f, 0.5f, 1.0f) * view;
    const float far = m_FarClipPlane;
    // Distance along local z as a fraction of the far plane: z = 50 with far 100 gives 0.5 in x.
    out.distanceMatrix = DepthToX() * Scale(1.0f / far, 1.0f / far, 1.0f / far) * view;
    const float range = m_FarClipPlane - m_NearClipPlane;
    // Here the fraction runs from the near plane, 0 there and 1 at the far plane.
    out.clipMatrix = DepthToX() * Scale(1.0f / range, 1.0f / range, 1.0f / range) *
                     Translate(-m_NearClipPlane, -m_NearClipPlane, -m_NearClipPlane) * view;
    // The plain projection without the halving and offset, because the frustum planes are
    // extracted from it.
    out.cullingMatrix = projection * flipZ * view;
    out.material = &material;
    out.subShaderIndex = 0;
    const Shader* shader = material.GetShader();
    const GloamtexShader* runtime = shader != nullptr ? shader->GetGloamtexShader() : nullptr;
    // Passes come from the first subshader, matching subShaderIndex 0. Without a usable shader the
    // count is 0, and the node then draws nothing.
    out.passCount = runtime != nullptr && !runtime->m_SubShaders.empty() ? int32_t(runtime->m_SubShaders[0]->m_Passes.size())
                                                                       : 0;
}

// Does the cheap rejections first, then the frustum test, and allocates only once something is
// touched. The camera is the render manager's current one, so this must run while that camera is
// being prepared.
int Projector::AddRenderNode(RenderNodeQueue& queue)
{
    Material* material = m_Material.Resolve();
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    if (material == nullptr || camera == nullptr || gameObject == nullptr)
        return 0;
    // The mask with 31 keeps the shift inside the 32-bit mask; layer 8 tests bit 0x100.
    if ((camera->GetCullingMask() & (1u << (gameObject->GetLayer() & 31))) == 0)
        return 0;
    // A camera filtering by scene sees no projector outside its scenes.
    const Scene* sceneFilter = camera->GetScene();
    if (sceneFilter != nullptr && (sceneFilter->GetCullingMask() & gameObject->GetSceneCullingMask()) == 0)
        return 0;
    // Replacement renders draw no projectors.
    if (camera->GetReplacementShader() != nullptr)
        return 0;

    ProjectorRenderData record{};
    CalculateMatrices(*material, record);
    Plane planes[kProjectionPlaneCount];
    ExtractProjectionPlanes(record.cullingMatrix, planes);

    dynamic_array<int32_t> touched(kMemTempAlloc);
    // Not to be used after the push_back at the end, which may move the array's storage.
    const dynamic_array<RenderNode>& nodes = queue.GetNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const RenderNode& node = nodes[i];
        // layerOrQueue is a layer for renderer nodes but a render queue for the callback node made
        // below, so the kind is tested first. This also keeps projectors from drawing over each
        // other's nodes. A set bit in m_IgnoreLayers excludes its layer.
        if (node.nodeKind != kRenderNodeRenderer || (m_IgnoreLayers.m_Bits & (1u << (node.layerOrQueue & 31))) != 0)
            continue;
        if (TestPlanesAABB(node.worldBounds, planes, kProjectionPlaneCount))
            touched.push_back(int32_t(i));
    }
    // Leaving here costs no page memory and takes no reference on the material's shared data.
    if (touched.empty())
        return 0;

    PageCursor cursor;
    cursor.allocator = &queue.GetPageMemory();
    PageCursor::NewPage(cursor, kProjectorPageSize);
    // Rounded up to a multiple of 8 so that the record allocated next, which holds pointers, stays
    // aligned: three indices take 12 bytes and become 16.
    const int listBytes = int((touched.size() * sizeof(int32_t) + 7) & ~size_t(7));
    auto* list = static_cast<int32_t*>(cursor.Allocate(listBytes));
    auto* data = static_cast<ProjectorRenderData*>(cursor.Allocate(int(sizeof(ProjectorRenderData))));
    // Checked before the shared data is acquired, so a failed allocation leaves no reference to
    // give back.
    if (list == nullptr || data == nullptr)
        return 0;
    // The touched list is temporary and ends with this call, so the node needs its own copy.
    std::memcpy(list, touched.data(), touched.size() * sizeof(int32_t));
    record.visibleCount = int32_t(touched.size());
    record.visibleNodes = list;
    // This reference belongs to the node and is given back by CleanupProjectorNode.
    record.sharedMaterial = material->AcquireSharedMaterialData();
    *data = record;

    RenderNode node{};
    node.nodeKind = kRenderNodeCallback;
    node.layerOrQueue = material->GetActualRenderQueue();
    node.worldMatrix = Matrix4x4f::identity;
    node.typeData = data;
    node.singleDraw = &RenderProjectorNode;
    node.release = &CleanupProjectorNode;
    queue.GetNodes().push_back(node);
    return 1;
}

// Draws each touched renderer again, once per projector pass and material slot. The node's
// typeData must be the record AddRenderNode stored, and passContext a PassApplyContext.
void RenderProjectorNode(const RenderNodeQueue& queue, int nodeIndex, void* passContext)
{
    const auto& data = *static_cast<const ProjectorRenderData*>(queue.GetNode(nodeIndex).typeData);
    if (!IsGfxDeviceCreated() || passContext == nullptr || data.material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    auto& context = *static_cast<PassApplyContext*>(passContext);
    // SetupObjectMatrix changes the device's matrices for each renderer, so the values found here
    // are put back at the end.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    for (int k = 0; k < data.visibleCount; ++k)
    {
        const int index = data.visibleNodes[k];
        const RenderNode& node = queue.GetNode(index);
        if (node.singleDraw == nullptr)
            continue;
        // Combined with the renderer's world matrix, so the matrices apply directly to
        // object-space positions.
        SetBuiltinMatrix(builtins, kFenraProjectorMatrix, data.projectorMatrix * node.worldMatrix);
        SetBuiltinMatrix(builtins, kFenraProjectorDistanceMatrix, data.distanceMatrix * node.worldMatrix);
        SetBuiltinMatrix(builtins, kFenraProjectorClipMatrix, data.clipMatrix * node.worldMatrix);
        SetupObjectMatrix(device, node.worldMatrix, node.transformType);
        // At least 1, so that the clamp below never yields a submesh before the first.
        const int subMeshCount = std::max<int>(node.staticBatchSubMeshCount, 1);
        for (int pass = 0; pass < data.passCount; ++pass)
        {
            // The renderer's first material adds its keywords for this SetPass only; restoring
            // them keeps them from leaking into the next pass or renderer.
            const ShaderKeywordSet savedKeywords = context.keywords;
            if (node.materialCount > 0 && node.materials[0].material != nullptr)
                context.keywords |= node.materials[0].material->keywords;
            const int channels = data.material->SetPass(pass, context, data.subShaderIndex, false);
            context.keywords = savedKeywords;
            // A negative result means the pass could not be set, so nothing is drawn with it.
            if (channels < 0)
                continue;
            for (int slot = 0; slot < node.materialCount; ++slot)
            {
                const SharedMaterialData* slotMaterial = node.materials[slot].material;
                const Shader* slotShader = slotMaterial != nullptr ? slotMaterial->shader : nullptr;
                const GloamtexShader* runtime = slotShader != nullptr ? slotShader->GetGloamtexShader() : nullptr;
                // A slot whose shader opts out of projectors is skipped; the renderer's other
                // slots are still drawn.
                if (runtime != nullptr && runtime->m_IgnoreProjector)
                    continue;
                // Slots beyond the last submesh draw that last one again: with first submesh 4 and
                // count 2, slots 0, 1 and 2 draw 4, 5 and 5.
                const int subMesh = node.staticBatchFirstSubMesh + (slot < subMeshCount ? slot : subMeshCount - 1);
                RenderNodeDrawArguments arguments{uint32_t(channels), subMesh, nullptr, false};
                node.singleDraw(queue, index, &arguments);
            }
        }
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Only the material reference is given back, since the record itself lives in the queue's page
// memory. Clearing the pointer makes a repeated call harmless.
void CleanupProjectorNode(RenderNodeQueue& queue, int nodeIndex)
{
    auto* data = static_cast<ProjectorRenderData*>(queue.GetNodes()[size_t(nodeIndex)].typeData);
    if (data != nullptr && data->sharedMaterial != nullptr)
    {
        data->sharedMaterial->Release();
        data->sharedMaterial = nullptr;
    }
}

template<typename TransferFunction>
void Projector::TransferFields(TransferFunction& transfer)
{
    // The order and names of these calls form the stored layout, so reads and writes stay in step
    // by sharing this one function.
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    // The bool is padded so that the float after it starts aligned.
    transfer.Transfer(m_Orthographic, "m_Orthographic", kAlignBytesFlag);
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Projector, Behaviour)

void InstallProjectors()
{
    ServiceRegistry::Install<ProjectorNodeService>(s_ProjectorNodes);
}

void RemoveProjectors()
{
    ServiceRegistry::Uninstall<ProjectorNodeService>(s_ProjectorNodes);
}
