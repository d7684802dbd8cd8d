// Internal calls of FenraEngine.Texture and FenraEngine.Texture2D.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Scripting/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingObjectTestSupport.h"
#include "Runtime/Scripting/Tests/ScriptingTestClasses.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace scripting_test
{
namespace
{
using orrery::ClassOf;
using Create = void(ScriptingObjectPtr, int, int, int, ScriptingBool, ScriptingBool, intptr_t);

// Creates textures through the internal call and remembers their wrappers, so that TearDown can
// free the native textures. Capabilities are global, so they are saved, adjusted for the test and
// put back.
class TextureBindingsTest : public ScriptingObjectTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotSupport = 2;
    }
    void TearDown() override
    {
        // The textures go first, while the adjusted capabilities and the scripting runtime of the
        // base fixture are still in place. The native pointer is read from the wrapper at this
        // point, so a test must not destroy a texture from CreateTexture itself.
        for (ScriptingObjectPtr wrapper : m_Wrappers)
            DestroyAndFreeObject(ScriptingObjectGetNative<Texture2D>(wrapper));
        GetGraphicsCaps() = m_SavedCaps;
        ScriptingObjectTest::TearDown();
    }
    ScriptingObjectPtr CreateTexture(int width, int height, bool mipmap, bool linear)
    {
        ScriptingObjectPtr wrapper = ScriptingObjectNew(ClassOf<EngineTexture2D>());
        CallInternal<Create>("FenraEngine.Texture2D::Internal_Create", wrapper, width, height, kTexFormatRGBA32,
                             ScriptingBool(mipmap), ScriptingBool(linear), intptr_t(0));
        m_Wrappers.push_back(wrapper);
        return wrapper;
    }

    FakeGfxDevice device;
    GraphicsCaps m_SavedCaps;
    std::vector<ScriptingObjectPtr> m_Wrappers;
};

TEST_F(TextureBindingsTest, CreateMakesAnUploadedTextureOrRaises)
{
    // Width and height differ so that swapping them would show in the size checks. Texel size is
    // the reciprocal of the size, here 1/16 = 0.0625 in x.
    ScriptingObjectPtr wrapper = CreateTexture(16, 8, true, false);
    Texture2D* texture = ScriptingObjectGetNative<Texture2D>(wrapper);
    ASSERT_NE(nullptr, texture);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(1, texture->GetStoredColorSpace()) << "sRGB unless declared linear";
    EXPECT_EQ(16, CallInternal<int(ScriptingObjectPtr)>("FenraEngine.Texture::Internal_GetWidth", wrapper));
    EXPECT_EQ(8, CallInternal<int(ScriptingObjectPtr)>("FenraEngine.Texture::Internal_GetHeight", wrapper));
    Vector2f texel(0, 0);
    CallInternal<void(ScriptingObjectPtr, Vector2f*)>("FenraEngine.Texture::INTERNAL_get_texelSize", wrapper, &texel);
    EXPECT_FLOAT_EQ(1.0f / 16, texel.x);

    CallInternal<void(ScriptingObjectPtr, int)>("FenraEngine.Texture::set_wrapMode", wrapper, 1);
    EXPECT_EQ(1, CallInternal<int(ScriptingObjectPtr)>("FenraEngine.Texture::get_wrapMode", wrapper));
    CallInternal<void(ScriptingObjectPtr, int)>("FenraEngine.Texture::set_filterMode", wrapper, 0);
    EXPECT_EQ(0, texture->GetSettings().m_FilterMode);
    // The counterpart of the colour space check above: linear passed as true stores 0, where the
    // first texture, with false, stored 1.
    EXPECT_EQ(0, ScriptingObjectGetNative<Texture2D>(CreateTexture(4, 4, false, true))->GetStoredColorSpace());

    // Made without CreateTexture because no native texture is expected, which keeps it out of the
    // list that TearDown frees. A width of 20000 is refused, and the wrapper must stay unbound so
    // that nobody can use a half-made texture.
    ScriptingObjectPtr refused = ScriptingObjectNew(ClassOf<EngineTexture2D>());
    EXPECT_EQ("FenraException: Failed to create texture because of invalid parameters.",
              RaisedMessage([&] {
                  CallInternal<Create>("FenraEngine.Texture2D::Internal_Create", refused, 20000, 4, kTexFormatRGBA32,
                                       ScriptingBool(0), ScriptingBool(0), intptr_t(0));
              }));
    EXPECT_EQ(nullptr, ScriptingObjectGetNative<Texture2D>(refused));
}

