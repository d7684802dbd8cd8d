#pragma once

// Meshes on the recording device, with the mesh messages handled by two
// receiver classes: Material stands in for a renderer with all three handlers,
// Mesh itself for a user without the bounds handler.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

class MeshFixture : public testing::Test
{
public:
    // "receiver id:message" per delivered message.
    static std::vector<std::string> s_Delivered;
    // Set by a test: the node the next handled "OnDidModifyMesh" unlinks.
    static MeshUserNode* s_UnlinkOnModify;

protected:
    MeshFixture();
    ~MeshFixture() override;

    // A mesh destroyed with the fixture unless the test destroys it first.
    Mesh& MakeMesh(const char* name = "TestMesh");
    // A mesh with the positions (x, 0, 0) for x = 0 .. count - 1.
    Mesh& MakeLineMesh(uint32_t count, const char* name = "TestMesh");
    void Destroy(Mesh& mesh);
    Object& MakeRendererUser();

    std::vector<std::string> deviceLog;
    RecordingGfxDevice device{deviceLog};

private:
    std::vector<Object*> m_Objects;
};

std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& values);
