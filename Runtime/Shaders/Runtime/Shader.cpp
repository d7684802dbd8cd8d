#include "Runtime/Shaders/Runtime/Shader.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Shaders/Materials/Material.h"
#include "Runtime/Shaders/Runtime/GloamtexShader.h"
#include "Runtime/Shaders/Runtime/LastSetPass.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"

int gLastSetPassShaderID = 0;
int gLastSetPassState = -1;

constinit ClassTypeRecord Shader::s_ClassTypeRecord{.base = &NamedObject::s_ClassTypeRecord,
                                                    .factory = &ObjectFactory<Shader>,
                                                    .className = "Shader",
                                                    .persistentTypeID = 48,
                                                    .size = sizeof(Shader)};

void RegisterClass_Shader(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Shader::s_ClassTypeRecord});
}

namespace
{
constexpr const char* kErrorShaderResource = "Internal-ErrorShader.shader";
constexpr const char* kClearShaderResource = "Internal-Clear.shader";
constexpr int kUnlimitedLOD = 2147483647;

Shader* gErrorShader = nullptr;
Shader* gClearShader = nullptr;
GloamtexShader* gDefaultGloamtexShader = nullptr;
int gGlobalMaximumLOD = kUnlimitedLOD;
bool gShaderGlobalsInitialized = false;
dynamic_array<int> gShadersPendingFallback(kMemShader);
dynamic_array<int> gShadersPendingRecheck(kMemShader);

void CleanupPendingShaderLists(void*)
{
    gShadersPendingFallback.clear_dealloc();
    gShadersPendingRecheck.clear_dealloc();
}

const RegisterRuntimeInitializeAndCleanup s_PendingShaderListsCleanup(nullptr, &CleanupPendingShaderLists, -1);

Shader* LoadBuiltinShader(const char* name)
{
    BuiltinResourceManager* builtins = GetBuiltinResourceManager();
    if (builtins == nullptr)
        return nullptr;
    return static_cast<Shader*>(builtins->GetResource(Shader::s_ClassTypeRecord, name));
}

Shader* FindQueuedShader(int instanceID)
{
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && object->IsDerivedFrom(Shader::s_ClassTypeRecord) ? static_cast<Shader*>(object) : nullptr;
}

void InvalidateLastSetPass(const Shader& shader)
{
    if (shader.GetInstanceID() == gLastSetPassShaderID)
        gLastSetPassState = -1;
}
}

GloamtexShader* GetDefaultGloamtexShader()
{
    return gDefaultGloamtexShader;
}

void InitializeShaderGlobals()
{
    if (gShaderGlobalsInitialized)
        return;
    gShaderGlobalsInitialized = true;
    gGlobalMaximumLOD = kUnlimitedLOD;
}

// Life cycle -------------------------------------------------------------------

Shader::Shader(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    if (gDefaultGloamtexShader == nullptr)
        InitializeShaderGlobals();
    m_GloamtexShader = gDefaultGloamtexShader;
    m_ParsedForm = FENRA_NEW_ALIGNED(SerializedShader, kMemShader, 16)();
    if (mode != kCreateObjectFromNonMainThread)
        FinishRuntimeShader();
}

Shader::~Shader()
{
    if (gErrorShader == this)
        gErrorShader = nullptr;
    // Only memory: a shader destroyed without its clean-up (never entered into the map) frees its parsed form here.
    ReleaseParsedForm();
}

void Shader::SetName(const char* name)
{
    m_ShaderName = name != nullptr ? name : "";
}

void Shader::DestroyRuntimeShader()
{
    if (m_GloamtexShader != nullptr && m_GloamtexShader != gDefaultGloamtexShader)
        FENRA_DELETE(m_GloamtexShader, kMemShader);
    m_GloamtexShader = nullptr;
}

void Shader::ReleaseParsedForm()
{
    if (m_ParsedForm == nullptr)
        return;
    FENRA_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
}

void Shader::SetGloamtexShader(GloamtexShader* shader)
{
    if (m_GloamtexShader != gDefaultGloamtexShader)
    {
        InvalidateLastSetPass(*this);
        DestroyRuntimeShader();
    }
    m_GloamtexShader = shader;
    FinishRuntimeShader();
}

