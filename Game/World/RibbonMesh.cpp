#include "Game/World/RibbonMesh.h"

#include <algorithm>

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Vector3;

void RibbonMesh::Construct()
{
    points = orrery::List<Vector3>::New();
    widths = orrery::List<float>::New();
    colours = orrery::List<Color>::New();
    textureScale = FenraEngine::Vector2(1.0f, 1.0f);
}

void RibbonMesh::SetPointCount(int32_t count)
{
    count = std::clamp(count, 0, 32767);
    while (points->get_Count() > count)
    {
        points->RemoveAt(points->get_Count() - 1);
        widths->RemoveAt(widths->get_Count() - 1);
        colours->RemoveAt(colours->get_Count() - 1);
    }
    while (points->get_Count() < count)
    {
        points->Add(Vector3());
        widths->Add(1.0f);
        colours->Add(Color(1, 1, 1, 1));
    }
}

void RibbonMesh::SetPoint(int32_t index, float x, float y, float z)
{
    if (index >= 0 && index < points->get_Count())
        points->set_Item(index, Vector3(x, y, z));
}

Vector3 RibbonMesh::GetPoint(int32_t index)
{
    return index >= 0 && index < points->get_Count() ? points->get_Item(index) : Vector3();
}

void RibbonMesh::SetWidths(float startWidth, float endWidth, bool taperEnds)
{
    const int32_t count = widths->get_Count();
    for (int32_t i = 0; i < count; ++i)
        widths->set_Item(i, count > 1 ? startWidth + (endWidth - startWidth) * i / (count - 1) : startWidth);
    if (taperEnds && count >= 3)
    {
        widths->set_Item(0, 0.0f);
        widths->set_Item(count - 1, 0.0f);
    }
}

void RibbonMesh::SetColours(Color start, Color end)
{
    const int32_t count = colours->get_Count();
    for (int32_t i = 0; i < count; ++i)
        colours->set_Item(i, Color::Lerp(start, end, count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f));
}

orrery::ArrayOf<Vector3>* RibbonMesh::GetPoints()
{
    auto* vertices = orrery::ArrayOf<Vector3>::New(points->get_Count() * 2);
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        const Vector3 half(0.0f, widths->get_Item(i) * 0.5f, 0.0f);
        (*vertices)[2 * i] = points->get_Item(i) + half;
        (*vertices)[2 * i + 1] = points->get_Item(i) - half;
    }
    return vertices;
}

orrery::ArrayOf<int32_t>* RibbonMesh::GetIndices()
{
    const int32_t quads = std::max(points->get_Count() - 1, 0);
    auto* indices = orrery::ArrayOf<int32_t>::New(quads * 6);
    for (int32_t q = 0; q < quads; ++q)
    {
        const int32_t v = 2 * q;
        const int32_t quad[6] = {v, v + 2, v + 1, v + 1, v + 2, v + 3};
        std::copy(quad, quad + 6, indices->Data() + 6 * q);
    }
    return indices;
}
}
