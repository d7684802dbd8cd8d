// The render state of a pass: state values resolved into device
// descriptors, the cache of device state objects by state key, the state
// key itself and the device's support of the blend state.

#include <xxhash.h>

#include <algorithm>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Runtime/GloamtexPassState.h"
#include "Runtime/GfxDevice/PropertyValueLookup.h"

namespace
{
constexpr int kCullFront = 1;
constexpr int kCullBack = 2;
constexpr int kCompareAlways = 8;

// Converts before clamping, so a fraction is cut off first and NaN becomes 0: with the range 0 to
// 15, 20.7 gives 20 and then 15.
int Clamped(float value, int low, int high)
{
    return std::clamp(StateValueToInt(value), low, high);
}

// True for an id that is neither the constant marker -1 nor tagged as a built-in. Other ids stay
// out of the collected property lists.
bool IsRunningID(int id)
{
    return id != -1 && (static_cast<uint32_t>(id) & kBuiltinTagMask) == 0;
}

// The values in the order state property collection visits them.
template<typename Visit>
void ForEachStateValue(const PassStateValues& values, Visit&& visit)
{
    // Without separate blending the later targets are never built from these values, so properties
    // bound there must not count as used.
    const int targets = values.separateBlend ? kBlendTargetCount : 1;
    for (int target = 0; target < targets; ++target)
    {
        const BoundStateValue(&blend)[kBlendTargetValueCount] = values.blend[target];
        // The write mask comes before the operations here, unlike in the enum. This order decides
        // the order of the collected ids, and a state key hashes the values in the order of its id
        // list, so reordering the visits can change keys.
        for (int value : {kBlendSrcColor, kBlendDstColor, kBlendSrcAlpha, kBlendDstAlpha, kBlendWriteMask,
                          kBlendColorOp, kBlendAlphaOp})
            visit(blend[value]);
    }
    visit(values.alphaToMask);
    for (const BoundStateValue* value :
         {&values.depthWrite, &values.depthCompare, &values.cullMode, &values.offsetUnits, &values.offsetFactor,
          &values.depthClip, &values.stencilReadMask, &values.stencilWriteMask})
        visit(*value);
    // The stencil reference is not visited: no state object holds it, and ResolveBoundStencilRef
    // reads it separately.
    for (const auto& group : values.stencil)
        for (const BoundStateValue& value : group)
            visit(value);
}

// A group with any bound value counts as set, even if the property happens to resolve to the
// default. The answer therefore depends on the shader alone and not on the property sheets.
bool IsDefaultStencilGroup(const BoundStateValue (&group)[kStencilOpValueCount])
{
    for (const BoundStateValue& value : group)
        if (!value.IsConstant())
            return false;
    return group[kStencilCompare].value == kCompareAlways && group[kStencilPass].value == 0 &&
           group[kStencilFail].value == 0 && group[kStencilDepthFail].value == 0;
}

bool IsMinMaxOp(int op)
{
    return op == 3 || op == 4;
}

bool IsLogicOp(int op)
{
    return op >= 5 && op <= 20;
}

bool IsAdvancedOp(int op)
{
    return op >= 21 && op <= 35;
}

// Checks one resolved target against the device. An advanced operation must be the same for colour
// and alpha: 21 with 21 passes if the device has advanced blending, while 21 with 0 fails on every
// device.
bool IsTargetBlendSupported(const GfxBlendTargetState& target, const GraphicsCaps& caps)
{
    const int color = target.colorOp;
    const int alpha = target.alphaOp;
    if ((IsMinMaxOp(color) || IsMinMaxOp(alpha)) && !caps.hasBlendMinMax)
        return false;
    if (IsLogicOp(color) && !caps.hasBlendLogicOps)
        return false;
    if (IsAdvancedOp(color) && (alpha != color || !caps.hasBlendAdvanced))
        return false;
    // Catches the case the colour test above misses, an advanced alpha operation beside an
    // ordinary colour one, such as colour 0 with alpha 21.
    return !(IsAdvancedOp(alpha) && alpha != color);
}
}  // namespace

// Only values whose default is not zero are set here; the rest keep the zero constant of
// BoundStateValue. Source factors of 1 with destination factors of 0 and a full write mask match
// the target defaults in BuildBlendState.
PassStateValues::PassStateValues()
{
    for (auto& target : blend)
    {
        target[kBlendSrcColor] = BoundStateValue::Constant(1.0f);
        target[kBlendSrcAlpha] = BoundStateValue::Constant(1.0f);
        target[kBlendWriteMask] = BoundStateValue::Constant(15.0f);
    }
    for (auto& group : stencil)
        group[kStencilCompare] = BoundStateValue::Constant(float(kCompareAlways));
}

namespace
{
// A constant needs no sheet. Bound values use the same lookup as ComputeStateKey, so a key and the
// objects made for it agree as long as both get the same two sheets.
float Resolve(const BoundStateValue& value, const ShaderPropertySheet* local, const ShaderPropertySheet* context)
{
    return value.IsConstant() ? value.value : FindFloatValue(local, context, value.propertyID).AsFloat();
}
}  // namespace

