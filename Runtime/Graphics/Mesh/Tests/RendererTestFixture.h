#pragma once

// Renderers on test game objects with the renderer classes started, the
// renderer scene made and the recording device installed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Math/Vector3.h"
#include "Tests/Support/RecordingGfxDevice.h"

class GameObject;

class RendererFixture : public testing::Test
{
protected:
    RendererFixture();
    ~RendererFixture() override;

    // An inactive game object at the position; activate it after adding components.
    GameObject& MakeGameObject(const Vector3f& position = Vector3f(0, 0, 0));
    template<typename T>
    T& Add(GameObject& gameObject)
    {
        return static_cast<T&>(AddComponentOfClass(gameObject, T::s_ClassTypeRecord));
    }
    // A unit cube mesh (extent 0.5) with one sub-mesh per box given (centre offsets along x).
    Mesh& MakeBoxMesh(const std::vector<float>& subMeshOffsets = {0.0f});
    void Destroy(Object& object);

    std::vector<std::string> deviceLog;
    RecordingGfxDevice device{deviceLog};

private:
    Component& AddComponentOfClass(GameObject& gameObject, const ClassTypeRecord& type);
    std::vector<int> m_GameObjectIDs;
    std::vector<int> m_MeshIDs;
};
