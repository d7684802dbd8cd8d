/*
 * Decides which passes and sub-shaders of a shader the device can use, and which sub-shader serves
 * each render path. ResolveFallback appends clones of the fallback's sub-shaders,
 * ResolveDependencies drops what is unsupported and gathers the state properties of the rest, and
 * PostBuild derives the masks, queues and choices from what remains. That order matters: the light
 * modes PostBuild reads are computed during the removal. Clones share their passes by reference
 * count, so a pass can belong to several sub-shaders at once.
 */
#include "Runtime/Shaders/Runtime/GloamtexShader.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Materials/ScriptMapper.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Materials/SharedMaterialData.h"
#include "Runtime/Shaders/Runtime/Shader.h"
#include "Runtime/GfxDevice/TagNameRegistry.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kVertexStage = 1;
constexpr int kFragmentStage = 2;

// Per light mode: its render path, -1 for none.
constexpr int kLightModeRenderPath[kPassLightModeCount] = {-1, 0, 1, 1, 2, 2, -1, -1, 6, -1, 4, -1, 5, -1, -1};
// Per light mode: the group removed with it.
constexpr int kLightModeGroup[kPassLightModeCount] = {6, 0, 1, 1, 2, 2, 3, 3, 6, 6, 4, 6, 5, 6, 6};

struct RenderQueueName
{
    const char* name;
    int value;
};
constexpr RenderQueueName kRenderQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

// Returns 0 for a missing tag, so a caller that must tell that from a stored 0 asks HasTag as
// well.
int FindTagValue(const TagIDMap& tags, int tagID)
{
    const auto found = tags.find(tagID);
    return found != tags.end() ? found->second : 0;
}

bool HasTag(const TagIDMap& tags, int tagID)
{
    return tags.find(tagID) != tags.end();
}

// Changes ASCII letters only and does not depend on the locale.
core::string UpperCase(const core::string& text)
{
    core::string upper(text);
    for (size_t i = 0; i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'z')
            upper[i] = char(upper[i] - 'a' + 'A');
    return upper;
}

// The text must be given in upper case, since only the tag's name is converted; it may stand
// anywhere in the name.
bool TagValueNameContains(const TagIDMap& tags, int tagID, const char* text)
{
    const int value = FindTagValue(tags, tagID);
    return value != 0 && UpperCase(TagNameRegistry::GetName(value)).find(text) != core::string::npos;
}

// The queue of a QUEUE tag; logs an undefined queue and leaves the value.
void ReadQueueTag(const TagIDMap& tags, const Shader* asset, int& queue)
{
    if (!HasTag(tags, gTagQueue))
        return;
    const core::string text = TagNameRegistry::GetName(FindTagValue(tags, gTagQueue));
    if (ParseRenderQueue(text, queue))
        return;
    ErrorStringWithInstanceID(FormatString("Shader %s uses undefined Queue: '%s'",
                                           asset != nullptr ? asset->GetName() : "Unknown", text.c_str()),
                              asset != nullptr ? asset->GetInstanceID() : 0);
}

bool IsLightModeVertexFamily(int lightModeValue)
{
    return lightModeValue == gTagVertex || lightModeValue == gTagVertexLM || lightModeValue == gTagVertexLMRGBM;
}

// Drops the list's reference, which may destroy the pass. Later passes move down by one, so a loop
// that calls this must not advance its index.
void ReleasePass(dynamic_array<GloamtexPass*>& passes, size_t index)
{
    passes[index]->Release();
    passes.erase(passes.begin() + index);
}
}  // namespace

core::string& GetCurrentRenderPipelineName()
{
    static core::string name(kMemShader);
    return name;
}

// Accepts a queue name in any letter case, alone or followed by a signed offset: "Transparent+100"
// gives 3000 + 100 = 3100 and "Geometry-10" gives 1990. On failure the value is left untouched,
// which callers use to keep their default.
bool ParseRenderQueue(const core::string& text, int& value)
{
    const core::string upper = UpperCase(text);
    for (const RenderQueueName& queue : kRenderQueues)
    {
        const size_t length = std::strlen(queue.name);
        if (std::strncmp(upper.c_str(), queue.name, length) != 0)
            continue;
        if (upper.size() == length)
        {
            value = queue.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // strtol leaves end at rest when it finds no number, so "Geometry+" is refused. Text after
        // a number is not looked at.
        if (end != rest)
        {
            value = queue.value + int(offset);
            return true;
        }
    }
    return false;
}

// GloamtexPass ---------------------------------------------------------------

void GloamtexPass::Release()
{
    if (--m_RefCount == 0)
        FENRA_DELETE(this, kMemShader);
}

// A grab pass depends only on the device's render texture support. A normal pass needs both a
// vertex and a fragment program set, no unsupported mark on its state and a blend mode the device
// has.
bool GloamtexPass::IsSupported(const core::string& shaderName) const
{
    if (m_Kind == kGloamtexPassUse)
        return false;
    if (m_Kind == kGloamtexPassGrab)
        return GetGraphicsCaps().npotSupportRT > 0;
    if (m_State.GetProgramSet(kVertexStage) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName.c_str(), m_Name.c_str());
        return false;
    }
    if (m_State.GetProgramSet(kFragmentStage) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName.c_str(), m_Name.c_str());
        return false;
    }
    return !m_State.IsUnsupported() && m_State.IsBlendSupported();
}

