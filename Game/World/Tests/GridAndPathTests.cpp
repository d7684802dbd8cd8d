/*
 * Plays a small scene to check grids whose edge rows and columns wrap round, a backdrop built on
 * such a grid, and objects placed or moved along a spline. The grid test builds its own grids
 * through NewGrid and shifts them by hand. The backdrop test moves the camera and lets a frame
 * react to it, so the order of move, frame and check matters. The path test adds its components at
 * run time and sets their fields before they first run.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/World/Bezier.h"
#include "Game/World/GridLayoutData.h"
#include "Game/World/PathFollowers.h"
#include "Game/World/ScrollingBackdrop.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Time.h"
#include "Runtime/Export/Core/Transform.h"
#include "Game/Presentation/Tests/CameraRig.h"
#include "Tests/Support/GameTestScene.h"

namespace grid_path_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Vector3;
using Game::GridLayoutData;

GameObject* Named(const char* name)
{
    return GameObject::Find(orrery::String::New(name));
}

// A tile prefab 30 wide (a quad scaled 30 x 1), an empty brick, a main camera at x 0 under a
// camera controller 100 wide, and a spline from (0, 0) to (10, 0) in one
// straight curve with its path.
class GridAndPathPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SceneDocument scene;
        const int64_t quad = scene.AddObject(R"({"class": "Mesh", "generate": "Quad.fbx", "fields": {"m_Name": "Quad"}})");
        m_Tile = scene.AddGameObject("Tile",
                                     {R"({"class": "MeshFilter", "fields": {"m_Mesh": )" + SceneDocument::Reference(quad) + "}}",
                                      R"({"class": "MeshRenderer", "fields": {}})"},
                                     R"({"m_LocalPosition": {"x": 0, "y": 0, "z": 5}, "m_LocalScale": {"x": 30, "y": 1, "z": 1}})")
                     .gameObject;
        scene.AddGameObject("Backdrop", {SceneDocument::Script("ScrollingBackdrop", R"("grid": {"prefab": )" +
                                                                                         SceneDocument::Reference(m_Tile) + "}")});
        camera_test::RigOptions camera;
        // Gives a height of 56.25, which at 16:9 makes the view 100 wide, the width behind the
        // backdrop's column count.
        camera.fixedViewHeight = 100.0f * 9.0f / 16.0f;
        camera_test::AddCameraRig(scene, camera);
        // The inner points sit at 3 and 7, not at thirds, so the tests take expected places from
        // path->GetPoint instead of assuming ten times the progress.
        const auto spline = scene.AddGameObject(
            "Spline", {SceneDocument::Script("BezierSpline", R"("points": [{"x": 0, "y": 0, "z": 0}, {"x": 3, "y": 0, "z": 0},
                {"x": 7, "y": 0, "z": 0}, {"x": 10, "y": 0, "z": 0}], "modes": [0, 0])")});
        scene.AddGameObject("Brick", {});
        m_Path = scene.AddGameObject("Path", {SceneDocument::Script(
                                                 "BezierPath", R"("spline": )" + SceneDocument::Reference(spline.components[0]))})
                     .components[0];
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }

    // Returns a grid that holds settings but no cells; the caller has to call Build. No backdrop
    // drives it, so its columns and rows move just when a test shifts them.
    GridLayoutData* NewGrid(int32_t rows, int32_t columns, Vector3 cellSize)
    {
        auto* grid = orrery::New<GridLayoutData>();
        grid->prefab = Named("Brick");
        grid->rows = rows;
        grid->columns = columns;
        grid->cellSize = cellSize;
        return grid;
    }

    GameTestScene m_Game;
    int64_t m_Tile = 0;
    int64_t m_Path = 0;
};

TEST_F(GridAndPathPlayerTest, AGridWrapsItsEdgeColumnsAndRowsAroundTheView)
{
    GridLayoutData* row = NewGrid(1, 3, {10, 1, 1});
    EXPECT_EQ(row->get_CellCount(), 0) << "before the build";
    EXPECT_EQ(row->GetCell(0), nullptr);
    row->Build(nullptr, false, {0, 0, 5});
    auto x = [&](int32_t index) { return row->GetCell(index)->transform->get_position().x; };
    EXPECT_EQ(x(0), -10.0f);
    EXPECT_EQ(x(1), 0.0f);
    EXPECT_EQ(x(2), 10.0f);
    EXPECT_EQ(row->GetCell(2)->transform->get_position().z, 5.0f);
    // Kept as a pointer because the index changes: the shift moves this cell by the full row
    // width, -10 + 3 * 10 = 20, and makes it the last.
    Game::GridCell* left = row->GetCell(0);
    row->ShiftRight();
    EXPECT_EQ(left->transform->get_position().x, 20.0f);
    EXPECT_EQ(row->GetCell(2), left) << "the former left cell is last";
    EXPECT_EQ(row->gridBounds.get_center().x, 10.0f);
    EXPECT_EQ(left->bounds.get_center().x, 20.0f);
    row->ShiftLeft();
    EXPECT_EQ(x(0), -10.0f);
    EXPECT_EQ(row->GetCell(0), left);
    EXPECT_EQ(row->gridBounds.get_center().x, 0.0f);

    GridLayoutData* column = NewGrid(3, 1, {1, 4, 1});
    column->Build(nullptr, false, {0, 0, 0});
    GameObject* top = column->GetCell(0)->gameObject;
    EXPECT_EQ(top->get_transform()->get_position().y, 4.0f);
    EXPECT_EQ(column->GetCell(2)->transform->get_position().y, -4.0f);
    // Row 0 is the top one at y 4; moving it below the others takes three rows of 4, so 4 - 12 =
    // -8.
    column->ShiftDown();
    EXPECT_EQ(top->get_transform()->get_position().y, -8.0f);
    column->ShiftUp();
    EXPECT_EQ(top->get_transform()->get_position().y, 4.0f);

    GridLayoutData* block = NewGrid(2, 3, {1, 1, 1});
    block->Build(nullptr, false, {0, 0, 0});
    EXPECT_EQ(block->get_CellCount(), 6);
    // Cells are numbered row by row: 4 / 3 gives row 1 and 4 % 3 gives column 1.
    EXPECT_EQ(block->GetCell(4), (*(*block->gridRows)[1]->cells)[1]);
}

TEST_F(GridAndPathPlayerTest, TheBackdropCoversTheViewAndScrollsOrRecentresWithTheCamera)
{
    auto* backdrop = Named("Backdrop")->GetComponent<Game::ScrollingBackdrop>();
    ASSERT_NE(backdrop->grid->gridRows, nullptr);
    EXPECT_EQ(backdrop->grid->columns, 5) << "ceil(100 / 30) + 1";
    EXPECT_EQ(backdrop->grid->rows, 1);
    EXPECT_FLOAT_EQ(backdrop->halfSpan, 60.0f);
    EXPECT_EQ(backdrop->grid->GetCell(0)->gameObject->get_name()->ToUtf8(), "Tile 0") << "the prefab object is the first cell";
    EXPECT_EQ(backdrop->grid->GetCell(0)->transform->get_parent(), backdrop->get_transform());
    // Built from the tile's place to its right (0 .. 120), the row's first frame under the camera at 0
    // reaches its left edge: one column moved left.
    EXPECT_FLOAT_EQ(backdrop->grid->gridBounds.get_center().x, 30.0f);
    EXPECT_FLOAT_EQ(backdrop->grid->GetCell(0)->transform->get_position().x, -30.0f);

    FenraEngine::Transform* camera = Named("Main Camera")->get_transform();
    // The view now runs from 30 to 130, but the row, with centres from -30 to 90, ends at 105. One
    // column moved right brings the end to 135, so the second frame has nothing left to do.
    camera->set_position({80.0f, 0.0f, -10.0f});
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(backdrop->grid->gridBounds.get_center().x, 60.0f) << "one column moved right";
    m_Game.RunFrames(1);
    EXPECT_FLOAT_EQ(backdrop->grid->gridBounds.get_center().x, 60.0f) << "the view is covered again";

    camera->set_position({5000.0f, 0.0f, -10.0f});
    m_Game.RunFrames(1);
    // The row is set to the camera plus halfSpan, 5000 + 60, with its first cell on the camera.
    // Moved one column per frame it would need over 160 frames.
    EXPECT_FLOAT_EQ(backdrop->grid->gridBounds.get_center().x, 5060.0f) << "a jump re-centres the whole row at once";
    EXPECT_FLOAT_EQ(backdrop->grid->GetCell(0)->transform->get_position().x, 5000.0f);
}

TEST_F(GridAndPathPlayerTest, ThePlacerSpacesCopiesEvenlyAndTheFollowerEndsAsItsModeSays)
{
    auto* path = Named("Path")->GetComponent<Game::BezierPath>();
    GameObject* placerObject = orrery::New<GameObject>();
    placerObject->Construct(orrery::String::New("Placer"));
    auto* placer = placerObject->AddComponent<Game::PathPrefabPlacer>();
    placer->path = path;
    placer->repeatCount = 3;
    placer->prefabs = orrery::ArrayOf<FenraEngine::Transform*>::New(2);
    (*placer->prefabs)[0] = Named("Brick")->get_transform();
    (*placer->prefabs)[1] = Named("Main Camera")->get_transform();
    // The placer does its work in this frame, so path, repeatCount and prefabs have to be set
    // before it.
    m_Game.RunFrames(1);
    FenraEngine::Transform* placed = placerObject->get_transform();
    ASSERT_EQ(placed->get_childCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        // Three rounds of two prefabs make six copies, and the five gaps between them give steps
        // of 1 / 5 = 0.2 along the path.
        EXPECT_NEAR(placed->GetChild(i)->get_position().x, path->GetPoint(0.2f * i).x, 1e-4f);
    }
    EXPECT_EQ(placed->GetChild(5)->get_position().x, 10.0f) << "an open path gets copies at both ends";

    struct Case
    {
        Game::PathFollowMode mode;
        float progress, step;
        float after;
        bool forward;
    };
    // Each case steps from 0.95 by 0.1 to 1.05, past the end: ping-pong reflects it to 2 - 1.05 =
    // 0.95 and turns back, loop keeps the remainder 0.05, once stops at 1.
    const Case cases[] = {{Game::PathFollowMode::PingPong, 0.95f, 0.1f, 0.95f, false},
                          {Game::PathFollowMode::Loop, 0.95f, 0.1f, 0.05f, true},
                          {Game::PathFollowMode::Once, 0.95f, 0.1f, 1.0f, true}};
    GameObject* followerObject = orrery::New<GameObject>();
    followerObject->Construct(orrery::String::New("Follower"));
    auto* follower = followerObject->AddComponent<Game::PathFollower>();
    follower->path = path;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        follower->mode = c.mode;
        follower->progress = c.progress;
        follower->forward = true;
        // Progress grows by the frame time over the duration, so this duration makes a single
        // Update add c.step. No frame runs inside the loop, so the frame time stays the same for
        // all cases.
        follower->duration = FenraEngine::Time::get_deltaTime() / c.step;
        follower->Update();
        EXPECT_NEAR(follower->progress, c.after, 1e-4f);
        EXPECT_EQ(follower->forward, c.forward);
        EXPECT_NEAR(followerObject->get_transform()->get_localPosition().x, path->GetPoint(c.after).x, 1e-3f);
    }
}
}
}
