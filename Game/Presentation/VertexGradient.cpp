#include "Game/Presentation/VertexGradient.h"

#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"

namespace Game
{
using FenraEngine::Color;
using FenraEngine::Object;

void VertexGradient::Construct()
{
    SetContentDefaults();
}

void VertexGradient::Awake()
{
    workingMesh = nullptr;
    if (applyOnStart)
        CopySharedMesh();
}

void VertexGradient::Start()
{
    if (applyOnStart)
        Apply();
    lastColor = color;
}

void VertexGradient::Update()
{
    if (color.r == lastColor.r && color.g == lastColor.g && color.b == lastColor.b && color.a == lastColor.a)
        return;
    Apply();
    lastColor = color;
}

void VertexGradient::SetColors(float r, float g, float b, float a)
{
    color = Color(r, g, b, a);
    Apply();
}

void VertexGradient::SetBlend(float value)
{
    color.a = value;
    Apply();
}

void VertexGradient::SetAlphaMultiplier(float value)
{
    alphaMultiplier = value;
    Apply();
}

void VertexGradient::CopySharedMesh()
{
    FenraEngine::MeshFilter* filter = GetComponent<FenraEngine::MeshFilter>();
    if (!Live(filter))
        return;
    if (FenraEngine::Mesh* shared = filter->get_sharedMesh(); Live(shared))
        originalMesh = shared;
    else if (Live(originalMesh))
        filter->set_sharedMesh(originalMesh);
    else
        originalMesh = nullptr;
    workingMesh = instanceMeshInPlay && FenraEngine::Application::get_isPlaying() ? filter->get_mesh()
                                                                                  : filter->get_sharedMesh();
    if (!Live(workingMesh))
        return;
    if (workingMesh->get_isReadable())
        workingMesh->MarkDynamic();
    if (mode == kVerticalGradient)
        vertices = workingMesh->get_vertices();
    RebuildColorList();
}

void VertexGradient::RebuildColorList()
{
    if (!Live(workingMesh))
        return;
    const int32_t count = workingMesh->get_vertexCount();
    if (colors != nullptr && colors->GetLength() == count)
        return;
    orrery::ArrayOf<Color>* own = workingMesh->get_colors();
    const bool hasOwn = own != nullptr && own->GetLength() >= count;
    colors = orrery::ArrayOf<Color>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*colors)[i] = hasOwn ? (*own)[i] : Color::get_white();
}

void VertexGradient::FillColors()
{
    const bool tint = mode == kTint || ((mode == kKeep || mode == kTintWithOverrides) && fillWithColor);
    if (tint || mode == kTintWithOverrides)
        for (Color& entry : *colors)
            entry = color;
    if (mode == kTintWithOverrides && !fillWithColor && overrides != nullptr)
        for (VertexColorOverride* entry : *overrides)
        {
            if (entry == nullptr || entry->vertexIndices == nullptr)
                continue;
            // Indices past the vertex count have no colour to write.
            for (int32_t index : *entry->vertexIndices)
                if (index >= 0 && index < colors->GetLength())
                    (*colors)[index] = entry->color;
        }
    if (mode != kVerticalGradient)
        return;
    if (vertices == nullptr)
        vertices = workingMesh->get_vertices();
    const float halfHeight = workingMesh->get_bounds().get_extents().y;
    for (int32_t i = 0; i < colors->GetLength() && vertices != nullptr && i < vertices->GetLength(); ++i)
    {
        const float t = halfHeight != 0.0f ? (*vertices)[i].y / halfHeight * 0.5f + 0.5f : 0.5f;
        (*colors)[i] = Color::Lerp(bottomColor, topColor, t);
    }
}

void VertexGradient::Apply()
{
    if (!Live(workingMesh))
        CopySharedMesh();
    if (!Live(workingMesh))
        return;
    RebuildColorList();
    FillColors();
    for (Color& entry : *colors)
        entry.a = hideAlpha ? 0.0f : entry.a * alphaMultiplier;
    workingMesh->set_colors(colors);
}
}
