// The built-in meshes of the default resources, built from their sources and
// found by name through the built-in resource manager.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedAsyncReadManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

namespace
{
// Reads a file of the content folder into a string. A missing file gives an empty string rather
// than a failure here.
std::string ReadContent(const char* name)
{
    std::ifstream file(std::string(FENRA_CONTENT_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The default resources' meshes alone: the test needs no shader builds.
std::string MeshesOfTheDefaultResources()
{
    rapidjson::Document document;
    document.Parse(ReadContent("fenra default resources.json").c_str());
    rapidjson::Value& objects = document["objects"];
    // Erase returns the place of the object after the removed one, so the loop steps forward only
    // when it keeps a mesh; stepping after an erase would skip an object. The end is read anew
    // each time because the array shrinks.
    for (auto object = objects.Begin(); object != objects.End();)
        object = std::string((*object)["class"].GetString()) == "Mesh" ? object + 1 : objects.Erase(object);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    // The builder takes JSON as text, so the reduced document is written out again.
    document.Accept(writer);
    return text.GetString();
}

std::vector<Vector3f> Positions(const Mesh& mesh)
{
    // The vector gets its full size first, because the mesh writes through a bare pointer and
    // cannot grow it.
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.GetPositionsAsFloat3(positions.data());
    return positions;
}

TEST(PrimitiveMeshTest, TheDefaultResourcesHoldTheThirteenBuiltinMeshes)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    // The meshes go the whole way the real resources do: JSON to serialized bytes, bytes to a
    // file, and the file loaded back through the managers.
    ASSERT_TRUE(BuildSerializedFileFromJson("fenra default resources.json", MeshesOfTheDefaultResources().c_str(),
                                            bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("fenra default resources", std::string(bytes.begin(), bytes.end()));
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    // The remap comes before the resource manager is initialised, so that the built-in resource
    // path already leads to the temporary file when resources are looked up.
    GetPersistentManager().SetPathRemap(BuiltinResourceManager::kResourcePath, path.c_str());
    {
        // The inner scope ends the resource manager's life before the persistent manager is
        // destroyed below.
        BuiltinResourceManager manager;
        manager.InitializeResources();
        // The cast relies on the Mesh type record passed to the lookup. The loop below stops the
        // test if a name is not found, and the names looked up later are all in its list, so those
        // results are used without another null check.
        auto find = [&](const char* name) {
            return static_cast<Mesh*>(manager.GetResource(Mesh::s_ClassTypeRecord, name));
        };
        for (const char* name : {"Sphere.fbx", "Cube.fbx", "Cylinder.fbx", "Plane.fbx", "Capsule.fbx",
                                 "New-Cylinder.fbx", "New-Sphere.fbx", "New-Capsule.fbx", "New-Plane.fbx", "Quad.fbx",
                                 "icosphere.fbx", "icosahedron.fbx", "pyramid.fbx"})
        {
            const Mesh* mesh = find(name);
            ASSERT_NE(mesh, nullptr) << name;
            EXPECT_EQ(mesh->GetName(), std::string(name));
            EXPECT_TRUE(mesh->GetIsReadable()) << name;
            EXPECT_TRUE(mesh->HasChannel(kShaderChannelNormal)) << name;
            EXPECT_TRUE(mesh->HasChannel(kShaderChannelTexCoord0)) << name;
            EXPECT_GT(mesh->GetIndexCount(), 0u) << name;
            // Every triangle turns its front (counter-clockwise) to its vertices' normals.
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            mesh->GetTriangles(triangles, 0, true);
            const std::vector<Vector3f> positions = Positions(*mesh);
            std::vector<Vector3f> normals(positions.size());
            // Writes three floats per vertex into the vector's contiguous memory, starting at the
            // first normal's x.
            mesh->ExtractChannelAsFloats(kShaderChannelNormal, 3, &normals[0].x);
            int turnedAway = 0;
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const Vector3f& a = positions[triangles[t]];
                // Only the sign of the dot product matters, so the face normal is not normalised.
                // For a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0) it is (0, 0, 1); a vertex
                // normal of (0, 0, -1) would give -1 and count as turned away. Only the first
                // vertex's normal of each triangle is compared.
                const Vector3f face = Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a);
                turnedAway += Dot(face, normals[triangles[t]]) < 0.0f;
            }
            EXPECT_EQ(turnedAway, 0) << name << " of " << triangles.size() / 3;
        }

        const Mesh& cube = *find("Cube.fbx");
        // Six faces with four vertices each: a corner cannot be shared between faces because each
        // face needs its own normal there.
        EXPECT_EQ(cube.GetVertexCount(), 24u);
        EXPECT_EQ(cube.GetBounds().m_Extent, Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(cube.GetBounds().m_Center, Vector3f(0, 0, 0));

        const Mesh& plane = *find("Plane.fbx");
        // 121 is 11 x 11, a grid of ten steps a side; the extent is half the size, so the plane
        // measures 10 x 10 units.
        EXPECT_EQ(plane.GetVertexCount(), 121u);
        EXPECT_EQ(plane.GetBounds().m_Extent, Vector3f(5, 0, 5));

        const Mesh& quad = *find("Quad.fbx");
        // The buffer has room for four normals, so this relies on the quad having no more than
        // four vertices.
        std::vector<Vector3f> quadNormals(4);
        quad.ExtractChannelAsFloats(kShaderChannelNormal, 3, &quadNormals[0].x);
        EXPECT_EQ(quadNormals[0], Vector3f(0, 0, -1));
        EXPECT_EQ(quad.GetBounds().m_Extent, Vector3f(0.5f, 0.5f, 0));

        // Extents are half sizes: these shapes have a radius of 0.5, and the cylinder and the
        // capsule are 2 units tall. The tolerance allows for rounding in the computed points.
        for (const char* name : {"Sphere.fbx", "Cylinder.fbx", "Capsule.fbx"})
            EXPECT_NEAR(find(name)->GetBounds().m_Extent.x, 0.5f, 1e-5f) << name;
        EXPECT_NEAR(find("Cylinder.fbx")->GetBounds().m_Extent.y, 1.0f, 1e-5f);
        EXPECT_NEAR(find("Capsule.fbx")->GetBounds().m_Extent.y, 1.0f, 1e-5f);

        // The light volumes enclose the unit sphere: every face lies at least 1 from the origin.
        for (const char* name : {"icosahedron.fbx", "icosphere.fbx"})
        {
            const Mesh& solid = *find(name);
            const std::vector<Vector3f> positions = Positions(solid);
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            solid.GetTriangles(triangles, 0, true);
            // Starts well above the expected distance of 1, so the first face replaces it. A mesh
            // without triangles would leave it at 10 and fail the check.
            float closest = 10.0f;
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const Vector3f& a = positions[triangles[t]];
                // With a unit normal, the dot product with any vertex of the face is the distance
                // of its plane from the origin. It is positive only if the face is wound outwards,
                // so a face turned inwards would fail as well.
                const Vector3f n = Normalize(Cross(positions[triangles[t + 1]] - a, positions[triangles[t + 2]] - a));
                closest = std::min(closest, Dot(n, a));
            }
            EXPECT_NEAR(closest, 1.0f, 1e-4f) << name;
        }
        // Each of the icosahedron's 20 faces becomes 16 triangles, as two rounds of splitting into
        // four give, so there are 960 indices.
        EXPECT_EQ(find("icosphere.fbx")->GetIndexCount(), 20u * 16u * 3u);
        const AABB& pyramid = find("pyramid.fbx")->GetBounds();
        EXPECT_EQ(pyramid.GetMin(), Vector3f(-1, -1, 0));
        EXPECT_EQ(pyramid.GetMax(), Vector3f(1, 1, 1));
        // The meshes are unloaded while the persistent manager they were loaded through still
        // exists.
        manager.UnloadAllResources();
    }
    DestroyPersistentManager();
}

TEST(PrimitiveMeshTest, AnUnknownGeneratorFailsTheBuild)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    LogCapture log;
    EXPECT_FALSE(BuildSerializedFileFromJson(
        "meshes.json", R"({"objects": [{"class": "Mesh", "id": 1, "generate": "Torus.fbx"}]})", bytes));
    // The failure is logged exactly once, and the message names the file, the class and the id, so
    // that the entry can be found in the content.
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "meshes.json: Mesh 1: \"generate\" names no mesh generator");
}

// A sprite's rectangle mesh: its corners around the pivot in units, turned
// to -Z as the built-in quad, and the texel mapping of those positions.
TEST(PrimitiveMeshTest, ASpriteRectangleLiesAroundItsPivotInUnits)
{
    Sprite* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                0, kMemBaseObject, kCreateObjectDefault));
    sprite->ResetToDefaults();
    sprite->SetRect(Rectf(4, 2, 32, 16));
    sprite->SetPivot(Vector2f(0.25f, 0.5f));
    sprite->SetPixelsToUnits(8);
    // An unknown generator name is refused by the return value, and the same sprite can still be
    // given a rectangle afterwards.
    EXPECT_FALSE(GenerateSpriteMesh("square", *sprite));
    ASSERT_TRUE(GenerateSpriteMesh("rectangle", *sprite));
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    sprite->GetVertices(corners);
    ASSERT_EQ(corners.size(), 4u);
    // At 8 pixels per unit the 32 x 16 rectangle is 4 x 2 units. The pivot is a quarter of the
    // width and half the height in, 1 unit each way, so the corners run from (-1, -1) to (3, 1).
    // The rectangle's own offset (4, 2) plays no part here.
    EXPECT_EQ(corners[0], Vector2f(-1, -1));
    EXPECT_EQ(corners[2], Vector2f(3, 1));
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    sprite->GetTriangles(triangles);
    ASSERT_EQ(triangles.size(), 6u);
    for (size_t t = 0; t < 6; t += 3)
    {
        const Vector2f a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
        // This is twice the triangle's signed area; it is negative when the corners run clockwise
        // with x to the right and y up.
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "clockwise seen from +Z";
    }
    // The corners map to the rectangle's texels.
    const Vector4f& mapping = sprite->GetRenderData().uvTransform;
    // The mapping holds scale and offset for x, then for y. The pivot lies at texel (12, 10), so
    // the left edge is -1 * 8 + 12 = 4 and the top edge is 1 * 8 + 10 = 18, which is the
    // rectangle's y of 2 plus its height of 16.
    EXPECT_EQ(corners[0].x * mapping.x + mapping.y, 4.0f);
    EXPECT_EQ(corners[2].y * mapping.z + mapping.w, 18.0f);
    // With zero pixels per unit a size in units would need a division by zero, so the generator
    // refuses.
    sprite->SetPixelsToUnits(0);
    EXPECT_FALSE(GenerateSpriteMesh("rectangle", *sprite));
    DestroyAndFreeObject(sprite);
}