void Shader::EnsureRuntimeShader()
{
    if (!m_NeedsRebuild && m_GloamtexShader != nullptr)
        return;
    // A released parsed form leaves nothing to build from: while the default is
    // null (no error shader) the shader would otherwise rebuild and warn at every request.
    if (m_ParsedForm == nullptr)
    {
        m_NeedsRebuild = false;
        if (m_GloamtexShader == nullptr)
            m_GloamtexShader = gDefaultGloamtexShader;
        return;
    }
    CreateRuntimeShader();
    FinishRuntimeShader();
}

void Shader::CreateRuntimeShader()
{
    m_NeedsRebuild = false;
    if (m_GloamtexShader != gDefaultGloamtexShader)
    {
        InvalidateLastSetPass(*this);
        DestroyRuntimeShader();
    }
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        m_ShaderName = m_ParsedForm->m_Name;
    if (m_ParsedForm != nullptr)
        m_GloamtexShader = BuildGloamtexShaderChecked(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    ReleaseParsedForm();
    m_CompiledProgramData.clear_dealloc();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_GloamtexShader == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        m_GloamtexShader = gDefaultGloamtexShader;
    }
}

void Shader::FinishRuntimeShader()
{
    if (m_GloamtexShader == nullptr)
    {
        m_ShadowCasterPassIndex = 0;
        m_ShadowCasterPass = nullptr;
        return;
    }
    m_GloamtexShader->PostBuild(this);
    m_ShadowCasterPass = FindShadowCasterPass(m_GloamtexShader, &m_ShadowCasterPassIndex);
}

void Shader::PrepareAfterLoad()
{
    if (m_GloamtexShader != gDefaultGloamtexShader)
        return;
    m_GloamtexShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_NeedsRebuild = true;
}

void Shader::CleanupBeforeDestroy()
{
    InvalidateLastSetPass(*this);
    if (m_GloamtexShader != gDefaultGloamtexShader)
        DestroyRuntimeShader();
    ReleaseParsedForm();
    Material::ReplaceShaderInBuiltStates(this);
    NamedObject::CleanupBeforeDestroy();
}

void Shader::FallBackToDefault()
{
    InvalidateLastSetPass(*this);
    DestroyRuntimeShader();
    m_GloamtexShader = gDefaultGloamtexShader;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

// Queries ------------------------------------------------------------------------

GloamtexPass* Shader::FindShadowCasterPass(const GloamtexShader* shader, int* passIndex)
{
    for (const GloamtexSubShader* subShader : shader->m_SubShaders)
    {
        for (size_t i = 0; i < subShader->m_Passes.size(); ++i)
        {
            const TagIDMap& tags = subShader->m_Passes[i]->m_Tags;
            auto lightMode = tags.find(gTagLightMode);
            if (lightMode != tags.end() && lightMode->second == gTagShadowCaster)
            {
                *passIndex = static_cast<int>(i);
                return subShader->m_Passes[i];
            }
        }
    }
    *passIndex = 0;
    return nullptr;
}

bool Shader::IsSupported() const
{
    return m_GloamtexShader != gDefaultGloamtexShader;
}

// Without an error shader the default runtime form is null: the queries then see no sub-shaders.
int Shader::GetActiveSubShaderIndex() const
{
    return m_GloamtexShader != nullptr ? m_GloamtexShader->m_ActiveSubShader : 0;
}

GloamtexPass* Shader::GetShadowCasterPassForSubShader(int subShaderIndex, int* passIndex) const
{
    *passIndex = 0;
    if (m_GloamtexShader == nullptr || subShaderIndex < 0 ||
        static_cast<size_t>(subShaderIndex) >= m_GloamtexShader->m_SubShaders.size())
        return nullptr;
    const GloamtexSubShader& subShader = *m_GloamtexShader->m_SubShaders[subShaderIndex];
    if ((subShader.m_CastsShadows & 0xFF) == 0)
        return nullptr;
    if (subShader.m_ShadowCasterPassIndex < 0)
    {
        *passIndex = m_ShadowCasterPassIndex;
        return m_ShadowCasterPass;
    }
    if (static_cast<size_t>(subShader.m_ShadowCasterPassIndex) >= subShader.m_Passes.size())
        return nullptr;
    *passIndex = subShader.m_ShadowCasterPassIndex;
    return subShader.m_Passes[subShader.m_ShadowCasterPassIndex];
}

int Shader::FindSubShaderWithTagValue(int tagName, int tagValue) const
{
    if (m_GloamtexShader == nullptr)
        return -1;
    const dynamic_array<GloamtexSubShader*>& subShaders = m_GloamtexShader->m_SubShaders;
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        auto found = subShaders[i]->m_Tags.find(tagName);
        if (found != subShaders[i]->m_Tags.end() && found->second == tagValue)
            return static_cast<int>(i);
    }
    return -1;
}

