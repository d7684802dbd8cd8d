/*
 * Turns the widgets of each enabled panel into meshes, one per run of widgets in depth order that
 * share a material, and keeps them in step with the panel. Once a frame PanelRunner calls
 * UpdateAll, which sorts the panels by depth and refreshes each: widgets are updated, the batches
 * are rebuilt if m_Changed is set, and the batch objects are moved to the panel's place. Setters
 * and widget changes mostly just raise flags, so the cost of a rebuild is paid at most once per
 * panel in a pass. Batch objects live outside the panel's hierarchy, so the panel itself has to
 * show, hide, move and destroy them.
 */
#include "Kits/UIKit/Panel.h"

#include <algorithm>
#include <string>

#include "Platform/Orrery/OrreryApi.h"
#include "Kits/UIKit/UIKit.h"
#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
using FenraEngine::Color32;
using FenraEngine::GameObject;
using FenraEngine::Material;
using FenraEngine::Matrix4x4;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using FenraEngine::Vector4;

namespace
{
// Exact comparison without a tolerance, so the smallest change in an element counts as a move.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b)
{
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

// Appends the widget's quads moved into the panel's space, cut to the clip region when there is one.
// The two triangles of each quad after `base`.
void AppendQuadIndices(DrawBatch& batch, int32_t base, int32_t quadCount)
{
    // Six indices per quad: with base 8 the first quad gives 8, 9, 10, 10, 11, 8 and the next
    // starts at 12.
    int32_t* indices = GrowList(batch.indices, quadCount * 6);
    for (int32_t q = 0; q < quadCount; ++q, base += 4)
        for (int32_t index : {0, 1, 2, 2, 3, 0})
            *indices++ = base + index;
}

// Without a clip region the whole buffer is appended in bulk; with one, quads go one at a time
// because some may be dropped. In both paths base is read before the positions grow, so the
// indices point at the vertices being added.
void AppendQuads(DrawBatch& batch, QuadBuffer& quads, const Matrix4x4& toPanel, const Vector4* clip)
{
    const int32_t count = quads.QuadCount();
    if (clip == nullptr)
    {
        const int32_t vertices = count * 4;
        const int32_t base = batch.positions->get_Count();
        Vector3* placed = GrowList(batch.positions, vertices);
        const Vector3* source = quads.positions->begin();
        for (int32_t i = 0; i < vertices; ++i)
            placed[i] = toPanel.MultiplyPoint(source[i]);
        std::copy_n(quads.uvs->begin(), vertices, GrowList(batch.uvs, vertices));
        std::copy_n(quads.colors->begin(), vertices, GrowList(batch.colors, vertices));
        AppendQuadIndices(batch, base, count);
        return;
    }
    for (int32_t q = 0; q < count; ++q)
    {
        Vector3 corners[4];
        Vector2 uv[4];
        Color32 colour[4];
        const Vector3* positions = quads.positions->begin() + q * 4;
        for (int i = 0; i < 4; ++i)
            corners[i] = toPanel.MultiplyPoint(positions[i]);
        std::copy_n(quads.uvs->begin() + q * 4, 4, uv);
        std::copy_n(quads.colors->begin() + q * 4, 4, colour);
        if (clip != nullptr)
        {
            // Corners 0 and 2 span the quad; the texture follows the cut linearly.
            const float x0 = corners[0].x, y0 = corners[0].y, x1 = corners[2].x, y1 = corners[2].y;
            // The clip holds left, bottom, right and top in x, y, z and w. The min and max let a
            // mirrored quad, whose corner 0 is not its lower left, be cut the same way. A quad
            // that lies outside, merely touches the edge or has no area is dropped.
            const float cx0 = std::max(std::min(x0, x1), clip->x), cx1 = std::min(std::max(x0, x1), clip->z);
            const float cy0 = std::max(std::min(y0, y1), clip->y), cy1 = std::min(std::max(y0, y1), clip->w);
            if (cx0 >= cx1 || cy0 >= cy1)
                continue;
            // Measured from corner 0, so a mirrored quad keeps its mirrored texture. A quad from x
            // 0 to 100 with u from 0 to 1, cut at x = 25, gets u = 0.25 there. The equality test
            // avoids a division by zero.
            auto u = [&](float x) { return x1 == x0 ? uv[0].x : uv[0].x + (x - x0) / (x1 - x0) * (uv[2].x - uv[0].x); };
            auto v = [&](float y) { return y1 == y0 ? uv[0].y : uv[0].y + (y - y0) / (y1 - y0) * (uv[2].y - uv[0].y); };
            const float z = corners[0].z;
            corners[0] = Vector3(cx0, cy0, z);
            corners[1] = Vector3(cx0, cy1, z);
            corners[2] = Vector3(cx1, cy1, z);
            corners[3] = Vector3(cx1, cy0, z);
            uv[0] = Vector2(u(cx0), v(cy0));
            uv[1] = Vector2(u(cx0), v(cy1));
            uv[2] = Vector2(u(cx1), v(cy1));
            uv[3] = Vector2(u(cx1), v(cy0));
        }
        const int32_t base = batch.positions->get_Count();
        std::copy_n(corners, 4, GrowList(batch.positions, 4));
        std::copy_n(uv, 4, GrowList(batch.uvs, 4));
        std::copy_n(colour, 4, GrowList(batch.colors, 4));
        AppendQuadIndices(batch, base, 1);
    }
}
}

// Draw calls ------------------------------------------------------------------------------

DrawBatch* DrawBatch::New(GameObject* panelObject)
{
    auto* batch = orrery::New<DrawBatch>();
    batch->positions = orrery::List<Vector3>::New();
    batch->uvs = orrery::List<Vector2>::New();
    batch->colors = orrery::List<Color32>::New();
    batch->indices = orrery::List<int32_t>::New();
    // Marks the batch as not yet placed: PlaceDrawCalls positions it while this is negative, and
    // UpdateAll then assigns an order from 0 up.
    batch->sortingOrder = -1;
    batch->gameObject = orrery::New<GameObject>();
    batch->gameObject->Construct(orrery::String::New("UI Draw Call"));
    batch->gameObject->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
    batch->gameObject->set_layer(panelObject->get_layer());
    // The object outlasts scene changes and is not a child of the panel, so it goes away through
    // Destroy, not along with the panel.
    FenraEngine::Object::DontDestroyOnLoad(batch->gameObject);
    batch->mesh = orrery::New<FenraEngine::Mesh>();
    batch->mesh->Construct();
    batch->mesh->MarkDynamic();
    batch->gameObject->AddComponent<FenraEngine::MeshFilter>()->set_sharedMesh(batch->mesh);
    batch->renderer = batch->gameObject->AddComponent<FenraEngine::MeshRenderer>();
    return batch;
}

void DrawBatch::Clear()
{
    ResetList(positions);
    ResetList(uvs);
    ResetList(colors);
    ResetList(indices);
}

void DrawBatch::Upload(Material* drawnMaterial)
{
    if (drawnMaterial != material)
    {
        material = drawnMaterial;
        renderer->set_sharedMaterial(drawnMaterial);
    }
    // Emptied first so that the old triangles never refer past the end of a shorter vertex list;
    // for the same reason the vertices are set before the indices.
    mesh->Clear();
    mesh->SetVertices(positions);
    mesh->SetUVs(0, uvs);
    mesh->SetColors(colors);
    mesh->SetTriangles(indices, 0);
}

void DrawBatch::Destroy()
{
    FenraEngine::Object::Destroy(gameObject);
    // The mesh was created as an object of its own in New, so it is destroyed separately.
    FenraEngine::Object::Destroy(mesh);
}

// Panels ----------------------------------------------------------------------------------

Panel::Statics& Panel::GetStatics()
{
    // The statics live in the script runtime's storage for the class, so the layout of Statics has
    // to match that block.
    return *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<Panel>()));
}