// A tight sprite mesh follows the picture's pixels that are not clear, grown
// by a pixel: of an 8 x 4 picture whose left half is clear, it covers the
// right half and a column beside it, turned to -Z, mapped to the same texels.
TEST(PrimitiveMeshTest, ATightSpriteMeshCoversOnlyThePicturesPixels)
{
    Sprite* sprite = static_cast<Sprite*>(Object::ProduceObject(Sprite::s_ClassTypeRecord, &Sprite::s_ClassTypeRecord,
                                                                0, kMemBaseObject, kCreateObjectDefault));
    sprite->ResetToDefaults();
    sprite->SetRect(Rectf(0, 0, 8, 4));
    sprite->SetPivot(Vector2f(0.0f, 0.0f));
    sprite->SetPixelsToUnits(4);
    std::vector<uint8_t> pixels(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            pixels[size_t(y * 8 + x) * 4 + 3] = 255;
    const SpritePicture picture{8, 4, pixels.data()};
    // A tight mesh needs an outline to follow, so both a missing picture and one that is clear all
    // over are refused.
    EXPECT_FALSE(GenerateSpriteMesh("tight", *sprite)) << "no picture";
    const std::vector<uint8_t> clear(pixels.size(), 0);
    const SpritePicture empty{8, 4, clear.data()};
    EXPECT_FALSE(GenerateSpriteMesh("tight", *sprite, &empty)) << "nothing to cover";
    ASSERT_TRUE(GenerateSpriteMesh("tight", *sprite, &picture));

    dynamic_array<Vector2f> corners(kMemTempAlloc);
    sprite->GetVertices(corners);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    sprite->GetTriangles(triangles);
    ASSERT_GE(corners.size(), 3u);
    ASSERT_GE(triangles.size(), 3u);
    for (const Vector2f& corner : corners)
    {
        // At 4 pixels per unit the solid half begins at 4 / 4 = 1, and one pixel is 0.25. On the
        // right the solid part ends at 8 / 4 = 2, and the limit again leaves room for one pixel.
        EXPECT_GE(corner.x, 0.75f) << "one pixel left of the solid half";
        EXPECT_LE(corner.x, 2.25f);
    }
    float area = 0.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const Vector2f a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
        const float twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_LT(twice, 0.0f) << "clockwise seen from +Z";
        // The signed area is negative for these clockwise triangles, so subtracting it adds up a
        // positive total.
        area -= twice * 0.5f;
    }
    // The solid half measures 1 x 1 unit and the whole rectangle 2 x 1, so the area must lie
    // between 1 and 2; a mesh that simply covered the rectangle would fail.
    EXPECT_GE(area, 1.0f) << "at least the solid half (4 x 4 pixels)";
    EXPECT_LT(area, 2.0f) << "less than the whole rectangle";
    const Vector4f& mapping = sprite->GetRenderData().uvTransform;
    // The pivot is the rectangle's lower left corner, so 1 unit from it is texel 4. Cutting the
    // mesh to the pixels must not shift the picture on it.
    EXPECT_EQ(1.0f * mapping.x + mapping.y, 4.0f) << "the solid half's left edge on its texels";
    DestroyAndFreeObject(sprite);
}
}

