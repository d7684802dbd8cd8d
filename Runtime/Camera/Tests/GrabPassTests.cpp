// Grab passes on a fake temporary pool under the rendering module's current
// camera: copies per named and unnamed grab, the copy rectangle of a camera
// rendering into a texture, no grab without a camera, the textures' name.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/GrabPass.h"
#include "Runtime/Shaders/Runtime/GrabTextureService.h"
#include "Tests/Support/FakeGfxDevice.h"

namespace
{
// The temporary pool: a new 2D texture for every request, released ones kept until the test ends.
struct FakePool
{
    // Holds each texture in the order it was requested. Released textures stay listed, because the
    // fixture's destructor destroys everything from here.
    std::vector<Texture*> made;
    // Filled only by GetTempBuffer. Descriptor looks textures up with at(), which throws for a
    // texture that was not requested there.
    std::map<const Texture*, RenderTextureDescriptor> descriptions;
    std::vector<RectInt> grabbed;
    int released = 0;
    int created = 0;
    Texture* active = nullptr;
};
// Points at the running fixture's pool. The functions below dereference it unchecked, so they may
// run only between the fixture's constructor and the end of its destructor.
FakePool* gPool = nullptr;
// Only the address is used, as a surface handle that is not null.
char s_Surface;

// A free function, so that a test can also request a texture directly, for instance to stand as
// the active target. Such a texture enters gPool->made like a grab texture and shifts the indices
// there.
Texture* GetTempBuffer(RenderTextureDescriptor& description)
{
    Texture* texture = static_cast<Texture*>(Object::ProduceObject(
        Texture2D::s_ClassTypeRecord, &Texture2D::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    gPool->made.push_back(texture);
    gPool->descriptions[texture] = description;
    return texture;
}

// The pool's side of grabs, recorded in gPool.
class FakeGrabTextures final : public GrabTextureService
{
public:
    Texture* GetTempBuffer(RenderTextureDescriptor& description) override { return ::GetTempBuffer(description); }
    // Counts without destroying, so a test can still read the ID or name of a texture that went
    // back to the pool.
    void ReleaseTempBuffer(Texture&) override { ++gPool->released; }
    bool Create(Texture&) override
    {
        ++gPool->created;
        return true;
    }
    // Sees the immediate grabs only. A grab prepared in a GrabTextureMap is counted by the fake
    // device as "GrabIntoRenderTexture" instead, so the tests check the two paths through
    // different counters.
    void GrabPixels(Texture&, const RectInt& rect) override { gPool->grabbed.push_back(rect); }
    RenderSurfaceHandle ColorSurface(const Texture&) override { return reinterpret_cast<RenderSurfaceHandle>(&s_Surface); }
    RenderTextureDescriptor Descriptor(const Texture& texture) override { return gPool->descriptions.at(&texture); }
    Texture* Active() override { return gPool->active; }
    void SetName(Texture& texture, const char* name) override { texture.SetName(name); }
    void SetBilinearFilter(Texture& texture) override { texture.SetFilterMode(kTexFilterBilinear); }
};

class GrabPassTest : public CameraFixture
{
protected:
    GrabPassTest()
    {
        gPool = &pool;
        ServiceRegistry::Install<GrabTextureService>(textures);
        CreateGlobalPassApplyContext();
        named->m_Kind = kGloamtexPassGrab;
        named->m_GrabTextureName = FastPropertyName::GetID("_Behind");
        unnamed->m_Kind = kGloamtexPassGrab;
    }
    ~GrabPassTest() override
    {
        // Releasing goes through the installed service and into gPool, so it has to come before
        // the service is uninstalled, the textures are destroyed and gPool is cleared.
        ReleaseGrabTextures();
        ServiceRegistry::Uninstall<GrabTextureService>(textures);
        for (Texture* texture : pool.made)
            DestroyAndFreeObject(texture);
        named->Release();
        unnamed->Release();
        DestroyGlobalPassApplyContext();
        gPool = nullptr;
    }

    // Returns null when the sheet has no entry for the id, which lets a test tell "not published"
    // from a wrong texture.
    const ShaderTextureEntry* Property(const ShaderPropertySheet& sheet, int id) const
    {
        const int offset = sheet.FindPropertyOffset(id);
        return offset >= 0 ? &sheet.GetTextureEntry(offset) : nullptr;
    }

    FakeGfxDevice device;
    FakePool pool;
    FakeGrabTextures textures;
    GloamtexPass* named = FENRA_NEW(GloamtexPass, kMemShader)();
    GloamtexPass* unnamed = FENRA_NEW(GloamtexPass, kMemShader)();
    PassApplyContext context;
};
}  // namespace

TEST_F(GrabPassTest, ANamedGrabCopiesOncePerCamera)
{
    Camera& camera = MakeCamera(0);
    // A second pass object with the same texture name: what is shared must depend on the name and
    // not on the pass.
    GloamtexPass* sameName = FENRA_NEW(GloamtexPass, kMemShader)();
    sameName->m_Kind = kGloamtexPassGrab;
    sameName->m_GrabTextureName = named->m_GrabTextureName;
    {
        GrabTextureMap map(kMemShader);
        // The first call requests the texture and records it in the map. The second finds the
        // record under the same name, still returns true and requests nothing, so one texture and
        // one record remain.
        EXPECT_TRUE(PrepareGrabPass(map, *named, camera));
        EXPECT_TRUE(PrepareGrabPass(map, *sameName, camera));
        EXPECT_EQ(1u, pool.made.size());
        EXPECT_EQ(1u, map.GetCount());
        // Both passes are applied with the same map, but only the first application copies.
        for (GloamtexPass* pass : {named, sameName})
            pass->ApplyPass(0, nullptr, context, nullptr, &map, nullptr, nullptr);
        EXPECT_EQ(1, device.GetCallCount("GrabIntoRenderTexture"));
        const ShaderTextureEntry* published = Property(context.properties, named->m_GrabTextureName);
        ASSERT_NE(nullptr, published);
        // The texture is published under its name in the context passed in and in the global one,
        // so both sheets are checked.
        EXPECT_EQ(pool.made[0]->GetTextureID(), published->textureID);
        EXPECT_NE(nullptr, Property(gGlobalPassApplyContext->properties, named->m_GrabTextureName));
        EXPECT_STREQ("GrabPass Temp", pool.made[0]->GetName());
    }
    sameName->Release();
    ReleaseGrabTextures();
    // One texture was shared by two passes, so one release is due and not two.
    EXPECT_EQ(1, pool.released);

    // Immediate grabs of the camera's rendering share the texture too; the next camera takes its own.
    Manager().SetCurrentCamera(&camera);
    // After the release above nothing is left to share, so the first call takes a second texture
    // and copies. The second call finds that texture and leaves the copy count at 1.
    GrabPassImmediate(named->m_GrabTextureName, context);
    GrabPassImmediate(named->m_GrabTextureName, context);
    EXPECT_EQ(1u, pool.grabbed.size()) << "copied only when new";
    ReleaseGrabTextures();
    EXPECT_EQ(2, pool.released);
    Camera& second = MakeCamera(1);
    Manager().SetCurrentCamera(&second);
    GrabPassImmediate(named->m_GrabTextureName, context);
    EXPECT_EQ(2u, pool.grabbed.size());
    // One texture from the map, one for the first camera's immediate grabs and one for the second
    // camera.
    EXPECT_EQ(3u, pool.made.size());
}

TEST_F(GrabPassTest, UnnamedGrabsCopyAtEveryApplication)
{
    Camera& camera = MakeCamera(0);
    {
        GrabTextureMap map(kMemShader);
        ASSERT_TRUE(PrepareGrabPass(map, *unnamed, camera));
        // Prepared once but applied twice: an unnamed grab copies at each application, so two
        // device copies are expected from one preparation.
        unnamed->ApplyPass(0, nullptr, context, nullptr, &map, nullptr, nullptr);
        unnamed->ApplyPass(0, nullptr, context, nullptr, &map, nullptr, nullptr);
        EXPECT_EQ(2, device.GetCallCount("GrabIntoRenderTexture"));
        EXPECT_NE(nullptr, Property(context.properties, GetGrabTextureName()));
    }
    Manager().SetCurrentCamera(&camera);
    // Without a map the pass grabs immediately under the manager's current camera, which is why
    // that camera is set first.
    unnamed->ApplyPass(0, nullptr, context, nullptr, nullptr, nullptr, nullptr);
    unnamed->ApplyPass(0, nullptr, context, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(2u, pool.grabbed.size());
    EXPECT_EQ(3u, pool.made.size()) << "a new texture per unnamed grab";
    EXPECT_EQ(2, pool.released) << "each replacing the one before";
    // Of the three textures two have been released. The last one, made[2], must be what the sheet
    // now holds.
    EXPECT_EQ(pool.made[2]->GetTextureID(), Property(context.properties, GetGrabTextureName())->textureID);
}

TEST_F(GrabPassTest, ACameraRenderingIntoATextureCopiesTheWholeTarget)
{
    Camera& camera = MakeCamera(0);
    camera.SetTargetTexture({MakeRenderTexture(512, 256).GetInstanceID()});
    // On a 512x256 target this viewport would be 256x128 at (128, 128). The rectangle expected
    // below is the whole target, so the viewport must not narrow the copy.
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    RenderTextureDescriptor targetDescription;
    targetDescription.width = 512;
    targetDescription.height = 256;
    // Requested before the grab is prepared, so pool.made.back() below is the grab texture and not
    // this target.
    Texture* target = GetTempBuffer(targetDescription);
    pool.active = target;
    GrabTextureMap map(kMemShader);
    ASSERT_TRUE(PrepareGrabPass(map, *named, camera));
    EXPECT_EQ(512, pool.descriptions[pool.made.back()].width) << "the grab texture takes the target's size";
    EXPECT_EQ(1, pool.descriptions[pool.made.back()].antiAliasing);
    EXPECT_EQ(0, pool.descriptions[pool.made.back()].depthFormat);
    named->ApplyPass(0, nullptr, context, nullptr, &map, nullptr, nullptr);
    // The rectangle is read from the map's record because this path never reaches GrabPixels,
    // leaving pool.grabbed empty.
    const GrabTextureMap::Record* record = map.Find(named->m_GrabTextureName);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1, device.GetCallCount("GrabIntoRenderTexture"));
    const RectInt expected = {0, 0, 512, 256};
    EXPECT_EQ(expected, record->rect);
}

TEST_F(GrabPassTest, WithoutACameraOrAPoolNothingIsGrabbed)
{
    // With no current camera the call must return before requesting a texture, and nothing may be
    // published under the default grab name.
    Manager().SetCurrentCamera(nullptr);
    GrabPassImmediate(-1, context);
    EXPECT_TRUE(pool.made.empty());
    EXPECT_EQ(nullptr, Property(context.properties, GetGrabTextureName()));

    Camera& camera = MakeCamera(0);
    // From here on there is a camera but no pool. The fixture's destructor releases and uninstalls
    // again, so both calls have to cope with the service being gone already.
    ServiceRegistry::Uninstall<GrabTextureService>(textures);
    GrabTextureMap map(kMemShader);
    EXPECT_FALSE(PrepareGrabPass(map, *unnamed, camera));
    Manager().SetCurrentCamera(&camera);
    GrabPassImmediate(-1, context);
    EXPECT_TRUE(pool.made.empty());
}