void Panel::Construct()
{
    alpha = 1.0f;
    baseClipRegion = Vector4(0.0f, 0.0f, 300.0f, 200.0f);
}

void Panel::set_alpha(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == alpha)
        return;
    alpha = value;
    // Nested panels multiply this alpha into their own, so their widgets are marked as well,
    // including those of inactive panels, which would otherwise come back with the old value.
    for (Panel* panel : *get_gameObject()->GetComponentsInChildren<Panel>(true))
        panel->MarkWidgetsChanged();
}

float Panel::get_finalAlpha()
{
    // Multiplies up the chain of parent panels: 0.5 inside a panel of 0.5 gives 0.25.
    return m_ParentPanel != nullptr ? alpha * m_ParentPanel->get_finalAlpha() : alpha;
}

void Panel::OnTransformParentChanged()
{
    FenraEngine::Transform* parent = get_transform()->get_parent();
    // The search starts at the parent, since starting at this object would find this panel itself.
    // The op_Implicit test turns a destroyed panel into a plain null.
    Panel* above = parent != nullptr ? parent->get_gameObject()->GetComponentInParent<Panel>() : nullptr;
    m_ParentPanel = FenraEngine::Object::op_Implicit(above) ? above : nullptr;
    MarkWidgetsChanged();
}

