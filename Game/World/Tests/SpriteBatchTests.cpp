// Sprite batches in a played scene: growth and the free list, the triangle
// order and draw-order moves, the per-channel uploads of the late update,
// frame animations stepped by the batch, mesh sprites over the registry's
// batches, and a batch of quads drawn in one call on the real device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Flow/MethodDelegate.h"
#include "Game/World/MeshSprite.h"
#include "Game/World/SpriteBatch.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Game/World/Tests/WorldScenes.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/CapturedRows.h"

namespace sprite_batch_test
{
// Counts the completions of the animations it is the handler of.
class CompletionCounter : public orrery::Object
{
public:
    // Nothing sets this before the first check expects 1, so the tests rely on orrery::New handing
    // out the object with zeroed fields.
    int32_t calls;
    FenraEngine::Vector2 uvAtCall;
    // Must be set before the quad's animation can end, because OnComplete reads through it without
    // a null check.
    Game::BatchedSprite* watched;
    // Reached through the delegate the animation test builds from the string "OnComplete", so that
    // string and the entry in kCounterMethods have to keep matching this name.
    void OnComplete()
    {
        ++calls;
        // The quad's first UV slot: the end's UVs are written after the handler.
        uvAtCall = (*watched->uvArray)[4 * watched->index + 1];
    }
};

namespace
{
using FenraEngine::Color;
using FenraEngine::GameObject;
using FenraEngine::Vector2;
using FenraEngine::Vector3;
using Game::BatchedSprite;
using Game::MeshSprite;
using Game::SpriteBatch;
using Game::SpriteFrameAnimation;

const orrery::FieldDefinition kCounterFields[] = {ORRERY_FIELD(CompletionCounter, calls),
                                                  ORRERY_FIELD(CompletionCounter, uvAtCall),
                                                  ORRERY_FIELD(CompletionCounter, watched)};
const orrery::MethodDefinition kCounterMethods[] = {ORRERY_METHOD(CompletionCounter, OnComplete)};
const orrery::ClassDefinition kProbeClasses[] = {
    {.namespaceName = "", .name = "CompletionCounter", ORRERY_CLASS(CompletionCounter),
     .parent = &orrery::ClassOf<orrery::Object>, .fields = kCounterFields, .methods = kCounterMethods}};
const orrery::AssemblyDefinition kProbeAssembly{"SpriteBatchTests", kProbeClasses};

// Channels are ints rather than bytes so that -1 can stand for "no such pixel" beside the real
// range 0 to 255.
struct Pixel
{
    int r, g, b;
};

// The material text goes into the JSON without quotes, so it has to be a finished reference as
// SceneDocument::Reference returns it, not a bare name.
std::string Batch(const std::string& material, int blockSize, int winding, int plane = 0)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "SpriteBatch", "material": )" +
           material + R"(, "blockSize": )" + std::to_string(blockSize) + R"(, "plane": )" + std::to_string(plane) +
           R"(, "winding": )" + std::to_string(winding) + R"(, "autoUpdateBounds": 1, "boundsUpdateInterval": 0}})";
}

// The text in fields is spliced in as raw JSON members right after a comma. It must hold at least
// one member and no outer braces, or the scene text is no longer valid JSON.
std::string MeshSpriteJson(int batchIndex, const std::string& fields)
{
    return R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "MeshSprite", "batchIndex": )" +
           std::to_string(batchIndex) + R"(, "setupOnAwake": 1, )" + fields + "}}";
}