// A pass without the light mode tag counts as Always, while one whose tag value is not in the
// table becomes NeverExecuted. Both fields are set afresh, so calling this again on a shared pass
// gives the same result.
void GloamtexPass::ComputeLightModeAndFlags()
{
    m_LightMode = kPassLightModeAlways;
    if (HasTag(m_Tags, gTagLightMode))
    {
        const int value = FindTagValue(m_Tags, gTagLightMode);
        m_LightMode = kPassLightModeNeverExecuted;
        for (int mode = 0; mode < kPassLightModeCount; ++mode)
        {
            if (gLightModeTagIDs[mode] == value)
            {
                m_LightMode = mode;
                break;
            }
        }
    }
    m_PassFlags = 0;
    if (TagValueNameContains(m_Tags, gTagRequireOptions, "SOFTVEGETATION"))
        m_PassFlags |= kPassFlagSoftVegetation;
    if (TagValueNameContains(m_Tags, gTagPassFlags, "ONLYDIRECTIONAL"))
        m_PassFlags |= kPassFlagOnlyDirectional;
}

// GloamtexSubShader ----------------------------------------------------------

GloamtexSubShader::~GloamtexSubShader()
{
    for (GloamtexPass* pass : m_Passes)
        pass->Release();
}

// The clone takes its own reference on each pass, so removing passes from its list leaves the
// source's list intact. The render path mask and lighting flags are not copied, since PostBuild
// computes them.
GloamtexSubShader* GloamtexSubShader::Clone() const
{
    GloamtexSubShader* clone = FENRA_NEW(GloamtexSubShader, kMemShader)();
    clone->m_Passes = m_Passes;
    for (GloamtexPass* pass : clone->m_Passes)
        pass->AddRef();
    clone->m_Tags = m_Tags;
    clone->m_LOD = m_LOD;
    clone->m_CastsShadows = m_CastsShadows;
    clone->m_ShadowCasterPassIndex = m_ShadowCasterPassIndex;
    return clone;
}

// Appends every pass of that name, each with a reference added that the receiver of the list has
// to release.
void GloamtexSubShader::FindPassesByName(const core::string& name, dynamic_array<GloamtexPass*>& out) const
{
    for (GloamtexPass* pass : m_Passes)
    {
        if (pass->m_Name == name)
        {
            pass->AddRef();
            out.push_back(pass);
        }
    }
}

// Reads the tag itself and not m_LightMode, so it does not depend on ComputeLightModeAndFlags
// having run.
int GloamtexSubShader::FindShadowCasterPass() const
{
    for (size_t i = 0; i < m_Passes.size(); ++i)
        if (FindTagValue(m_Passes[i]->m_Tags, gTagLightMode) == gTagShadowCaster)
            return int(i);
    return -1;
}