GfxBlendState GloamtexPassState::BuildBlendState(const ShaderPropertySheet* local,
                                                 const ShaderPropertySheet* context) const
{
    GfxBlendState state = {};
    // Every target gets the defaults first, because without separate blending the loop below
    // overwrites only target 0.
    for (GfxBlendTargetState& target : state.targets)
        target = {15, 1, 0, 1, 0, 0, 0, 0};
    const int targets = m_Values.separateBlend ? kBlendTargetCount : 1;
    for (int i = 0; i < targets; ++i)
    {
        const BoundStateValue(&values)[kBlendTargetValueCount] = m_Values.blend[i];
        auto factor = [&](int value) { return uint8_t(Clamped(Resolve(values[value], local, context), 0, 10)); };
        auto operation = [&](int value) { return uint8_t(Clamped(Resolve(values[value], local, context), 0, 35)); };
        GfxBlendTargetState& target = state.targets[i];
        target.srcColor = factor(kBlendSrcColor);
        target.dstColor = factor(kBlendDstColor);
        target.srcAlpha = factor(kBlendSrcAlpha);
        target.dstAlpha = factor(kBlendDstAlpha);
        target.colorOp = operation(kBlendColorOp);
        target.alphaOp = operation(kBlendAlphaOp);
        target.writeMask = uint8_t(Clamped(Resolve(values[kBlendWriteMask], local, context), 0, 15));
    }
    state.separateMRTBlend = m_Values.separateBlend;
    // Compared as a float, so 0.5 switches it on although it would become 0 as an integer. Depth
    // write is treated the same way.
    state.alphaToMask = Resolve(m_Values.alphaToMask, local, context) != 0.0f ? 1 : 0;
    return state;
}

GfxDepthState GloamtexPassState::BuildDepthState(const ShaderPropertySheet* local,
                                                 const ShaderPropertySheet* context) const
{
    return {uint8_t(Resolve(m_Values.depthWrite, local, context) != 0.0f ? 1 : 0),
            uint8_t(Clamped(Resolve(m_Values.depthCompare, local, context), 0, 8))};
}

GfxRasterState GloamtexPassState::BuildRasterState(const ShaderPropertySheet* local,
                                                   const ShaderPropertySheet* context) const
{
    GfxRasterState state = {};
    state.cullMode = Clamped(Resolve(m_Values.cullMode, local, context), 0, 2);
    // The constant bias is cut to a whole number and only saturates at the int32 limits, while the
    // slope factor stays a float.
    state.depthBias = StateValueToInt(Resolve(m_Values.offsetUnits, local, context));
    state.slopeScaledDepthBias = Resolve(m_Values.offsetFactor, local, context);
    state.depthClip = uint8_t(Clamped(Resolve(m_Values.depthClip, local, context), 0, 1));
    return state;
}

// Picks one value group for each face and then resolves it. Stencil stays disabled unless at least
// one chosen group differs from the default.
GfxStencilState GloamtexPassState::BuildStencilState(const ShaderPropertySheet* local,
                                                     const ShaderPropertySheet* context) const
{
    GfxStencilState state = {};
    state.readMask = uint8_t(Clamped(Resolve(m_Values.stencilReadMask, local, context), 0, 255));
    state.writeMask = uint8_t(Clamped(Resolve(m_Values.stencilWriteMask, local, context), 0, 255));
    state.front = {kCompareAlways, 0, 0, 0};
    state.back = {kCompareAlways, 0, 0, 0};

    int frontGroup = kStencilFrontFaces;
    int backGroup = kStencilBackFaces;
    // Once the both-faces group is set, it serves each face that is not culled, and a separate
    // group is used only for the culled face. With cull mode 2, front takes the both-faces group
    // and back takes the back group; with 0, both faces take the both-faces group. If the
    // both-faces group is default, each face uses its own group.
    if (!IsDefaultStencilGroup(m_Values.stencil[kStencilBothFaces]))
    {
        const int cull = Clamped(Resolve(m_Values.cullMode, local, context), 0, 2);
        frontGroup = cull == kCullFront ? kStencilFrontFaces : kStencilBothFaces;
        backGroup = cull == kCullBack ? kStencilBackFaces : kStencilBothFaces;
    }
    auto apply = [&](int group, GfxStencilFaceState& face) {
        const BoundStateValue(&values)[kStencilOpValueCount] = m_Values.stencil[group];
        // Leaves the face at always-pass with zero operations, and leaves the enabled flag to the
        // other face.
        if (IsDefaultStencilGroup(values))
            return;
        face.compare = uint8_t(Clamped(Resolve(values[kStencilCompare], local, context), 0, 8));
        face.pass = uint8_t(Clamped(Resolve(values[kStencilPass], local, context), 0, 7));
        face.fail = uint8_t(Clamped(Resolve(values[kStencilFail], local, context), 0, 7));
        face.depthFail = uint8_t(Clamped(Resolve(values[kStencilDepthFail], local, context), 0, 7));
        state.enabled = 1;
    };
    apply(frontGroup, state.front);
    apply(backGroup, state.back);
    return state;
}