// Compares each axis by itself, so a failure shows which one is off; what tells the many calls in
// one test apart.
void ExpectVector(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Tighter than the tolerance for positions, since texture coordinates here stay around 0 to 1
// while world positions reach 30.
void ExpectUV(Vector2 actual, Vector2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

// Batches "Quads" (index 0: block 4, winding 0) and "Sheet" (index 1: block 2, winding 1) with the registry;
// mesh sprites on the sheet: "Walker" (a 4 x 2 grid, following its object) and "Lost" (an index beyond the
// registry); a camera 10 units high looking along +z.
class SpriteBatchPlayerTest : public testing::Test
{
protected:
    // Builds the scene text, installs the capture, starts the game and only then looks the batches
    // up, because the objects do not exist before the start. The closing frame gives both batches
    // their first late update, so each test begins with meshes already filled and change flags
    // already handled.
    void SetUp() override
    {
        // SetUp runs again for every test, but the probe assembly is registered once per process:
        // the initialiser of a function-local static runs only the first time.
        static const bool s_Registered = (orrery::RegisterAssembly(kProbeAssembly), true);
        (void)s_Registered;
        SceneDocument scene;
        const world_test::SpriteSheet spriteSheet = world_test::AddSpriteSheet(scene);
        const std::string materialRef = SceneDocument::Reference(spriteSheet.material);
        // An orthographic size of 5 is half the view's height. The camera sits at z = -10 so that
        // quads at z = 0 lie in front of it.
        scene.AddGameObject("Camera", {R"({"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor":
            {"r": 0, "g": 0, "b": 0, "a": 1}, "orthographic": true, "orthographic size": 5}})"},
                            R"({"m_LocalPosition": {"x": 0, "y": 0, "z": -10}})");
        // Placed away from the origin on purpose: the first test can then see that waking the
        // batch moves its object to (0, 0, 0).
        const auto quads = scene.AddGameObject("Quads", {Batch(materialRef, 4, 0)},
                                               R"({"m_LocalPosition": {"x": 3, "y": 4, "z": 5}})");
        const auto sheet = scene.AddGameObject("Sheet", {Batch(materialRef, 2, 1)});
        // The order of this list gives the batch indices that mesh sprites use, so swapping the
        // two references would put Walker on the wrong batch.
        scene.AddGameObject("Registry", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
            "m_Script": "SpriteBatchRegistry", "batches": [)" + SceneDocument::Reference(quads.components[0]) + ", " +
                                             SceneDocument::Reference(sheet.components[0]) + "]}}"});
        scene.AddGameObject("Walker",
                            {MeshSpriteJson(1, R"("width": 2, "height": 1, "frameGrid": {"x": 4, "y": 2},
                                "frameSize": {"x": 0.25, "y": 0.5}, "followTransform": 1)")},
                            R"({"m_LocalPosition": {"x": 20, "y": 0, "z": 0}})");
        // The registry holds two batches, so index 5 finds none and the sprite has to live without
        // a batch and a quad.
        scene.AddGameObject("Lost", {MeshSpriteJson(5, R"("width": 1, "height": 1)")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        // Installed before the start so that no presented frame is missed. The callback keeps a
        // raw pointer to this fixture, which is why TearDown has to clear it.
        SetScreenCaptureCallback(&Capture, this);
        ASSERT_TRUE(m_Game.Start());
        m_Quads = Named("Quads")->GetComponent<SpriteBatch>();
        m_Sheet = Named("Sheet")->GetComponent<SpriteBatch>();
        ASSERT_NE(m_Quads, nullptr);
        ASSERT_NE(m_Sheet, nullptr);
        m_Game.RunFrames(1);
    }

    // Googletest calls this even when an ASSERT in SetUp has failed, so the callback never
    // outlives the fixture it points to.
    void TearDown() override { SetScreenCaptureCallback(nullptr, nullptr); }

    static GameObject* Named(const char* name) { return GameObject::Find(orrery::String::New(name)); }

    static GameObject* NewObject(const char* name, Vector3 position)
    {
        auto* object = orrery::New<GameObject>();
        object->Construct(orrery::String::New(name));
        object->get_transform()->set_position(position);
        return object;
    }

    // Takes a quad from the "Quads" batch with the whole texture and no offset, centred on its
    // client. For a client at (1, 1, 0) and size 1 x 1, corner 0 (upper-left) is (0.5, 1.5),
    // corner 1 (lower-left) is (0.5, 0.5), then follow lower-right and upper-right.
    BatchedSprite* AddQuad(GameObject* client, float width = 1.0f, float height = 1.0f)
    {
        return m_Quads->AddSprite(client, width, height, Vector2(0, 0), Vector2(1, 1), Vector3(0, 0, 0), 0.0f);
    }

    // Returns a copy, so later moves in the batch do not change it. Each quad owns six entries, so
    // the quad at draw position p starts at 6 * p. The range is not checked against the array's
    // length.
    static std::vector<int32_t> Entries(SpriteBatch* batch, int32_t first, int32_t count)
    {
        return std::vector<int32_t>(batch->triangles->Data() + first, batch->triangles->Data() + first + count);
    }

    // Lists quad indices by draw position, first drawn first. The count must not exceed the length
    // of the draw order.
    static std::vector<int32_t> Order(SpriteBatch* batch, int32_t count)
    {
        std::vector<int32_t> order;
        for (int32_t p = 0; p < count; ++p)
            order.push_back(batch->drawOrder->get_Item(p)->index);
        return order;
    }

    // Called for a presented frame with fixture as self. It stores the rows top-down whatever
    // order the device delivers, which At depends on, and reads the draw call count here so that
    // it belongs to the same frame as the pixels.
    static void Capture(const uint8_t* rgba, int width, int height, bool bottomUp, void* self)
    {
        auto* test = static_cast<SpriteBatchPlayerTest*>(self);
        AssignTopDownRows(test->m_Frame, rgba, width, height, bottomUp);
        test->m_Width = width;
        test->m_Height = height;
        test->m_DrawCalls = GetGfxDevice().GetFrameStats().drawCalls;
    }

    // The last presented frame's pixel under a world point.
    Pixel At(Vector3 world) const
    {
        // Uses the main camera if there is one and otherwise finds the scene's camera by its
        // object name.
        FenraEngine::Camera* camera = FenraEngine::Camera::get_main();
        if (camera == nullptr)
            camera = Named("Camera")->GetComponent<FenraEngine::Camera>();
        const Vector3 screen = camera->WorldToScreenPoint(world);
        const int column = static_cast<int>(std::floor(screen.x));
        // Screen points count y from the bottom while the stored rows start at the top, so the row
        // is flipped. With a height of 100, y = 99.5 floors to 99 and gives row 0.
        const int row = m_Height - 1 - static_cast<int>(std::floor(screen.y));
        // Covers both a point outside the view and the time before any frame was captured, so the
        // index below stays within the buffer.
        if (m_Frame.empty() || column < 0 || row < 0 || column >= m_Width || row >= m_Height)
            return Pixel{-1, -1, -1};
        // Four bytes per pixel, of which alpha is left out. The cast makes the row offset a size_t
        // product rather than an int one.
        const uint8_t* p = &m_Frame[(static_cast<size_t>(row) * m_Width + column) * 4];
        return Pixel{p[0], p[1], p[2]};
    }

    GameTestScene m_Game;
    SpriteBatch* m_Quads = nullptr;
    SpriteBatch* m_Sheet = nullptr;
    // RGBA bytes of the last captured frame, top row first; empty until the first capture.
    std::vector<uint8_t> m_Frame;
    int m_Width = 0, m_Height = 0;
    // Starts at -1 so that "no frame captured" differs from a frame with zero draw calls.
    int32_t m_DrawCalls = -1;
};

TEST_F(SpriteBatchPlayerTest, WakeBuildsTheFirstBlockAtTheOrigin)
{
    EXPECT_EQ(m_Quads->get_Capacity(), 4);
    // With a block size of 4 and nothing added yet, every quad of the first block is still in the
    // free list.
    EXPECT_EQ(m_Quads->freeSprites->get_Count(), 4);
    EXPECT_EQ(m_Quads->get_transform()->get_position(), Vector3(0, 0, 0)) << "quads are placed in world coordinates";
    EXPECT_EQ(m_Quads->textureWidth, 4);
    // Four quads with four vertices each make 16, free quads included: the mesh always covers the
    // whole capacity and not only the quads in use.
    EXPECT_EQ(m_Quads->mesh->get_vertexCount(), 16) << "the first late update gave the mesh every array";
    EXPECT_EQ(m_Quads->meshFilter->get_mesh(), m_Quads->mesh);
    // The sheet is 4 pixels wide and high, so a size of 1 x 2 pixels is 1/4 by 2/4.
    ExpectUV(m_Quads->PixelSizeToUV(1, 2), Vector2(0.25f, 0.5f), "pixel size");
    // Pixel rows count from the top but V counts from the bottom, so row 1 of 4 becomes 1 - 1/4 =
    // 0.75, while the column stays 1/4.
    ExpectUV(m_Quads->PixelPointToUV(1.0f, 1.0f), Vector2(0.25f, 0.75f), "pixel point, rows from the top");
    for (int32_t slot = 0; slot < 16; ++slot)
        EXPECT_EQ((*m_Quads->colors)[slot], Color(1, 1, 1, 1)) << "growth leaves every free quad white";
}

TEST_F(SpriteBatchPlayerTest, GrowthKeepsTheQuadsAndTheFreeListHandsOutInOrder)
{
    GameObject* client = NewObject("Client", Vector3(10, 0, 0));
    std::vector<BatchedSprite*> taken;
    for (int i = 0; i < 4; ++i)
        taken.push_back(AddQuad(client));
    EXPECT_EQ(taken[0]->index, 0);
    taken[0]->offset = Vector3(0, 1, 0);
    // The offset above is only a field write; setting the size recomputes the corners and picks it
    // up. Around the client at x = 10 this gives x = 10 -/+ 1 and y = 1 -/+ 0.5.
    taken[0]->SetSizeXY(2, 1);
    const Vector3 expected[4] = {{9, 1.5f, 0}, {9, 0.5f, 0}, {11, 0.5f, 0}, {11, 1.5f, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectVector((*m_Quads->vertices)[k], expected[k], "corner " + std::to_string(k) + " of a 2 x 1 quad");
    // Entries 0, 1, 3 run upper-left, lower-left, upper-right. The edges (0, -1, 0) and (2, 0, 0)
    // have the cross product (0, 0, 2), which points along +z.
    ExpectVector(m_Quads->GetFaceNormal(taken[0]), Vector3(0, 0, 1), "the face normal of winding 0");

    // The fifth quad finds the free list empty, so the batch grows by one more block of 4 and
    // hands out the first new index.
    BatchedSprite* fifth = AddQuad(client);
    EXPECT_EQ(m_Quads->get_Capacity(), 8);
    EXPECT_EQ(fifth->index, 4);
    // Each quad keeps its own pointer to the vertex array. Left on the old array after growth, it
    // would write corners the batch no longer uploads.
    EXPECT_EQ(taken[0]->vertexArray, m_Quads->vertices) << "quads are re-pointed at the grown arrays";
    for (int k = 0; k < 4; ++k)
        ExpectVector((*m_Quads->vertices)[k], expected[k], "kept through growth");
    // Entries 6 to 11 belong to the quad at draw position 1, whose vertices are 4 to 7. Winding 1
    // splits the quad along the same diagonal but lists each triangle in the opposite direction.
    EXPECT_EQ(Entries(m_Quads, 6, 6), (std::vector<int32_t>{4, 5, 7, 7, 5, 6})) << "winding 0";
    EXPECT_EQ(Entries(m_Sheet, 6, 6), (std::vector<int32_t>{4, 7, 5, 7, 6, 5})) << "winding 1";

    // Free before quad 2 are 5, 6, 7; it comes back after them, and a second removal lists it once.
    m_Quads->RemoveSprite(taken[2]);
    m_Quads->RemoveSprite(taken[2]);
    for (int expectedIndex : {5, 6, 7, 2})
        EXPECT_EQ(AddQuad(client)->index, expectedIndex);
    // Quads 5, 6, 7 and 2 used up all eight places without growth, so the next request is the one
    // that has to grow.
    EXPECT_EQ(m_Quads->get_Capacity(), 8);
    // Had the double removal listed quad 2 twice, this call would hand it out again while it is in
    // use. A new index 8 shows that the free list was really empty.
    EXPECT_EQ(AddQuad(client)->index, 8) << "the removed quad was listed once";

    // A returned quad lies at the origin, white and without client.
    taken[1]->SetColor(1, 0, 0, 1);
    // This quad has index 1, so its vertices and colours are slots 4 to 7. The red set just before
    // must be gone, or the next user of the quad would inherit it.
    m_Quads->RemoveSprite(taken[1]);
    for (int k = 4; k < 8; ++k)
        EXPECT_EQ((*m_Quads->vertices)[k], Vector3(0, 0, 0));
    EXPECT_EQ((*m_Quads->colors)[4], Color(1, 1, 1, 1));
    EXPECT_EQ(taken[1]->get_client(), nullptr);
    EXPECT_EQ(m_Quads->GetSprite(8)->index, 8);
    // The last growth raised the capacity to 12, so 11 is the highest valid index; one past it and
    // a negative index both give null.
    EXPECT_EQ(m_Quads->GetSprite(12), nullptr);
    EXPECT_EQ(m_Quads->GetSprite(-1), nullptr);
}

TEST_F(SpriteBatchPlayerTest, DrawOrderMovesCarryTheTrianglesAndSortingFollowsTheLayers)
{
    GameObject* client = NewObject("Client", Vector3(0, 0, 0));
    std::vector<BatchedSprite*> q;
    for (int i = 0; i < 4; ++i)
        q.push_back(AddQuad(client));
    // Adding quads leaves countChanged set. A frame clears it, so the check after the first move
    // proves that the move itself set the flag.
    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Quads->countChanged);

    // The front is the end of the draw order, since later triangles are drawn over earlier ones.
    // The other quads close the gap: 0, 1, 2, 3 becomes 1, 2, 3, 0.
    m_Quads->MoveToFront(q[0]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{1, 2, 3, 0}));
    EXPECT_EQ(Entries(m_Quads, 18, 6), (std::vector<int32_t>{0, 1, 3, 3, 1, 2})) << "quad 0's entries moved to 18..23";
    EXPECT_EQ(Entries(m_Quads, 0, 6), (std::vector<int32_t>{4, 5, 7, 7, 5, 6}));
    EXPECT_TRUE(m_Quads->countChanged);

    m_Quads->MoveInFrontOf(q[0], q[2]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{1, 2, 3, 0})) << "already drawn after the reference";
    // Quad 1 leaves 1, 2, 3, 0 and goes in directly after quad 3, giving 2, 3, 1, 0. It does not
    // go to the very front.
    m_Quads->MoveInFrontOf(q[1], q[3]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{2, 3, 1, 0}));
    // Quad 0 is taken from the end and placed directly before quad 2, so it is now drawn first.
    m_Quads->MoveBehind(q[0], q[2]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{0, 2, 3, 1}));
    m_Quads->MoveBehind(q[1], q[3]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{0, 2, 1, 3}));
    m_Quads->MoveToBack(q[3]);
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{3, 0, 2, 1}));
    // Checks that the triangle array and the draw order still agree after all the moves. With
    // winding 0 the first of a quad's six entries is its first vertex, 4 * index.
    for (int32_t p = 0; p < 4; ++p)
        EXPECT_EQ(m_Quads->triangles->Data()[6 * p], 4 * m_Quads->drawOrder->get_Item(p)->index)
            << "entries travel with their quad";

    // Writing the field does not sort, unlike SetDrawLayer, so all four layers can be set before
    // one explicit sort. Ascending layers 0, 1, 2, 3 belong to quads 3, 1, 2, 0.
    q[0]->drawLayer = 3;
    q[1]->drawLayer = 1;
    q[2]->drawLayer = 2;
    q[3]->drawLayer = 0;
    m_Quads->SortDrawOrder();
    EXPECT_EQ(Order(m_Quads, 4), (std::vector<int32_t>{3, 1, 2, 0}));
    EXPECT_EQ(Entries(m_Quads, 6, 6), (std::vector<int32_t>{4, 5, 7, 7, 5, 6}));

    m_Game.RunFrames(1);
    EXPECT_FALSE(m_Quads->countChanged);
    q[2]->SetDrawLayer(2);
    EXPECT_TRUE(m_Quads->countChanged) << "setting a layer re-sorts even when it is unchanged";

    Game::SpriteDrawLayerComparer* comparer = m_Quads->drawLayerComparer;
    // Quad 0 is on layer 3 and quad 1 on layer 1, so the higher layer compares as greater and is
    // drawn later. The results are checked as exactly 1, -1 and 0.
    EXPECT_EQ(comparer->Compare(q[0], q[1]), 1);
    EXPECT_EQ(comparer->Compare(q[1], q[0]), -1);
    EXPECT_EQ(comparer->Compare(q[2], q[2]), 0);
}

