#pragma once

// A material whose textures are the outputs of a procedural graph: the
// package that holds the graph, the graph's inputs with their values, and one
// ProceduralTexture per output. The state that travels to the procedural
// worker is one block, SubstanceRequestData, copied whole for each request.
// Main thread.

#include <cstdint>
#include <map>
#include <memory>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Procedural/ProceduralInputImage.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceRecords.h"
#include "Runtime/Utilities/Hash128.h"

struct LinkedSubstance;

// Bits of the material's m_Flags.
enum ProceduralMaterialFlags : uint32_t
{
    // Older form of loading behaviour 1, read only.
    kProceduralLegacyLoadingBit = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralCloneTexturesPending = 0x8,
    kProceduralConstantSizeAndSeed = 0x20,
    kProceduralGenerationRequested = 0x40,
    kProceduralShareLinkedBinary = 0x80,
    kProceduralReloadRequested = 0x200,
    kProceduralFailed = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralCountedOnLinked = 0x8000,
    kProceduralOutputsCached = 0x10000,
    kProceduralInputsChangedSinceCache = 0x20000,
    kProceduralFrozen = 0x40000,
    kProceduralRegenerateAll = 0x80000,
};

enum ProceduralLoadingBehavior : int32_t
{
    kProceduralLoadingDoNothing = 0,
    kProceduralLoadingGenerate = 1,
    kProceduralLoadingBakeAndKeep = 2,
    kProceduralLoadingBakeAndDiscard = 3,
    kProceduralLoadingCache = 4,
    kProceduralLoadingDoNothingAndCache = 5,
};

// One image input: its texture and, once the worker asked for it, that
// texture's decoded image (shared by the copies of the request; dropped when
// the texture changes and by SubstanceSystem::ReleaseCachedImageInputs).
struct ProceduralImageInput
{
    int32_t textureID = 0;
    std::shared_ptr<const ProceduralInputImage> decoded;
};

// The state of a material that a request carries to the worker and back.
struct SubstanceRequestData
{
    int32_t materialID = 0;
    std::shared_ptr<LinkedSubstance> linkedSubstance;
    std::shared_ptr<const SubstancePackageData> packageData;
    core::string m_PrototypeName{kMemSubstance};
    uint32_t m_Flags = 0;
    dynamic_array<SubstanceInput> m_Inputs{kMemSubstance};
    dynamic_array<ProceduralImageInput> imageInputs{kMemSubstance};
    dynamic_array<ProceduralOutputRecord> outputs{kMemSubstance};
    std::map<uint32_t, std::shared_ptr<const dynamic_array<uint8_t>>> sharedBuffers;
    Hash128 m_Hash;
    int32_t m_LoadingBehavior = kProceduralLoadingGenerate;
};

class ProceduralMaterial : public Material
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // The procedural system, the renderers' copies and the regeneration after a master texture limit change.
    static void InitializeClass();
    static void CleanupClass();

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Attaches the package data, the image inputs and the output records,
    // queues the generation its loading behaviour asks for and lists an
    // animated material.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Releases the substance data and leaves the animated list.
    void CleanupBeforeDestroy() override;

    // A runtime copy sharing the source's package data and, until its first
    // rebuild, its textures.
    static ProceduralMaterial* Clone(ProceduralMaterial& source);
    // Queues a generation (or first gives a clone its own textures).
    void RequestGeneration();
    // Gives the material new textures made from its current ones and queues their packing.
    void CloneTextures(bool rename);
    // Logs and answers true when the material was frozen (its source data released).
    bool CheckIfFrozen(const char* operationName) const;
    // After a master texture limit change: unloads the generated or baked
    // textures of every material (with rebuild) and regenerates or reloads them.
    static void RegenerateAfterTextureLimitChange(bool rebuild, bool regenerate);

    // The copy a request carries: each output listed in m_Textures is marked
    // generated when its texture still resolves.
    void CopyForWorker(SubstanceRequestData& copy) const;
    // A worker's record, keeping values set while it ran; the textures take their output records.
    void ApplyWorkerRecord(const SubstanceRequestData& record);
    void IncrementPendingGenerations() { ++m_PendingGenerations; }
    void DecrementPendingGenerations() { --m_PendingGenerations; }

    // The first input of that name, else of that label; null without one.
    SubstanceInput* FindInput(const core::string& name);
    // Sets one input (made to fit its range); queues nothing.
    void SetInputValue(const core::string& name, const SubstanceValue& value);
    // Steps "$time" when the animation interval has passed (or time went back).
    void UpdateAnimation(float time);
    // Logs and answers true when inputs cannot be set (BakeAndDiscard while playing).
    bool CheckBakeAndDiscard() const;

    SubstanceRequestData& GetSubstanceData() { return m_SubstanceData; }
    const SubstanceRequestData& GetSubstanceData() const { return m_SubstanceData; }
    uint32_t GetFlags() const { return m_SubstanceData.m_Flags; }
    void SetFlags(uint32_t flags) { m_SubstanceData.m_Flags = flags; }
    int32_t GetLoadingBehavior() const { return m_SubstanceData.m_LoadingBehavior; }
    void SetLoadingBehavior(int32_t behavior) { m_SubstanceData.m_LoadingBehavior = behavior; }
    dynamic_array<SubstanceInput>& GetInputs() { return m_SubstanceData.m_Inputs; }
    const core::string& GetPrototypeName() const { return m_SubstanceData.m_PrototypeName; }
    void SetPrototypeName(const char* name) { m_SubstanceData.m_PrototypeName = name; }
    dynamic_array<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    int GetSubstancePackageID() const { return m_SubstancePackage.GetInstanceID(); }
    void SetSubstancePackageID(int instanceID) { m_SubstancePackage.SetInstanceID(instanceID); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    void SetGenerateMipmaps(bool generate) { m_GenerateMipmaps = generate; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t milliseconds) { m_AnimationUpdateRate = milliseconds; }
    const Hash128& GetHash() const { return m_SubstanceData.m_Hash; }
    void SetHash(const Hash128& hash) { m_SubstanceData.m_Hash = hash; }
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }

private:
    // An empty prototype name takes the object's name.
    void NameEmptyPrototype();
    // The textures that resolve, in output order.
    dynamic_array<ProceduralTexture*> CollectTextures();
    // Reading: the old loading bit becomes the behaviour and run-time bits are cleared.
    void InterpretReadFlags();
    // Takes the package's runtime data, the image inputs' textures and each
    // texture's output record; a missing package or texture fails the material.
    void AttachSubstanceData();
    // Each image input's entry (the i-th image input owns entry i) takes the
    // texture its value names; an entry whose texture changed drops its image.
    void SyncImageInputs();
    // An alpha source UID without its package half takes the texture UID's of the output of that type.
    void ResolveAlphaSourceUIDs();
    // Releases the linked substance and the package data; every output is
    // regenerated and every input pushed at the next generation.
    void ReleaseSubstanceData();
    template<typename TransferFunction>
    void TransferSize(TransferFunction& transfer);

    int32_t m_PendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    dynamic_array<PPtr<ProceduralTexture>> m_Textures{kMemSubstance};
    SubstanceRequestData m_SubstanceData;
    int32_t m_AnimationUpdateRate = 42;
    // Lowest at first, so that the first update steps.
    float m_LastAnimationTime = -3.40282347e+38f;
};

void RegisterClass_ProceduralMaterial(ClassTypeRegistry& registry);