TEST_F(TextureBindingsTest, PixelCallsNeedAReadableTexture)
{
    ScriptingObjectPtr wrapper = CreateTexture(4, 4, false, true);
    const ColorRGBAf green(0, 1, 0, 1);
    CallInternal<void(ScriptingObjectPtr, int, int, const ColorRGBAf*)>("FenraEngine.Texture2D::INTERNAL_CALL_SetPixel",
                                                                        wrapper, 1, 1, &green);
    ColorRGBAf sampled(0, 0, 0, 0);
    // The sample position 1/4 times the width of 4 gives 1.0, exactly pixel (1, 1) with no share
    // from its neighbours, so the green written above comes back in full. Sampling shifted by half
    // a pixel would blend and fail.
    CallInternal<void(ScriptingObjectPtr, float, float, ColorRGBAf*)>(
        "FenraEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", wrapper, 1.0f / 4, 1.0f / 4, &sampled);
    EXPECT_FLOAT_EQ(1.0f, sampled.g);
    EXPECT_FLOAT_EQ(0.0f, sampled.r);

    using ApplyCall = void(ScriptingObjectPtr, ScriptingBool, ScriptingBool);
    // The last argument gives up the readable copy. This call itself still succeeds because the
    // texture is readable when it starts; the same call afterwards raises.
    CallInternal<ApplyCall>("FenraEngine.Texture2D::Apply", wrapper, ScriptingBool(0), ScriptingBool(1));
    // The name is set because the error message quotes it.
    ScriptingObjectGetNative<Texture2D>(wrapper)->SetName("Sky");
    EXPECT_EQ("FenraException: Texture 'Sky' is not readable, the texture memory can not be accessed "
              "from scripts. You can make the texture readable in the Texture Import Settings.",
              RaisedMessage([&] {
                  CallInternal<ApplyCall>("FenraEngine.Texture2D::Apply", wrapper, ScriptingBool(0), ScriptingBool(0));
              }));
    EXPECT_EQ(nullptr, CallInternal<ScriptingObjectPtr()>("FenraEngine.Texture2D::get_whiteTexture"))
        << "no built-in textures before rendering starts";
}

TEST_F(TextureBindingsTest, ImagesLoadAndEncodeOnlyWhileReadable)
{
    using LoadCall = ScriptingBool(ScriptingObjectPtr, ScriptingArrayPtr, ScriptingBool);
    using EncodeCall = ScriptingArrayPtr(ScriptingObjectPtr);
    ScriptingObjectPtr wrapper = CreateTexture(4, 4, false, true);
    const uint8_t junk[3] = {'G', 'I', 'F'};
    // Three bytes that are no complete image. LoadImage still returns true and replaces the
    // 4-pixel-wide texture with a placeholder 8 wide, so the return value alone doesn't prove that
    // the data was decoded.
    ScriptingArrayPtr bytes = ScriptingArrayFromValues(GetScriptingManagerPtr()->GetCommonClasses().byte, junk, 3);
    EXPECT_TRUE(CallInternal<LoadCall>("FenraEngine.ImageConversion::LoadImage", wrapper, bytes, ScriptingBool(0)));
    EXPECT_EQ(8, ScriptingObjectGetNative<Texture2D>(wrapper)->GetDataWidth()) << "the placeholder";
    // Encoding works here because the load above passed 0 and left the texture readable.
    ScriptingArrayPtr png = CallInternal<EncodeCall>("FenraEngine.ImageConversion::EncodeToPNG", wrapper);
    ASSERT_NE(nullptr, png);
    // 0x89 is the first byte of the PNG signature.
    EXPECT_EQ(0x89, *static_cast<const uint8_t*>(ScriptingArrayElementAddress(png, 0, 1)));

    // Loads the bytes just encoded, this time with 1 as the last argument, which makes the texture
    // unreadable after the load. That is why the next EncodeToPNG raises.
    EXPECT_TRUE(CallInternal<LoadCall>("FenraEngine.ImageConversion::LoadImage", wrapper, png, ScriptingBool(1)));
    ScriptingObjectGetNative<Texture2D>(wrapper)->SetName("Photo");
    EXPECT_EQ("FenraException: Texture 'Photo' is not readable, the texture memory can not be accessed "
              "from scripts. You can make the texture readable in the Texture Import Settings.",
              RaisedMessage([&] { CallInternal<EncodeCall>("FenraEngine.ImageConversion::EncodeToPNG", wrapper); }));
}
}
}