bool Shader::GetProgramBlob(uint32_t blobIndex, const uint8_t*& bytes, uint32_t& length) const
{
    const uint64_t size = m_CompiledProgramData.size();
    if (size < 4)
        return false;
    const uint8_t* data = m_CompiledProgramData.data();
    auto readWord = [data](uint64_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    };
    const uint32_t count = readWord(0);
    // The directory and the blob's range must lie inside the data.
    const uint64_t pairAt = 4 + uint64_t(blobIndex) * 8;
    if (blobIndex >= count || pairAt + 8 > size)
        return false;
    const uint32_t offset = readWord(pairAt);
    const uint32_t blobLength = readWord(pairAt + 4);
    if (uint64_t(offset) + blobLength > size)
        return false;
    bytes = data + offset;
    length = blobLength;
    return true;
}

// Globals ------------------------------------------------------------------------

Shader* Shader::GetErrorShader()
{
    if (gErrorShader != nullptr)
        return gErrorShader;
    gErrorShader = LoadBuiltinShader(kErrorShaderResource);
    if (gErrorShader == nullptr)
        return nullptr;
    // A reloaded error shader takes the default form back: the shaders that
    // fell back to it keep pointing at it, and none of them owns it.
    if (gDefaultGloamtexShader == nullptr)
        gDefaultGloamtexShader = gErrorShader->m_GloamtexShader;
    else if (gErrorShader->m_GloamtexShader != gDefaultGloamtexShader)
    {
        gErrorShader->FallBackToDefault();
        gErrorShader->FinishRuntimeShader();
    }
    return gErrorShader;
}

Shader* Shader::GetLoadedErrorShader()
{
    return gErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (gClearShader == nullptr)
        gClearShader = LoadBuiltinShader(kClearShaderResource);
    return gClearShader;
}

int Shader::GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    gGlobalMaximumLOD = lod;
}

void Shader::QueueFallbackToDefault(const Shader* shader)
{
    gShadersPendingFallback.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueSubShaderRecheck(const Shader* shader)
{
    gShadersPendingRecheck.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::ProcessPendingShaderChanges()
{
    if (gShadersPendingFallback.empty() && gShadersPendingRecheck.empty())
        return;
    for (int instanceID : gShadersPendingRecheck)
    {
        Shader* shader = FindQueuedShader(instanceID);
        if (shader == nullptr || shader->m_GloamtexShader == gDefaultGloamtexShader || shader->m_GloamtexShader == nullptr)
            continue;
        shader->m_GloamtexShader->RemoveUnsupportedSubShaders();
        if (shader->m_ShadowCasterPass != nullptr)
            shader->m_ShadowCasterPass = FindShadowCasterPass(shader->m_GloamtexShader, &shader->m_ShadowCasterPassIndex);
        if (shader->m_GloamtexShader->m_SubShaders.empty())
            gShadersPendingFallback.push_back(instanceID);
    }
    gShadersPendingRecheck.clear_dealloc();
    for (int instanceID : gShadersPendingFallback)
    {
        Shader* shader = FindQueuedShader(instanceID);
        if (shader == nullptr || shader->m_GloamtexShader == gDefaultGloamtexShader)
            continue;
        shader->FallBackToDefault();
    }
    gShadersPendingFallback.clear_dealloc();
    Material::ReplaceShaderInBuiltStates(nullptr);
}

void Shader::UnloadDefaultShaders()
{
    if (gDefaultGloamtexShader != nullptr)
        FENRA_DELETE(gDefaultGloamtexShader, kMemShader);
    gDefaultGloamtexShader = nullptr;
    if (gErrorShader != nullptr)
    {
        gErrorShader->m_GloamtexShader = nullptr;
        gErrorShader->m_ShadowCasterPass = nullptr;
        gErrorShader->m_ShadowCasterPassIndex = 0;
    }
    gShaderGlobalsInitialized = false;
    gClearShader = nullptr;
}