// Works in two sweeps: the first removes unsupported passes and notes their light modes and
// groups, the second removes the passes that belong with them. If mode 2 fails, its path 1 sets
// bit 1 of removedGroups, and mode 3, also of group 1, goes too. If mode 6 fails, it has no path,
// so only other passes of mode 6 follow it. Returns false when the sub-shader as a whole cannot be
// used.
bool GloamtexSubShader::RemoveUnsupportedPasses(const core::string& shaderName)
{
    uint32_t removedGroups = 0;
    uint32_t removedModes = 0;
    for (size_t i = 0; i < m_Passes.size();)
    {
        GloamtexPass& pass = *m_Passes[i];
        // Must come before the removal below, which indexes the tables by this mode; the second
        // sweep and PostBuild use it as well.
        pass.ComputeLightModeAndFlags();
        if (pass.IsSupported(shaderName))
        {
            ++i;
            continue;
        }
        // A pass without a light mode, or one of the vertex family, cannot be dropped on its own:
        // its failure rejects the whole sub-shader at once. Passes removed before this point stay
        // removed.
        if (!HasTag(pass.m_Tags, gTagLightMode) || IsLightModeVertexFamily(FindTagValue(pass.m_Tags, gTagLightMode)))
            return false;
        if (kLightModeRenderPath[pass.m_LightMode] >= 0)
            removedGroups |= 1u << kLightModeRenderPath[pass.m_LightMode];
        removedModes |= 1u << pass.m_LightMode;
        ReleasePass(m_Passes, i);
    }
    if (removedGroups != 0 || removedModes != 0)
    {
        // Starts over from the first pass, because a supported pass may stand before the one whose
        // failure condemns its group.
        for (size_t i = 0; i < m_Passes.size();)
        {
            const int mode = m_Passes[i]->m_LightMode;
            if ((removedGroups & (1u << kLightModeGroup[mode])) != 0 || (removedModes & (1u << mode)) != 0)
                ReleasePass(m_Passes, i);
            else
                ++i;
        }
        // Removal shifts the indices, so an index that was set is looked up again and becomes -1
        // if the pass itself went.
        if (m_ShadowCasterPassIndex != -1)
            m_ShadowCasterPassIndex = FindShadowCasterPass();
    }
    // A grab pass left alone is dropped too, which makes the sub-shader count as empty below.
    if (m_Passes.size() == 1 && m_Passes[0]->m_Kind == kGloamtexPassGrab)
        ReleasePass(m_Passes, 0);
    if (!m_Passes.empty())
        return true;
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", shaderName.c_str());
    return false;
}

// Expects m_LightMode and m_PassFlags to be computed for each pass. The flags derived from the
// passes are reset first, so it can run again after the passes change.
void GloamtexSubShader::PostBuild(const Shader* asset)
{
    m_RenderPathMask = 0;
    m_HasForwardAddPass = false;
    m_ForwardBaseOnlyDirectional = false;
    m_ForwardAddShadows = false;
    m_HasLightingPasses = false;
    bool hasAlwaysPass = false;
    for (const GloamtexPass* pass : m_Passes)
    {
        const int mode = pass->m_LightMode;
        if (kLightModeRenderPath[mode] >= 0)
            m_RenderPathMask |= 1u << kLightModeRenderPath[mode];
        // The light modes' table gives the pre-pass passes no path: a base pass
        // makes its sub-shader the pre-pass one, so that the path can draw at all.
        if (mode == kPassLightModePrepassBase)
            m_RenderPathMask |= 1u << kRenderPathPrepass;
        if ((m_RenderPathMask & kLightingRenderPathMask) != 0)
            m_HasLightingPasses = true;
        hasAlwaysPass = hasAlwaysPass || mode == kPassLightModeAlways;
        if (mode == kPassLightModeForwardBase && (pass->m_PassFlags & kPassFlagOnlyDirectional) != 0)
            m_ForwardBaseOnlyDirectional = true;
        if (mode == kPassLightModeForwardAdd)
        {
            m_HasForwardAddPass = true;
            // The presence of the shadow support tag is enough, whatever its value; without it the
            // stages are searched until one has a shadow variant.
            bool shadowVariants = HasTag(pass->m_Tags, gTagShadowSupport);
            for (int stage = 0; stage < kShaderStageCount && !shadowVariants; ++stage)
            {
                const GloamtexProgramSet* set = pass->m_State.GetProgramSet(stage);
                shadowVariants = set != nullptr && set->HasShadowVariants();
            }
            m_ForwardAddShadows = m_ForwardAddShadows || shadowVariants;
        }
    }
    // Always passes count towards a path only when no other pass gave one: the sub-shader then
    // serves both the vertex and the forward path.
    if (m_RenderPathMask == 0 && hasAlwaysPass)
        m_RenderPathMask = (1u << kRenderPathVertex) | (1u << kRenderPathForward);
    m_ShadowCasterPassIndex = FindShadowCasterPass();
    // The tag can only turn shadow casting off; otherwise the value set earlier stands.
    if (FindTagValue(m_Tags, gTagForceNoShadowCasting) == gTagTrue)
        m_CastsShadows = 0;
    // -1 stands for no queue of its own, and GetSubShaderRenderQueue then answers with the
    // shader's queue.
    m_SubShaderQueue = -1;
    ReadQueueTag(m_Tags, asset, m_SubShaderQueue);
}

// GloamtexShader -------------------------------------------------------------

GloamtexShader::~GloamtexShader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    PruneSubShaders();
    for (GloamtexSubShader* subShader : m_SubShaders)
        FENRA_DELETE(subShader, kMemShader);
}

