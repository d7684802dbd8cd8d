// Blits and image effects on a fake device: the invalid-pass error, the grab
// of Blit(null, target), the equal-texture no-op, effect registration by
// kind and component order, and the chain's order through temporaries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoopHolder.h"
#include "Runtime/Camera/Tests/CameraTestFixture.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The least a Behaviour needs to be attached to a camera's game object and serve as an effect's
// target. The manager hooks do nothing, so only the effect lists refer to it.
class EffectComponent : public Behaviour
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }
    using Behaviour::Behaviour;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

constinit ClassTypeRecord EffectComponent::s_ClassTypeRecord{.base = &Behaviour::s_ClassTypeRecord,
                                                             .factory = &ObjectFactory<EffectComponent>,
                                                             .className = "EffectComponent",
                                                             .persistentTypeID = 9303,
                                                             .size = sizeof(EffectComponent)};

struct EffectCall
{
    Object* target;
    Object* source;
    Object* destination;
};
// RecordEffect is passed as a plain function pointer with no room for a fixture, so it reaches the
// current test's list through this pointer. It is valid only while an ImageFilterTest exists.
std::vector<EffectCall>* s_Calls = nullptr;

void RecordEffect(Object* target, Object* source, Object* destination)
{
    s_Calls->push_back({target, source, destination});
}

class ImageFilterTest : public CameraDeviceFixture
{
protected:
    // Runs once before the suite's first test, since the class registry outlives the single
    // fixtures. The constructor assigns the type indices afterwards, so they cover this class too.
    static void SetUpTestSuite() { GetClassTypeRegistry().RegisterClass({&EffectComponent::s_ClassTypeRecord}); }

    ImageFilterTest()
    {
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        s_Calls = &calls;
    }
    ~ImageFilterTest() override { s_Calls = nullptr; }

    EffectComponent& AddEffect(Camera& camera)
    {
        auto* effect = static_cast<EffectComponent*>(Object::ProduceObject(
            EffectComponent::s_ClassTypeRecord, &EffectComponent::s_ClassTypeRecord, 0, kMemBaseObject,
            kCreateObjectDefault));
        // The order of these calls is the component order on the game object, which the effect
        // lists are sorted by.
        camera.GetGameObjectPtr()->AddComponentInternal(*effect);
        return *effect;
    }

    std::vector<EffectCall> calls;
};

TEST_F(ImageFilterTest, AnInvalidPassIsReportedWithTheMaterialAndNothingIsDrawn)
{
    Shader* shader = MakeShaderObject("OnePassShader");
    // The shader has a single pass, so 0 is the only valid number and the 3 below is out of range.
    shader->SetGloamtexShader(MakeRuntimeShader({{MakePass()}}));
    Material* material = Material::CreateMaterial(shader, Material::kHiddenMaterialFlags);
    material->SetName("OnePass");
    RenderTexture& target = MakeRenderTexture(64, 64);
    LogCapture log("Invalid pass number");
    BlitMaterial(nullptr, &target, *material, 3, kBlitSetRenderTarget);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message,
              "Invalid pass number (3) for Graphics.Blit (Material \"OnePass\" with 1 passes)");
    // The blit was asked to set the render target, yet none is active: the pass number must be
    // checked before any state changes.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    DestroyAndFreeObject(material);
    DestroyAndFreeObject(shader);
}

TEST_F(ImageFilterTest, BlitFromNullGrabsTheScreenAndOntoItselfDoesNothing)
{
    RenderTexture& target = MakeRenderTexture(64, 64);
    // Equal source and target must return before anything is grabbed, so the count stays 0 until
    // the null source below raises it to 1.
    BlitCopy(&target, &target);
    EXPECT_EQ(device.GetCallCount("GrabIntoRenderTexture"), 0);
    BlitCopy(nullptr, &target);
    EXPECT_EQ(device.GetCallCount("GrabIntoRenderTexture"), 1);
}

TEST_F(ImageFilterTest, EffectsKeepKindAndComponentOrderAndReAddingMovesOne)
{
    Camera& camera = MakeCamera(0.0f);
    EffectComponent& first = AddEffect(camera);
    EffectComponent& second = AddEffect(camera);
    // Added in the reverse of component order. Each component holds one registration at a time, so
    // the later calls move it: first goes from after-scale to default, second from default to
    // opaque, leaving one effect in each of the two lists checked.
    AddImageEffect(camera, {&second, &RecordEffect, 0, kImageEffectDefault});
    AddImageEffect(camera, {&first, &RecordEffect, 0, kImageEffectAfterScale});
    AddImageEffect(camera, {&first, &RecordEffect, 0, kImageEffectDefault});
    AddImageEffect(camera, {&second, &RecordEffect, 0, kImageEffectOpaque});
    // A reference to the camera's live lists, so the changes made further down show up without
    // fetching them again.
    const ImageEffectList& lists = camera.GetRenderLoop().imageEffects;
    ASSERT_EQ(lists.effects.size(), 1u);
    EXPECT_EQ(lists.effects[0].target, &first);
    ASSERT_EQ(lists.opaqueEffects.size(), 1u);
    EXPECT_EQ(lists.opaqueEffects[0].target, &second);

    // Moves second back: it leaves the opaque list empty and takes its place behind first, as the
    // components are ordered.
    AddImageEffect(camera, {&second, &RecordEffect, 0, kImageEffectDefault});
    ASSERT_EQ(lists.effects.size(), 2u);
    EXPECT_EQ(lists.effects[0].target, &first);
    EXPECT_EQ(lists.effects[1].target, &second);
    EXPECT_TRUE(lists.opaqueEffects.empty());
    // Removal goes by component and takes out only that component's effect, so second stays.
    RemoveImageEffect(camera, first);
    ASSERT_EQ(lists.effects.size(), 1u);
}

TEST_F(ImageFilterTest, TheChainRunsInOrderThroughATemporary)
{
    Camera& camera = MakeCamera(0.0f);
    EffectComponent& first = AddEffect(camera);
    EffectComponent& second = AddEffect(camera);
    AddImageEffect(camera, {&first, &RecordEffect, 0, kImageEffectDefault});
    AddImageEffect(camera, {&second, &RecordEffect, 0, kImageEffectDefault});
    RenderTexture& source = MakeRenderTexture(64, 32);
    RenderTexture& destination = MakeRenderTexture(64, 32);
    // Two effects need one texture in between: source to temporary, then temporary to destination.
    RunImageEffects(camera, &source, &destination, camera.GetRenderLoop().imageEffects.effects);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, &first);
    EXPECT_EQ(calls[0].source, &source);
    ASSERT_NE(calls[0].destination, nullptr);
    // If the first effect wrote straight to the destination, the second would have to read and
    // write the same texture.
    EXPECT_NE(calls[0].destination, &destination);
    EXPECT_STREQ(static_cast<RenderTexture*>(calls[0].destination)->GetName(), "ImageEffects Temp");
    EXPECT_EQ(calls[1].target, &second);
    // The link of the chain: what the first effect wrote is what the second reads, and only the
    // last one writes to the real destination.
    EXPECT_EQ(calls[1].source, calls[0].destination);
    EXPECT_EQ(calls[1].destination, &destination);
}
}
