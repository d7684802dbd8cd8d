/*
 * Hands out copies of a material that carry stencil settings, so that equal requests share one
 * copy and one draw state. Add looks for an entry with the same base and settings in a static list
 * and raises its count, or builds a variant and lists it with a count of one. Remove finds the
 * entry by its variant and lowers the count, so each Add that returned a variant needs one Remove.
 * Misc holds the destroy helpers through which the variants go.
 */
#include "Runtime/UI/Managed/StencilMaterial.h"

#include <cstdio>
#include <string>

#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Transform.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/UI/Managed/ManagedStatics.h"

namespace FenraEngine::UI
{
namespace
{
using Rendering::ColorWriteMask;
using Rendering::CompareFunction;
using Rendering::StencilOp;

// The UI shaders' stencil properties, in the order they are checked.
constexpr const char* kStencilProperties[] = {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask",
                                              "_StencilWriteMask", "_ColorMask"};
constexpr const char* kAlphaClipProperty = "_UseUIAlphaClip";
constexpr const char* kAlphaClipKeyword = "FENRA_UI_ALPHACLIP";

orrery::List<MatEntry*>* Entries()
{
    // The reference binds to the static slot itself, so the list made on first use is stored there
    // and later calls find it.
    orrery::List<MatEntry*>*& list = StaticsOf<StencilMaterial>().m_List;
    if (list == nullptr)
        list = orrery::List<MatEntry*>::New();
    return list;
}

orrery::String* Managed(const char* text)
{
    return orrery::String::New(text);
}

std::string NameOf(Material* material)
{
    orrery::String* name = material->get_name();
    return name != nullptr ? name->ToUtf8() : std::string();
}
}

void MatEntry::Construct()
{
    // These defaults leave the stencil buffer as it is and let every pixel pass. Add overwrites
    // both right after Construct.
    operation = StencilOp::Keep;
    compareFunction = CompareFunction::Always;
}

Material* StencilMaterial::Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                               ColorWriteMask colorWriteMask)
{
    return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
}

Material* StencilMaterial::Add(Material* baseMat, int32_t stencilID, StencilOp operation, CompareFunction compareFunction,
                               ColorWriteMask colorWriteMask, int32_t readMask, int32_t writeMask)
{
    // An id of 0 with a full colour mask changes nothing, so the base will do. An id of 0 with
    // ColorWriteMask::None still goes on to a variant, because hiding the colour needs one.
    if ((stencilID <= 0 && colorWriteMask == ColorWriteMask::All) || FenraEngine::Object::op_Equality(baseMat, nullptr))
        return baseMat;
    // The first missing property ends the call, so the warning names just that one and no entry is
    // made.
    for (const char* property : kStencilProperties)
        if (!baseMat->HasProperty(Managed(property)))
        {
            const std::string warning = "Material " + NameOf(baseMat) + " doesn't have " + property +
                                        " property; it is drawn without stencil masking.";
            Debug::LogWarning(Managed(warning.c_str()), baseMat);
            return baseMat;
        }
    orrery::List<MatEntry*>* entries = Entries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        MatEntry* entry = entries->get_Item(i);
        // Every setting takes part in the match: a second call with id 1, Replace, Always and
        // masks 255 shares the first variant, while a read mask of 1 gets its own. useAlphaClip is
        // left out because it follows from operation and writeMask.
        if (FenraEngine::Object::op_Equality(entry->baseMat, baseMat) && entry->stencilId == stencilID && entry->operation == operation &&
            entry->compareFunction == compareFunction && entry->readMask == readMask && entry->writeMask == writeMask &&
            entry->colorMask == colorWriteMask)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    auto* entry = orrery::New<MatEntry>();
    entry->Construct();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->customMat = orrery::New<Material>();
    entry->customMat->Construct(baseMat);
    entry->customMat->set_hideFlags(HideFlags::HideAndDontSave);
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // Clipping matters only when the draw can change the stencil buffer: Replace with write mask
    // 255 turns it on, while Keep or a write mask of 0 leaves it off.
    entry->useAlphaClip = operation != StencilOp::Keep && writeMask > 0;
    char name[512];
    std::snprintf(name, sizeof name, "Stencil Id:%d, Op:%d, Comp:%d, WriteMask:%d, ReadMask:%d, ColorMask:%d AlphaClip:%d (%s)",
                  stencilID, int32_t(operation), int32_t(compareFunction), writeMask, readMask, int32_t(colorWriteMask),
                  entry->useAlphaClip ? 1 : 0, NameOf(baseMat).c_str());
    Material* variant = entry->customMat;
    variant->set_name(Managed(name));
    variant->SetInt(Managed("_Stencil"), stencilID);
    variant->SetInt(Managed("_StencilOp"), int32_t(operation));
    variant->SetInt(Managed("_StencilComp"), int32_t(compareFunction));
    variant->SetInt(Managed("_StencilReadMask"), readMask);
    variant->SetInt(Managed("_StencilWriteMask"), writeMask);
    variant->SetInt(Managed("_ColorMask"), int32_t(colorWriteMask));
    if (variant->HasProperty(Managed(kAlphaClipProperty)))
        variant->SetInt(Managed(kAlphaClipProperty), entry->useAlphaClip ? 1 : 0);
    // Set in both directions, so the keyword agrees with useAlphaClip whatever state the new
    // material starts in.
    if (entry->useAlphaClip)
        variant->EnableKeyword(Managed(kAlphaClipKeyword));
    else
        variant->DisableKeyword(Managed(kAlphaClipKeyword));
    entries->Add(entry);
    return variant;
}

// A material that is not in the list, such as a base that Add returned unchanged, falls through
// the loop without effect, so callers can give back whatever they received.
void StencilMaterial::Remove(Material* customMat)
{
    if (FenraEngine::Object::op_Equality(customMat, nullptr))
        return;
    orrery::List<MatEntry*>* entries = Entries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        MatEntry* entry = entries->get_Item(i);
        if (!FenraEngine::Object::op_Equality(entry->customMat, customMat))
            continue;
        // Other users still hold the variant until the count reaches 0. RemoveAt shifts the later
        // entries down, which is harmless as the loop returns straight after.
        if (--entry->count == 0)
        {
            Misc::DestroyImmediate(entry->customMat);
            entry->baseMat = nullptr;
            entries->RemoveAt(i);
        }
        return;
    }
}

// Ignores the counts: variants still in use are destroyed too, and a later Remove for one of them
// finds no entry.
void StencilMaterial::ClearAll()
{
    orrery::List<MatEntry*>* entries = Entries();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        Misc::DestroyImmediate(entries->get_Item(i)->customMat);
        entries->get_Item(i)->baseMat = nullptr;
    }
    entries->Clear();
}

void Misc::Destroy(FenraEngine::Object* obj)
{
    if (!FenraEngine::Object::op_Implicit(obj))
        return;
    if (!Application::get_isPlaying())
    {
        FenraEngine::Object::DestroyImmediate(obj);
        return;
    }
    // Destruction comes later in play mode, so a game object is detached now and its parent stops
    // counting it as a child at once. A component passed here leaves its object where it is.
    if (obj->GetClass() == orrery::ClassOf<GameObject>())
        static_cast<GameObject*>(obj)->get_transform()->set_parent(nullptr);
    FenraEngine::Object::Destroy(obj);
}

void Misc::DestroyImmediate(FenraEngine::Object* obj)
{
    if (!FenraEngine::Object::op_Implicit(obj))
        return;
    if (Application::get_isEditor())
        FenraEngine::Object::DestroyImmediate(obj);
    else
        FenraEngine::Object::Destroy(obj);
}
}
