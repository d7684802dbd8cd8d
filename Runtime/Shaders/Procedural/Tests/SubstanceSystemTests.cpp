// The procedural system's path from a material's request to its uploaded
// textures: packing into one linked substance, generation, the upload order
// and limit, collapsed requests, the memory budget and the output cache. The
// manual system runs each worker batch on the test's thread, one step at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Host/PlatformFolders.h"
#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceLinking.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// The uids here are repeated by hand in MakeMaterial and in the expectations, so a change must be
// made in both places. "$outputsize" holds powers of two: [2, 2] is 4 x 4, the size Evaluated asks
// for, and [1, 0] is 2 x 1, the size of the textures in the image test. "grain" is the upper limit
// of the levels node, which is why changing it changes Rock's pixels.
const char kRockPackage[] = R"({"graphs": [
 {"name": "Rock",
  "inputs": [{"name": "$outputsize", "uid": 1, "type": 8, "default": [2, 2]},
             {"name": "$randomseed", "uid": 2, "type": 4, "default": [3]},
             {"name": "grain", "uid": 3, "type": 0, "default": [0.5]}],
  "nodes": [{"id": "n", "kind": "noise", "scale": 2, "octaves": 2, "seed": "$randomseed"},
            {"id": "l", "kind": "levels", "source": "n", "low": 0.1, "high": "grain"}],
  "outputs": [{"name": "diffuse", "uid": 10, "usage": 0, "node": "l"}]},
 {"name": "Moss",
  "inputs": [{"name": "$outputsize", "uid": 21, "type": 8, "default": [2, 2]}],
  "nodes": [{"id": "g", "kind": "gradient", "from": [0, 0.5, 0, 1], "to": [0.2, 1, 0.2, 1]}],
  "outputs": [{"name": "diffuse", "uid": 30, "usage": 0, "node": "g"}]},
 {"name": "Picture",
  "inputs": [{"name": "$outputsize", "uid": 41, "type": 8, "default": [1, 0]},
             {"name": "picture", "uid": 42, "type": 5}],
  "nodes": [{"id": "i", "kind": "image", "input": "picture"}],
  "outputs": [{"name": "diffuse", "uid": 50, "usage": 0, "node": "i"}]}]})";

