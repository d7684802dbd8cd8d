#pragma once

// Line renderers on test game objects: the renderer classes started, the
// renderer scene made, the recording device installed and the strip vertex
// formats resolved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "Tests/Support/RecordingGfxDevice.h"

class GameObject;

class LineRendererFixture : public testing::Test
{
protected:
    LineRendererFixture();
    ~LineRendererFixture() override;

    // An active line renderer at the position with these points.
    LineRenderer& MakeLine(const std::vector<Vector3f>& points, bool useWorldSpace = true,
                           const Vector3f& position = Vector3f(0, 0, 0));
    Transform& TransformOf(LineRenderer& renderer);

    std::vector<std::string> deviceLog;
    RecordingGfxDevice device{deviceLog};

private:
    std::vector<int> m_GameObjectIDs;
};
