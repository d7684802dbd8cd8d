#pragma once

// The render state of one UI element: a mesh, its materials, a texture and
// an alpha texture, a colour, an optional clip rectangle and a cull flag. It
// draws nothing itself: it is mirrored into its canvas's instruction list,
// lazily: setters raise dirty bits and put the renderer into its canvas's
// dirty set, and the canvas's update copies what changed. Main thread.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/MinMaxAABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/UI/CanvasInstructionList.h"

class ClassTypeRegistry;
class Material;
class Mesh;
class Texture;

namespace UI
{
class Canvas;

enum CanvasRendererDirtyBits : uint16_t
{
    kRendererDirtyCanvasBounds = 0x001,
    kRendererDirtyMatrix = 0x002,
    kRendererDirtyLocalBounds = 0x004,
    kRendererDirtyMaterials = 0x008,
    kRendererDirtyClip = 0x010,
    kRendererDirtyMesh = 0x020,
    kRendererDirtyColor = 0x040,
    kRendererDirtyInheritedAlpha = 0x080,
    kRendererDirtyCull = 0x200,
    kRendererDirtyEvenInactive = 0x400,
    kRendererDirtyGeometry = 0x800,
    kRendererDirtyAllButInactive = 0xBFF,
};

class CanvasRenderer : public Component
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    CanvasRenderer(MemLabelId label, ObjectCreationMode mode);
    ~CanvasRenderer() override;

    void SetColor(const ColorRGBAf& color);
    ColorRGBAf GetColor() const { return m_Color; }
    void SetMesh(Mesh* mesh);
    void SetMaterialCount(int count);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    // False with "Failed setting material. Index is out of bounds." for an index outside the array.
    bool SetMaterial(Material* material, int index);
    int32_t GetMaterialID(int index) const { return m_Materials[index]; }
    void SetPopMaterialCount(int count);
    int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
    bool SetPopMaterial(Material* material, int index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    void EnableRectClipping(float x, float y, float width, float height);
    void DisableRectClipping();
    void SetCull(bool cull);
    bool GetCull() const { return m_Cull != 0; }
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    void Clear();
    int GetAbsoluteDepth() const { return m_MainSlot.IsAttached() ? m_MainSlot.absoluteDepth : -1; }
    bool HasMoved();

    Canvas* GetCanvas() const { return m_Canvas; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    const UIInstructionSlot& GetMainSlot() const { return m_MainSlot; }
    UIInstructionSlot& GetMainSlot() { return m_MainSlot; }
    UIInstructionSlot& GetPopSlot() { return m_PopSlot; }
    const MinMaxAABB& GetLocalBounds() const { return m_LocalBounds; }
    int32_t GetVertexContribution() const { return m_VertexContribution; }

    // The nearest canvas; a changed canvas drops the renderer from the old
    // one's dirty set and zeroes its contributions; marks the lists for re-sort.
    void UpdateCanvas();
    void OnParentChanged();
    void OnTransformChanged();
    // Copies the dirty parts into the instructions and clears the bits.
    void SyncToInstructions();
    // Called by the canvas's collection: the main (or pop) instruction of the list.
    void AttachInstruction(Canvas& canvas, CanvasInstructionList& list, bool pop);
    // The canvas none, the contributions zero.
    void DetachFromCanvas();
    void RaiseDirty(uint16_t bits);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void WillDestroyComponent() override;
    void Deactivate(int mode) override;

    static void InitializeClass();
    static void CleanupClass();

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    void SyncInstruction(UIInstruction& instruction, bool pop, uint16_t bits);
    void UpdateVertexContribution();
    void RegisterTransformInterest(bool interested);
    void SetCanvas(Canvas* canvas);
    Transform* GetTransformPtr() const;

    ColorRGBAf m_Color{1, 1, 1, 1};
    // One reference, dropped when replaced.
    SharedMeshData* m_Mesh = nullptr;
    MinMaxAABB m_LocalBounds;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_TextureID = 0;
    int32_t m_AlphaTextureID = 0;
    Vector4f m_TexelSize{0, 0, 0, 0};
    uint8_t m_AlphaOnly = 0;
    uint16_t m_DirtyBits = 0;
    uint8_t m_Cull = 0;
    uint8_t m_RectClipping = 0;
    Vector4f m_ClipRect{0, 0, 0, 0};
    uint8_t m_HasPopInstruction = 0;
    uint8_t m_TransformInterest = 0;
    Canvas* m_Canvas = nullptr;
    int32_t m_VertexContribution = 0;
    int32_t m_IndexContribution = 0;
    UIInstructionSlot m_MainSlot;
    UIInstructionSlot m_PopSlot;
};

// Runs the three change systems' handlers: parent, sibling order, pose.
void ProcessCanvasRendererTransformChanges();
}

void RegisterClass_CanvasRenderer(ClassTypeRegistry& registry);