// The caller owns the object. The fixture frees what is listed in its materials and textures;
// anything else has to be destroyed by the test that produced it.
template<typename T>
T* Produce()
{
    return static_cast<T*>(
        Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
}

SubstanceInput MakeInput(const char* name, int32_t internalType, uint32_t uid, std::initializer_list<float> value,
                         std::initializer_list<uint32_t> altered)
{
    // The value list is copied without a length check, so it must fit the scalar array; the
    // longest list used here has two numbers. An empty list leaves the value at its default, as
    // for an image input.
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = uid;
    input.flags = kSubstanceInputForced;
    std::copy(value.begin(), value.end(), input.value.scalar);
    // These are plain output uids such as 10, unlike the texture record's textureUID, which holds
    // the same number shifted up by 32 bits.
    input.alteredTexturesUID.insert(altered.begin(), altered.end());
    return input;
}

// The graph's own evaluation of an output at 4 x 4.
std::vector<uint8_t> Evaluated(const char* graphName, uint32_t output, std::vector<std::vector<float>> values)
{
    // The expected pixels come straight from the kit, without the system's packing, queues or
    // cache, so a match shows that none of those altered the result. The values go by position in
    // the graph's input list: for Rock that is size, seed, grain, as in {{2, 2}, {3}, {0.5f}}.
    prockit::Package package;
    std::string error;
    // The literal's closing zero is not part of the package, hence the size less one, here and in
    // SetUp.
    EXPECT_TRUE(prockit::ParsePackage(kRockPackage, sizeof(kRockPackage) - 1, package, error)) << error;
    prockit::InputValues inputs;
    inputs.values = std::move(values);
    std::vector<prockit::OutputImage> images;
    EXPECT_TRUE(prockit::Evaluate(*package.FindGraph(graphName), inputs, 4, 4, {output}, images, error)) << error;
    // A failed evaluation has already been reported by the expectation above; returning no pixels
    // avoids indexing an empty list.
    return images.empty() ? std::vector<uint8_t>() : images[0].pixels;
}

class SubstanceSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Classes must be registered and have their type indices before Produce can create an
        // object from a class record.
        RegisterAllClasses();
        GetClassTypeRegistry().AssignRuntimeTypeIndices();
        // The host's folders are moved into the test's temporary folder before the system exists,
        // so one test's output cache is not found by the next.
        PlatformHost::SetFolderRoot(folder.Path().c_str());
        CreateSubstanceSystem(Threaded());
        system = GetSubstanceSystem();
        archive = Produce<SubstanceArchive>();
        const auto* bytes = reinterpret_cast<const uint8_t*>(kRockPackage);
        // The archive gets its bytes before it awakes, and both happen before a material refers to
        // it by instance id.
        archive->GetPackageBytes().assign(bytes, bytes + sizeof(kRockPackage) - 1);
        archive->AwakeAfterLoad(kAwakeAfterLoad);
    }
    void TearDown() override
    {
        // Materials go first, then their textures, while the system still exists; the archive they
        // refer to outlives both. A test that makes further materials or textures, as the clone
        // test does, adds them to these lists to have them freed here.
        for (ProceduralMaterial* material : materials)
            DestroyAndFreeObject(material);
        for (ProceduralTexture* texture : textures)
            DestroyAndFreeObject(texture);
        DestroySubstanceSystem();
        DestroyAndFreeObject(archive);
        // The root is reset while the temporary folder still exists, because the fixture's members
        // are destroyed only after TearDown.
        PlatformHost::SetFolderRoot(nullptr);
    }
    // SetUp asks this after construction, so the override in a derived fixture takes effect.
    virtual bool Threaded() const { return false; }

    // A readable material of one output (RAW), awake (which queues its packing for behaviour 1 and 4).
    ProceduralMaterial* MakeMaterial(const char* prototype, int32_t behavior = kProceduralLoadingGenerate,
                                     uint32_t flags = kProceduralReadable, bool awake = true)
    {
        // A name other than "Rock" and "Picture" is set up as Moss.
        const bool rock = std::strcmp(prototype, "Rock") == 0;
        const bool picture = std::strcmp(prototype, "Picture") == 0;
        ProceduralTexture* texture = Produce<ProceduralTexture>();
        ProceduralOutputRecord& record = texture->GetOutputRecord();
        // The output's uid sits in the upper 32 bits: Rock's 10 becomes 42949672960. The cast
        // comes before the shift because shifting a 32-bit int by 32 is undefined.
        record.textureUID = uint64_t(rock ? 10 : picture ? 50 : 30) << 32;
        // Raw pixels with a single mipmap let the tests compare the baked data byte for byte with
        // the graph's own evaluation.
        record.format = ProceduralTexture::kRawFormat;
        record.mipmaps = 1;
        ProceduralMaterial* material = Produce<ProceduralMaterial>();
        material->SetName(prototype);
        material->SetPrototypeName(prototype);
        material->SetSubstancePackageID(archive->GetInstanceID());
        material->SetLoadingBehavior(behavior);
        material->SetFlags(flags);
        // Texture and material refer to each other, so both must exist before either link is set,
        // and both links are in place before the material awakes and queues its packing.
        texture->SetSubstanceMaterialID(material->GetInstanceID());
        texture->SetOwnerID(material->GetInstanceID());
        texture->AwakeAfterLoad(kAwakeAfterLoad);
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        if (rock)
        {
            // The inputs repeat the graph's names, types, uids and defaults, and each names the
            // material's one output as the texture it alters.
            material->GetInputs().push_back(MakeInput("$outputsize", 8, 1, {2, 2}, {10}));
            material->GetInputs().push_back(MakeInput("$randomseed", 4, 2, {3}, {10}));
            material->GetInputs().push_back(MakeInput("grain", 0, 3, {0.5f}, {10}));
        }
        else if (picture)
        {
            material->GetInputs().push_back(MakeInput("$outputsize", 8, 41, {1, 0}, {50}));
            material->GetInputs().push_back(MakeInput("picture", 5, 42, {}, {50}));
            // This changes the input just added, so it must stay directly after the picture's
            // push. The input has no texture yet; the test gives one before it wakes the material.
            material->GetInputs().back().type = kSubstanceInputTexture;
        }
        else
        {
            material->GetInputs().push_back(MakeInput("$outputsize", 8, 21, {2, 2}, {30}));
        }
        textures.push_back(texture);
        materials.push_back(material);
        // With awake false the test can still change the inputs before they are packed, and must
        // then call AwakeAfterLoad itself.
        if (awake)
            material->AwakeAfterLoad(kAwakeAfterLoad);
        return material;
    }
    ProceduralTexture* TextureOf(ProceduralMaterial* material)
    {
        return material->GetTextures()[0];
    }
    std::vector<uint8_t> PixelsOf(ProceduralMaterial* material)
    {
        // The result is a copy, so pixels taken before a regeneration can be compared with those
        // after it. It stays empty until the first upload.
        dynamic_array<uint8_t>& baked = TextureOf(material)->GetBakedData();
        return std::vector<uint8_t>(baked.begin(), baked.end());
    }
    // One frame: the update, then the batch it handed to the worker.
    void Frame()
    {
        // The update runs first, so what the batch produces is seen only by the next frame's
        // update. A material therefore needs two frames and one more update to go from request to
        // pixels.
        system->Update(true);
        system->RunWorkerBatch();
    }
    void SetGrain(ProceduralMaterial* material, float grain)
    {
        // The value is passed on without requesting a generation; a test has to call
        // RequestGeneration for it to show.
        SubstanceValue value;
        value.scalar[0] = grain;
        material->SetInputValue(core::string("grain"), value);
    }

    TemporaryFolder folder;
    SubstanceSystem* system = nullptr;
    SubstanceArchive* archive = nullptr;
    std::vector<ProceduralMaterial*> materials;
    std::vector<ProceduralTexture*> textures;
};
}