TEST_F(SpriteBatchPlayerTest, TheLateUpdateUploadsOnlyTheChangedChannels)
{
    GameObject* client = NewObject("Client", Vector3(1, 1, 0));
    BatchedSprite* quad = AddQuad(client);
    // Uploads the new quad and clears the flags it raised, so that the following steps see only
    // their own changes.
    m_Game.RunFrames(1);
    ExpectVector((*m_Quads->mesh->get_vertices())[0], Vector3(0.5f, 1.5f, 0), "placed and uploaded");

    // Only a colour changes: a vertex written without its flag does not reach the mesh.
    (*m_Quads->vertices)[0] = Vector3(7, 7, 7);
    quad->SetColor(0, 1, 0, 1);
    // The stray vertex stands in the batch's array during this late update. It would show up in
    // the mesh if a colour change sent the vertices too.
    m_Game.RunFrames(1);
    EXPECT_EQ((*m_Quads->mesh->get_colors())[0], Color(0, 1, 0, 1));
    ExpectVector((*m_Quads->mesh->get_vertices())[0], Vector3(0.5f, 1.5f, 0), "vertices not sent again");

    // UVs are written at once and reach the mesh in the next late update; the inset moves each corner inwards.
    quad->uvInset = 0.1f;
    quad->SetUVDimensions(Vector2(0.25f, 0.5f));
    quad->SetLowerLeftUV(Vector2(0.5f, 0.0f));
    // The cell spans (0.5, 0) to (0.75, 0.5). An inset of 0.1 takes a tenth of its size off each
    // side, 0.025 in U and 0.05 in V, so the corners lie between (0.525, 0.05) and (0.725, 0.45).
    ExpectUV((*m_Quads->uvs)[1], Vector2(0.525f, 0.05f), "lower-left with a 0.1 inset");
    ExpectUV((*m_Quads->uvs)[0], Vector2(0.525f, 0.45f), "upper-left");
    ExpectUV((*m_Quads->uvs)[2], Vector2(0.725f, 0.05f), "lower-right");
    ExpectUV((*m_Quads->uvs)[3], Vector2(0.725f, 0.45f), "upper-right");
    ExpectUV((*m_Quads->mesh->get_uv())[1], Vector2(0, 0), "the mesh still has the old UVs");
    m_Game.RunFrames(1);
    ExpectUV((*m_Quads->mesh->get_uv())[1], Vector2(0.525f, 0.05f), "uploaded in the late update");

    // Hidden quads collapse to the origin and show again by their client.
    quad->SetHidden(true);
    EXPECT_TRUE(quad->get_hidden());
    m_Game.RunFrames(1);
    ExpectVector((*m_Quads->mesh->get_vertices())[0], Vector3(0, 0, 0), "hidden");
    quad->SetHidden(false);
    // Read from the batch's own array with no frame in between: showing a quad places it at once,
    // and only the mesh waits for the late update.
    ExpectVector((*m_Quads->vertices)[0], Vector3(0.5f, 1.5f, 0), "shown where its client is");

    // A hidden quad that is cleared is free and shown.
    quad->SetHidden(true);
    // Clearing has to undo the hidden state, or the next user of this quad would receive one that
    // stays invisible.
    m_Quads->RemoveSprite(quad);
    EXPECT_FALSE(quad->get_hidden());
    EXPECT_TRUE(m_Quads->freeSprites->Contains(quad));
}