namespace
{
// The built file holds the generated rectangle, and a sprite without pixels per unit fails the build.
TEST(PrimitiveMeshTest, ABuiltSpriteKeepsItsGeneratedRectangle)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    // 16 x 8 pixels at 8 per unit make 2 x 1 units, and the centred pivot puts the corners at (-1,
    // -0.5) and (1, 0.5).
    ASSERT_TRUE(BuildSerializedFileFromJson("sprites.json", R"({"objects": [{"class": "Sprite", "id": 1,
        "generate": "rectangle", "fields": {"m_Rect": {"x": 0, "y": 0, "width": 16, "height": 8},
        "m_Pivot": {"x": 0.5, "y": 0.5}, "m_PixelsToUnits": 8}}]})", bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("sprites", std::string(bytes.begin(), bytes.end()));
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    // The id given in the JSON is the object's file ID, so 1 finds the sprite in the written file.
    Object* object = ResolvePPtr(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsDerivedFrom(Sprite::s_ClassTypeRecord));
    dynamic_array<Vector2f> corners(kMemTempAlloc);
    static_cast<Sprite*>(object)->GetVertices(corners);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], Vector2f(-1, -0.5f));
    EXPECT_EQ(corners[2], Vector2f(1, 0.5f));
    // The loaded object goes before the persistent manager it came from.
    DestroyAndFreeObject(object);
    DestroyPersistentManager();

    // The capture starts only now, so the entry counted below belongs to the failed build and not
    // to the good one before it.
    LogCapture log;
    EXPECT_FALSE(BuildSerializedFileFromJson("sprites.json", R"({"objects": [{"class": "Sprite", "id": 1,
        "generate": "rectangle", "fields": {"m_PixelsToUnits": 0}}]})", bytes));
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "sprites.json: Sprite 1: \"generate\" names no sprite mesh generator, the "
                                           "sprite has no pixels per unit, or a tight mesh has no picture of an atlas "
                                           "to follow");
}
}