TEST_F(SubstanceSystemTest, AMaterialIsPackedGeneratedAndUploadedInItsSteps)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    // Awaking alone counts one generation as pending, before anything has been packed.
    EXPECT_EQ(material->GetPendingGenerations(), 1);
    ASSERT_EQ(system->GetWorkerQueue().size(), 2u) << "enable, then the packing request";

    Frame();  // pack: the record comes back to be applied, then generated
    EXPECT_EQ(material->GetSubstanceData().linkedSubstance, nullptr) << "applied only at the next update";
    Frame();  // apply and queue the generation; the worker generates
    ASSERT_NE(material->GetSubstanceData().linkedSubstance, nullptr);
    // The worker has generated the output by now, but the pixels reach the texture only in an
    // update.
    EXPECT_TRUE(PixelsOf(material).empty());
    system->Update(true);  // upload
    EXPECT_EQ(PixelsOf(material), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}}));
    EXPECT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    // The material no longer counts among those its linked substance waits for once its upload is
    // done.
    EXPECT_EQ(material->GetFlags() & kProceduralCountedOnLinked, 0u);
    system->WaitUntilIdle();
    EXPECT_FALSE(system->IsProcessing());
}

TEST_F(SubstanceSystemTest, AnInputChangedAndRequestedRegeneratesOnlyThen)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    system->WaitUntilIdle();
    // The copy is the reference for both checks below: equal after the input is set, different
    // after the request.
    const std::vector<uint8_t> first = PixelsOf(material);

    SetGrain(material, 0.9f);
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), first) << "setting an input queues nothing";

    material->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), Evaluated("Rock", 10, {{2, 2}, {3}, {0.9f}}));
    EXPECT_NE(PixelsOf(material), first);
    EXPECT_EQ(material->GetPendingGenerations(), 0);
}

TEST_F(SubstanceSystemTest, AGenerationWithNothingChangedComputesNothing)
{
    // Not readable: only changed inputs or outputs without data are computed.
    ProceduralMaterial* material = MakeMaterial("Rock", kProceduralLoadingGenerate, 0);
    system->WaitUntilIdle();
    ASSERT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    // The width serves as a sign that the texture was not set up again, since the pixels of an
    // unreadable material are not compared here.
    const size_t before = TextureOf(material)->GetTextureParameters().width;

    // The state is set back by hand as a marker. An upload would turn it to generated again, so
    // finding it unchanged shows that nothing was uploaded.
    TextureOf(material)->GetOutputRecord().uploadState = kProceduralUploadNothing;
    material->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadNothing) << "nothing uploaded";
    EXPECT_EQ(material->GetPendingGenerations(), 0) << "the skipped generation still counts down";
    EXPECT_EQ(size_t(TextureOf(material)->GetTextureParameters().width), before);
}

