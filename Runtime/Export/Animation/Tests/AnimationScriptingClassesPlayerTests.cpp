// The animation module's managed class cache in the running player: built
// once on first use from the managed API's classes, dropped and rebuilt with
// the scripting bridge's class caches, and quiet about the classes the
// managed API does not have yet.
#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Tests/Support/GameTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace animation_scripting_classes_test
{
namespace
{
TEST(AnimationScriptingClassesPlayerTest, TheCacheHoldsTheManagedAnimationClassesAndFollowsTheBridge)
{
    SceneDocument scene;
    scene.AddGameObject("Empty", {});
    GameTestScene game;
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);

    LogCapture log;
    AnimationScriptingClasses* classes = GetAnimationScriptingClasses();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(GetAnimationScriptingClasses(), classes) << "built once";
    EXPECT_EQ(classes->animationEvent, FindScriptingClass("FenraEngine.CoreModule.dll", "FenraEngine", "AnimationEvent"));
    EXPECT_NE(classes->animationClipPlayable, nullptr);
    EXPECT_NE(classes->animationPlayableOutput, nullptr);
    EXPECT_NE(classes->animator, nullptr);
    EXPECT_NE(classes->animationState, nullptr);
    EXPECT_NE(classes->animatorStateInfo, nullptr);
    EXPECT_NE(classes->stateMachineBehaviour, nullptr);
    EXPECT_EQ(classes->humanBone, nullptr) << "not in the managed API yet";
    EXPECT_NE(classes->animatorClipInfo, nullptr);
    EXPECT_TRUE(log.GetEntries().empty()) << "classes still to come are looked up quietly";

    // The bridge drops the record with its caches; the next use builds it again.
    const ScriptingClassPtr event = classes->animationEvent;
    InvokeScriptingClassCacheClearCallbacks();
    AnimationScriptingClasses* rebuilt = GetAnimationScriptingClasses();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->animationEvent, event);
    ClearAnimationScriptingClasses();
    BuildAnimationScriptingClasses();
    EXPECT_EQ(GetAnimationScriptingClasses()->animationEvent, event);
    EXPECT_NE(GetAnimationScriptingClasses()->stateMachineBehaviour, nullptr);
    game.Stop();
}
}
}