// The reference is neither clamped here nor part of the cached objects, so a change to it needs no
// new state objects.
int GloamtexPassState::ResolveBoundStencilRef(const ShaderPropertySheet* local, const ShaderPropertySheet* context) const
{
    return StateValueToInt(Resolve(m_Values.stencilRef, local, context));
}

DeviceStateSet GloamtexPassState::CreateStateObjects(const ShaderPropertySheet* local,
                                                     const ShaderPropertySheet* context) const
{
    GfxDevice& device = GetGfxDevice();
    DeviceStateSet set;
    // A placeholder; EnsureStateObjects puts in the real key before it caches the set.
    set.key = 0;
    set.blend = device.CreateBlendState(BuildBlendState(local, context));
    set.depth = device.CreateDepthState(BuildDepthState(local, context));
    set.raster = device.CreateRasterState(BuildRasterState(local, context));
    set.stencil = device.CreateStencilState(BuildStencilState(local, context));
    return set;
}

// Returns true only if a new set was added; false means either that the key is cached already or
// that there is no device. The key alone is compared, so it must have been computed from the same
// sheets, which are read only when objects are made.
bool GloamtexPassState::EnsureStateObjects(int key, const ShaderPropertySheet* local,
                                           const ShaderPropertySheet* context)
{
    for (const DeviceStateSet& set : m_StateCache)
        if (set.key == key)
            return false;
    // Nothing is cached in this case, so a later call with the same key can still make the
    // objects.
    if (!IsGfxDeviceCreated())
        return false;
    DeviceStateSet set = CreateStateObjects(local, context);
    set.key = key;
    m_StateCache.push_back(set);
    return true;
}

// Looks for the exact key, then falls back to the set under key 0, the key of a state without
// bound properties. The result points into the cache itself and is null if neither set is there.
const DeviceStateSet* GloamtexPassState::FindOtherStateObjects(int key) const
{
    for (const DeviceStateSet& set : m_StateCache)
        if (set.key == key)
            return &set;
    for (const DeviceStateSet& set : m_StateCache)
        if (set.key == 0)
            return &set;
    return nullptr;
}

bool GloamtexPassState::IsBlendSupported() const
{
    // No material takes part, so the global sheet stands in for both sheets. The answer holds for
    // the property values at the time of the call.
    const ShaderPropertySheet* global = gGlobalPassApplyContext != nullptr ? &gGlobalPassApplyContext->properties : nullptr;
    const GfxBlendState blend = BuildBlendState(global, global);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (blend.separateMRTBlend && !caps.hasBlendPerMRT)
        return false;
    const int targets = blend.separateMRTBlend ? kBlendTargetCount : 1;
    for (int i = 0; i < targets; ++i)
        if (!IsTargetBlendSupported(blend.targets[i], caps))
            return false;
    return true;
}

// Rebuilds this pass's own list but only adds to the shader's list, so calls for several passes
// gather the union of their ids there.
void GloamtexPassState::CollectStateProperties(const ShaderPropertySheet* defaults,
                                               dynamic_array<int32_t>& shaderStatePropertyIDs)
{
    m_StatePropertyIDs.clear();
    m_UsesUndeclaredProperty = false;
    ForEachStateValue(m_Values, [&](const BoundStateValue& value) {
        const int id = value.propertyID;
        if (!IsRunningID(id))
            return;
        // An id is kept at its first visit: one property bound to both source factors gives a
        // single entry.
        if (std::find(m_StatePropertyIDs.begin(), m_StatePropertyIDs.end(), id) == m_StatePropertyIDs.end())
            m_StatePropertyIDs.push_back(id);
        // Without a defaults sheet, every id that gets this far counts as undeclared.
        if (defaults == nullptr || defaults->FindFloatIndex(id) < 0)
            m_UsesUndeclaredProperty = true;
    });
    for (int32_t id : m_StatePropertyIDs)
        if (std::find(shaderStatePropertyIDs.begin(), shaderStatePropertyIDs.end(), id) == shaderStatePropertyIDs.end())
            shaderStatePropertyIDs.push_back(id);
}

int32_t ComputeStateKey(const dynamic_array<int32_t>& statePropertyIDs, const ShaderPropertySheet* local,
                        const ShaderPropertySheet* context)
{
    if (statePropertyIDs.empty())
        return 0;
    dynamic_array<float> values(kMemTempAlloc);
    values.reserve(statePropertyIDs.size());
    for (int32_t id : statePropertyIDs)
        values.push_back(FindFloatValue(local, context, id).AsFloat());
    return int32_t(XXH32(values.data(), values.size() * sizeof(float), ShaderPropertySheet::kHashSeed));
}