TEST_F(SubstanceSystemTest, TwoRebuildsBeforeAnUpdateLeaveOneGenerationWithTheLatestInputs)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    system->WaitUntilIdle();
    const int32_t pending = material->GetPendingGenerations();
    SetGrain(material, 0.7f);
    material->RequestGeneration();
    SetGrain(material, 0.8f);
    material->RequestGeneration();
    // The queue is inspected before an update hands it to the worker; afterwards the collapsed
    // request could no longer be counted.
    const auto& queue = system->GetWorkerQueue();
    const auto generations = std::count_if(queue.begin(), queue.end(), [](const SubstanceCommand& command)
                                           { return command.kind == kSubstanceGenerate; });
    EXPECT_EQ(generations, 1);
    // The second request adds neither a command nor a pending generation. The pixels checked below
    // belong to 0.8, not to the 0.7 that was set when the command was queued.
    EXPECT_EQ(material->GetPendingGenerations(), pending + 1);
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), Evaluated("Rock", 10, {{2, 2}, {3}, {0.8f}}));
}

TEST_F(SubstanceSystemTest, FortyMaterialsAreUploadedAFrameInIdOrderAndTheFenceFollowsTheLast)
{
    // Even indices are Rock and odd ones Moss, 25 of each. All of them awake before the first
    // update, which puts them into the same packing batch.
    for (int i = 0; i < 50; ++i)
        MakeMaterial(i % 2 == 0 ? "Rock" : "Moss");
    Frame();  // pack
    Frame();  // apply, generate all fifty
    const auto linked = materials[0]->GetSubstanceData().linkedSubstance;
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(material->GetSubstanceData().linkedSubstance, linked) << "one batch, one linked substance";

    // The queue is read anew at each call, so the same check serves before and after the last
    // upload.
    const auto fences = [&]()
    {
        const auto& queue = system->GetWorkerQueue();
        return std::count_if(queue.begin(), queue.end(),
                             [](const SubstanceCommand& command) { return command.kind == kSubstanceWaitOnFence; });
    };
    system->Update(true);
    // Uploads follow instance ids, which need not match the order of creation, so the expectation
    // is made on a sorted copy.
    std::vector<ProceduralMaterial*> byID = materials;
    std::sort(byID.begin(), byID.end(),
              [](ProceduralMaterial* a, ProceduralMaterial* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    int uploaded = 0;
    for (size_t i = 0; i < byID.size(); ++i)
    {
        const bool done = TextureOf(byID[i])->GetOutputRecord().uploadState == kProceduralUploadGenerated;
        uploaded += done ? 1 : 0;
        // Of the fifty, sorted indices 0 to 39 are uploaded by this update and 40 to 49 are left
        // for the next.
        EXPECT_EQ(done, i < 40) << "material " << i << ": the lowest ids first";
    }
    EXPECT_EQ(uploaded, 40);
    // Ten materials still wait for their upload, so the fence must not be queued yet.
    EXPECT_EQ(fences(), 0);
    // No worker batch runs between the two updates, so the second one can only upload what the
    // first left over, and the fence it queues stays in the worker queue to be counted.
    system->Update(true);
    for (ProceduralMaterial* material : materials)
        EXPECT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(fences(), 1) << "after the queue drained";
    EXPECT_EQ(PixelsOf(materials[1]), Evaluated("Moss", 30, {{2, 2}}));
    system->WaitUntilIdle();
    // The shared count has gone down once for each of the fifty materials, which leaves the linked
    // substance with nothing outstanding.
    EXPECT_EQ(linked->pendingMaterials.load(), 0);
}

TEST_F(SubstanceSystemTest, TheBatchsHandleReturnsToTheIdleBudgetAfterItsGenerations)
{
    MakeMaterial("Rock");
    MakeMaterial("Rock");
    system->WaitUntilIdle();
    const auto linked = materials[0]->GetSubstanceData().linkedSubstance;
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(prockit::RenderGetCachedBytes(linked->handle), 0u) << "idle: its evaluated outputs were evicted";
    // Both materials were packed in one batch and share a handle, so looking it up finds two.
    EXPECT_EQ(system->GetMaterialsOfHandle(linked->handle), 2u);

    // Same package and prototype twice: two instances of the package in one binary.
    const std::string text(linked->binary->bytes.begin(), linked->binary->bytes.end());
    size_t instances = 0;
    // Each search starts one character after the last match, so every occurrence of the quoted key
    // counts once.
    for (size_t at = text.find("\"package\""); at != std::string::npos; at = text.find("\"package\"", at + 1))
        ++instances;
    EXPECT_EQ(instances, 2u);
}

TEST_F(SubstanceSystemTest, DifferentPrototypesOfAPackageShareOneInstance)
{
    MakeMaterial("Rock");
    MakeMaterial("Moss");
    system->WaitUntilIdle();
    const auto linked = materials[0]->GetSubstanceData().linkedSubstance;
    ASSERT_NE(linked, nullptr);
    const std::string text(linked->binary->bytes.begin(), linked->binary->bytes.end());
    // The first and the last position of the key are the same when it occurs just once: Rock and
    // Moss are two graphs of one package and need no second copy, unlike two Rocks.
    EXPECT_EQ(text.find("\"package\""), text.rfind("\"package\""));
    EXPECT_EQ(PixelsOf(materials[1]), Evaluated("Moss", 30, {{2, 2}}));
}

TEST_F(SubstanceSystemTest, AnInputTheHandleLacksFailsOnlyItsOwnMaterial)
{
    LogCapture log;
    ProceduralMaterial* broken = MakeMaterial("Rock", kProceduralLoadingGenerate, kProceduralReadable, false);
    // Uid 99 belongs to no input in the package, so the lookup on the linked handle fails. The
    // input is added before the material awakes, in time for the packing.
    broken->GetInputs().push_back(MakeInput("missing", 0, 99, {0}, {}));
    broken->AwakeAfterLoad(kAwakeAfterLoad);
    // The second material is made before any update, so it is packed together with the broken one
    // and shows that the failure does not spread.
    ProceduralMaterial* sound = MakeMaterial("Rock");
    system->WaitUntilIdle();
    EXPECT_NE(broken->GetFlags() & kProceduralFailed, 0u);
    EXPECT_TRUE(log.HasMessage("Failed to pack substances (SubstanceInputDesc)"));
    EXPECT_EQ(PixelsOf(sound), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}}));
    // The one pending generation is that of the awakening; it never ran, so it was never counted
    // down.
    EXPECT_EQ(broken->GetPendingGenerations(), 1) << "a failed material is never generated";

    // The queue is empty after the wait, so a size of zero shows that this request added no
    // command.
    broken->RequestGeneration();
    EXPECT_EQ(system->GetWorkerQueue().size(), 0u) << "queueing a failed material does nothing";
}

