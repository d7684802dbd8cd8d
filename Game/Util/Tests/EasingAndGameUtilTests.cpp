// The game's easing curves and the kit's curves by kind, as tables at 0, the
// middle and the end with their symmetries; the direction angle, a turn
// played frame by frame, the clock and label texts and the thick gizmo line.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Util/Easing.h"
#include "Game/Util/GameUtil.h"
#include "Game/Util/SpriteMeshData.h"
#include "Game/Util/ValueRanges.h"
#include "Platform/Orrery/OrreryApi.h"
#include "Game/Util/Tests/UtilProbes.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Graphics/ImmediateGui.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace util_test
{
namespace
{
using FenraEngine::GameObject;
using FenraEngine::Quaternion;
using FenraEngine::Vector3;
using Game::Easing;
using Game::GameUtil;

// Writes the JSON of one script component. The fields text follows the closing quote of the script
// name, so it must begin with a comma of its own, or be empty as for GuiPassProbe.
std::string Behaviour(const char* name, const std::string& fields)
{
    return std::string(R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1, "m_Script": "GameUtilTests.dll:)") +
           name + "\"" + fields + "}}";
}

// Plays one scene for these tests: Turning turns smoothly, Upward is asked to face straight up,
// and GUI runs code inside the GUI passes.
class GameUtilPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterUtilProbes();
        SceneDocument scene;
        scene.AddGameObject("Turning", {Behaviour("TurnProbe", R"(, "direction": {"x": 1, "y": 0, "z": 0},
                                                                   "speed": 6, "angleOffset": 90, "smooth": 1)")});
        scene.AddGameObject("Upward", {Behaviour("TurnProbe", R"(, "direction": {"x": 0, "y": 1, "z": 0},
                                                                  "speed": 6, "angleOffset": 90, "smooth": 0)")});
        scene.AddGameObject("GUI", {Behaviour("GuiPassProbe", "")});
        ASSERT_TRUE(m_Game.Build(scene.Text()));
        ASSERT_TRUE(m_Game.Start());
    }
    // GUI drawing works only inside the GUI's passes: the code runs in the next frame's repaint.
    void InGuiPass(std::function<void()> code)
    {
        // Handed over through a static slot; the probe empties it when it runs the code, which is
        // how the check below knows that it ran.
        util_test::GuiPassProbe::PendingCode() = std::move(code);
        m_Game.RunFrames(1);
        EXPECT_FALSE(util_test::GuiPassProbe::PendingCode()) << "the repaint ran the code";
        // Cleared also when the repaint never came, so that the code does not run in a later
        // test's frame.
        util_test::GuiPassProbe::PendingCode() = nullptr;
    }
    static FenraEngine::Transform* TransformOf(const char* name)
    {
        return GameObject::Find(orrery::String::New(name))->get_transform();
    }

    GameTestScene m_Game{{kAssemblyFile}};
};

// Start 2, change 4, duration 2: each kind at elapsed 0, 1 and 2.
struct EaseRow
{
    int32_t kind;
    // Expected results are 2 + 4 x factor: 0.03125 stands for 2.125, a negative factor for a value
    // below the start.
    float atStart, atMiddle, atEnd;  // of a unit change
};
// The middle values follow from formulas: kind 1 is 1 - cos 45 degrees = 0.2929, kind 4 is 1 -
// sqrt(1 - 0.25) = 0.1340, kind 7 is 2^-5 = 0.03125. Kind 9 ends where it began; 11 and -1 stay at
// the start throughout.
const EaseRow kGameCurves[] = {
    {0, 0.0f, 0.5f, 1.0f},        {1, 0.0f, 0.29289322f, 1.0f}, {2, 0.0f, 0.70710678f, 1.0f},
    {3, 0.0f, 0.5f, 1.0f},        {4, 0.0f, 0.13397460f, 1.0f}, {5, 0.0f, 0.86602540f, 1.0f},
    {6, 0.0f, 0.5f, 1.0f},        {7, 0.0f, 0.03125f, 1.0f},    {8, 0.0f, 0.96875f, 1.0f},
    {9, 0.0f, 1.0f, 0.0f},        {10, 0.0f, 0.5f, 1.0f},       {11, 0.0f, 0.0f, 0.0f},
    {-1, 0.0f, 0.0f, 0.0f},
};

TEST_F(GameUtilPlayerTest, TheGameCurvesAtTheStartMiddleAndEndOfTheirDuration)
{
    for (const EaseRow& row : kGameCurves)
    {
        EXPECT_NEAR(Easing::Evaluate(row.kind, 2.0f, 4.0f, 0.0f, 2.0f), 2.0f + 4.0f * row.atStart, 4e-5f) << row.kind;
        EXPECT_NEAR(Easing::Evaluate(row.kind, 2.0f, 4.0f, 1.0f, 2.0f), 2.0f + 4.0f * row.atMiddle, 4e-5f) << row.kind;
        EXPECT_NEAR(Easing::Evaluate(row.kind, 2.0f, 4.0f, 2.0f, 2.0f), 2.0f + 4.0f * row.atEnd, 4e-5f) << row.kind;
    }
    // By formula alone kind 7 would start at 2 + 4 / 1024 = 2.0039 and kind 8 would end at 5.9961,
    // so both ends have to be handled apart from the formula.
    EXPECT_EQ(Easing::Evaluate(7, 2.0f, 4.0f, 0.0f, 2.0f), 2.0f) << "exactly start, not start + change x 2^-10";
    EXPECT_EQ(Easing::Evaluate(8, 2.0f, 4.0f, 2.0f, 2.0f), 6.0f) << "exactly start + change";
    EXPECT_EQ(Easing::Evaluate(6, 2.0f, 4.0f, 2.0f, 2.0f), 6.0f);
    // Elapsed 3 of 2 is t = 1.5, so kind 4 takes the root of 1 - 2.25, which is not a number.
    EXPECT_TRUE(std::isnan(Easing::Evaluate(4, 0.0f, 1.0f, 3.0f, 2.0f))) << "nothing clamps: circular kinds leave their domain";
    EXPECT_NEAR(Easing::Evaluate(10, 0.0f, 1.0f, 3.0f, 2.0f), 1.5f, 1e-6f) << "linear extrapolates";
}

TEST_F(GameUtilPlayerTest, TheGameCurvesAreSymmetric)
{
    // In-out kinds turn about their middle, in and out kinds mirror each
    // other, and the there-and-back kind mirrors itself.
    enum Symmetry { kAboutMiddle, kMirrored, kSameBack };
    const struct
    {
        int32_t kind, partner;
        Symmetry symmetry;
    } pairs[] = {{0, 0, kAboutMiddle}, {3, 3, kAboutMiddle}, {6, 6, kAboutMiddle}, {10, 10, kAboutMiddle},
                 {1, 2, kMirrored},    {4, 5, kMirrored},    {7, 8, kMirrored},    {9, 9, kSameBack}};
    for (const auto& pair : pairs)
        for (float t : {0.1f, 0.35f, 0.5f, 0.8f})
        {
            const float a = Easing::Evaluate(pair.kind, 0.0f, 1.0f, t * 2.0f, 2.0f);
            const float b = Easing::Evaluate(pair.partner, 0.0f, 1.0f, (1.0f - t) * 2.0f, 2.0f);
            // Kind 1 with partner 2 at t = 0.5: a is 0.2929 and b must be 0.7071. A kind paired
            // with itself must give 1 - a at 1 - t, except kind 9, which gives a again.
            const float expected = pair.symmetry == kSameBack ? a : 1.0f - a;
            EXPECT_NEAR(b, expected, 2e-5f) << pair.kind << " at " << t;
        }
}

// The numbering is not that of kGameCurves: there kind 1 is 0.2929 at the middle, here 0.5. Kinds
// 26, 27, 29, 30 and 32 go outside 0 to 1 on the way, and 17 and 18 miss one end by 2^-10, where
// the game's kinds 7 and 8 are exact.
const EaseRow kKitCurves[] = {
    {1, 0.0f, 0.5f, 1.0f},          {2, 0.0f, 0.75f, 1.0f},         {3, 0.0f, 0.25f, 1.0f},
    {4, 0.0f, 0.5f, 1.0f},          {5, 0.0f, 0.125f, 1.0f},        {6, 0.0f, 0.875f, 1.0f},
    {7, 0.0f, 0.5f, 1.0f},          {8, 0.0f, 0.0625f, 1.0f},       {9, 0.0f, 0.9375f, 1.0f},
    {10, 0.0f, 0.5f, 1.0f},         {11, 0.0f, 0.03125f, 1.0f},     {12, 0.0f, 0.96875f, 1.0f},
    {13, 0.0f, 0.5f, 1.0f},         {14, 0.0f, 0.29289322f, 1.0f},  {15, 0.0f, 0.70710678f, 1.0f},
    {16, 0.0f, 0.5f, 1.0f},         {17, 0.0009765625f, 0.03125f, 1.0f}, {18, 0.0f, 0.96875f, 0.9990234f},
    {19, 0.0f, 0.5f, 1.0f},         {20, 0.0f, 0.13397460f, 1.0f},  {21, 0.0f, 0.86602540f, 1.0f},
    {22, 0.0f, 0.5f, 1.0f},         {23, 0.0f, 0.234375f, 1.0f},    {24, 0.0f, 0.765625f, 1.0f},
    {25, 0.0f, 0.5f, 1.0f},         {26, 0.0f, -0.0876975f, 1.0f},  {27, 0.0f, 1.0876975f, 1.0f},
    {28, 0.0f, 0.5f, 1.0f},         {29, 0.0f, -0.015625f, 1.0f},   {30, 0.0f, 1.015625f, 1.0f},
    {31, 0.0f, 0.5f, 1.0f},         {32, 0.0f, 1.0510107f, 1.0f},
};

TEST_F(GameUtilPlayerTest, TheKitCurvesByKindAtTheirStartMiddleAndEnd)
{
    for (const EaseRow& row : kKitCurves)
    {
        // EaseByKind takes start, end and a fraction, where Easing::Evaluate takes start, change,
        // elapsed and duration; 2 to 6 is the same change of 4.
        EXPECT_NEAR(GameUtil::EaseByKind(row.kind, 2.0f, 6.0f, 0.0f), 2.0f + 4.0f * row.atStart, 4e-5f) << row.kind;
        EXPECT_NEAR(GameUtil::EaseByKind(row.kind, 2.0f, 6.0f, 0.5f), 2.0f + 4.0f * row.atMiddle, 4e-5f) << row.kind;
        EXPECT_NEAR(GameUtil::EaseByKind(row.kind, 2.0f, 6.0f, 1.0f), 2.0f + 4.0f * row.atEnd, 4e-5f) << row.kind;
    }
    // Kinds run from 1 to 32. Outside them the result is 0, not the start value that
    // Easing::Evaluate gives for kind -1.
    EXPECT_EQ(GameUtil::EaseByKind(0, 2.0f, 6.0f, 0.5f), 0.0f) << "not start";
    EXPECT_EQ(GameUtil::EaseByKind(33, 2.0f, 6.0f, 0.5f), 0.0f);
    for (float t : {0.1f, 0.3f, 0.6f, 0.9f})
        EXPECT_EQ(GameUtil::EaseByKind(28, 2.0f, 6.0f, t), GameUtil::EaseByKind(31, 2.0f, 6.0f, t));
    EXPECT_EQ(GameUtil::EaseByKind(32, 2.0f, 6.0f, 1.7f), 6.0f) << "the spring clamps its factor";
}

TEST_F(GameUtilPlayerTest, TheKitCurvesAreSymmetric)
{
    // Each pair is the slow-starting kind, then its mirror; 3 and 2 are numbered the other way
    // round from the rest. Kinds 31 and 32 are in neither list: 31 equals 28, and 32 is 1.051 at
    // the middle, so it is not symmetric about it.
    const std::vector<std::pair<int32_t, int32_t>> mirrored = {{3, 2},   {5, 6},   {8, 9},   {11, 12}, {14, 15},
                                                               {17, 18}, {20, 21}, {23, 24}, {26, 27}, {29, 30}};
    const std::vector<int32_t> aboutMiddle = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28};
    for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.95f})
    {
        for (auto [in, out] : mirrored)
            EXPECT_NEAR(GameUtil::EaseByKind(out, 0.0f, 1.0f, 1.0f - t), 1.0f - GameUtil::EaseByKind(in, 0.0f, 1.0f, t), 2e-5f)
                << in << "/" << out << " at " << t;
        for (int32_t kind : aboutMiddle)
            EXPECT_NEAR(GameUtil::EaseByKind(kind, 0.0f, 1.0f, 1.0f - t), 1.0f - GameUtil::EaseByKind(kind, 0.0f, 1.0f, t), 2e-5f)
                << kind << " at " << t;
    }
}

TEST_F(GameUtilPlayerTest, TheAngleOfADirection)
{
    // The angle behaves as a pitch: down is positive, so (0, -1, 1) gives 45, and up wraps from
    // -45 to 315. The heading plays no part, so (0, -1, -1) also gives 45 and (1, 0, 0) gives 0.
    const struct
    {
        Vector3 direction;
        float angle;
    } cases[] = {
        {Vector3(0, 0, 0), 0.0f},  {Vector3(0, 0, 1), 0.0f},   {Vector3(0, -1, 1), 45.0f},
        {Vector3(0, 1, 1), 315.0f}, {Vector3(0, -1, -1), 45.0f}, {Vector3(1, 0, 0), 0.0f},
    };
    for (const auto& test : cases)
    {
        const float angle = GameUtil::DirectionToAngle(test.direction);
        EXPECT_NEAR(angle, test.angle, 1e-3f) << test.direction.x << "," << test.direction.y << "," << test.direction.z;
        EXPECT_TRUE(angle >= 0.0f && angle < 360.0f);
    }
}

TEST_F(GameUtilPlayerTest, ATurnPlayedFrameByFrameClosesOnItsTargetAboutZOnly)
{
    FenraEngine::Transform* turning = TransformOf("Turning");
    FenraEngine::Transform* upward = TransformOf("Upward");
    const Quaternion upwardBefore = upward->get_rotation();

    // The expected end is not worked out by hand: a fresh object makes the same turn in one step,
    // and its rotation serves as the target for the smooth one.
    auto* reference = orrery::New<GameObject>();
    reference->Construct(orrery::String::New("Reference"));
    GameUtil::RotateTowards(reference->get_transform(), false, Vector3(1, 0, 0), 6.0f, 90.0f);
    const Quaternion target = reference->get_transform()->get_rotation();
    EXPECT_EQ(target.x, 0.0f);
    EXPECT_EQ(target.y, 0.0f);

    m_Game.RunFrames(1);
    // 1 - |dot| is 0 for equal rotations and grows with the angle between them. The absolute value
    // is needed because q and -q are the same rotation.
    const float firstGap = 1.0f - std::fabs(Quaternion::Dot(turning->get_rotation(), target));
    EXPECT_GT(firstGap, 1e-4f) << "a smooth turn takes one step of delta time x speed";
    m_Game.RunFrames(60);
    EXPECT_LT(1.0f - std::fabs(Quaternion::Dot(turning->get_rotation(), target)), firstGap * 0.01f);
    EXPECT_NEAR(turning->get_rotation().x, 0.0f, 1e-5f);
    EXPECT_NEAR(turning->get_rotation().y, 0.0f, 1e-5f);

    EXPECT_EQ(upward->get_rotation().w, upwardBefore.w) << "straight up: no turn";
    EXPECT_EQ(upward->get_rotation().z, upwardBefore.z);
    // The offset is 0 where the earlier turn used 90, so a turn made here would show in z.
    GameUtil::RotateTowards(turning, false, Vector3(0, 0, 0), 6.0f, 0.0f);
    EXPECT_NEAR(turning->get_rotation().z, target.z, 1e-4f) << "a zero direction: no turn";
}

TEST_F(GameUtilPlayerTest, TheClockTextOfATimeOfDay)
{
    // The day is 360 units long, so 15 make an hour: 195 / 15 = 13, shown as 01:00 PM, and 359 /
    // 15 = 23.93, shown as 11:56 PM. Noon is written 12, but the hour after midnight 00.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {180.0f, "12:00 PM"}, {0.0f, "00:00 AM"}, {195.0f, "01:00 PM"}, {187.5f, "12:30 PM"},
        {90.0f, "06:00 AM"},  {359.0f, "11:56 PM"}, {3.0f, "00:12 AM"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(GameUtil::FormatTimeOfDay(test.value)->ToUtf8(), test.text) << test.value;

    // The builder goes in by the address of its pointer, so the call can make one and hand it
    // back. The last arguments are the time and the length of the day: 18 of 24 is 06:00 PM.
    orrery::StringBuilder* builder = nullptr;
    GameUtil::AppendTimeOfDay(&builder, 6.0f, 24.0f);
    ASSERT_NE(builder, nullptr) << "made when null";
    orrery::StringBuilder* made = builder;
    GameUtil::AppendTimeOfDay(&builder, 18.0f, 24.0f);
    EXPECT_EQ(builder, made);
    EXPECT_EQ(builder->ToString()->ToUtf8(), "06:00 PM") << "emptied before each text";
}

TEST_F(GameUtilPlayerTest, TheDisplayLabelOfAName)
{
    // The first letter becomes a capital, later capitals get a space in front, and the space and
    // the # are dropped. A digit gets no space, but a capital after it does, hence Speed2 D. The
    // accented letter takes two bytes in UTF-8, so it has to be raised as a character, not byte by
    // byte.
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {
        {"jumpHeight", "Jump Height"}, {"coin #3", "Coin3"}, {"maxSpeed2D", "Max Speed2 D"},
        {"\xC3\xA9lan", "\xC3\x89lan"}, {"", ""},            {"Already", "Already"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(GameUtil::ToDisplayLabel(orrery::String::New(test.name))->ToUtf8(), test.label) << test.name;
}

TEST_F(GameUtilPlayerTest, AThickGizmoLineNeedsTheRenderingCamera)
{
    LogCapture log;
    GameUtil::DrawThickGizmoLine(Vector3(0, 0, 0), Vector3(1, 0, 0), 0.1f);
    EXPECT_EQ(CountOf(log, kLogTypeError), 0) << "one line: no camera needed";
    // Width 0.5 takes more than one line, unlike 0.1 above, and that is the case in which the
    // camera is asked for.
    GameUtil::DrawThickGizmoLine(Vector3(0, 0, 0), Vector3(1, 0, 0), 0.5f);
    EXPECT_EQ(CountOf(log, kLogTypeError), 1) << "outside rendering there is no current camera";
    GameUtil::DrawDebugCross(Vector3(1, 2, 3), 0.5f, FenraEngine::Color(1, 0, 0, 1));
    EXPECT_EQ(CountOf(log, kLogTypeError), 1);
}
TEST_F(GameUtilPlayerTest, OverlaysDrawWithOneTextureEachUploadedOnlyForANewColour)
{
    InGuiPass([] {
    using FenraEngine::Color;
    using FenraEngine::ImmediateGui;
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // The textures and the last colour written are static state shared by the calls below; a
    // colour equal to the remembered one needs no new upload.
    GameUtil::Statics& statics = GameUtil::GetStatics();
    GameUtil::DrawSolidRect(FenraEngine::Rect(10, 10, 50, 20), red);
    FenraEngine::Texture2D* rect = statics.rectTexture;
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->get_width(), 1);
    EXPECT_EQ(rect->get_wrapMode(), FenraEngine::TextureWrapMode::Repeat);
    EXPECT_EQ(rect->GetPixelBilinear(0.5f, 0.5f).r, 1.0f);
    EXPECT_EQ(ImmediateGui::CurrentSkinBoxStyle()->get_normal()->get_background(), rect) << "the box's background";

    GameUtil::DrawSolidRect(FenraEngine::Rect(0, 0, 5, 5), red);
    EXPECT_EQ(statics.rectTexture, rect) << "made once";
    GameUtil::DrawSolidRect(FenraEngine::Rect(0, 0, 5, 5), blue);
    EXPECT_EQ(statics.rectTexture, rect);
    EXPECT_EQ(statics.rectColor.b, 1.0f);
    EXPECT_EQ(rect->GetPixelBilinear(0.5f, 0.5f).b, 1.0f) << "a new colour is written and uploaded";

    // Colour (0, 0, 0, 0) equals a remembered colour that is still zero, so comparing colours
    // alone would skip the first write to the new texture.
    GameUtil::DrawGuiLine(FenraEngine::Vector2(0, 0), FenraEngine::Vector2(10, 10), Color(0, 0, 0, 0));
    ASSERT_NE(statics.lineTexture, nullptr);
    EXPECT_NE(statics.lineTexture, rect) << "lines have their own texture";
    EXPECT_EQ(statics.lineTexture->GetPixelBilinear(0.5f, 0.5f).a, 0.0f) << "a first colour equal to the start's is still written";
    });
}

TEST_F(GameUtilPlayerTest, LinesTurnTheGuiAboutTheirStartAndTurnItBack)
{
    InGuiPass([] {
    using FenraEngine::ImmediateGui;
    using FenraEngine::Vector2;
    FenraEngine::Texture2D* tile = orrery::New<FenraEngine::Texture2D>();
    tile->Construct(4, 2);
    // One line slants, one points left, one is vertical with no change in x, and one has length
    // zero and so no direction at all.
    const struct
    {
        Vector2 start, end;
    } lines[] = {{Vector2(5, 5), Vector2(25, 15)}, {Vector2(5, 5), Vector2(-20, 5)}, {Vector2(3, 3), Vector2(3, 40)},
                 {Vector2(7, 7), Vector2(7, 7)}};
    for (const auto& line : lines)
    {
        GameUtil::DrawGuiLine(3, line.start, line.end, FenraEngine::Color(1, 1, 1, 1));
        GameUtil::DrawTiledGuiLine(tile, 2, line.start, line.end);
        GameUtil::DrawTiledGuiLine(tile, line.start, line.end);
        const FenraEngine::Matrix4x4 matrix = ImmediateGui::get_matrix();
        const FenraEngine::Matrix4x4 identity = FenraEngine::Matrix4x4::get_identity();
        // The matrix is turned and turned back, which can leave small rounding errors; hence the
        // tolerance.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix.m[i], identity.m[i], 1e-4f) << "line to " << line.end.x << "," << line.end.y << " element " << i;
        EXPECT_EQ(ImmediateGui::get_groupDepth(), 0);
    }

    ImmediateGui::RotateMatrixAboutPoint(90.0f, Vector2(10, 0));
    // (20, 0) lies 10 to the right of the pivot; a quarter turn makes that (0, 10), and adding the
    // pivot gives (10, 10).
    const FenraEngine::Vector3 turned = ImmediateGui::get_matrix().MultiplyPoint3x4(FenraEngine::Vector3(20, 0, 0));
    EXPECT_NEAR(turned.x, 10.0f, 1e-4f) << "a quarter turn about (10, 0) takes (20, 0) to (10, 10)";
    EXPECT_NEAR(turned.y, 10.0f, 1e-4f);
    // Set back by hand, as the matrix is GUI state that later drawing in the pass would use.
    ImmediateGui::set_matrix(FenraEngine::Matrix4x4::get_identity());
    });
}
TEST_F(GameUtilPlayerTest, AnObjectIsWrittenAsXmlIntoTheDataFolderAndTheFileIsReplaced)
{
    auto* mesh = orrery::New<Game::SpriteMeshData>();
    auto* vertices = orrery::ArrayOf<FenraEngine::Vector2>::New(1);
    vertices->Data()[0] = FenraEngine::Vector2(0.5f, -1.0f);
    auto* triangles = orrery::ArrayOf<uint16_t>::New(1);
    triangles->Data()[0] = 0;
    mesh->Construct(vertices, triangles);
    const std::string path = m_Game.DataFolder() + "/XmlDumps/dump.xml";
    // Opens the file anew for each check, in binary mode so that line ends are compared as
    // written. A missing file reads as empty text and fails the comparison.
    const auto read = [&] {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    GameUtil::WriteXml(mesh);
    // The elements stand in the order in which the class declares its fields. The uint16 index
    // appears as int because Construct widened it, and workVertices is empty although it has room
    // for one vertex.
    EXPECT_EQ(read(), "<?xml version=\"1.0\"?>\n"
                      "<SpriteMeshData>\n"
                      "  <vertices>\n    <Vector3>\n      <x>0.5</x>\n      <y>-1</y>\n      <z>0</z>\n    </Vector3>\n  </vertices>\n"
                      "  <triangles>\n    <int>0</int>\n  </triangles>\n"
                      "  <mirroredVertices>\n    <Vector3>\n      <x>-0.5</x>\n      <y>-1</y>\n      <z>0</z>\n    </Vector3>\n"
                      "  </mirroredVertices>\n"
                      "  <workVertices>\n  </workVertices>\n"
                      "</SpriteMeshData>\n");

    // A value type has to be boxed to pass as an object. Its text is shorter than the first, so
    // remains of the old file would show at the end.
    GameUtil::WriteXml(orrery::Box(Game::MinMaxRange(1.5f, 2.0f)));
    EXPECT_EQ(read(), "<?xml version=\"1.0\"?>\n<MinMaxRange>\n  <min>1.5</min>\n  <max>2</max>\n</MinMaxRange>\n")
        << "replaced, not appended";

    // A list that contains itself has no finite XML. If nothing were raised, the string would stay
    // empty and the last check would fail.
    auto* loop = orrery::List<orrery::Object*>::New();
    loop->Add(loop);
    std::string raised;
    try
    {
        GameUtil::WriteXml(loop);
    }
    catch (const orrery::ManagedException& error)
    {
        raised = orrery_api_class_name(error.Get()->GetClass());
    }
    EXPECT_EQ(raised, "InvalidOperationException") << "the serializer's error reaches the caller";
}
}
}
