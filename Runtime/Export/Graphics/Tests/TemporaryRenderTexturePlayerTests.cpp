// The temporary render-texture pool in the running player: a script's
// temporary handed out again in the next frame, and freed by the player
// loop's collection once nobody asked for it for more than 15 frames.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Orrery/Registration.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Tests/Support/GameTestScene.h"

namespace temporary_render_texture_test
{
namespace
{
using FenraEngine::RenderTexture;

// The instance id of the temporary each of the first two frames got.
std::vector<int32_t> s_Temporaries;
// Whether the device holds a texture record for a handed-out temporary that was never created.
bool s_UncreatedHasDeviceRecord = false;

// Asks for a 256 x 256 temporary and gives it back in each of its first two frames.
class TemporaryProbe : public FenraEngine::ScriptBehaviour
{
public:
    void Update()
    {
        if (s_Temporaries.size() >= 2)
            return;
        RenderTexture* texture = RenderTexture::GetTemporary(256, 256, 0, FenraEngine::RenderTextureFormat::Default);
        s_Temporaries.push_back(texture != nullptr ? texture->GetInstanceID() : 0);
        if (const auto* native = texture != nullptr ? ScriptingObjectGetNative<::RenderTexture>(texture) : nullptr;
            native != nullptr && !native->IsCreated() && TextureIdMap::QueryNativeTexture(native->GetTextureID()) != 0)
            s_UncreatedHasDeviceRecord = true;
        RenderTexture::ReleaseTemporary(texture);
    }
};
const orrery::MethodDefinition kProbeMethods[] = {ORRERY_METHOD(TemporaryProbe, Update)};
const orrery::ClassDefinition kClasses[] = {{.namespaceName = "", .name = "TemporaryProbe", ORRERY_CLASS(TemporaryProbe),
                                             .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>,
                                             .methods = kProbeMethods}};
const orrery::AssemblyDefinition kAssembly{"TemporaryRenderTextureTests", kClasses};

TEST(TemporaryRenderTexturePlayerTest, ATemporaryIsReusedInTheNextFrameAndFreedAfterFifteenIdleFrames)
{
    orrery::RegisterAssembly(kAssembly);
    s_Temporaries.clear();
    s_UncreatedHasDeviceRecord = false;
    SceneDocument scene;
    scene.AddGameObject("Probe", {R"({"class": "ScriptBehaviour", "fields": {"m_Enabled": 1,
                                      "m_Script": "TemporaryRenderTextureTests.dll:TemporaryProbe"}})"});
    GameTestScene game{{"TemporaryRenderTextureTests.dll"}};
    ASSERT_TRUE(game.Build(scene.Text()));
    ASSERT_TRUE(game.Start());
    // Frame by frame up to the one whose probe took the temporary for the second time and gave it back.
    for (int frame = 0; frame < 4 && s_Temporaries.size() < 2; ++frame)
        game.RunFrames(1);
    ASSERT_EQ(s_Temporaries.size(), 2u);
    ASSERT_NE(s_Temporaries[0], 0);
    EXPECT_EQ(s_Temporaries[1], s_Temporaries[0]) << "the free texture is handed out again";
    EXPECT_FALSE(s_UncreatedHasDeviceRecord) << "the reuse's sampler settings wait for the texture's creation";

    // The collections of the next 15 frames keep it (ages 1 to 15); the 16th frees it.
    game.RunFrames(15);
    EXPECT_NE(ResolvePPtr(s_Temporaries[0]), nullptr);
    game.RunFrames(1);
    EXPECT_EQ(ResolvePPtr(s_Temporaries[0]), nullptr);
    game.Stop();
}
}
}