TEST_F(SubstanceSystemTest, WithGenerationDisabledARequestOnlyCountsDown)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    system->WaitUntilIdle();
    system->SetEnabled(false);
    // As in the test with nothing changed, the cleared state would reveal an upload. The grain is
    // changed as well, so unchanged inputs cannot be the reason for its absence.
    TextureOf(material)->GetOutputRecord().uploadState = kProceduralUploadNothing;
    SetGrain(material, 0.2f);
    material->RequestGeneration();
    EXPECT_EQ(material->GetPendingGenerations(), 1);
    system->WaitUntilIdle();
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    EXPECT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadNothing);
}

TEST_F(SubstanceSystemTest, AnImageInputReadsItsTexturesPixelsKeptUntilReleased)
{
    // Two 2 x 1 textures: red and blue, green and white.
    Texture2D* pictures[2] = {Produce<Texture2D>(), Produce<Texture2D>()};
    const ColorRGBA32 texels[2][2] = {{ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 0, 255, 255)},
                                      {ColorRGBA32(0, 255, 0, 255), ColorRGBA32(255, 255, 255, 255)}};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(pictures[i]->InitTexture(2, 1, kTexFormatRGBA32, 0, 1, 1, 0, 0));
        pictures[i]->SetPixels32(0, texels[i], 2);
    }
    // The alpha is written as 255 because all four texels are opaque. At 2 x 1 the output has one
    // pixel per texel, so the bytes can be compared directly.
    const auto bytesOf = [&](int i)
    {
        return std::vector<uint8_t>{texels[i][0].r, texels[i][0].g, texels[i][0].b, 255,
                                    texels[i][1].r, texels[i][1].g, texels[i][1].b, 255};
    };
    // The value holds the texture's instance id, not a pointer.
    const auto give = [](ProceduralMaterial* material, Texture2D* texture)
    {
        SubstanceValue value;
        value.texture.SetInstanceID(texture->GetInstanceID());
        material->SetInputValue(core::string("picture"), value);
    };
    ProceduralMaterial* material = MakeMaterial("Picture", kProceduralLoadingGenerate, kProceduralReadable, false);
    give(material, pictures[0]);
    material->AwakeAfterLoad(kAwakeAfterLoad);
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), bytesOf(0));
    // This refers to the material's own list, so the later checks see each release and each new
    // decoding without fetching it again.
    const dynamic_array<ProceduralImageInput>& images = material->GetSubstanceData().imageInputs;
    ASSERT_EQ(images.size(), 1u);
    ASSERT_NE(images[0].decoded, nullptr) << "kept for the next generations";
    // The release goes by handle and drops the decoded image at once; the input keeps its texture,
    // which is how the next generation can decode it again.
    system->ReleaseCachedImageInputs(material->GetSubstanceData().linkedSubstance->handle);
    EXPECT_EQ(images[0].decoded, nullptr);

    material->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), bytesOf(0)) << "decoded again";
    EXPECT_NE(images[0].decoded, nullptr);

    give(material, pictures[1]);
    // The image goes when the value is set, before a generation is requested, so stale pixels
    // cannot reach the next result.
    EXPECT_EQ(images[0].decoded, nullptr) << "another texture drops the image";
    material->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(material), bytesOf(1));
    // The fixture's lists do not hold these textures, so the test frees them itself.
    for (Texture2D* texture : pictures)
        DestroyAndFreeObject(texture);
}