// Frames shown by a forward playback of four frames, one per step, until the end (-1).
std::vector<int32_t> Played(BatchedSprite* quad, SpriteFrameAnimation* animation, int steps)
{
    std::vector<int32_t> shown;
    quad->PlayAnimation(animation);
    shown.push_back(animation->currentFrame);
    for (int i = 0; i < steps; ++i)
    {
        // The extra 1e-4 s keeps the step just above one frame time. At 10 frames per second
        // 0.1001 s is 1.001 frames and truncates to 1, where a bare 0.1 could round to just under
        // 1 and give 0. The rate must not be 0 here.
        if (!quad->StepAnimation(1.0f / animation->frameRate + 1e-4f))
        {
            shown.push_back(-1);
            break;
        }
        shown.push_back(animation->currentFrame);
    }
    return shown;
}

// Builds a 2 x 2 grid starting at the upper-left cell, with frames 0 and 1 in the top row and 2
// and 3 below. A loopCount of 0 plays once, 1 plays twice and -1 never ends.
SpriteFrameAnimation* FourFrames(int32_t loopCount, bool pingPong, float rate = 10.0f, const char* name = "run")
{
    auto* animation = orrery::New<SpriteFrameAnimation>();
    animation->Construct();
    animation->BuildFromGrid(Vector2(0, 0.5f), Vector2(0.5f, 0.5f), 2, 2, 4, rate);
    animation->loopCount = loopCount;
    animation->pingPong = pingPong;
    animation->name = orrery::String::New(name);
    return animation;
}

