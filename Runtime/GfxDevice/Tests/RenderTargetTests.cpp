/*
 * Drives a fake device through render target binding, surface creation and multi-subpass render
 * passes, and reads back what reached it. The fake keeps the last bound targets, the last clear
 * values and a call count per device function, while log captures collect the refusal messages. A
 * pass goes through BeginRenderPass, NextSubPass and EndRenderPass in that order, and the current
 * subpass index is -1 outside it. The refusal tests check both the message and that the device was
 * left as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Owns the device and remembers the surfaces made through Color and Depth, so tests can create
// them inline without cleaning up. A surface obtained in another way, such as an alias, has to be
// destroyed by the test itself.
class RenderTargetTest : public testing::Test
{
protected:
    ~RenderTargetTest() override
    {
        // The destructor body runs before the members are destroyed, so the device still exists
        // here. The loop takes references because DestroyRenderSurface sets the handle it is given
        // to null.
        for (RenderSurfaceHandle& surface : m_Surfaces)
            device.DestroyRenderSurface(surface);
    }

    RenderSurfaceHandle Color(int width = 64, int height = 32, int samples = 1, uint32_t flags = 0)
    {
        RenderSurfaceHandle surface =
            device.CreateRenderColorSurface(device.AllocateTextureID(), width, height, samples, 1, 2, 0, flags);
        m_Surfaces.push_back(surface);
        return surface;
    }
    RenderSurfaceHandle Depth(int width = 64, int height = 32, int samples = 1, uint32_t flags = 0, int depth = 1)
    {
        RenderSurfaceHandle surface =
            device.CreateRenderDepthSurface(device.AllocateTextureID(), width, height, samples, depth, 2, 0, flags);
        m_Surfaces.push_back(surface);
        return surface;
    }

    static RenderPassAttachment Attachment(RenderSurfaceHandle surface, int load, int store)
    {
        // Zeroes the remaining fields, so a test that needs a clear value sets it afterwards.
        RenderPassAttachment attachment = {};
        attachment.surface = surface;
        attachment.loadAction = load;
        attachment.storeAction = store;
        return attachment;
    }
    // The numbers are indices into the attachments of the pass, not surfaces, and their order
    // decides the color slot or input number.
    static SubPass Writes(std::vector<int> colors, std::vector<int> inputs = {})
    {
        SubPass subPass;
        for (int color : colors)
            subPass.colors.push_back(color);
        for (int input : inputs)
            subPass.inputs.push_back(input);
        return subPass;
    }

    FakeGfxDevice device;

private:
    std::vector<RenderSurfaceHandle> m_Surfaces;
};
}

TEST_F(RenderTargetTest, SetRenderTargetsRefusesWrongSetupsWithoutChangingAnything)
{
    RenderSurfaceHandle color = Color();
    RenderSurfaceHandle depth = Depth();
    struct RefusalCase
    {
        const char* message;
        RenderTargetSetup setup;
    };
    // Zero initialization leaves the unset color slots and the depth target null, which the third
    // case relies on.
    RefusalCase cases[5] = {};
    cases[0] = {"SetRenderTargets: Cannot set a depth surface as a color render target", {}};
    cases[0].setup.color[0] = color;
    cases[0].setup.color[1] = depth;
    cases[0].setup.colorCount = 2;
    cases[1] = {"SetRenderTargets: Cannot set a color surface as a depth render target", {}};
    cases[1].setup.color[0] = color;
    cases[1].setup.depth = color;
    cases[1].setup.colorCount = 1;
    cases[2] = {"SetRenderTargets: Cannot set a depth surface as a color render target", {}};
    cases[2].setup.color[0] = color;
    cases[2].setup.colorCount = 2;  // slot 1 is null
    cases[3] = {"SetRenderTargets: Cannot set 9 color render targets (at most 8)", {}};
    // The color slots are null here as well, yet the message is about the count, so the count has
    // to be checked before any slot is looked at.
    cases[3].setup.colorCount = 9;
    cases[4] = {"SetRenderTargets: Cannot set -1 color render targets (at most 8)", {}};
    // A loop over the slots would simply not run for a negative count, so this case needs the
    // range check to be refused.
    cases[4].setup.colorCount = -1;

    for (RefusalCase& test : cases)
    {
        SCOPED_TRACE(test.message);
        // A level other than 0 makes a partial update visible: if the refused setup had been
        // stored, the active mip level read back below would be 3.
        test.setup.mipLevel = 3;
        LogCapture log("SetRenderTargets");
        // Starts from a clean flag, so a dirty state after the call could only come from the
        // refused setup.
        device.ClearStateDirty();
        device.SetRenderTargets(test.setup);
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ(test.message, log.GetEntries()[0].message);
        EXPECT_EQ(kLogTypeError, log.GetEntries()[0].logType);
        EXPECT_EQ(0, device.GetCallCount("SetRenderTargetsImpl"));
        EXPECT_FALSE(device.IsStateDirty());
        GfxDeviceState state;
        device.SaveDeviceState(state);
        EXPECT_EQ(0, state.flags.activeMipLevel);
    }
}

TEST_F(RenderTargetTest, SurfacesAreCreatedFlaggedAndRegisteredForScaling)
{
    RenderSurfaceHandle color = Color(128, 64, 4, kSurfaceScalable);
    EXPECT_EQ(128, color->width);
    EXPECT_EQ(4, color->samples);
    EXPECT_EQ(2, color->dimension);
    EXPECT_TRUE(GetRenderSurfaceScaleManager().IsRegistered(color));
    // The second flag overrides the first: the depth surface is scalable but stays out of the
    // manager, while the same surface without that flag is registered on the next line.
    EXPECT_FALSE(GetRenderSurfaceScaleManager().IsRegistered(Depth(64, 32, 1, kSurfaceScalable | kSurfaceDepthNoScale)));
    EXPECT_TRUE(GetRenderSurfaceScaleManager().IsRegistered(Depth(64, 32, 1, kSurfaceScalable)));
    EXPECT_EQ(6, Depth(16, 16, 1, 0, 6)->depth) << "a depth surface keeps its depth (its slices)";

    // From here on the fake reports that it made no storage. The surface then gains
    // kSurfaceNoStorage, and it is not registered although it was asked to be scalable.
    device.createsSurfaceStorage = false;
    RenderSurfaceHandle withoutStorage = Color(16, 16, 1, kSurfaceScalable);
    EXPECT_EQ(kSurfaceNoStorage | kSurfaceScalable, withoutStorage->flags);
    EXPECT_FALSE(GetRenderSurfaceScaleManager().IsRegistered(withoutStorage));

    // The alias takes the given texture id but the size of its source, and it gets a registration
    // of its own.
    RenderSurfaceHandle alias = device.AliasRenderSurface(777, color);
    EXPECT_EQ(777, alias->textureID);
    EXPECT_EQ(128, alias->width);
    EXPECT_TRUE(GetRenderSurfaceScaleManager().IsRegistered(alias));
    // Destroying nulls the handle passed in, so a copy is passed and alias keeps the address for
    // the registration check that follows.
    RenderSurfaceHandle aliasHandle = alias;
    device.DestroyRenderSurface(aliasHandle);
    EXPECT_EQ(nullptr, aliasHandle);
    EXPECT_FALSE(GetRenderSurfaceScaleManager().IsRegistered(alias));

    RenderSurfaceHandle backBuffer = device.GetBackBufferColorSurface();
    // The back buffer survives the call and its handle is not nulled. Together with the null
    // handle below, that leaves the alias as the one surface to reach DestroyRenderSurfaceImpl,
    // hence the count of 1.
    device.DestroyRenderSurface(backBuffer);
    EXPECT_EQ(device.GetBackBufferColorSurface(), backBuffer);
    RenderSurfaceHandle none = nullptr;
    device.DestroyRenderSurface(none);
    EXPECT_EQ(1, device.GetCallCount("DestroyRenderSurfaceImpl"));
}

TEST_F(RenderTargetTest, RenderPassChecksRefuseBadPassesAndLeaveTheDeviceAlone)
{
    RenderSurfaceHandle color = Color();
    RenderSurfaceHandle depth = Depth();
    RenderSurfaceHandle other = Color(32, 32);
    RenderSurfaceHandle multisampled = Color(64, 32, 2);
    // One bad pass and the message it must produce. A depthIndex of -1 means the pass has no depth
    // attachment.
    struct PassCase
    {
        const char* message;
        std::vector<RenderSurfaceHandle> attachments;
        std::vector<SubPass> subPasses;
        int depthIndex;
    };
    // Each row is meant to break one rule. The multisampled surface matches the first in size, so
    // just the sample count differs; index 2 of 2 attachments is the first one past the end; and
    // nine uses of the valid index 0 exceed the limit of 8 without any bad index.
    const PassCase cases[] = {
        {"BeginRenderPass: No attachments specified", {}, {Writes({0})}, -1},
        {"BeginRenderPass: No subpasses specified", {color}, {}, -1},
        {"BeginRenderPass: Attachment surface == NULL", {color, nullptr}, {Writes({0})}, -1},
        {"BeginRenderPass: Attachment resolutions must match: (64x32) vs (32x32) in attachment 1",
         {color, other},
         {Writes({0})},
         -1},
        {"BeginRenderPass: Attachment AA sample counts must match", {color, multisampled}, {Writes({0})}, -1},
        {"BeginRenderPass: Cannot use color surface as depth attachment", {color, depth}, {Writes({0})}, 0},
        {"BeginRenderPass: Cannot use depth surface as color attachment", {color, depth}, {Writes({1})}, -1},
        {"BeginRenderPass: Depth attachment index 2 is outside the 2 attachments", {color, depth}, {Writes({0})}, 2},
        {"BeginRenderPass: Color attachment index 5 is outside the 1 attachments", {color}, {Writes({5})}, -1},
        {"BeginRenderPass: Input attachment index -1 is outside the 1 attachments", {color}, {Writes({0}, {-1})}, -1},
        {"BeginRenderPass: A subpass may use at most 8 colors and 8 inputs",
         {color},
         {Writes({0, 0, 0, 0, 0, 0, 0, 0, 0})},
         -1},
    };
    for (const PassCase& test : cases)
    {
        SCOPED_TRACE(test.message);
        RenderPassSetup setup;
        for (RenderSurfaceHandle surface : test.attachments)
            setup.attachments.push_back(Attachment(surface, kGfxLoadActionLoad, kGfxStoreActionStore));
        for (const SubPass& subPass : test.subPasses)
            setup.subPasses.push_back(subPass);
        setup.depthIndex = test.depthIndex;
        LogCapture log("BeginRenderPass");
        device.BeginRenderPass(setup);
        // Exactly one message means that checking stops at the first problem.
        ASSERT_EQ(1u, log.GetEntries().size());
        EXPECT_EQ(test.message, log.GetEntries()[0].message);
        EXPECT_EQ(-1, device.GetCurrentSubPass());
        // The count runs on over the loop, so 0 here also covers the rows before this one.
        EXPECT_EQ(0, device.GetCallCount("SetRenderTargetsImpl"));
    }
}

TEST_F(RenderTargetTest, AZeroSizedFirstAttachmentIsSkippedAsReference)
{
    RenderPassSetup setup;
    // With this 0x0 surface as the reference, the 64x32 one after it would be refused for its
    // size. The reference is the first attachment that has a size, and the later 0x0 attachment is
    // let through as well.
    setup.attachments.push_back(Attachment(Color(0, 0), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.attachments.push_back(Attachment(Color(64, 32), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.attachments.push_back(Attachment(Color(0, 0), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.attachments.push_back(Attachment(Color(64, 32), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.subPasses.push_back(Writes({1}));
    LogCapture log("BeginRenderPass");
    device.BeginRenderPass(setup);
    EXPECT_TRUE(log.GetEntries().empty());
    EXPECT_EQ(0, device.GetCurrentSubPass());
    device.EndRenderPass();
}

TEST_F(RenderTargetTest, AClearedAttachmentIsClearedAtFirstUseThenLoaded)
{
    RenderSurfaceHandle cleared = Color();
    RenderSurfaceHandle first = Color();
    RenderPassSetup setup;
    // Attachment 0 asks for a clear, but the first subpass writes attachment 1 alone, so the clear
    // has to wait for the second.
    setup.attachments.push_back(Attachment(cleared, kGfxLoadActionClear, kGfxStoreActionStore));
    setup.attachments[0].clearValue[0] = 0.25f;
    setup.attachments.push_back(Attachment(first, kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.subPasses.push_back(Writes({1}));
    setup.subPasses.push_back(Writes({0}));
    setup.subPasses.push_back(Writes({0}));

    device.BeginRenderPass(setup);
    EXPECT_EQ(first, device.activeTargets.color[0]);
    EXPECT_EQ(kRenderTargetSubPass, device.activeTargets.flags);
    // Clearing at the start of the pass would already show up here as one call.
    EXPECT_EQ(0, device.GetCallCount("Clear"));

    device.NextSubPass();
    EXPECT_EQ(cleared, device.activeTargets.color[0]);
    // The first use keeps the clear action and issues one Clear with the attachment's own value.
    EXPECT_EQ(kGfxLoadActionClear, device.activeTargets.colorLoadAction[0]);
    EXPECT_EQ(1, device.GetCallCount("Clear"));
    EXPECT_EQ(static_cast<uint32_t>(kGfxClearColor), device.lastClearFlags);
    EXPECT_EQ(0.25f, device.lastClearColor[0]);

    device.NextSubPass();
    // The second use has to load. Clearing again would throw away what the previous subpass drew,
    // so the count stays at 1.
    EXPECT_EQ(kGfxLoadActionLoad, device.activeTargets.colorLoadAction[0]);
    EXPECT_EQ(1, device.GetCallCount("Clear"));
    device.EndRenderPass();
    EXPECT_EQ(-1, device.GetCurrentSubPass());
}

TEST_F(RenderTargetTest, ADontCareAttachmentReadAsInputIsStored)
{
    RenderSurfaceHandle read = Color();
    RenderSurfaceHandle unread = Color();
    RenderSurfaceHandle output = Color();
    RenderPassSetup setup;
    // Attachments 0 and 1 have the same actions and are written by the same subpass. They differ
    // in that the second subpass reads attachment 0 as an input.
    setup.attachments.push_back(Attachment(read, kGfxLoadActionDontCare, kGfxStoreActionDontCare));
    setup.attachments.push_back(Attachment(unread, kGfxLoadActionDontCare, kGfxStoreActionDontCare));
    setup.attachments.push_back(Attachment(output, kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.subPasses.push_back(Writes({0, 1}));
    setup.subPasses.push_back(Writes({2}, {0}));

    device.BeginRenderPass(setup);
    EXPECT_EQ(kGfxLoadActionDontCare, device.activeTargets.colorLoadAction[0]);
    // Discarding attachment 0 after the first subpass would leave the second nothing to read, so
    // its store action is raised to Store. Attachment 1 has no reader and keeps DontCare, and the
    // load action is untouched.
    EXPECT_EQ(kGfxStoreActionStore, device.activeTargets.colorStoreAction[0]);
    EXPECT_EQ(kGfxStoreActionDontCare, device.activeTargets.colorStoreAction[1]);
    device.EndRenderPass();
}

TEST_F(RenderTargetTest, InputsAreBoundAsFramebufferInputsInTheirOrder)
{
    // The input textures are looked up in this context's properties below, so it is created before
    // the pass begins.
    CreateGlobalPassApplyContext();
    RenderPassSetup setup;
    for (int i = 0; i < 3; ++i)
        setup.attachments.push_back(Attachment(Color(), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.subPasses.push_back(Writes({0, 2}));
    // The inputs are listed out of attachment order on purpose: input 0 is attachment 2 and input
    // 1 is attachment 0. Numbering them by attachment index would swap the textures.
    setup.subPasses.push_back(Writes({1}, {2, 0}));
    device.BeginRenderPass(setup);
    device.NextSubPass();

    const char* names[] = {"_FenraFBInput0", "_FenraFBInput1"};
    const int attachments[] = {2, 0};
    const ShaderPropertySheet& globals = gGlobalPassApplyContext->properties;
    for (int k = 0; k < 2; ++k)
    {
        // A negative offset means the property was not set, and it must not be used to fetch an
        // entry.
        const int offset = globals.FindPropertyOffset(FastPropertyName::GetID(names[k]));
        ASSERT_GE(offset, 0) << names[k];
        EXPECT_EQ(setup.attachments[attachments[k]].surface->textureID, globals.GetTextureEntry(offset).textureID)
            << names[k];
        EXPECT_EQ(2, globals.GetTextureEntry(offset).dimension);
    }
    device.EndRenderPass();
    DestroyGlobalPassApplyContext();
}

TEST_F(RenderTargetTest, ResolvingAttachmentsAreStoredBetweenSubpassesAndResolvedAtTheEnd)
{
    RenderSurfaceHandle multisampled = Color(64, 32, 4);
    RenderSurfaceHandle single = Color(64, 32, 4);
    RenderSurfaceHandle target = Color();
    // The target of a resolve hangs on the surface itself, not on the attachment.
    multisampled->resolveSurface = target;
    RenderPassSetup setup;
    setup.attachments.push_back(Attachment(multisampled, kGfxLoadActionLoad, kGfxStoreActionResolve));
    setup.subPasses.push_back(Writes({0}));
    device.BeginRenderPass(setup);
    // Inside the pass the resolve is replaced by a plain store, which keeps the samples for the
    // resolve that EndRenderPass performs.
    EXPECT_EQ(kGfxStoreActionStore, device.activeTargets.colorStoreAction[0]);
    LogCapture log("Error: Attempting to resolve");
    device.EndRenderPass();
    EXPECT_EQ(1, device.GetCallCount("ResolveColorSurface"));
    EXPECT_TRUE(log.GetEntries().empty());

    // Changed by hand after creation: the surface still has a resolve target but no longer counts
    // as antialiased, which gives the first message.
    single->samples = 1;
    single->resolveSurface = target;
    setup.attachments[0].surface = single;
    device.BeginRenderPass(setup);
    device.EndRenderPass();
    // Now the surface is neither antialiased nor has a target. The second message names the
    // target, so that check comes before the one for samples.
    setup.attachments[0].surface->resolveSurface = nullptr;
    device.BeginRenderPass(setup);
    device.EndRenderPass();
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("Error: Attempting to resolve a render surface that isn't antialiased.", log.GetEntries()[0].message);
    EXPECT_EQ("Error: Attempting to resolve render surface with no resolve target specified.",
              log.GetEntries()[1].message);
    // Still the one resolve from the first pass, so neither refused resolve reached the device.
    EXPECT_EQ(1, device.GetCallCount("ResolveColorSurface"));
}

TEST_F(RenderTargetTest, SubpassStepsOutsideTheirPassAreRefused)
{
    // Two captures split the messages by the text they contain: the first gets those about not
    // being inside a pass, the second the one about the last subpass.
    LogCapture log("renderpass");
    LogCapture last("last subpass");
    device.NextSubPass();
    device.EndRenderPass();
    RenderPassSetup setup;
    setup.attachments.push_back(Attachment(Color(), kGfxLoadActionLoad, kGfxStoreActionStore));
    setup.attachments.push_back(Attachment(Depth(), kGfxLoadActionClear, kGfxStoreActionStore));
    setup.attachments[1].clearValue[0] = 1.0f;
    int32_t stencil = 7;
    // The stencil value travels as integer bits in a float slot. Assigning 7 would store the bits
    // of 7.0f instead, and the clear would not see 7.
    std::memcpy(&setup.attachments[1].clearValue[1], &stencil, sizeof(stencil));
    setup.depthIndex = 1;
    setup.subPasses.push_back(Writes({0}));
    setup.subPasses[0].depthFlag = 1;
    device.BeginRenderPass(setup);
    // The color attachment is loaded, so the clear covers depth and stencil but not color.
    EXPECT_EQ(static_cast<uint32_t>(kGfxClearDepth | kGfxClearStencil), device.lastClearFlags);
    EXPECT_EQ(1.0f, device.lastClearDepth);
    EXPECT_EQ(7u, device.lastClearStencil);
    EXPECT_EQ(kRenderTargetSubPass | kRenderTargetSubPassDepth, device.activeTargets.flags);
    // The pass has a single subpass, so this step is refused. The pass stays open at subpass 0 and
    // can still be ended normally.
    device.NextSubPass();
    EXPECT_EQ(0, device.GetCurrentSubPass());
    device.EndRenderPass();
    ASSERT_EQ(2u, log.GetEntries().size());
    EXPECT_EQ("NextSubPass: Not inside a renderpass", log.GetEntries()[0].message);
    EXPECT_EQ("EndRenderPass: Not inside a renderpass", log.GetEntries()[1].message);
    ASSERT_EQ(1u, last.GetEntries().size());
    EXPECT_EQ("NextSubPass: Already at the last subpass", last.GetEntries()[0].message);
    EXPECT_EQ(-1, device.GetCurrentSubPass());
}

TEST_F(RenderTargetTest, RectanglesFlipInsideBackBuffersAndViewportsCoverMipLevels)
{
    RenderSurfaceBase surface = {};
    surface.height = 100;
    RectInt rect = {5, 10, 20, 30};
    FlipRectToSurface(&surface, rect);
    EXPECT_EQ((RectInt{5, 10, 20, 30}), rect) << "an ordinary surface keeps it";
    surface.isBackBuffer = 1;
    // The flipped top is height - y - rect height: 100 - 10 - 30 = 60.
    FlipRectToSurface(&surface, rect);
    EXPECT_EQ((RectInt{5, 60, 20, 30}), rect);
    // This one reaches to 120, past the height of 100. Flipped it would start at 100 - 90 - 30 =
    // -20, so the 20 rows outside are cut off and 10 remain from 0.
    rect = {0, 90, 10, 30};
    FlipRectToSurface(&surface, rect);
    EXPECT_EQ((RectInt{0, 0, 10, 10}), rect) << "clipped at the edge";

    RenderTargetSetup setup = {};
    setup.color[0] = Color(64, 32);
    setup.colorCount = 1;
    // At level 6 the width is 64 >> 6 = 1, while 32 >> 6 = 0 has to be raised to 1, so the target
    // is 1x1.
    setup.mipLevel = 6;
    device.SetRenderTargets(setup);
    device.viewport = {0, 0, 1, 1};
    EXPECT_TRUE(device.ViewportCoversActiveTarget());
    // Larger than the target is not accepted as covering it: the viewport has to match the level's
    // size.
    device.viewport = {0, 0, 2, 1};
    EXPECT_FALSE(device.ViewportCoversActiveTarget());
}