TEST_F(SubstanceSystemTest, ALoadKeepsTheSystemProcessingUntilItsNextUpdate)
{
    // The enabling command from the start is worked off first; otherwise it alone would keep the
    // system processing and hide the effect of the load.
    system->WaitUntilIdle();
    system->AddPendingLoad();
    EXPECT_TRUE(system->IsProcessing());
    system->Update(true);
    EXPECT_FALSE(system->IsProcessing());
}

TEST_F(SubstanceSystemTest, TheUpdateDoesNotWaitForTheMainQueueLock)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    Frame();  // packed: the records wait in the main queue
    // The lock is held across the update on the same thread. The update is expected to return
    // without applying the records, and these stay in the queue for the update after the release.
    system->AcquireMainQueueLock();
    system->Update(true);
    EXPECT_EQ(material->GetSubstanceData().linkedSubstance, nullptr) << "skipped while the lock is held";
    system->ReleaseMainQueueLock();
    system->Update(true);
    EXPECT_NE(material->GetSubstanceData().linkedSubstance, nullptr);
}

TEST_F(SubstanceSystemTest, AQueueOfMoreThanThirtyTwoCommandsReleasesItsStorage)
{
    // The limit is tried from both sides: 40 commands must leave a capacity of zero, while 10 must
    // leave the storage in place for reuse.
    for (const auto& [count, keeps] : {std::pair{40, false}, std::pair{10, true}})
    {
        // The queue belongs to the test and is handed to ProcessCommands directly, so the system's
        // own queues play no part in the capacity measured.
        SubstanceCommandQueue queue(kMemSubstance);
        for (int i = 0; i < count; ++i)
            queue.push_back(SubstanceCommand{kSubstanceEnable});
        system->ProcessCommands(queue);
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(queue.capacity() != 0, keeps) << count;
    }
}

TEST_F(SubstanceSystemTest, ACacheMaterialReadsItsOutputsBackWithoutComputing)
{
    ProceduralMaterial* first = MakeMaterial("Rock", kProceduralLoadingCache);
    system->WaitUntilIdle();
    EXPECT_NE(first->GetFlags() & kProceduralOutputsCached, 0u);
    // The folder follows from the material's substance data, so a second material with the same
    // package and inputs is led to the same file.
    const core::string folder = GetProceduralCacheFolder(first->GetSubstanceData());
    const core::string file = GetProceduralCacheFilePath(folder, 10);

    // Another material of the same hash finds the file: give it other pixels to tell them apart.
    ProceduralGeneratedOutput marked;
    marked.descriptor = {4, 4, 0, 0, 1};
    // 64 bytes are 4 x 4 pixels of four bytes. A flat fill cannot be mistaken for the noise Rock
    // computes, so finding it in the texture proves that the file was read.
    marked.pixels.resize_fill(64, 0x3c);
    ASSERT_TRUE(DeleteFileOrDirectory(file, false));
    ASSERT_TRUE(WriteProceduralCacheFile(file, 4, kProceduralUploadNothing, marked));
    ProceduralMaterial* second = MakeMaterial("Rock", kProceduralLoadingCache);
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(second), std::vector<uint8_t>(64, 0x3c));

    // Changed inputs disable the cache both ways.
    SetGrain(second, 0.9f);
    // The flag is set as soon as the input changes, so the request after it computes the output
    // instead of taking the marked file, which still exists.
    EXPECT_NE(second->GetFlags() & kProceduralInputsChangedSinceCache, 0u);
    second->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(second), Evaluated("Rock", 10, {{2, 2}, {3}, {0.9f}}));
}