TEST_F(SpriteBatchPlayerTest, FrameAnimationsStepThroughTheirPasses)
{
    BatchedSprite* quad = AddQuad(NewObject("Client", Vector3(0, 0, 0)));
    struct Case
    {
        int32_t loopCount;
        bool pingPong;
        // Each list starts with 1 because PlayAnimation takes the first step at once. The endless
        // cases hold ten entries, the starting one and nine steps. Ping-pong turns without
        // repeating the end frames: 3 is followed by 2, and 0 by 1.
        std::vector<int32_t> shown;
    } cases[] = {
        {0, false, {1, 2, 3, -1}},
        {1, false, {1, 2, 3, 0, 1, 2, 3, -1}},
        {-1, true, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {-1, false, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}},
    };
    // Every case gets a fresh animation, because the current frame, the passes done and the
    // direction are kept in the animation and not in the quad.
    for (const Case& c : cases)
        EXPECT_EQ(Played(quad, FourFrames(c.loopCount, c.pingPong), 9), c.shown)
            << "loopCount " << c.loopCount << (c.pingPong ? " ping-pong" : "");

    // Grid frames run row by row, rows going down from the start cell.
    SpriteFrameAnimation* grid = FourFrames(0, false);
    const Vector2 cells[4] = {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}};
    ASSERT_EQ(grid->frames->GetLength(), 4);
    for (int f = 0; f < 4; ++f)
        ExpectUV((*grid->frames)[f], cells[f], "grid frame " + std::to_string(f));
    auto* single = orrery::New<SpriteFrameAnimation>();
    single->BuildFromGrid(Vector2(0.25f, 0.75f), Vector2(0.5f, 0.5f), 0, 2, 3, 10);
    ExpectUV((*single->frames)[0], Vector2(0.25f, 0.75f), "no columns: only the start");
    single->AppendFrames(grid->frames);
    // Three frames were asked for and four appended. The grid without columns therefore still has
    // its full three frames, even though only its start is meaningful.
    EXPECT_EQ(single->frames->GetLength(), 7);

    // 0.25 s at 10 frames per second: two frames, the 0.05 s left over dropped.
    SpriteFrameAnimation* run = FourFrames(-1, false);
    quad->PlayAnimation(run);
    // Half a frame time is not enough to advance, but the call still returns true, since the
    // animation is running.
    EXPECT_TRUE(quad->StepAnimation(0.05f));
    EXPECT_EQ(run->currentFrame, 1) << "half a frame";
    // The 0.05 s from the last step counts: 0.25 s in all is 2.5 frames, and two whole frames lead
    // from 1 to 3.
    EXPECT_TRUE(quad->StepAnimation(0.2f));
    EXPECT_EQ(run->currentFrame, 3) << "2.5 frames truncated";
    // Had the left-over 0.05 s been kept, this step would complete 0.1 s and wrap to frame 0.
    EXPECT_TRUE(quad->StepAnimation(0.05f));
    EXPECT_EQ(run->currentFrame, 3) << "the remainder was dropped";

    // A frame rate of 0 never advances.
    SpriteFrameAnimation* frozen = FourFrames(-1, false, 0.0f);
    quad->PlayAnimation(frozen);
    EXPECT_TRUE(quad->StepAnimation(100.0f));
    // Frame 0 rather than 1 shows that the immediate step of PlayAnimation does not advance at
    // this rate either.
    EXPECT_EQ(frozen->currentFrame, 0);

    // The completion runs once, before the end's UVs are written.
    auto* counter = orrery::New<CompletionCounter>();
    counter->watched = quad;
    quad->SetAnimationCompleteHandler(
        Game::MethodDelegate<Game::SpriteAnimationCompleteHandler>(counter, "OnComplete", 0));
    SpriteFrameAnimation* once = FourFrames(0, false);
    quad->PlayAnimation(once);
    // 10 s at 10 frames per second makes 100 frames due, far more than the two left. The step
    // stops at the end and calls the handler once, not once per surplus frame.
    EXPECT_FALSE(quad->StepAnimation(10.0f)) << "all frames due at once, then the end";
    EXPECT_EQ(counter->calls, 1);
    // The handler ran while the quad still showed frame 1 at (0.5, 0.5); frame 3 at (0.5, 0)
    // arrives only after it returns. A handler that changes the UVs itself would be overwritten.
    ExpectUV(counter->uvAtCall, Vector2(0.5f, 0.5f), "frame 1 was still in the UVs");
    ExpectUV((*m_Quads->uvs)[1], Vector2(0.5f, 0), "the last frame's lower-left written after the handler");
    EXPECT_FALSE(quad->StepAnimation(0.2f));
    EXPECT_EQ(counter->calls, 2) << "stepping an ended animation reports its end again";

    // A one-frame animation ends as it starts and is not listed, so its completion runs once.
    auto* still = orrery::New<SpriteFrameAnimation>();
    still->Construct();
    still->BuildFromGrid(Vector2(0, 0), Vector2(1, 1), 1, 1, 1, 10);
    counter->calls = 0;
    quad->PlayAnimation(still);
    EXPECT_EQ(counter->calls, 1);
    // Stepping an ended animation reports its end again, as seen above, so two more frames would
    // raise the count if the quad were still in the playing list.
    m_Game.RunFrames(2);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_FALSE(m_Quads->playingSprites->Contains(quad));

    // By name the last match is left playing; backwards starts at the last-but-one frame.
    quad->SetAnimationCompleteHandler(nullptr);
    SpriteFrameAnimation* first = FourFrames(-1, false, 10, "walk");
    SpriteFrameAnimation* second = FourFrames(-1, false, 10, "walk");
    quad->AddAnimation(FourFrames(-1, false, 10, "jump"));
    quad->AddAnimation(first);
    quad->AddAnimation(second);
    // Every animation of this name is started in turn and the search does not stop at the first,
    // so the second "walk" is current at the end.
    quad->PlayAnimationByName(orrery::String::New("walk"));
    EXPECT_EQ(quad->currentAnimation, second);
    quad->PlayAnimationInReverseByName(orrery::String::New("walk"));
    // The frames are 0 to 3. Playing backwards shows 2 at once, just as playing forwards shows 1.
    EXPECT_EQ(second->currentFrame, 2);
    EXPECT_EQ(second->stepDirection, -1);
    quad->PauseAnimation();
    EXPECT_FALSE(m_Quads->playingSprites->Contains(quad));
    quad->ResumeAnimation();
    quad->ResumeAnimation();
    // Resuming puts the quad at the end of the playing list; the second call must not add another
    // entry, or the quad would be stepped twice per frame.
    EXPECT_EQ(m_Quads->playingSprites->IndexOf(quad), m_Quads->playingSprites->get_Count() - 1);
    EXPECT_EQ(m_Quads->playingSprites->get_Count(), 1) << "a resumed quad is listed once";
}

