// Curves and gradients in a scene's script fields, as content writes them,
// load with their native values: the serializer makes them through their
// constructors, as a script's `new` does.
#include <gtest/gtest.h>

#include "Game/Util/TransformComponents.h"
#include "Game/World/Bezier.h"
#include "Runtime/Export/Core/AnimationCurve.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Tests/Support/GameTestScene.h"

namespace content_curve_test
{
namespace
{
// Finds a component by the name of its object; null when no object has that name.
template<class T>
T* FindScript(const char* objectName)
{
    FenraEngine::GameObject* holder = FenraEngine::GameObject::Find(orrery::String::New(objectName));
    return holder != nullptr ? holder->get_transform()->GetComponent<T>() : nullptr;
}

TEST(ContentCurvePlayerTest, ACurveAndAGradientOfASceneEvaluateInThePlayer)
{
    SceneDocument scene;
    // The curve is later evaluated at the key times 0 and 1, where it passes through the keys, so
    // the expected 1 and 3 do not depend on the shape between them.
    scene.AddGameObject("Wobbler", {SceneDocument::Script("CurvePositionAnimator", R"("period": 2, "curveX": {"m_Curve": [
        {"time": 0, "value": 1, "inSlope": 0, "outSlope": 0}, {"time": 1, "value": 3, "inSlope": 0, "outSlope": 0}]})")});
    scene.AddGameObject("Path", {SceneDocument::Script("BezierPath")});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());

    auto* animator = FindScript<Game::CurvePositionAnimator>("Wobbler");
    ASSERT_TRUE(animator != nullptr && animator->curveX != nullptr);
    ASSERT_NE(animator->curveX->m_Ptr, nullptr);
    EXPECT_FLOAT_EQ(animator->curveX->Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(animator->curveX->Evaluate(1.0f), 3.0f);
    // The scene has no curveY, yet the field must hold a constructed curve with no keys, not null.
    ASSERT_TRUE(animator->curveY != nullptr && animator->curveY->m_Ptr != nullptr) << "a curve the scene leaves out";
    EXPECT_EQ(animator->curveY->get_keys()->GetLength(), 0);

    auto* path = FindScript<Game::BezierPath>("Path");
    ASSERT_TRUE(path != nullptr && path->colours != nullptr);
    EXPECT_NE(path->colours->m_Ptr, nullptr) << "a gradient the scene leaves out";
    // Plays on with the loaded values, the keyless curve included; nothing is checked after this,
    // so only a failure while running would show.
    game.RunFrames(2);
}
}
}