TEST_F(SubstanceSystemTest, ACorruptCacheFileIsDeletedAndItsOutputComputed)
{
    ProceduralMaterial* first = MakeMaterial("Rock", kProceduralLoadingCache);
    system->WaitUntilIdle();
    const core::string file = GetProceduralCacheFilePath(GetProceduralCacheFolder(first->GetSubstanceData()), 10);
    {
        // One extra byte at the end is enough for the file to count as corrupt. It is closed
        // before the second material looks for it.
        File appended;
        ASSERT_TRUE(appended.Open(file, kFilePermissionAppend));
        const uint8_t extra = 0;
        ASSERT_TRUE(appended.Write(&extra, 1));
        appended.Close();
    }
    ProceduralMaterial* second = MakeMaterial("Rock", kProceduralLoadingCache);
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(second), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}}));
    // A successful read shows that the second material also replaced the file, not just that it
    // computed its pixels.
    ProceduralGeneratedOutput read;
    EXPECT_TRUE(ReadProceduralCacheFile(file, read)) << "written again after the damaged one was deleted";
}

TEST_F(SubstanceSystemTest, ACloneGetsItsOwnTexturesAtItsFirstRebuild)
{
    ProceduralMaterial* source = MakeMaterial("Rock");
    system->WaitUntilIdle();
    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    materials.push_back(clone);
    // Until its first rebuild the clone points at the source's textures, and only the flag tells
    // that its own are still to be made.
    EXPECT_EQ(clone->GetTextures()[0].GetInstanceID(), source->GetTextures()[0].GetInstanceID());
    EXPECT_NE(clone->GetFlags() & kProceduralCloneTexturesPending, 0u);
    SetGrain(clone, 0.9f);
    clone->RequestGeneration();
    ProceduralTexture* own = clone->GetTextures()[0];
    // The texture is listed only now. Before the request it was still the source's, which the
    // fixture already holds, and TearDown would have destroyed it twice.
    textures.push_back(own);
    ASSERT_NE(own, TextureOf(source));
    EXPECT_STREQ(own->GetName(), (std::string(TextureOf(source)->GetName()) + " (Clone)").c_str());
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(clone), Evaluated("Rock", 10, {{2, 2}, {3}, {0.9f}}));
    EXPECT_EQ(PixelsOf(source), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}})) << "the source keeps its own";
}

TEST_F(SubstanceSystemTest, AFrozenMaterialRefusesToQueue)
{
    LogCapture log;
    // With this loading behaviour awaking queues no packing, so the enabling command is all the
    // queue can hold before the refused request.
    ProceduralMaterial* material = MakeMaterial("Rock", kProceduralLoadingDoNothing);
    material->SetFlags(material->GetFlags() | kProceduralFrozen);
    material->RequestGeneration();
    EXPECT_TRUE(log.HasMessage("ProceduralMaterial Rock has been frozen with FreezeAndReleaseSourceData() and "
                             "QueueSubstance() cannot be used anymore."));
    EXPECT_EQ(system->GetWorkerQueue().size(), 1u) << "only the enable command";
}

TEST_F(SubstanceSystemTest, AMasterTextureLimitChangeUnloadsAndRegeneratesGeneratedTextures)
{
    ProceduralMaterial* material = MakeMaterial("Rock");
    system->WaitUntilIdle();
    ASSERT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    // The pixels are dropped by hand, so finding them again below can only come from a new
    // generation.
    TextureOf(material)->GetBakedData().clear_dealloc();

    // The call returns with the regeneration finished, which is why no frame or wait follows
    // before the checks.
    ProceduralMaterial::RegenerateAfterTextureLimitChange(true, true);
    EXPECT_FALSE(system->IsProcessing()) << "it waits until the regeneration is done";
    EXPECT_NE(material->GetFlags() & kProceduralReloadRequested, 0u);
    EXPECT_EQ(TextureOf(material)->GetOutputRecord().uploadState, kProceduralUploadGenerated);
    EXPECT_EQ(PixelsOf(material), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}})) << "generated again";

    // A texture that holds only its placeholder keeps its material from regenerating.
    TextureOf(material)->GetOutputRecord().uploadState = kProceduralUploadPlaceholder;
    TextureOf(material)->GetBakedData().clear_dealloc();
    ProceduralMaterial::RegenerateAfterTextureLimitChange(true, true);
    EXPECT_TRUE(PixelsOf(material).empty());
}