TEST_F(SpriteBatchPlayerTest, TheBatchStepsEveryPlayingQuadOnceAndDropsTheEnded)
{
    GameObject* client = NewObject("Client", Vector3(0, 0, 0));
    BatchedSprite* a = AddQuad(client);
    BatchedSprite* b = AddQuad(client);
    BatchedSprite* c = AddQuad(client);
    BatchedSprite* d = AddQuad(client);
    // Two frames each at 1000 per second: a and b end in the next step; c and d loop and are stepped.
    auto twoFrames = [](int32_t loops) {
        auto* animation = orrery::New<SpriteFrameAnimation>();
        animation->Construct();
        animation->BuildFromGrid(Vector2(0, 0.5f), Vector2(0.5f, 0.5f), 2, 1, 2, 1000.0f);
        animation->loopCount = loops;
        return animation;
    };
    SpriteFrameAnimation* loopC = twoFrames(-1);
    SpriteFrameAnimation* loopD = twoFrames(-1);
    // The order of these calls matters: the list becomes a, c, b, d, so each quad that ends stands
    // directly before one that loops. Removing an entry while walking forward could then skip the
    // next quad.
    a->PlayAnimation(twoFrames(0));
    c->PlayAnimation(loopC);
    b->PlayAnimation(twoFrames(0));
    d->PlayAnimation(loopD);
    ASSERT_EQ(m_Quads->playingSprites->get_Count(), 4);
    m_Game.RunFrames(1);
    EXPECT_EQ(m_Quads->playingSprites->get_Count(), 2);
    EXPECT_TRUE(m_Quads->playingSprites->Contains(c));
    EXPECT_TRUE(m_Quads->playingSprites->Contains(d));
    // PlayAnimation already showed frame 1 of 0 and 1, so the first advance in the batch's step
    // finishes a pass. A count still at 0 would mean that the quad was skipped.
    EXPECT_GT(loopC->loopsDone, 0) << "stepped after the quads that ended before it";
    EXPECT_GT(loopD->loopsDone, 0);
}