// Needs to run before ResolveDependencies, so that the clones pass through the same support check.
// A fallback that is missing or has no runtime shader is logged and leaves the sub-shaders as they
// are.
void GloamtexShader::ResolveFallback(const SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies,
                                     bool isBaked)
{
    if (m_FallbackName.empty())
        return;
    Shader* fallback = FindReferencedShader(m_FallbackName, dependencies, isBaked);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", parsed.m_Name.c_str(), m_FallbackName.c_str());
        return;
    }
    const GloamtexShader* runtime = fallback->GetGloamtexShader();
    if (runtime == nullptr)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", parsed.m_Name.c_str(),
                      m_FallbackName.c_str());
        return;
    }
    // The clones go after the shader's own sub-shaders, and as PostBuild takes the first that
    // fits, they serve only where no earlier one does.
    m_SubShaders.reserve(m_SubShaders.size() + runtime->m_SubShaders.size());
    for (const GloamtexSubShader* subShader : runtime->m_SubShaders)
        m_SubShaders.push_back(subShader->Clone());
}

void GloamtexShader::ResolveDependencies(const SerializedShader& parsed, dynamic_array<PPtr<Shader>>& dependencies,
                                         bool isBaked)
{
    // A dependency that is not found is only reported; it does not make the shader unsupported.
    for (const auto& [dependency, shaderName] : m_DependencyNames)
    {
        if (FindReferencedShader(shaderName, dependencies, isBaked) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", parsed.m_Name.c_str(),
                          dependency.c_str(), shaderName.c_str());
    }
    RemoveUnsupportedSubShaders();
    PruneSubShaders();
    // Collected after the removal, so that only the surviving passes contribute ids. The list is
    // emptied first because each pass adds to it.
    m_StatePropertyIDs.clear();
    for (GloamtexSubShader* subShader : m_SubShaders)
        for (GloamtexPass* pass : subShader->m_Passes)
            pass->m_State.CollectStateProperties(m_DefaultProperties, m_StatePropertyIDs);
}

void GloamtexShader::PostBuild(const Shader* asset)
{
    m_HasLightingPasses = false;
    for (GloamtexSubShader* subShader : m_SubShaders)
    {
        subShader->PostBuild(asset);
        m_HasLightingPasses = m_HasLightingPasses || subShader->m_HasLightingPasses;
    }

    // -1 means that the shader sets no limit of its own and the global one applies.
    const int maximumLOD = m_MaximumLOD != -1 ? m_MaximumLOD : Shader::GetGlobalMaximumLOD();
    const core::string& pipeline = GetCurrentRenderPipelineName();
    // A sub-shader is passed over when it has no passes, when its LOD lies above the limit or when
    // it names another render pipeline. One without the pipeline tag fits any pipeline, and a
    // tagged one must match the name exactly, letter case included.
    auto usable = [&](const GloamtexSubShader& subShader) {
        if (subShader.m_Passes.empty() || subShader.m_LOD > maximumLOD)
            return false;
        return !HasTag(subShader.m_Tags, gTagRenderPipeline) ||
               TagNameRegistry::GetName(FindTagValue(subShader.m_Tags, gTagRenderPipeline)) == pipeline;
    };

    // The active sub-shader is the first usable one, whatever paths it serves, while each path
    // takes the first usable one that has its bit. If sub-shader 0 serves path 1 and sub-shader 1
    // serves path 2, path 2 first gets 1, then is reset to -1 because path 1 holds the lower index
    // 0.
    m_ActiveSubShader = -1;
    for (int path = 0; path < kRenderPathChoiceCount; ++path)
    {
        int& choice = m_SubShaderForRenderPath[path];
        choice = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            if (!usable(*m_SubShaders[i]))
                continue;
            if (m_ActiveSubShader < 0)
                m_ActiveSubShader = int(i);
            if ((m_SubShaders[i]->m_RenderPathMask & (1u << path)) != 0)
            {
                choice = int(i);
                break;
            }
        }
        // A later path is served by an earlier sub-shader already: the vertex
        // lightmapped path is exempt, as it is decided before forward.
        for (int earlier = 0; path >= 2 && choice != -1 && earlier < path; ++earlier)
            if (m_SubShaderForRenderPath[earlier] != -1 && m_SubShaderForRenderPath[earlier] < choice)
                choice = -1;
    }
    // With nothing usable the first sub-shader is taken. The list may be empty, hence the range
    // check below and in the other readers of this index.
    if (m_ActiveSubShader < 0)
        m_ActiveSubShader = 0;

    // These defaults are set before the early return, so a shader without sub-shaders still has
    // defined values. 2000 is the GEOMETRY queue, and it also stands when the QUEUE tag is absent
    // or cannot be parsed.
    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (size_t(m_ActiveSubShader) >= m_SubShaders.size())
        return;
    const TagIDMap& tags = m_SubShaders[m_ActiveSubShader]->m_Tags;
    ReadQueueTag(tags, asset, m_RenderQueue);
    m_IgnoreProjector = FindTagValue(tags, gTagIgnoreProjector) == gTagTrue;
    const int batching = FindTagValue(tags, gTagDisableBatching);
    m_DisableBatching = batching == gTagTrue ? 1 : batching == gTagLodFading ? 2 : 0;
}

