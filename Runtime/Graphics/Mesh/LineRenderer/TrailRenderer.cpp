/*
 * Records a moving object's world positions with their times in a ring and hands the result to the
 * trail pipeline as a render node. Points enter through AddPointAt, which moves the newest index
 * or grows the ring, and leave through RemoveExpiredPointsAt, which moves the oldest index.
 * Neither adjusts the bounds: a removal marks them dirty, and UpdatePointBounds or
 * ExtendPointBounds brings them up to date. The ring and the line style sit in shared
 * copy-on-write blocks, so changes go through GetWritableRing and GetWritableParameters. While in
 * the scene, the trail registers interest in its transform so that moves can be recorded.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Graphics/Mesh/LineRenderer/TrailRendererPipeline.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

// Being constinit, the record is complete before any dynamic initializer runs, so static
// initialization elsewhere can use it in any order.
constinit ClassTypeRecord TrailRenderer::s_ClassTypeRecord{.base = &Renderer::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<TrailRenderer>,
                                                           .className = "TrailRenderer",
                                                           .persistentTypeID = 96,
                                                           .size = sizeof(TrailRenderer),
                                                           .flagA = true};

namespace
{
// Marks empty bounds: a minimum of +infinity and a maximum of -infinity give way to the first
// finite point.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The delayed-call manager runs a destruction this far in the past at its next pass.
constexpr float kAutodestructDelay = -100.0f;

// Older files' five colours, "m_Color[0]" to "m_Color[4]".
struct DeprecatedTrailColors
{
    static constexpr int kCount = 5;
    PackedColorRGBA colors[kCount];

    static const char* GetTypeString() { return "DeprecatedColors"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // These strings are the field names in stored files, so changing one would lose that
        // colour on reading.
        static const char* const kNames[kCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                                   "m_Color[4]"};
        for (int i = 0; i < kCount; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

void ReadLegacyTrailStyle(ConvertingReadTransfer& transfer, LineParameters& parameters)
{
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    transfer.Transfer(startWidth, "m_StartWidth");
    transfer.Transfer(endWidth, "m_EndWidth");
    parameters.SetLegacyWidths(startWidth, endWidth);

    // A record without colours stays white.
    DeprecatedTrailColors legacy;
    transfer.Transfer(legacy, "m_Colors");
    GradientColorKey colorKeys[DeprecatedTrailColors::kCount];
    GradientAlphaKey alphaKeys[DeprecatedTrailColors::kCount];
    for (int i = 0; i < DeprecatedTrailColors::kCount; ++i)
    {
        // Each packed colour is split into a colour key and an alpha key at the same time. The
        // five are spread evenly, from 0 * 0.25 = 0 to 4 * 0.25 = 1.
        const ColorRGBAf color = legacy.colors[i].ToFloat();
        colorKeys[i] = {ColorRGBAf(color.r, color.g, color.b, 1.0f), float(i) * 0.25f};
        alphaKeys[i] = {color.a, float(i) * 0.25f};
    }
    parameters.colorGradient.SetKeys(colorKeys, DeprecatedTrailColors::kCount, alphaKeys, DeprecatedTrailColors::kCount);
}

// Gives null when the component has no game object, so callers test the result before using it.
Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

float GetTrailGameTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}

void RegisterClass_TrailRenderer(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&TrailRenderer::s_ClassTypeRecord, nullptr, &TrailRenderer::PostInitializeClass,
                            &TrailRenderer::CleanupClass});
}

void TrailRenderer::PostInitializeClass()
{
    RegisterTrailPipeline();
}

void TrailRenderer::CleanupClass()
{
    UnregisterTrailPipeline();
}

// Both blocks exist from here until ReleaseSharedData, so the accessors need no null checks.
// Lifetime and minimum distance stay 0 until a reset or a read sets them.
TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererTrail, label, mode), m_Points(TrailPoints::Create(label)),
      m_Parameters(LineParametersBlock::Create(label))
{
    ResetPointBounds();
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
}

TrailRenderer::~TrailRenderer()
{
    ReleaseSharedData();
}

// Gives up only this trail's references; a job holding its own keeps the block alive. Clearing the
// pointers makes a repeated call do nothing.
void TrailRenderer::ReleaseSharedData()
{
    if (m_Parameters != nullptr)
        m_Parameters->Release();
    if (m_Points != nullptr)
        m_Points->Release();
    m_Parameters = nullptr;
    m_Points = nullptr;
}

LineParameters& TrailRenderer::GetWritableParameters()
{
    // MakeExclusive can replace m_Parameters with a copy when the block is shared, so a reference
    // fetched earlier through GetParameters may refer to the old block.
    return LineParametersBlock::MakeExclusive(m_Parameters)->GetExclusive();
}

dynamic_array<TrailPoint>& TrailRenderer::GetWritableRing()
{
    return TrailPoints::MakeExclusive(m_Points)->GetExclusive();
}

// Serialized form ---------------------------------------------------------------------

template<typename TransferFunction>
void TrailRenderer::TransferFields(TransferFunction& transfer)
{
    // For the remap transfer the else branch is discarded at compile time, so that type need not
    // support the calls in it.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Time, "m_Time");
        // Reading overwrites the style, so it takes an exclusive block first and leaves the values
        // seen by other holders as they were.
        if constexpr (TransferFunction::IsReading())
            transfer.Transfer(GetWritableParameters(), "m_Parameters");
        else
            transfer.Transfer(m_Parameters->GetExclusive(), "m_Parameters");
        transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
        transfer.Transfer(m_Autodestruct, "m_Autodestruct");
        if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        {
            // Runs after the current fields, so the old widths and colours win over whatever was
            // read into m_Parameters.
            if (transfer.IsVersionAtMost(1))
                ReadLegacyTrailStyle(transfer, GetWritableParameters());
        }
        if constexpr (TransferFunction::IsReading())
        {
            // Arming left from before the read must not outlive a stored autodestruct of false.
            if (!m_Autodestruct)
                m_AutodestructArmed = false;
        }
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(TrailRenderer, Renderer)

// Object operations -------------------------------------------------------------------

void TrailRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    // Only creation at run time records a first point; other loads stop here.
    if ((mode & kAwakeAfterScriptCreation) == 0)
        return;
    const Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    AddPoint(position);
    // AddPoint does not touch the bounds, so the first point is added to them here.
    ExtendPointBounds(position);
    m_TransformInfo.worldBounds = AABB(position, Vector3f(0, 0, 0));
    m_TransformInfo.localBounds = AABB::zero;
}

void TrailRenderer::CheckConsistency()
{
    // The check may correct values, so it works on an exclusive block.
    GetWritableParameters().CheckConsistency();
}

void TrailRenderer::ResetToDefaults()
{
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    GetWritableParameters().ResetToDefaults();
    Clear();
}

void TrailRenderer::AddedToScene()
{
    // Must be paired with the call in RemovedFromScene, which withdraws the interest from the same
    // transform.
    if (Transform* transform = TransformOf(*this))
        SetTrailAddPointInterest(*transform, true);
}

void TrailRenderer::RemovedFromScene()
{
    if (Transform* transform = TransformOf(*this))
        SetTrailAddPointInterest(*transform, false);
}

int TrailRenderer::Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments)
{
    if (m_PointCount == 0)
        return -1;
    const int index = FlattenToRenderNode(nodes, arguments);
    // The node has already been filled at this point. Returning -1 tells the caller not to count
    // it when its line data could not be attached.
    if (!AttachTrailNodeData(*this, nodes[index], *arguments.pageCursor))
        return -1;
    return index;
}

// Points --------------------------------------------------------------------------------

const TrailPoint& TrailRenderer::GetPoint(int age) const
{
    const dynamic_array<TrailPoint>& ring = GetRing();
    // Age 0 is the oldest point. With three slots and the oldest at 1, age 2 gives (1 + 2) % 3 =
    // slot 0. The ring must not be empty, or the modulo divides by zero.
    return ring[size_t(m_OldestIndex + age) % ring.size()];
}

void TrailRenderer::ResetPointBounds()
{
    m_BoundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
    m_BoundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void TrailRenderer::AddPoint(const Vector3f& position)
{
    AddPointAt(position, GetTrailGameTime());
}

void TrailRenderer::AddPointAt(const Vector3f& position, float time)
{
    if (m_PointCount != 0)
    {
        const Vector3f delta = position - GetRing()[size_t(m_NewestIndex)].position;
        // Compares squares to avoid a root. The negated form also rejects a NaN distance, which a
        // plain <= would let through.
        if (!(Dot(delta, delta) > m_MinVertexDistance * m_MinVertexDistance))
            return;
    }
    // Fetched only once the point is accepted, so a rejected one never copies a shared ring.
    dynamic_array<TrailPoint>& ring = GetWritableRing();
    // Expired points leave free slots behind the newest one. Even when all have expired, the
    // oldest index is the slot after the newest, so both indices meet on the new point.
    if (size_t(m_PointCount) < ring.size())
    {
        m_NewestIndex = int32_t((size_t(m_NewestIndex) + 1) % ring.size());
    }
    else
    {
        // Full (or empty): unroll oldest first, grow by one slot.
        dynamic_array<TrailPoint> unrolled(kMemTempAlloc);
        // Example: with three slots and the oldest at 1, slots 1, 2, 0 are written back as 0, 1,
        // 2. Growing in place would put the new slot in the middle of the sequence.
        unrolled.resize_uninitialized(size_t(m_PointCount));
        for (int i = 0; i < m_PointCount; ++i)
            unrolled[size_t(i)] = ring[size_t(m_OldestIndex + i) % ring.size()];
        ring.push_back(TrailPoint{Vector3f(0, 0, 0), 0.0f});
        std::copy(unrolled.begin(), unrolled.end(), ring.begin());
        m_OldestIndex = 0;
        // The count is not raised yet, so it is the index of the added slot: three old points fill
        // 0 to 2 and the new one takes 3.
        m_NewestIndex = m_PointCount;
    }
    ++m_PointCount;
    ring[size_t(m_NewestIndex)] = TrailPoint{position, time};
}

void TrailRenderer::RemoveExpiredPoints(int mode)
{
    RemoveExpiredPointsAt(mode, GetTrailGameTime());
}

void TrailRenderer::RemoveExpiredPointsAt(int mode, float time)
{
    const dynamic_array<TrailPoint>& ring = GetRing();
    // Goes from the oldest point and stops at the first live one, which relies on points being
    // added in time order. Only indices move, so a shared ring is read without being copied.
    while (m_PointCount != 0)
    {
        if (!(time > ring[size_t(m_OldestIndex)].time + m_Time))
        {
            // Finding a live point arms the trail, so one that never had any is not destroyed for
            // being empty.
            m_AutodestructArmed = true;
            return;
        }
        m_OldestIndex = int32_t((size_t(m_OldestIndex) + 1) % ring.size());
        --m_PointCount;
        m_BoundsDirty = true;
    }
    // Reached only with no points left, since a live point returns from the loop.
    if (mode == 1 && m_Autodestruct && m_AutodestructArmed && IsWorldPlayingThisFrame())
        DestroyObjectDelayed(GetGameObjectPtr(), kAutodestructDelay);
}

void TrailRenderer::Clear()
{
    // The ring shrinks to zero slots, so the next add takes the growing branch, which sets both
    // indices afresh.
    GetWritableRing().clear_dealloc();
    m_NewestIndex = 0;
    m_OldestIndex = 0;
    m_PointCount = 0;
    ResetPointBounds();
}

bool TrailRenderer::HasPointBounds() const
{
    const bool minimumEmpty = m_BoundsMin.x == kInfinity && m_BoundsMin.y == kInfinity && m_BoundsMin.z == kInfinity;
    const bool maximumEmpty = m_BoundsMax.x == -kInfinity && m_BoundsMax.y == -kInfinity && m_BoundsMax.z == -kInfinity;
    // Bounds count as present only when both corners have left their infinite start values.
    return !minimumEmpty && !maximumEmpty;
}

void TrailRenderer::ExtendPointBounds(const Vector3f& position)
{
    m_BoundsMin = Min(m_BoundsMin, position);
    m_BoundsMax = Max(m_BoundsMax, position);
}

void TrailRenderer::UpdatePointBounds(const Vector3f& position)
{
    if (!m_BoundsDirty)
    {
        // Without removals the box can only grow, so it is widened by the newest point rather than
        // rebuilt from the ring.
        if (m_PointCount != 0)
            ExtendPointBounds(GetRing()[size_t(m_NewestIndex)].position);
        return;
    }
    m_BoundsDirty = false;
    if (m_PointCount == 0)
    {
        // With every point expired the box collapses to the given position instead of staying
        // infinite.
        m_BoundsMin = m_BoundsMax = position;
        return;
    }
    // A removed point may have defined an edge of the box, so it is rebuilt from the live points.
    ResetPointBounds();
    for (int i = 0; i < m_PointCount; ++i)
        ExtendPointBounds(GetPoint(i).position);
}