void Panel::set_depth(int32_t value)
{
    // Needs no changed flag: UpdateAll sorts the panels by depth on each pass and renumbers their
    // batches.
    depth = value;
}

void Panel::set_clipping(int32_t value)
{
    if (value == clipping)
        return;
    clipping = value;
    // The cut is made when quads are appended to a batch, so a rebuild is enough and the widgets
    // keep their geometry. The same holds for the region and its offset.
    m_Changed = true;
}

void Panel::set_baseClipRegion(Vector4 value)
{
    if (value == baseClipRegion)
        return;
    baseClipRegion = value;
    m_Changed = true;
}

void Panel::set_clipOffset(Vector2 value)
{
    if (value == clipOffset)
        return;
    clipOffset = value;
    m_Changed = true;
}

Vector4 Panel::get_finalClipRegion()
{
    // Turns centre and size into edges: the default (0, 0, 300, 200) with an offset of (10, 0)
    // becomes (-140, -100, 160, 100), in the panel's own space.
    const float cx = baseClipRegion.x + clipOffset.x, cy = baseClipRegion.y + clipOffset.y;
    const float hw = baseClipRegion.z * 0.5f, hh = baseClipRegion.w * 0.5f;
    return Vector4(cx - hw, cy - hh, cx + hw, cy + hh);
}

Sides Panel::GetSides(FenraEngine::Transform* relativeTo)
{
    // A panel that does not clip has no rectangle of its own, so the camera's edges stand in.
    // Otherwise two opposite corners go through world space, and stay there when relativeTo is
    // null.
    if (clipping == 0)
        return CameraSides(relativeTo);
    const Vector4 r = get_finalClipRegion();
    FenraEngine::Transform* transform = get_transform();
    Vector3 bl = transform->TransformPoint(Vector3(r.x, r.y, 0.0f));
    Vector3 tr = transform->TransformPoint(Vector3(r.z, r.w, 0.0f));
    if (relativeTo != nullptr)
    {
        bl = relativeTo->InverseTransformPoint(bl);
        tr = relativeTo->InverseTransformPoint(tr);
    }
    return Sides{bl.x, bl.y, tr.x, tr.y};
}

int32_t Panel::get_widgetCount()
{
    return m_Widgets != nullptr ? m_Widgets->get_Count() : 0;
}

int32_t Panel::get_drawCallCount()
{
    return m_Batches != nullptr ? m_Batches->get_Count() : 0;
}

FenraEngine::MeshRenderer* Panel::GetDrawCallRenderer(int32_t index)
{
    if (index < 0 || index >= get_drawCallCount())
        return nullptr;
    return m_Batches->get_Item(index)->renderer;
}

void Panel::AddWidget(Widget* widget)
{
    if (m_Widgets == nullptr)
        m_Widgets = orrery::List<Widget*>::New();
    if (widget->m_Panel == this)
        return;
    // A widget belongs to one panel at a time, so it leaves the old list before m_Panel is
    // overwritten.
    if (widget->m_Panel != nullptr)
        widget->m_Panel->RemoveWidget(widget);
    widget->m_Panel = this;
    widget->m_Changed = true;
    // The stored matrix was relative to another panel or never set; clearing this makes
    // UpdateWidgets compute it even if the transform has not changed.
    widget->m_Placed = false;
    m_Widgets->Add(widget);
    m_Changed = true;
}

// Takes the widget off the list but leaves its m_Panel as it is, so the caller has to reset that.
// A widget not on the list causes no rebuild.
void Panel::RemoveWidget(Widget* widget)
{
    if (m_Widgets != nullptr && m_Widgets->Remove(widget))
        m_Changed = true;
}

void Panel::MarkWidgetsChanged()
{
    if (m_Widgets != nullptr)
        for (Widget* widget : *m_Widgets)
            widget->m_Changed = true;
    m_Changed = true;
}

void Panel::MarkAllWidgetsChanged()
{
    // Reaches the enabled panels only; a disabled one is off this list and marks its widgets
    // itself in OnEnable.
    if (orrery::List<Panel*>* panels = GetStatics().s_Panels)
        for (Panel* panel : *panels)
            panel->MarkWidgetsChanged();
}