void GloamtexShader::RemoveUnsupportedSubShaders()
{
    // Goes from the back, so that erasing an entry does not shift the ones still to be visited.
    // The rejected sub-shaders move to m_UnsupportedSubShaders, which owns them until
    // PruneSubShaders deletes them.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (m_SubShaders[i]->RemoveUnsupportedPasses(m_Name))
            continue;
        m_UnsupportedSubShaders.push_back(m_SubShaders[i]);
        m_SubShaders.erase(m_SubShaders.begin() + i);
    }
}

void GloamtexShader::PruneSubShaders()
{
    for (GloamtexSubShader* subShader : m_UnsupportedSubShaders)
        FENRA_DELETE(subShader, kMemShader);
    m_UnsupportedSubShaders.clear();
}

// Covers all sub-shaders and not just the active one, so a later change of the choice finds its
// state objects made. A pass that already has an entry for the key keeps it.
void GloamtexShader::CreateStateObjectsForKey(int stateKey, const ShaderPropertySheet* local,
                                              const ShaderPropertySheet* context)
{
    for (GloamtexSubShader* subShader : m_SubShaders)
        for (GloamtexPass* pass : subShader->m_Passes)
            if (pass->m_Kind == kGloamtexPassNormal)
                pass->m_State.EnsureStateObjects(stateKey, local, context);
}

// Returns 0 when the tag is not found. Without activeOnly, the first sub-shader that has the tag
// decides, even if its value is 0.
int GloamtexShader::FindTag(int tagID, bool activeOnly) const
{
    if (activeOnly)
    {
        if (m_ActiveSubShader < 0 || size_t(m_ActiveSubShader) >= m_SubShaders.size())
            return 0;
        return FindTagValue(m_SubShaders[m_ActiveSubShader]->m_Tags, tagID);
    }
    for (const GloamtexSubShader* subShader : m_SubShaders)
        if (HasTag(subShader->m_Tags, tagID))
            return FindTagValue(subShader->m_Tags, tagID);
    return 0;
}

// An index out of range gets the shader's queue instead of an error.
int GloamtexShader::GetSubShaderRenderQueue(int subShaderIndex) const
{
    if (subShaderIndex < 0 || size_t(subShaderIndex) >= m_SubShaders.size())
        return m_RenderQueue;
    const int queue = m_SubShaders[subShaderIndex]->m_SubShaderQueue;
    return queue != -1 ? queue : m_RenderQueue;
}

// Without a replacement the shader's own active sub-shader is used, and without a tag the
// replacement's first one. Otherwise the replacement's first sub-shader with the same tag value is
// chosen, and -1 tells the caller that none matches.
int SelectReplacementSubShader(const GloamtexShader& shader, const GloamtexShader* replacement, int tagID,
                               const SharedMaterialData* material)
{
    if (replacement == nullptr)
        return shader.m_ActiveSubShader;
    if (tagID <= 0)
        return 0;
    // A tag set on the material takes precedence; 0 means that it has none, and the active
    // sub-shader's tag is used instead.
    int value = material != nullptr ? material->GetTag(tagID) : 0;
    if (value == 0)
    {
        const int active = shader.m_ActiveSubShader;
        if (active < 0 || size_t(active) >= shader.m_SubShaders.size() ||
            !HasTag(shader.m_SubShaders[active]->m_Tags, tagID))
            return -1;
        value = FindTagValue(shader.m_SubShaders[active]->m_Tags, tagID);
    }
    for (size_t index = 0; index < replacement->m_SubShaders.size(); ++index)
    {
        const TagIDMap& tags = replacement->m_SubShaders[index]->m_Tags;
        // The value taken from a sub-shader may itself be 0, and HasTag keeps one without the tag
        // from matching it.
        if (HasTag(tags, tagID) && FindTagValue(tags, tagID) == value)
            return static_cast<int>(index);
    }
    return -1;
}