namespace
{
// A mesh whose geometry the content gives loads back with its positions, colours and triangles, still readable,
// its name from its fields.
TEST(MeshGeometryTest, AGivenGeometryLoadsBackWithItsColoursAndTriangles)
{
    dynamic_array<uint8_t> bytes(kMemTest);
    // Nine position numbers make three vertices, and the colours take four numbers for each of
    // them, the last one with an alpha of 0.5.
    ASSERT_TRUE(BuildSerializedFileFromJson("models.json", R"({"objects": [{"class": "Mesh", "id": 1,
        "geometry": {"positions": [0, 0, 0, 0, 1, 0, 2, 0, 0], "colors": [1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5],
                     "triangles": [0, 1, 2]}, "fields": {"m_Name": "wedge"}}]})", bytes));
    TemporaryFolder folder;
    const std::string path = folder.WriteFile("models", std::string(bytes.begin(), bytes.end()));
    ScopedAsyncReadManager reads;
    CreatePersistentManager();
    Object* object = ResolvePPtr(GetPersistentManager().GetInstanceIDFromPathAndFileID(path.c_str(), 1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsDerivedFrom(Mesh::s_ClassTypeRecord));
    const Mesh& mesh = static_cast<const Mesh&>(*object);
    EXPECT_EQ(mesh.GetName(), std::string("wedge"));
    EXPECT_TRUE(mesh.GetIsReadable());
    const std::vector<Vector3f> positions = Positions(mesh);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[2], Vector3f(2, 0, 0));
    std::vector<ColorRGBAf> colours(3);
    // Four floats per vertex, written straight into the three colours.
    mesh.ExtractChannelAsFloats(kShaderChannelColor, 4, &colours[0].r);
    EXPECT_EQ(colours[1].g, 1.0f);
    // One half has no exact value in eight bits: the nearest are 127 / 255 and 128 / 255. The
    // tolerance of one step allows for colours stored that way, while 0 and 1 come back exactly.
    EXPECT_NEAR(colours[2].a, 0.5f, 1.0f / 255.0f);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles, 0, true);
    // The index order is compared too, since changing it could turn the triangle's front to the
    // other side.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), (std::vector<uint32_t>{0, 1, 2}));
    // The content gives no bounds, so they must come from the positions: the largest x is 2, the
    // largest y is 1, and z stays 0.
    EXPECT_EQ(mesh.GetBounds().GetMax(), Vector3f(2, 1, 0));
    DestroyAndFreeObject(object);
    DestroyPersistentManager();
}