TEST(SubstanceBudgetTest, ProcessorSlotsAndBudgetsFollowTheirTables)
{
    struct Row
    {
        int32_t use;
        int processors;
        int used;
    };
    // For use 2 half the processors get a slot, but at least one: 6 give 3 and 1 gives 1. Use 1
    // takes a single slot even with 8 processors, and use 0 takes all 32 whatever their number.
    for (const Row& row : {Row{2, 6, 3}, Row{2, 1, 1}, Row{1, 8, 1}, Row{0, 4, 32}})
    {
        prockit::RenderResources resources;
        FillProcessorSlots(resources, row.use, row.processors);
        for (int slot = 0; slot < 32; ++slot)
            EXPECT_EQ(resources.processorSlots[slot], slot < row.used ? 9 : 1) << row.use << "/" << row.processors;
    }
    // The first three levels are 64, 128 and 256 MiB. Level 4 equals level 0 while active, and its
    // inactive row expects a budget of 1 byte.
    const std::tuple<int32_t, bool, uint64_t> budgets[] = {
        {0, true, 67108864}, {1, true, 134217728}, {2, true, 268435456}, {3, true, 0}, {4, true, 67108864}, {4, false, 1}};
    for (const auto& [level, active, bytes] : budgets)
        EXPECT_EQ(GetSubstanceMemoryBudget(level, active), bytes) << level;
    // Several engine formats may share a kit format, as 32 and 33 do, so the mapping cannot be
    // reversed. Format 4 maps to 0.
    const std::pair<int32_t, int> formats[] = {{10, 1}, {12, 17}, {19, 80}, {20, 64}, {32, 7}, {33, 7}, {34, 11}, {4, 0}};
    for (const auto& [engine, kit] : formats)
        EXPECT_EQ(KitFormatForEngineFormat(engine), kit) << engine;
}

namespace
{
// The tests of this fixture wait for the system instead of calling Frame, because here the batches
// run on the worker's thread.
class SubstanceWorkerThreadTest : public SubstanceSystemTest
{
protected:
    bool Threaded() const override { return true; }
};
}

TEST_F(SubstanceWorkerThreadTest, TenMaterialsQueuedAtOnceGenerateOnTheWorker)
{
    // Indices 0, 3, 6 and 9 are Moss, the other six Rock; the loop below relies on the same rule.
    for (int i = 0; i < 10; ++i)
        MakeMaterial(i % 3 == 0 ? "Moss" : "Rock");
    system->WaitUntilIdle();
    for (size_t i = 0; i < materials.size(); ++i)
    {
        const bool moss = i % 3 == 0;
        EXPECT_EQ(PixelsOf(materials[i]), moss ? Evaluated("Moss", 30, {{2, 2}}) : Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}}))
            << i;
        EXPECT_EQ(materials[i]->GetPendingGenerations(), 0);
    }
    // Starting at 1 in steps of three reaches 1, 4 and 7, which are all Rock; Moss has no "grain"
    // input. Index 2 keeps its grain and serves as the unchanged neighbour.
    for (size_t i = 1; i < materials.size(); i += 3)
        SetGrain(materials[i], 0.25f);
    for (ProceduralMaterial* material : materials)
        material->RequestGeneration();
    system->WaitUntilIdle();
    EXPECT_EQ(PixelsOf(materials[1]), Evaluated("Rock", 10, {{2, 2}, {3}, {0.25f}}));
    EXPECT_EQ(PixelsOf(materials[2]), Evaluated("Rock", 10, {{2, 2}, {3}, {0.5f}}));
}

// The wait returns once the worker has run the batch its update handed it: the enabling command queued at the
// start is then done, and nothing is left processing.
TEST_F(SubstanceWorkerThreadTest, TheWaitForTheWorkerEndsWithTheBatchItWasHandedRun)
{
    // The enabling command queued by SetUp counts as processing until the worker has run it.
    EXPECT_TRUE(system->IsProcessing());
    system->Update(true);
    EXPECT_TRUE(system->WaitForWorkerBatch(10.0));
    EXPECT_FALSE(system->IsProcessing());
    EXPECT_TRUE(system->WaitForWorkerBatch(0.0)) << "nothing handed: no wait";
}
