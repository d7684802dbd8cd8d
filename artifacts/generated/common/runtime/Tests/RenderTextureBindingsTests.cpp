// Internal calls of FenraEngine.RenderTexture.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using SetInt = void(ScriptingObjectPtr, int);

// Runs each test with a render buffer manager and with capabilities that allow any format and
// sizes up to 4096, so results don't depend on a real device. The capabilities are global state,
// hence the copy that TearDown puts back.
class RenderTextureBindingsTest : public ScriptingObjectTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectTest::SetUp();
        // Taken before the first change below; a later copy would carry the test's values into the
        // tests that follow.
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotSupportRT = 2;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        InitializeRenderBufferManager();
    }
    void TearDown() override
    {
        // The active target is cleared before the manager is cleaned up, so it can't go on
        // pointing at a pooled texture that disappears with the manager.
        RenderTexture::SetActive(nullptr);
        CleanupRenderBufferManager();
        GetGraphicsCaps() = m_SavedCaps;
        ScriptingObjectTest::TearDown();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is there for
    // the whole life of the manager.
    FakeGfxDevice device;
    GraphicsCaps m_SavedCaps;
};

TEST_F(RenderTextureBindingsTest, AScriptMadeTextureTakesItsDescriptionAndBecomesTheActiveTarget)
{
    ScriptingObjectPtr wrapper = ScriptingObjectNew(ClassOf<EngineRenderTexture>());
    CallInternal<void(ScriptingObjectPtr)>("FenraEngine.RenderTexture::Internal_CreateRenderTexture", wrapper);
    auto* texture = ScriptingObjectGetNative<RenderTexture>(wrapper);
    ASSERT_NE(nullptr, texture);
    // The description is filled in before set_active, because activating is what creates the
    // texture: IsCreated holds below although no call asks for creation.
    CallInternal<SetInt>("FenraEngine.RenderTexture::Internal_SetWidth", wrapper, 64);
    CallInternal<SetInt>("FenraEngine.RenderTexture::Internal_SetHeight", wrapper, 32);
    CallInternal<SetInt>("FenraEngine.RenderTexture::set_format", wrapper, 2);
    CallInternal<SetInt>("FenraEngine.RenderTexture::set_depth", wrapper, 1);
    CallInternal<void(ScriptingObjectPtr, ScriptingBool)>("FenraEngine.RenderTexture::Internal_SetSRGBReadWrite",
                                                          wrapper, 1);
    const RenderTextureDescriptor& description = texture->GetDescriptor();
    EXPECT_EQ(64, description.width);
    EXPECT_EQ(32, description.height);
    EXPECT_EQ(2, description.colorFormat);
    EXPECT_EQ(1, description.depthFormat);
    // The mask leaves the other flags out of the comparison. The test sets just the sRGB flag; the
    // created-by-script flag has to come from Internal_CreateRenderTexture.
    EXPECT_EQ(uint32_t(kRTFlagSRGB | kRTFlagCreatedByScript),
              description.flags & (kRTFlagSRGB | kRTFlagCreatedByScript));

    using SetActive = void(ScriptingObjectPtr);
    CallInternal<SetActive>("FenraEngine.RenderTexture::set_active", wrapper);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture, RenderTexture::GetActive(0));
    CallInternal<SetActive>("FenraEngine.RenderTexture::set_active", ScriptingObjectPtr(nullptr));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    DestroyAndFreeObject(texture);
}

TEST_F(RenderTextureBindingsTest, TemporariesComeFromThePoolAndGoBackToIt)
{
    using GetTemporary = ScriptingObjectPtr(const RenderTextureDescriptor*);
    using Release = void(ScriptingObjectPtr);
    RenderTextureDescriptor request;
    request.width = 64;
    request.height = 64;
    request.depthFormat = 0;
    ScriptingObjectPtr first =
        CallInternal<GetTemporary>("FenraEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", &request);
    auto* texture = ScriptingObjectGetNative<RenderTexture>(first);
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("TempBuffer 1 64x64", texture->GetName());
    CallInternal<Release>("FenraEngine.RenderTexture::ReleaseTemporary", first);
    // An equal request after the release gets the same wrapper again, so the pool reused the
    // texture instead of making a second one.
    EXPECT_EQ(first,
              CallInternal<GetTemporary>("FenraEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", &request));

    // Width 0 asks for a size relative to a camera. There is none here, so the call returns null.
    request.width = 0;
    EXPECT_EQ(nullptr,
              CallInternal<GetTemporary>("FenraEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", &request))
        << "a relative size without a camera";
    EXPECT_EQ(0, request.width) << "the caller's descriptor stays as it was";

    // Pairs with the second GetTemporary above, which handed the texture out again. The capture
    // starts after this valid release, so the message can come just from the repeated one, which
    // finds nothing to give back.
    CallInternal<Release>("FenraEngine.RenderTexture::ReleaseTemporary", first);
    LogCapture log;
    CallInternal<Release>("FenraEngine.RenderTexture::ReleaseTemporary", first);
    EXPECT_TRUE(log.HasMessage("Attempting to release RenderTexture that were not gotten as a temp buffer"));
}
}  // namespace
}  // namespace scripting_test
