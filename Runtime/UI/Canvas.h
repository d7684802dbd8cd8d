#pragma once

// The component at the top of a tree of UI elements. Every canvas renderer
// below it, down to the next canvas, draws through it. A root canvas decides
// where its UI shows (over a display, in front of a camera, or in the world)
// and how it scales; a nested canvas inherits the root's placement and may
// take over its own sorting. Root canvases and nested canvases that override
// sorting are listed by the canvas manager; the others are in their parent's
// nested list. Main thread.

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasInstructionList.h"

class Camera;
class ClassTypeRegistry;
class Material;
class Transform;

namespace UI
{
class CanvasBatchRenderer;
class RectTransform;

enum RenderMode : int32_t
{
    kRenderModeScreenSpaceOverlay = 0,
    kRenderModeScreenSpaceCamera = 1,
    kRenderModeWorldSpace = 2,
};

class Canvas : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Canvas(MemLabelId label, ObjectCreationMode mode);
    ~Canvas() override;

    // Queries: every value only the root carries is read from the root.
    Canvas* GetRootCanvas();
    const Canvas* GetRootCanvas() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    // The root's mode; a camera root without a live camera answers overlay.
    RenderMode GetRenderMode() const;
    RenderMode GetStoredRenderMode() const { return RenderMode(m_RenderMode); }
    // This canvas when it overrides sorting or is a root, else its parent's.
    Canvas* GetSortingCanvas();
    const Canvas* GetSortingCanvas() const;
    bool GetPixelPerfect() const;
    Camera* GetCamera() const;
    int32_t GetCameraInstanceID() const { return GetRootCanvas()->m_Camera.GetInstanceID(); }
    int GetTargetDisplay() const { return GetRootCanvas()->m_TargetDisplay; }
    int GetSortingLayerID() const { return GetSortingCanvas()->m_SortingLayerID; }
    int GetSortingOrder() const { return GetSortingCanvas()->m_SortingOrder; }
    int GetSortingLayerValue() const { return GetSortingCanvas()->m_SortingLayerValue; }
    float GetPlaneDistance() const { return m_PlaneDistance; }
    float GetScaleFactor() const { return GetRootCanvas()->m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetRootCanvas()->m_ReferencePixelsPerUnit; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    bool GetOwnPixelPerfect() const { return m_PixelPerfect; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    int32_t GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }
    // The product of the enabled canvas groups from this canvas up to its parent canvas, times the parent's.
    float GetGroupAlpha() const;

    // Setters (the managed calls use these).
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(int value);
    void SetSortingLayerID(int id);
    // For loading and tests: stored only; AwakeAfterLoad or the setters apply them.
    void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
    void SetCamera(Camera* camera);
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    void SetTargetDisplay(int display) { m_TargetDisplay = int8_t(display); }

    // Hierarchy.
    void UpdateParentCanvas();
    void AddNestedCanvas(Canvas& child);
    void RemoveNestedCanvas(Canvas& child);
    const dynamic_array<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    dynamic_array<Canvas*>& GetNestedCanvasesForSorting() { return m_NestedCanvases; }
    void OnCanvasHierarchyChanged();
    void OnOverrideSortingChanged();
    void OnPlaneDistanceChanged();
    // The world-to-local matrix of the root canvas's transform into the instruction list.
    void UpdateCanvasSpaceMatrix();
    // Dirty flags of the instruction list (2 batches, 4 instruction order).
    void SetDirty(uint16_t flags) { m_Instructions.SetFlags(flags); }

    // Renderer registry.
    void AddCanvasRenderer(UIInstructionSlot& slot);
    void RemoveCanvasRenderer(UIInstructionSlot& slot);
    void ResetInstructions();
    void ReleaseInstructions();
    void ClearBatches();
    virtual void ResetBatches();

    // The batches' bounds merged with every nested canvas's, recomputed while dirty.
    MinMaxAABB GetCanvasBounds();
    void SetBoundsDirty() { m_BoundsDirty = true; }
    // Marks this canvas and every ancestor canvas.
    void SetBoundsDirtyUpwards();

    static Material* GetDefaultCanvasMaterial();
    static Material* GetETC1SupportedCanvasMaterial();
    // Forgets the cached default materials (module clean-up).
    static void ReleaseDefaultMaterials();

    // Placement.
    static void UpdateCanvasRectTransform(Canvas& canvas, bool alignWithCamera);
    void AlignWithCamera();
    const Matrix4x4f& ComputeOverlayProjection();

    // Jobs and drawing (CanvasManager and the per-canvas update).
    CanvasInstructionList& GetInstructionList() { return m_Instructions; }
    CanvasBatches& GetBatches() { return m_Batches; }
    void WaitForBatches();
    float GetCollectionOrder() const { return m_CollectionOrder; }
    void SetCollectionOrder(float order) { m_CollectionOrder = order; }
    // The intermediate renderers made from this canvas's batches link themselves here.
    void LinkBatchRenderer(CanvasBatchRenderer& renderer);
    void UnlinkBatchRenderer(CanvasBatchRenderer& renderer);

    // Behaviour.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void WillDestroyComponent() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The message handler and the change systems; makes the canvas manager.
    static void InitializeClass();
    static void CleanupClass();
    // The canvas systems of the transform change dispatch ("gTransformGlobalTRSChangeSystem",
    // "gSiblingHierarchyChangeSystem"); -1 outside the class's life.
    static int GetTRSChangeSystem();
    static int GetSiblingChangeSystem();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    friend class CanvasBatchRenderer;

    RectTransform* GetRectTransform() const;
    Transform* GetTransformPtr() const;
    // Joins the manager's list or the parent's nested list as the invariant asks.
    void JoinList();
    void LeaveList();
    void SetTransformInterest(bool interested);
    void SendDimensionsChange();
    // The tag manager's value of the sorting layer id (0 without a tag manager).
    void RefreshSortingLayerValue();

    int32_t m_RenderMode = kRenderModeWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    dynamic_array<Canvas*> m_NestedCanvases;
    int16_t m_SortingLayerValue = 0;
    float m_CachedPlaneDistance = 100.0f;
    bool m_CachedPixelPerfect = false;
    bool m_CachedOverrideSorting = false;
    float m_CachedSortingBucketSize = 0.0f;
    bool m_BeingDestroyed = false;
    float m_CollectionOrder = 0.0f;
    MinMaxAABB m_Bounds;
    bool m_BoundsDirty = true;
    Matrix4x4f m_OverlayProjection = Matrix4x4f::identity;
    CanvasInstructionList m_Instructions;
    CanvasBatches m_Batches;
    CanvasBatchRenderer* m_FirstBatchRenderer = nullptr;
};

// The display's rendering size for indices 1 .. display count - 1, else the screen's.
void GetCanvasDisplaySize(int displayIndex, int& width, int& height);

// "OnCanvasHierarchyChanged", sent down a subtree whose canvases must re-resolve their parents.
extern RegisteredEngineMessage kCanvasHierarchyChangedMessage;

// The Transform of the component's game object, or null.
Transform* TransformOfComponent(const Component& component);
// The nearest Canvas on the transform's game object or an ancestor's, or null.
Canvas* FindCanvasInParents(const Transform* transform);
}

void RegisterClass_Canvas(ClassTypeRegistry& registry);
