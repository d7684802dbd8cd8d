#pragma once

// The engine object of a shader asset (class 48). It is read in its parsed,
// pre-compiled form with the program data of the running platform, builds
// its runtime form after loading and from then on hands that form to
// materials and render loops. A shader the device cannot run uses the
// default runtime form, the error shader's, so that every caller finds a
// drawable one. Also here: the built-in error and clear shaders, the
// shader-wide globals and the per-frame step that moves shaders whose
// programs failed to the default. Main thread, but for the read transfers.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/PPtr.h"

class GloamtexShader;
class GloamtexPass;
struct SerializedShader;

class Shader : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode) override { EnsureRuntimeShader(); }
    void PrepareAfterLoad() override;
    const char* GetName() const override { return GetShaderName(); }
    // Replaces the declared name; the asset's own name is left alone.
    void SetName(const char* name) override;
    virtual const char* GetShaderName() const { return m_ShaderName.c_str(); }

    FENRA_DECLARE_OBJECT_TRANSFERS;

    // Builds when a rebuild is due or there is no runtime form, then finishes it.
    void EnsureRuntimeShader();
    // The build and the fallback to the default runtime form.
    void CreateRuntimeShader();
    // The runtime form's post-build and the shadow-caster search.
    void FinishRuntimeShader();

    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    // The pass that draws the sub-shader into a shadow map, or null; *passIndex its index.
    GloamtexPass* GetShadowCasterPassForSubShader(int subShaderIndex, int* passIndex) const;
    // The first sub-shader whose tag (id) has the value (id), or -1.
    int FindSubShaderWithTagValue(int tagName, int tagValue) const;
    // Blob of the unpacked program data: false when there is none of that index
    // or its range leaves the data.
    bool GetProgramBlob(uint32_t blobIndex, const uint8_t*& bytes, uint32_t& length) const;

    GloamtexShader* GetGloamtexShader() const { return m_GloamtexShader; }
    GloamtexPass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    // Null once the runtime form is built.
    SerializedShader* GetParsedForm() const { return m_ParsedForm; }
    const dynamic_array<uint8_t>& GetCompiledProgramData() const { return m_CompiledProgramData; }
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    // For the tests and the runtime build: takes the runtime form (owned unless it is the default).
    void SetGloamtexShader(GloamtexShader* shader);

    // The first pass over the sub-shaders and their passes whose LIGHTMODE is SHADOWCASTER.
    static GloamtexPass* FindShadowCasterPass(const GloamtexShader* shader, int* passIndex);

    // The built-in shaders, loaded on first request; null while the resource is missing.
    static Shader* GetErrorShader();
    static Shader* GetLoadedErrorShader();
    static Shader* GetClearShader();
    static int GetGlobalMaximumLOD();
    // Sub-shaders whose LOD is above it are not used; graphics start makes it unlimited.
    static void SetGlobalMaximumLOD(int lod);

    // Pass application queues a shader that must give up, or whose sub-shaders must be tested again.
    static void QueueFallbackToDefault(const Shader* shader);
    static void QueueSubShaderRecheck(const Shader* shader);
    // The per-frame step: late clean-up phase of the frame, and after a camera rendered.
    static void ProcessPendingShaderChanges();
    // Graphics shutdown.
    static void UnloadDefaultShaders();

private:
    template<typename TransferFunction>
    void TransferProgramData(TransferFunction& transfer);
    // Destroys the owned runtime form; the form is null afterwards.
    void DestroyRuntimeShader();
    void ReleaseParsedForm();
    void FallBackToDefault();

    GloamtexShader* m_GloamtexShader;
    GloamtexPass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    core::string m_ShaderName{kMemString};
    dynamic_array<uint8_t> m_CompiledProgramData{kMemDynamicArray};
    // No duplicates.
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    bool m_NeedsRebuild = false;
    SerializedShader* m_ParsedForm;
};

// The default runtime form: the error shader's at its first request; null before.
GloamtexShader* GetDefaultGloamtexShader();
// Once per graphics start (and by a shader made before there is a default): the global maximum LOD.
void InitializeShaderGlobals();

// The build of the runtime form from the parsed form (BuildGloamtexShader.cpp):
// null, after its message, when no sub-shader can run; the default then stands in.
GloamtexShader* BuildGloamtexShaderChecked(SerializedShader& parsedForm, dynamic_array<PPtr<Shader>>& dependencies,
                                           bool isBaked, Shader* shader);
