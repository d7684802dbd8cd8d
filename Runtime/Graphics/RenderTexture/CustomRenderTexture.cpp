/*
 * Turns a texture's update zones into the flat arrays its material reads and the draw commands
 * that consume them. RebuildZoneShaderData empties everything, then sends each zone and its
 * wrapped copies through AddZone, which appends one element to each array and extends or opens a
 * command. Commands store no start index: the zone counts, added up in order, give each command's
 * place in the arrays, so arrays and commands must be rebuilt together.
 */
#include "Runtime/Graphics/RenderTexture/CustomRenderTexture.h"

#include <cmath>

CustomRenderTexture::CustomRenderTexture(MemLabelId label, ObjectCreationMode mode)
    : RenderTexture(label, mode), m_DrawCommands(kMemTexture), m_UpdateZones(kMemTexture), m_ZoneCenters(kMemTexture),
      m_ZoneSizesAndRotations(kMemTexture), m_ZonePrimitiveIDs(kMemTexture), m_Dependencies(kMemTexture),
      m_Dependents(kMemTexture)
{
}

CustomRenderTexture::~CustomRenderTexture() = default;

void CustomRenderTexture::AddZone(const Vector3f& center, const Vector3f& size, float rotation, int pass,
                                  bool swapFirst, int index)
{
    m_ZoneCenters.push_back(Vector4f(center.x, center.y, center.z, 0.0f));
    m_ZoneSizesAndRotations.push_back(Vector4f(size.x, size.y, size.z, rotation));
    // Wrapped copies pass the index of the zone they came from, so the material sees them as the
    // same zone.
    m_ZonePrimitiveIDs.push_back(float(index));
    // With an update pass of 2, zones asking for -1 and for 2 draw with the same pass and may
    // share a command.
    auto isDefault = [this](int zonePass) { return zonePass == -1 || zonePass == m_UpdatePass; };
    if (!m_DrawCommands.empty())
    {
        CustomRenderTextureDrawCommand& last = m_DrawCommands.back();
        const bool samePass = last.pass == pass || (isDefault(last.pass) && isDefault(pass));
        // A zone that swaps first has to open a command, since the swap happens between commands;
        // later zones may still join it. Seventeen plain zones of one pass give commands of 16 and
        // 1.
        if (last.zoneCount < kZonesPerCommand && !swapFirst && samePass)
        {
            ++last.zoneCount;
            return;
        }
    }
    m_DrawCommands.push_back({pass, 1, swapFirst});
}

void CustomRenderTexture::RebuildZoneShaderData()
{
    m_ZoneCenters.clear();
    m_ZoneSizesAndRotations.clear();
    m_ZonePrimitiveIDs.clear();
    m_DrawCommands.clear();
    const bool inPixels = m_UpdateZoneSpace == kCustomTextureZonesInPixels;
    const float width = float(GetDataWidth());
    const float height = float(GetDataHeight());
    const float depth = float(GetDescriptor().volumeDepth);
    if (m_UpdateZones.empty())
    {
        // In pixels, a 256 by 128 texture of depth 1 gets the centre (128, 64, 0.5) and the size
        // (256, 128, 1).
        const Vector3f center = inPixels ? Vector3f(width / 2, height / 2, depth / 2) : Vector3f(0.5f, 0.5f, 0.5f);
        const Vector3f size = inPixels ? Vector3f(width, height, depth) : Vector3f(1.0f, 1.0f, 1.0f);
        AddZone(center, size, 0.0f, -1, false, 0);
        return;
    }
    // A wrapped copy moves by one texture side, in the zones' own units.
    const float shiftX = inPixels ? width : 1.0f;
    const float shiftY = inPixels ? height : 1.0f;
    for (size_t i = 0; i < m_UpdateZones.size(); ++i)
    {
        const CustomRenderTextureZone& zone = m_UpdateZones[i];
        const int index = int(i);
        AddZone(zone.center, zone.size, zone.rotation, zone.pass, zone.swapFirst, index);
        if (!m_WrapUpdateZones)
            continue;
        const float x = zone.center.x / shiftX, y = zone.center.y / shiftY;
        const float sx = zone.size.x / shiftX, sy = zone.size.y / shiftY;
        // Half the diagonal, so the circle holds the zone at any rotation: a zone of 0.2 by 0.2
        // has a radius of about 0.141.
        const float radius = std::sqrt((sx / 2) * (sx / 2) + (sy / 2) * (sy / 2));
        float horizontal[2], vertical[2];
        int horizontalCount = 0, verticalCount = 0;
        // A centre at x 0.95 with radius 0.141 passes the right side, so a copy goes to -0.05. A
        // large zone can pass both sides, hence two slots per axis.
        if (x + radius > 1.0f)
            horizontal[horizontalCount++] = -shiftX;
        if (x - radius < 0.0f)
            horizontal[horizontalCount++] = shiftX;
        if (y + radius > 1.0f)
            vertical[verticalCount++] = -shiftY;
        if (y - radius < 0.0f)
            vertical[verticalCount++] = shiftY;
        auto addCopy = [&](float dx, float dy) {
            const Vector3f center(zone.center.x + dx, zone.center.y + dy, zone.center.z);
            AddZone(center, zone.size, zone.rotation, zone.pass, zone.swapFirst, index);
        };
        for (int h = 0; h < horizontalCount; ++h)
            addCopy(horizontal[h], 0.0f);
        for (int v = 0; v < verticalCount; ++v)
            addCopy(0.0f, vertical[v]);
        // A zone over a corner also needs the diagonal copy. One that passes all four sides gets 2
        // + 2 + 4 = 8 copies.
        for (int h = 0; h < horizontalCount; ++h)
            for (int v = 0; v < verticalCount; ++v)
                addCopy(horizontal[h], vertical[v]);
    }
}
