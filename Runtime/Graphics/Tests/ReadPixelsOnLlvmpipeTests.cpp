// Texture2D::ReadPixels from a render texture on the OpenGL ES device on
// llvmpipe: every format ReadPixels accepts, from a single-sample and from a
// 4x multisampled target.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureObjectsThroughTheDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ReadPixelsThroughTheDevice = TextureObjectsThroughTheDevice;

// Clears an 8x8 target to one colour, with one sample and again with four, and copies a 4x4 corner
// of it into a new texture for each format. GetPixels then converts every format to float colours,
// so one comparison serves them all.
TEST_F(ReadPixelsThroughTheDevice, EveryReadableFormatReadsTheClearedColourOfASingleAndAMultisampledTarget)
{
    LogCapture log;
    const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (int samples : {1, 4})
    {
        RenderTexture* target = static_cast<RenderTexture*>(Object::ProduceObject(
            RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        target->AwakeAfterLoad(kAwakeAfterScriptCreation);
        target->SetWidth(8);
        target->SetHeight(8);
        target->SetAntiAliasing(samples);
        RenderTexture::SetActive(target);
        // Nothing here calls for creation directly. Making the target active has to bring it
        // about, so size and sample count are set before that.
        ASSERT_TRUE(target->IsCreated());
        PassApplyContext context;
        ClearRenderTarget(kGfxClearColor, clear, 1.0f, 0, context);
        for (TextureFormat format : {kTexFormatRGB24, kTexFormatARGB32, kTexFormatRGBA32, kTexFormatRGBAHalf,
                                     kTexFormatRGBAFloat})
        {
            SCOPED_TRACE(testing::Message() << samples << " samples, format " << int(format));
            Texture2D& texture = Make<Texture2D>();
            ASSERT_TRUE(texture.InitTexture(4, 4, format, 0, 1, -1, 0, kTexDim2D));
            texture.ReadPixels(0, RectInt{0, 0, 4, 4}, 0, 0, 0);
            ColorRGBAf read[16];
            ASSERT_TRUE(texture.GetPixels(0, 0, 4, 4, 0, read, 0));
            // The tolerance is one 8-bit step: 0.25 becomes 64/255, about 0.251, in a byte format.
            // Element 5 is column 1, row 1 of the four-wide block.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(read[5][channel], clear[channel], 1.0f / 255.0f) << "channel " << channel;
            // Alpha is compared without that tolerance because 1.0 is exact in all five formats,
            // and RGB24, which stores no alpha, has to read as opaque.
            EXPECT_FLOAT_EQ(read[15].a, 1.0f);
        }
        // The target is deactivated before it is destroyed, so no freed object stays the active
        // one for the next pass.
        RenderTexture::SetActive(nullptr);
        DestroyAndFreeObject(target);
    }
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
}  // namespace