TEST_F(SpriteBatchPlayerTest, MeshSpritesTakeTheirQuadFromTheRegistryAndSelectFrames)
{
    MeshSprite* walker = Named("Walker")->GetComponent<MeshSprite>();
    ASSERT_NE(walker->sprite, nullptr);
    EXPECT_EQ(walker->batch, m_Sheet);
    ExpectUV(walker->sprite->get_lowerLeftUV(), Vector2(0, 0.5f), "frame 0 is the top-left cell");
    MeshSprite* lost = Named("Lost")->GetComponent<MeshSprite>();
    EXPECT_EQ(lost->batch, nullptr) << "an index beyond the registry";
    EXPECT_EQ(lost->sprite, nullptr);
    // These calls must all return quietly without a quad. The alpha is read back afterwards to
    // show that even the sprite's own colour was left alone.
    lost->SetFrame(0, 0, 0);
    lost->SetAlpha(0.5f);
    lost->BringToFront();
    EXPECT_EQ(lost->color.a, 1.0f) << "nothing changes without a quad";

    // The grid has eight frames, numbered row by row from the top. Frame 5 is column 1 of the
    // lower row, (0.25, 0). One step outside the range wraps around: -1 becomes 7 and 8 becomes 0.
    struct FrameCase
    {
        int32_t asked, selected;
        Vector2 origin;
    } frames[] = {{5, 5, {0.25f, 0}}, {-1, 7, {0.75f, 0}}, {8, 0, {0, 0.5f}}, {2, 2, {0.5f, 0.5f}}};
    for (const FrameCase& c : frames)
    {
        walker->SetFrame(c.asked, 0, 0);
        EXPECT_EQ(walker->frame, c.selected) << "frame " << c.asked;
        ExpectUV(walker->sprite->get_lowerLeftUV(), c.origin, "frame " + std::to_string(c.asked));
    }
    // An impossible UV written directly to the field serves as a marker. The loop ended on frame
    // 2, so asking for 2 again must return early and leave the marker in place.
    walker->sprite->lowerLeftUV = Vector2(9, 9);
    walker->SetFrame(2, 0, 0);
    ExpectUV(walker->sprite->get_lowerLeftUV(), Vector2(9, 9), "the current frame does not touch the quad");
    walker->SetFrame(0, 0, 0);
    walker->SetFlipX(true);
    // Mirroring starts at the cell's right edge, 0 + 0.25, and uses a negative width, so U runs
    // backwards over the same cell.
    ExpectUV(walker->sprite->get_lowerLeftUV(), Vector2(0.25f, 0.5f), "mirrored frame 0");
    ExpectUV(walker->sprite->get_uvDimensions(), Vector2(-0.25f, 0.5f), "mirrored size");

    // Tint and fade: the colour equal to the last set one does nothing even after a fade.
    walker->SetColor(1, 0, 0, 1);
    const int32_t slot = 4 * walker->sprite->index;
    EXPECT_EQ((*m_Sheet->colors)[slot], Color(1, 0, 0, 1));
    walker->SetAlpha(0.5f);
    EXPECT_EQ((*m_Sheet->colors)[slot], Color(1, 0, 0, 0.5f));
    // SetAlpha does not update lastColor, so this red still equals it and the call returns early.
    // The half alpha stays.
    walker->SetColor(1, 0, 0, 1);
    EXPECT_EQ((*m_Sheet->colors)[slot], Color(1, 0, 0, 0.5f)) << "lastColor still holds the old value";

    // Following the object: a move re-places the quad in the next update, a rotation alone does not.
    FenraEngine::Transform* transform = walker->get_transform();
    transform->set_position(Vector3(30, 2, 0));
    m_Game.RunFrames(1);
    // The quad is 2 x 1, so its lower-left corner, vertex 1, lies at (30 - 1, 2 - 0.5).
    ExpectVector((*m_Sheet->vertices)[slot + 1], Vector3(29, 1.5f, 0), "lower-left follows the move");
    transform->set_rotation(FenraEngine::Quaternion::Euler(0, 0, 90));
    m_Game.RunFrames(1);
    // Placing the quad again with the new rotation would turn the corner offset (-1, -0.5) into
    // (0.5, -1) and give (30.5, 1). The unchanged corner shows that only the position is compared.
    ExpectVector((*m_Sheet->vertices)[slot + 1], Vector3(29, 1.5f, 0), "a rotation alone does not re-place");

    // Disabled with its object the quad hides; destroyed, it is returned.
    Named("Walker")->SetActive(false);
    EXPECT_TRUE(walker->sprite->get_hidden());
    // Kept in a local because the mesh sprite is about to be destroyed, while the quad belongs to
    // the batch and lives on.
    BatchedSprite* quad = walker->sprite;
    FenraEngine::Object::Destroy(walker->get_gameObject());
    // Destroy takes effect at the end of the frame, so the quad is back in the free list only
    // after one has run.
    m_Game.RunFrames(1);
    EXPECT_TRUE(m_Sheet->freeSprites->Contains(quad));
}

TEST_F(SpriteBatchPlayerTest, AnInactiveMeshSpriteHidesAtSetUpAndShowsWhenEnabled)
{
    GameObject* object = NewObject("Late", Vector3(4, 0, 0));
    // Switched off before the component is added, so that adding it does not wake it. The size can
    // then be set first and Setup called by hand.
    object->SetActive(false);
    auto* meshSprite = object->AddComponent<MeshSprite>();
    meshSprite->width = 2;
    meshSprite->height = 2;
    meshSprite->Setup();
    ASSERT_NE(meshSprite->sprite, nullptr);
    // No batch index was set, so the default of 0 selects the registry's first batch.
    EXPECT_EQ(meshSprite->batch, m_Quads);
    EXPECT_TRUE(meshSprite->sprite->get_hidden());
    const int32_t slot = 4 * meshSprite->sprite->index;
    EXPECT_EQ((*m_Quads->vertices)[slot], Vector3(0, 0, 0));
    object->SetActive(true);
    EXPECT_FALSE(meshSprite->sprite->get_hidden());
    // The 2 x 2 quad is centred on its object at (4, 0, 0), which puts the upper-left corner at
    // (3, 1).
    ExpectVector((*m_Quads->vertices)[slot], Vector3(3, 1, 0), "shown by its object");

    // The curve animator drives alpha, scale and the position offset.
    auto* animator = object->AddComponent<Game::MeshSpriteCurveAnimator>();
    animator->alphaCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 1);
    animator->scaleCurve = FenraEngine::AnimationCurve::Linear(0, 1, 1, 3);
    animator->offsetCurve = FenraEngine::AnimationCurve::Linear(0, 0, 1, 1);
    animator->offset = Vector3(0, 4, 0);
    // Lets the newly added animator run through a frame before it is evaluated by hand at a fixed
    // time.
    m_Game.RunFrames(1);
    animator->Evaluate(0.5f);
    EXPECT_NEAR(meshSprite->color.a, 0.5f, 1e-5f);
    // Halfway between 1 and 3 on the scale curve; alpha and offset are likewise read at their
    // midpoints, and an offset of 4 x 0.5 moves y to 2.
    EXPECT_NEAR(object->get_transform()->get_localScale().x, 2.0f, 1e-5f);
    ExpectVector(object->get_transform()->get_localPosition(), Vector3(4, 2, 0), "base + offset x 0.5");
}