void Panel::UpdateWidgets()
{
    if (m_Widgets == nullptr)
        return;
    const Matrix4x4 toPanel = get_transform()->get_worldToLocalMatrix();
    for (Widget* widget : *m_Widgets)
    {
        // Anchors come first because they can move or resize the widget, which the geometry and
        // the matrix then have to reflect.
        widget->UpdateAnchors();
        if (widget->UpdateGeometry())
            m_Changed = true;
        // The transform's changed flag says when its matrix needs asking for (the kit clears it).
        FenraEngine::Transform* transform = widget->GetCachedTransform();
        if (widget->m_Placed && !transform->get_hasChanged())
            continue;
        const Matrix4x4 matrix = toPanel * transform->get_localToWorldMatrix();
        transform->set_hasChanged(false);
        // A changed flag alone does not force a rebuild: a widget carried along by its panel can
        // end up with the same matrix relative to it, and then moving the batch objects is enough.
        if (!widget->m_Placed || !SameMatrix(matrix, widget->m_PanelMatrix))
        {
            widget->m_PanelMatrix = matrix;
            widget->m_Placed = true;
            m_Changed = true;
        }
    }
}

void Panel::Rebuild()
{
    if (m_Batches == nullptr)
        m_Batches = orrery::List<DrawBatch*>::New();
    if (m_Widgets == nullptr)
        m_Widgets = orrery::List<Widget*>::New();
    auto byDepth = [](Widget* a, Widget* b) { return a->depth < b->depth; };
    // The stable sort keeps widgets of equal depth in their present order, so overlapping ones do
    // not swap between rebuilds. The check skips the sort in the common case of an ordered list.
    if (!std::is_sorted(m_Widgets->begin(), m_Widgets->end(), byDepth))
        std::stable_sort(m_Widgets->begin(), m_Widgets->end(), byDepth);
    const Vector4 clip = get_finalClipRegion();
    const Vector4* clipRegion = clipping != 0 ? &clip : nullptr;
    int32_t used = 0;
    DrawBatch* current = nullptr;
    Material* currentMaterial = nullptr;
    auto finish = [&]() {
        if (current != nullptr)
            current->Upload(currentMaterial);
    };
    for (Widget* widget : *m_Widgets)
    {
        Material* material = widget->get_material();
        QuadBuffer* quads = widget->GetGeometry();
        // Widgets with nothing to show are skipped before the material test, so they do not split
        // a run.
        if (material == nullptr || quads == nullptr || quads->QuadCount() == 0 || widget->get_finalAlpha() <= 0.0f)
            continue;
        // Only neighbours in depth order share a batch, as merging across them would change what
        // covers what: materials A, A, B, A give three batches. The finished batch is uploaded
        // before the next one begins.
        if (current == nullptr || material != currentMaterial)
        {
            finish();
            if (used == m_Batches->get_Count())
                m_Batches->Add(DrawBatch::New(get_gameObject()));
            // Batches are reused from the front of the list, so Clear has to drop the quads of the
            // previous rebuild.
            current = m_Batches->get_Item(used++);
            current->Clear();
            currentMaterial = material;
        }
        AppendQuads(*current, *quads, widget->m_PanelMatrix, clipRegion);
    }
    finish();
    // Surplus batches from an earlier, larger rebuild are destroyed from the end, which leaves the
    // used ones at their indices.
    while (m_Batches->get_Count() > used)
    {
        m_Batches->get_Item(m_Batches->get_Count() - 1)->Destroy();
        m_Batches->RemoveAt(m_Batches->get_Count() - 1);
    }
    ++m_RebuildCount;
    m_Changed = false;
}

void Panel::PlaceDrawCalls()
{
    FenraEngine::Transform* transform = get_transform();
    const Matrix4x4 matrix = transform->get_localToWorldMatrix();
    const bool moved = !SameMatrix(matrix, m_PlacedMatrix);
    m_PlacedMatrix = matrix;
    for (DrawBatch* batch : *m_Batches)
    {
        // If the panel has not moved, just the new batches need placing; they still carry the
        // order -1.
        if (!moved && batch->sortingOrder >= 0)
            continue;
        FenraEngine::Transform* placed = batch->gameObject->get_transform();
        placed->set_position(transform->get_position());
        placed->set_rotation(transform->get_rotation());
        // The batch object has no parent, so the panel's world scale can be set as its local
        // scale.
        placed->set_localScale(transform->get_lossyScale());
    }
}

