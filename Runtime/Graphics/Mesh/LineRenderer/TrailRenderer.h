#pragma once

// The renderer that draws a ribbon behind its moving game object: world
// positions recorded at least a minimum distance apart, each stamped with the
// game time, drop off the tail after a lifetime. The points live in a ring
// and the style in a line-parameters block, both copy-on-write, so that each
// camera's geometry jobs read them while the main thread goes on recording.

#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/LineRenderer/LineParameters.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

struct TrailPoint
{
    Vector3f position;
    // Game seconds when recorded.
    float time;
};

using TrailPoints = CowBlock<dynamic_array<TrailPoint>>;

class TrailRenderer : public Renderer
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TrailRenderer() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    static void PostInitializeClass();
    static void CleanupClass();

    // A renderer made at run time records its first point here.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddedToScene() override;
    void RemovedFromScene() override;
    // No points: no node (-1).
    int Flatten(RenderNode* nodes, const RenderNodeFlattenArguments& arguments) override;

    // Points ------------------------------------------------------------------------------

    // Records the position at the current game time unless it lies within the
    // minimum distance of the newest point.
    void AddPoint(const Vector3f& position);
    void AddPointAt(const Vector3f& position, float time);
    // Drops points older than the lifetime at the current game time; mode 1
    // (the per-camera scheduler) may queue the autodestruct.
    void RemoveExpiredPoints(int mode);
    void RemoveExpiredPointsAt(int mode, float time);
    void Clear();
    // Bounds over all points after removals, else widened by the newest point (p when none are left).
    void UpdatePointBounds(const Vector3f& position);
    void ExtendPointBounds(const Vector3f& position);

    int GetPointCount() const { return m_PointCount; }
    int GetOldestIndex() const { return m_OldestIndex; }
    int GetNewestIndex() const { return m_NewestIndex; }
    const dynamic_array<TrailPoint>& GetRing() const { return m_Points->Get(); }
    // The live points, oldest first.
    const TrailPoint& GetPoint(int age) const;
    const Vector3f& GetPointBoundsMin() const { return m_BoundsMin; }
    const Vector3f& GetPointBoundsMax() const { return m_BoundsMax; }
    // False while the bounds are empty (no point recorded since the last clear).
    bool HasPointBounds() const;
    bool IsAutodestructArmed() const { return m_AutodestructArmed; }

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }

    // Shared blocks ----------------------------------------------------------------------

    const LineParameters& GetParameters() const { return m_Parameters->Get(); }
    LineParameters& GetWritableParameters();
    LineParametersBlock* GetParametersBlock() const { return m_Parameters; }
    TrailPoints* GetPointsBlock() const { return m_Points; }

    const DynamicVBOChunkHandle& GetChunkHandle() const { return m_ChunkHandle; }
    uint32_t GetVertexOffset() const { return m_VertexOffset; }
    bool GetHasLightingData() const { return m_HasLightingData; }
    void SetGeometryLayout(uint32_t vertexOffset, bool hasLightingData)
    {
        m_VertexOffset = vertexOffset;
        m_HasLightingData = hasLightingData;
    }
    void SetChunkHandle(const DynamicVBOChunkHandle& handle) { m_ChunkHandle = handle; }

private:
    void ReleaseSharedData();
    dynamic_array<TrailPoint>& GetWritableRing();
    void ResetPointBounds();

    bool m_BoundsDirty = true;
    bool m_AutodestructArmed = false;
    TrailPoints* m_Points;
    int32_t m_NewestIndex = 0;
    int32_t m_OldestIndex = 0;
    int32_t m_PointCount = 0;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    LineParametersBlock* m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    DynamicVBOChunkHandle m_ChunkHandle;
    uint32_t m_VertexOffset = 0;
    bool m_HasLightingData = false;
};

// The game time points are stamped with.
float GetTrailGameTime();

class ClassTypeRegistry;
void RegisterClass_TrailRenderer(ClassTypeRegistry& registry);