// The quads of one batch in one draw call: each shows its texel times its tint, and a frame animation
// shows its frames at its rate.
TEST_F(SpriteBatchPlayerTest, ABatchOfQuadsDrawsInOneCallWithEachQuadsTexels)
{
    // A 2 x 2 sheet: red upper-left, green upper-right, blue lower-left, white lower-right.
    auto* sheet = orrery::New<FenraEngine::Texture2D>();
    sheet->Construct(2, 2, FenraEngine::TextureFormat::RGBA32, false);
    // Point filtering keeps each texel's colour pure. Blending with neighbours would shift the
    // sampled pixels away from the exact values expected below.
    sheet->set_filterMode(FenraEngine::FilterMode::Point);
    // Texture rows count from the bottom, so y = 1 is the upper row of the sheet.
    sheet->SetPixel(0, 1, Color(1, 0, 0, 1));
    sheet->SetPixel(1, 1, Color(0, 1, 0, 1));
    sheet->SetPixel(0, 0, Color(0, 0, 1, 1));
    sheet->SetPixel(1, 0, Color(1, 1, 1, 1));
    sheet->Apply();
    m_Quads->material->SetTexture(orrery::String::New("_MainTex"), sheet);
    // Takes the other batch out of the scene, so that the one draw call counted below can only
    // come from the quads.
    Named("Sheet")->SetActive(false);

    // Half the sheet each way is exactly one texel, so every quad shows a single flat colour.
    const Vector2 cell(0.5f, 0.5f);
    auto add = [&](float x, Vector2 origin) {
        // Quads 1.5 wide at a spacing of 2 leave gaps of 0.5, and sampling at the centres stays
        // well away from the edges.
        return m_Quads->AddSprite(NewObject("Quad", Vector3(x, 0, 0)), 1.5f, 1.5f, origin, cell, Vector3(0, 0, 0), 0.0f);
    };
    add(-3, Vector2(0, 0.5f));
    add(-1, Vector2(0.5f, 0.5f));
    BatchedSprite* tinted = add(1, Vector2(0.5f, 0));
    tinted->SetColor(1, 1, 0, 1);
    BatchedSprite* animated = add(3, Vector2(0, 0));
    m_Game.RunFrames(2);
    EXPECT_EQ(m_DrawCalls, 1) << "four quads, one draw";
    auto expectPixel = [&](Vector3 at, Pixel expected, const std::string& what) {
        const Pixel p = At(at);
        EXPECT_NEAR(p.r, expected.r, 2) << what;
        EXPECT_NEAR(p.g, expected.g, 2) << what;
        EXPECT_NEAR(p.b, expected.b, 2) << what;
    };
    expectPixel(Vector3(-3, 0, 0), {255, 0, 0}, "the red texel");
    expectPixel(Vector3(-1, 0, 0), {0, 255, 0}, "the green texel");
    expectPixel(Vector3(1, 0, 0), {255, 255, 0}, "white times the yellow tint");
    expectPixel(Vector3(3, 0, 0), {0, 0, 255}, "the blue texel");
    expectPixel(Vector3(0, 3, 0), {0, 0, 0}, "the clear colour beside the quads");

    // Cells red, green, blue, white at a rate that turns a frame every third player frame.
    const float step = FenraEngine::Time::get_deltaTime();
    // The rate below divides by this time, so a zero would make it infinite.
    ASSERT_GT(step, 0.0f);
    auto* animation = orrery::New<SpriteFrameAnimation>();
    animation->Construct();
    // One animation frame lasts 2.5 player frames. After two the time is short; after three, 3 /
    // 2.5 = 1.2 frames truncates to one and the rest is dropped, so the turn comes every third
    // frame. A ratio of exactly 3 would depend on rounding.
    animation->BuildFromGrid(Vector2(0, 0.5f), cell, 2, 2, 4, 1.0f / (2.5f * step));
    animation->loopCount = -1;
    animated->PlayAnimation(animation);
    // Frame 1 shows at once; each frame time (2.5 player frames) gathers over three frames.
    const Pixel cells[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // Ten player frames cover the whole cycle: frame 1 for n = 1 and 2, then 2, 3 and the wrap
    // back to 0 at n = 9.
    for (int n = 1; n <= 10; ++n)
    {
        m_Game.RunFrames(1);
        // The expected frames hold only while every player frame takes the measured time, so an
        // uneven one ends the test here instead of showing up as a wrong colour.
        ASSERT_NEAR(FenraEngine::Time::get_deltaTime(), step, 1e-6f) << "the virtual clock's frames are even";
        // The 1 is the frame shown at the start, and n / 3 counts the turns by integer division.
        // For n = 7 this gives (1 + 2) % 4 = 3, the white cell.
        const int expectedFrame = (1 + n / 3) % 4;
        expectPixel(Vector3(3, 0, 0), cells[expectedFrame],
                    "player frame " + std::to_string(n) + " shows animation frame " + std::to_string(expectedFrame));
    }
    // Changing frames only rewrites the quad's UVs in the shared mesh, so animation does not split
    // the batch.
    EXPECT_EQ(m_DrawCalls, 1);
}
}
}