void Panel::Refresh()
{
    // The order matters: updating the widgets can raise m_Changed, and Rebuild creates the batch
    // list that PlaceDrawCalls and UpdateAll walk without a null check.
    UpdateWidgets();
    if (m_Changed || m_Batches == nullptr)
        Rebuild();
    PlaceDrawCalls();
}

void Panel::UpdateAll()
{
    orrery::List<Panel*>* panels = GetStatics().s_Panels;
    if (panels == nullptr)
        return;
    std::stable_sort(panels->begin(), panels->end(), [](Panel* a, Panel* b) { return a->depth < b->depth; });
    // Named so that it lives until the function returns and spans the refresh of all panels.
    const CameraEdgesPass edgesPass;
    int32_t order = 0;
    for (Panel* panel : *panels)
    {
        panel->Refresh();
        // Numbers run on across panels: if the first has 3 batches they get 0, 1 and 2, and the
        // next panel starts at 3. This follows Refresh so that PlaceDrawCalls still sees -1 on new
        // batches.
        for (DrawBatch* batch : *panel->m_Batches)
        {
            if (batch->sortingOrder != order)
            {
                batch->sortingOrder = order;
                batch->renderer->set_sortingOrder(order);
            }
            ++order;
        }
    }
}

void Panel::EnsureRunner()
{
    Statics& statics = GetStatics();
    // A runner that was destroyed tests false here and is made again, while a refusal is
    // remembered so that the error is logged once and not for each panel enabled.
    if (statics.s_RunnerRefused || FenraEngine::Object::op_Implicit(statics.s_Runner))
        return;
    auto* runner = orrery::New<GameObject>();
    runner->Construct(orrery::String::New("UI Panel Runner"));
    runner->set_hideFlags(FenraEngine::HideFlags::HideAndDontSave);
    FenraEngine::Object::DontDestroyOnLoad(runner);
    if (runner->AddComponent<PanelRunner>() == nullptr)
    {
        statics.s_RunnerRefused = true;
        FenraEngine::Object::Destroy(runner);
        const std::string message =
            std::string("The interface cannot be drawn: the script domain does not list the kit's assembly \"") +
            kUIKitAssemblyFileName + "\"";
        FenraEngine::Debug::LogError(orrery::String::New(message.c_str()));
        return;
    }
    statics.s_Runner = runner;
}

void Panel::OnEnable()
{
    // Sets the parent link before the first refresh, as the final alpha depends on it.
    OnTransformParentChanged();
    Statics& statics = GetStatics();
    if (statics.s_Panels == nullptr)
        statics.s_Panels = orrery::List<Panel*>::New();
    if (!statics.s_Panels->Contains(this))
        statics.s_Panels->Add(this);
    EnsureRunner();
    // Widgets enabled before their panel join it now; one switched off while the panel was away stays out.
    orrery::ArrayOf<Widget*>* widgets = get_gameObject()->GetComponentsInChildren<Widget>();
    // The nearest panel has to be this one, so widgets under a nested panel are left to that
    // panel. AddWidget ignores those already on the list.
    for (Widget* widget : *widgets)
        if (widget->get_enabled() && widget->get_gameObject()->GetComponentInParent<Panel>() == this)
            AddWidget(widget);
    if (m_Batches != nullptr)
        for (DrawBatch* batch : *m_Batches)
            batch->gameObject->SetActive(true);
    m_Changed = true;
}

void Panel::OnDisable()
{
    if (orrery::List<Panel*>* panels = GetStatics().s_Panels)
        panels->Remove(this);
    // Disabling the panel does not reach its batch objects, as they are not its children. They are
    // hidden and kept, so OnEnable can show them again.
    if (m_Batches != nullptr)
        for (DrawBatch* batch : *m_Batches)
            batch->gameObject->SetActive(false);
}

void Panel::OnDestroy()
{
    if (m_Batches != nullptr)
        for (DrawBatch* batch : *m_Batches)
            batch->Destroy();
    m_Batches = nullptr;
    // Widgets can outlive the panel, so each is detached before the list is let go.
    if (m_Widgets != nullptr)
        for (Widget* widget : *m_Widgets)
            widget->DetachPanel();
    m_Widgets = nullptr;
}

// Runs after the frame's Update calls, so changes made there, such as a layout's new positions,
// are drawn in the same frame.
void PanelRunner::LateUpdate()
{
    Panel::UpdateAll();
}
}