// A geometry that does not fit together fails the build naming the mesh and what is wrong.
TEST(MeshGeometryTest, AGeometryThatDoesNotFitFailsTheBuildNamingTheFault)
{
    // Each geometry has one thing wrong, and the message is what follows the file and mesh in the
    // log. Four position numbers do not divide into groups of 3; index 3 is one past the last of
    // three positions, which are 0 to 2; and four colour numbers are a single colour for three
    // vertices.
    struct Case
    {
        const char* geometry;
        const char* message;
    };
    const Case cases[] = {
        {R"({"triangles": [0, 1, 2]})", "\"geometry\" has no \"positions\""},
        {R"({"positions": [0, 0, 0, 1], "triangles": [0, 0, 0]})",
         "\"geometry\".\"positions\" is an array of numbers in groups of 3"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 3]})",
         "\"geometry\".\"triangles\" names a position past the last of 3"},
        {R"({"positions": [0, 0, 0, 1, 0, 0, 0, 1, 0], "colors": [1, 1, 1, 1], "triangles": [0, 1, 2]})",
         "\"geometry\" gives one colour and one texture coordinate per position, or none"},
        {R"({"positions": [0, 0, 0, 1, 0, "x", 0, 1, 0], "triangles": [0, 1, 2]})",
         "\"geometry\".\"positions\" holds a value that is no finite number"},
        {R"([0, 1, 2])", "\"geometry\" is an object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.geometry);
        dynamic_array<uint8_t> bytes(kMemTest);
        // A new capture for each case keeps the count at one entry, so a case that logged two
        // faults would fail.
        LogCapture log;
        // The geometry is spliced into the JSON as raw text, which lets the last case put an array
        // where an object belongs.
        EXPECT_FALSE(BuildSerializedFileFromJson(
            "models.json", (std::string(R"({"objects": [{"class": "Mesh", "id": 1, "geometry": )") + c.geometry + "}]}").c_str(),
            bytes));
        ASSERT_EQ(log.GetEntries().size(), 1u);
        EXPECT_EQ(log.GetEntries()[0].message, std::string("models.json: Mesh 1: ") + c.message);
    }
}
}
