/*
 * Vertex edits that run on a VertexHelper. A Mesh handed in is loaded into a helper, passed to the
 * effect's own overload and written back. The offset-copy effects flatten the helper to a triangle
 * list, grow that list and load it again, while the position effect rewrites vertices where they
 * stand. The triangle list is one static scratch list, so an effect must be done with it before
 * another asks for it. Settings never touch a mesh: they mark the graphic's vertices dirty.
 */
#include "Runtime/UI/Managed/MeshEffects.h"

#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
using FenraEngine::Object;

// Base ----------------------------------------------------------------------------

Graphic* BaseMeshEffect::get_graphic()
{
    if (Object::op_Equality(m_Graphic, nullptr))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

// Every call empties the same list, so a stream obtained earlier loses its records as soon as this
// is called again.
orrery::List<UIVertex>* BaseMeshEffect::SharedStream()
{
    orrery::List<UIVertex>*& stream = StaticsOf<BaseMeshEffect>().s_Stream;
    if (stream == nullptr)
        stream = orrery::List<UIVertex>::New();
    stream->Clear();
    return stream;
}

// The helper is disposed on both ways out; a managed exception from the effect or the write is
// passed on afterwards.
void BaseMeshEffect::ModifyMesh(Mesh* mesh)
{
    auto* vh = orrery::New<VertexHelper>();
    vh->Construct(mesh);
    try
    {
        ModifyMesh(vh);
        vh->WriteToMesh(mesh);
    }
    catch (const orrery::ManagedException&)
    {
        vh->Dispose();
        throw;
    }
    vh->Dispose();
}

void BaseMeshEffect::OnEnable()
{
    if (Object::op_Inequality(get_graphic(), nullptr))
        get_graphic()->MarkVerticesDirty();
}

void BaseMeshEffect::OnDisable()
{
    if (Object::op_Inequality(get_graphic(), nullptr))
        get_graphic()->MarkVerticesDirty();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    if (Object::op_Inequality(get_graphic(), nullptr))
        get_graphic()->MarkVerticesDirty();
}

// Shadow --------------------------------------------------------------------------

void Shadow::Construct()
{
    m_EffectColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    m_EffectDistance = Vector2(1.0f, -1.0f);
    m_UseGraphicAlpha = true;
    BaseMeshEffect::Construct();
}

void Shadow::MarkGraphicVerticesDirty()
{
    if (Object::op_Inequality(get_graphic(), nullptr))
        get_graphic()->MarkVerticesDirty();
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicVerticesDirty();
}

// Clamping comes before the comparison: 700 becomes 600, and if 600 is already stored no rebuild
// is requested.
void Shadow::set_effectDistance(Vector2 value)
{
    value.x = Mathf::Clamp(value.x, -kMaxEffectDistance, kMaxEffectDistance);
    value.y = Mathf::Clamp(value.y, -kMaxEffectDistance, kMaxEffectDistance);
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    MarkGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicVerticesDirty();
}

// Copies land behind the range and the shadow takes the old slots, so shadow triangles come first
// in the list and the graphic is drawn over them. With 6 records, 0 to 5 become the shadow and 6
// to 11 the originals.
void Shadow::ApplyShadowZeroAlloc(orrery::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vertex = verts->get_Item(i);
        verts->Add(vertex);
        vertex.position.x += x;
        vertex.position.y += y;
        uint8_t alpha = color.a;
        // Slot i still holds the untouched record here, so its own alpha scales the tint: 128 and
        // 128 give 16384 / 255 = 64.
        if (m_UseGraphicAlpha)
            alpha = uint8_t(uint32_t(alpha) * uint32_t(verts->get_Item(i).color.a) / 255u);
        vertex.color = Color32(color.r, color.g, color.b, alpha);
        verts->set_Item(i, vertex);
    }
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    orrery::List<UIVertex>* output = SharedStream();
    vh->ExpandToTriangleStream(output);
    ApplyShadowZeroAlloc(output, Color32(m_EffectColor), 0, output->get_Count(), m_EffectDistance.x, m_EffectDistance.y);
    vh->Clear();
    vh->LoadTriangleStream(output);
    output->Clear();
}

void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!IsActive())
        return;
    orrery::List<UIVertex>* output = SharedStream();
    vh->ExpandToTriangleStream(output);
    const int32_t n = output->get_Count();
    const Color32 color(m_EffectColor);
    const float x = m_EffectDistance.x, y = m_EffectDistance.y;
    // Each pass moves the originals to the last n records, which the next pass takes as its range.
    // With n = 6 the ranges start at 0, 6, 12 and 18, and the originals end at 24 to 29 of 30.
    ApplyShadowZeroAlloc(output, color, 0, n, x, y);
    ApplyShadowZeroAlloc(output, color, n, 2 * n, x, -y);
    ApplyShadowZeroAlloc(output, color, 2 * n, 3 * n, -x, y);
    ApplyShadowZeroAlloc(output, color, 3 * n, 4 * n, -x, -y);
    vh->Clear();
    vh->LoadTriangleStream(output);
    output->Clear();
}

void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex vertex{};
    for (int32_t i = 0; i < vh->get_vertexCount(); ++i)
    {
        vh->ReadVertex(&vertex, i);
        vertex.uv1 = Vector2(vertex.position.x, vertex.position.y);
        vh->WriteVertex(vertex, i);
    }
}
}
