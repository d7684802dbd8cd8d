/*
 * Describes the UI widgets to the managed runtime through static tables, so that native classes
 * such as Image, Text, Mask, Toggle and Slider appear there as managed types. Arrays of fields,
 * methods, interfaces and attributes come first; kWidgetClasses then ties them together with one
 * definition per type, and ManagedUIWidgetClasses hands that table out as a span. The tables point
 * at one another and name classes through resolver functions, so they copy nothing and have to
 * stay in place while the definitions are in use. Separately, a startup callback registers older
 * field names so that data written under them can still be read.
 */
#include "Runtime/UI/Managed/ManagedUIWidgets.h"

#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Export/Animation/Animator.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/Attributes.h"
#include "Runtime/Export/Graphics/Material.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Texture.h"
#include "Runtime/Export/UI/CanvasGroup.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/UI/Managed/Button.h"
#include "Runtime/UI/Managed/DefaultControls.h"
#include "Runtime/UI/Managed/ExecuteEvents.h"
#include "Runtime/UI/Managed/Image.h"
#include "Runtime/UI/Managed/LayoutInterfaces.h"
#include "Runtime/UI/Managed/Mask.h"
#include "Runtime/UI/Managed/MeshEffects.h"
#include "Runtime/UI/Managed/SetPropertyUtility.h"
#include "Runtime/UI/Managed/Slider.h"
#include "Runtime/UI/Managed/StencilMaterial.h"
#include "Runtime/UI/Managed/Text.h"
#include "Runtime/UI/Managed/Toggle.h"

namespace FenraEngine::UI
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;

// Used for all the classes below except the three Rendering enums, which spell out their own
// namespace in kWidgetClasses.
constexpr const char* kNamespace = "FenraEngine.UI";
// The entry holds the address of ClassOf rather than its result, so building the table resolves no
// class. There is no factory function here, unlike the obsolete and tooltip entries, because
// SerializeField is given no data to carry.
const orrery::AttributeDefinition kSerialized[] = {{&ClassOf<SerializeField>}};
// For methods that managed code may both call and override. Interface implementations such as
// OnPointerClick or GetModifiedMaterial use it too, since the managed side reaches them through
// virtual dispatch.
constexpr uint32_t kVirtual = orrery::kMethodPublic | orrery::kMethodVirtual;
// "Family" is the .NET metadata word for protected. The lifecycle hooks (Awake, OnEnable,
// OnDisable, Start) and overridable internals such as OnPopulateMesh carry this, so derived
// classes can override them while outside callers cannot name them.
constexpr uint32_t kProtectedVirtual = orrery::kMethodFamily | orrery::kMethodVirtual;
constexpr uint32_t kSealedEnum = orrery::kTypePublic | orrery::kTypeSealed;
// .NET metadata marks an interface as abstract as well, so both flags go together. Of the types in
// this table set, IVertexModifier uses it.
constexpr uint32_t kInterface = orrery::kTypePublic | orrery::kTypeInterface | orrery::kTypeAbstract;
// .NET has no flag for a static class: abstract forbids instances and sealed forbids subclasses,
// and the pair together is what a C# static class becomes. SetPropertyUtility and Misc combine the
// same pair with kTypeNotPublic to be internal static classes.
constexpr uint32_t kStaticClass = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed;
// Given to the records and event types that are stored inside a widget's serialized fields, for
// instance ColorBlock in m_Colors or ButtonClickedEvent in m_OnClick.
constexpr uint32_t kSerializable = orrery::kTypePublic | orrery::kTypeSerializable;

// An ObsoleteAttribute with its message; an error to use when Error is set.
template<const char* Message, bool Error>
orrery::Object* MakeObsolete()
{
    // The attribute table stores a plain function pointer that takes no arguments, so the message
    // and the error flag have to be part of the function's type. Each pair of template arguments
    // therefore gives a separate factory, and each call of it allocates a fresh attribute object.
    auto* obsolete = orrery::New<orrery::ObsoleteAttribute>();
    // Message must be a named array with static storage, because C++ does not accept a string
    // literal as a template argument. That is why the texts in these tables are constexpr char
    // arrays instead of being written in place.
    obsolete->m_Message = orrery::String::New(Message);
    // With false the managed compiler only warns about a use of the member; with true it rejects
    // the use. Among the tables here, the vertex-effect types and the two-argument Add use true,
    // and the remaining ones use false.
    obsolete->m_Error = Error;
    return obsolete;
}
// Decorates an entry made by one of the method macros, which take no attribute list. It works on
// its own copy of the definition and returns that, so it can wrap an entry directly inside an
// array initializer.
orrery::MethodDefinition WithAttributes(orrery::MethodDefinition method, std::span<const orrery::AttributeDefinition> attributes)
{
    // This replaces whatever list the definition had, so wrapping twice keeps the outer list
    // alone; put several attributes into one array instead. The span does not own its elements, so
    // pass a namespace-scope array and not a temporary.
    method.attributes = attributes;
    return method;
}
constexpr char kNotUsedText[] = "Not used anymore.";
// A TooltipAttribute with its text.
template<const char* Tip>
orrery::Object* MakeTooltip()
{
    // Works like MakeObsolete: the text is baked in as a template argument, so the result fits the
    // argument-free factory pointer of an attribute entry.
    auto* tooltip = orrery::New<TooltipAttribute>();
    tooltip->tooltip = orrery::String::New(Tip);
    return tooltip;
}
constexpr char kInteractableTip[] = "Can the Selectable be interacted with?";
constexpr char kIsOnTip[] = "Is the toggle currently on or off?";
// A shared list for members that are kept for callers but do nothing useful to new code. Mask's
// OnSiblingGraphicEnabledDisabled carries it, as a warning and not an error.
const orrery::AttributeDefinition kNotUsed[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kNotUsedText, false>}};

// The layout element contract (ILayoutElement).
#define LAYOUT_ELEMENT_METHODS(T)                                                                                      \
    ORRERY_METHOD(T, CalculateLayoutInputHorizontal, kVirtual), ORRERY_METHOD(T, CalculateLayoutInputVertical, kVirtual), \
        ORRERY_METHOD(T, get_minWidth, kVirtual), ORRERY_METHOD(T, get_preferredWidth, kVirtual),                        \
        ORRERY_METHOD(T, get_flexibleWidth, kVirtual), ORRERY_METHOD(T, get_minHeight, kVirtual),                        \
        ORRERY_METHOD(T, get_preferredHeight, kVirtual), ORRERY_METHOD(T, get_flexibleHeight, kVirtual),                 \
        ORRERY_METHOD(T, get_layoutPriority, kVirtual)

// Image.
const orrery::FieldDefinition kImageFields[] = {
    ORRERY_FIELD(Image, m_Sprite, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_OverrideSprite, kFieldPrivate),
    ORRERY_FIELD(Image, m_Type, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_PreserveAspect, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_FillCenter, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_FillMethod, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_FillAmount, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_FillClockwise, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_FillOrigin, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Image, m_AlphaHitTestMinimumThreshold, kFieldPrivate),
    ORRERY_FIELD(Image, m_Tracked, kFieldPrivate)};
// Describes members of the Image::Statics struct, not of Image itself. The Image entry in
// kWidgetClasses passes sizeof(Image::Statics) next to this table, and the two belong together: a
// static added to the struct needs a row here to be known by name, while its storage follows from
// the size.
const orrery::FieldDefinition kImageStatics[] = {
    ORRERY_STATIC_FIELD(Image::Statics, s_ETC1DefaultUI, orrery::kFieldFamily | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_VertScratch, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_UVScratch, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_Xy, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_Uv, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_TrackedTexturelessImages, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Image::Statics, s_Initialized, kFieldPrivate | orrery::kFieldStatic)};
// The two literals join into one string, so the space at the end of the first is what separates
// "instead" from the bracket that follows.
constexpr char kEventAlphaText[] = "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead "
                                   "(FenraUpgradable) -> alphaHitTestMinimumThreshold";
// Shared by the getter and the setter of eventAlphaThreshold, so both halves of the property give
// the same warning.
const orrery::AttributeDefinition kEventAlphaObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kEventAlphaText, false>}};
using AxisQuad = void (*)(VertexHelper*, Vector2, Vector2, Color32, Vector2, Vector2);
using ArrayQuad = void (*)(VertexHelper*, orrery::ArrayOf<Vector3>*, Color32, orrery::ArrayOf<Vector3>*);
using QuadCut = bool (*)(orrery::ArrayOf<Vector3>*, orrery::ArrayOf<Vector3>*, float, bool, int32_t);
using CornerCut = void (*)(orrery::ArrayOf<Vector3>*, float, float, bool, int32_t);
// AddQuad and RadialCut are overloaded, and the address of an overloaded function is ambiguous
// until a cast picks one. The four aliases above do that: for RadialCut, QuadCut selects the
// version that takes two arrays and returns bool, CornerCut the one that takes a single array and
// returns nothing. They are plain function pointers, not member pointers, because these overloads
// are static. ORRERY_METHOD_NAMED then supplies the shared managed name by hand.
const orrery::MethodDefinition kImageMethods[] = {
    ORRERY_CONSTRUCTOR(Image, Construct),
    ORRERY_METHOD(Image, get_sprite), ORRERY_METHOD(Image, set_sprite),
    ORRERY_METHOD(Image, get_overrideSprite), ORRERY_METHOD(Image, set_overrideSprite),
    ORRERY_METHOD(Image, get_type), ORRERY_METHOD(Image, set_type),
    ORRERY_METHOD(Image, get_preserveAspect), ORRERY_METHOD(Image, set_preserveAspect),
    ORRERY_METHOD(Image, get_fillCenter), ORRERY_METHOD(Image, set_fillCenter),
    ORRERY_METHOD(Image, get_fillMethod), ORRERY_METHOD(Image, set_fillMethod),
    ORRERY_METHOD(Image, get_fillAmount), ORRERY_METHOD(Image, set_fillAmount),
    ORRERY_METHOD(Image, get_fillClockwise), ORRERY_METHOD(Image, set_fillClockwise),
    ORRERY_METHOD(Image, get_fillOrigin), ORRERY_METHOD(Image, set_fillOrigin),
    ORRERY_METHOD(Image, get_alphaHitTestMinimumThreshold), ORRERY_METHOD(Image, set_alphaHitTestMinimumThreshold),
    WithAttributes(ORRERY_METHOD(Image, get_eventAlphaThreshold), kEventAlphaObsolete),
    WithAttributes(ORRERY_METHOD(Image, set_eventAlphaThreshold), kEventAlphaObsolete),
    ORRERY_METHOD(Image, get_mainTexture, kVirtual), ORRERY_METHOD(Image, get_hasBorder),
    ORRERY_METHOD(Image, get_pixelsPerUnit), ORRERY_METHOD(Image, get_material, kVirtual),
    ORRERY_METHOD(Image, set_material, kVirtual), ORRERY_METHOD(Image, get_defaultETC1GraphicMaterial),
    ORRERY_METHOD(Image, SetNativeSize, kVirtual), ORRERY_METHOD(Image, OnBeforeSerialize, kVirtual),
    ORRERY_METHOD(Image, OnAfterDeserialize, kVirtual), ORRERY_METHOD(Image, IsRaycastLocationValid, kVirtual),
    LAYOUT_ELEMENT_METHODS(Image),
    ORRERY_METHOD(Image, OnEnable, kProtectedVirtual), ORRERY_METHOD(Image, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Image, RebindTrackedImages),
    ORRERY_METHOD(Image, OnPopulateMesh, kProtectedVirtual),
    ORRERY_METHOD(Image, GetDrawingRect), ORRERY_METHOD(Image, GetAdjustedBorders),
    ORRERY_METHOD_NAMED("AddQuad", static_cast<AxisQuad>(&Image::AddQuad)),
    ORRERY_METHOD_NAMED("AddQuad", static_cast<ArrayQuad>(&Image::AddQuad)),
    ORRERY_METHOD_NAMED("RadialCut", static_cast<QuadCut>(&Image::RadialCut)),
    ORRERY_METHOD_NAMED("RadialCut", static_cast<CornerCut>(&Image::RadialCut))};
// An interface listed here needs its methods in kImageMethods or in a base class. For example,
// ISerializationCallbackReceiver is met by OnBeforeSerialize and OnAfterDeserialize, and
// ILayoutElement by the nine entries that LAYOUT_ELEMENT_METHODS(Image) expands to.
const orrery::ClassResolver kImageInterfaces[] = {&ClassOf<ICanvasElement>,
                                                  &ClassOf<IClippable>,
                                                  &ClassOf<IMaskable>,
                                                  &ClassOf<IMaterialModifier>,
                                                  &ClassOf<ISerializationCallbackReceiver>,
                                                  &ClassOf<ILayoutElement>,
                                                  &ClassOf<FenraEngine::ICanvasRaycastFilter>};

// Text.
const orrery::FieldDefinition kTextFields[] = {ORRERY_FIELD(Text, m_FontData, kFieldPrivate, kSerialized),
                                               ORRERY_FIELD(Text, m_Text, orrery::kFieldFamily, kSerialized),
                                               ORRERY_FIELD(Text, m_TextCache, kFieldPrivate),
                                               ORRERY_FIELD(Text, m_TextCacheForLayout, kFieldPrivate),
                                               ORRERY_FIELD(Text, m_DisableFontTextureRebuiltCallback, orrery::kFieldFamily),
                                               ORRERY_FIELD(Text, m_TempVerts, kFieldPrivate)};
// Pastes the property name onto both accessor prefixes: TEXT_PROPERTY(font) becomes the entries
// for get_font and set_font. It passes no flags, so it suits properties whose two accessors both
// take the default ones.
#define TEXT_PROPERTY(name) ORRERY_METHOD(Text, get_##name), ORRERY_METHOD(Text, set_##name)
// The text property is written out instead of using the macro because its accessors are virtual,
// and mainTexture and pixelsPerUnit are written out because they have a getter alone. A name in
// TEXT_PROPERTY must have both accessors on Text, or the table does not compile.
const orrery::MethodDefinition kTextMethods[] = {
    ORRERY_CONSTRUCTOR(Text, Construct),
    ORRERY_METHOD(Text, get_cachedTextGenerator),
    ORRERY_METHOD(Text, get_cachedTextGeneratorForLayout),
    TEXT_PROPERTY(font),
    ORRERY_METHOD(Text, AssignDefaultFont),
    ORRERY_METHOD(Text, get_text, kVirtual),
    ORRERY_METHOD(Text, set_text, kVirtual),
    TEXT_PROPERTY(supportRichText),
    TEXT_PROPERTY(resizeTextForBestFit),
    TEXT_PROPERTY(resizeTextMinSize),
    TEXT_PROPERTY(resizeTextMaxSize),
    TEXT_PROPERTY(alignment),
    TEXT_PROPERTY(alignByGeometry),
    TEXT_PROPERTY(fontSize),
    TEXT_PROPERTY(horizontalOverflow),
    TEXT_PROPERTY(verticalOverflow),
    TEXT_PROPERTY(lineSpacing),
    TEXT_PROPERTY(fontStyle),
    ORRERY_METHOD(Text, get_mainTexture, kVirtual),
    ORRERY_METHOD(Text, get_pixelsPerUnit),
    ORRERY_METHOD(Text, GetGenerationSettings),
    ORRERY_METHOD(Text, GetTextAnchorPivot),
    ORRERY_METHOD(Text, OnFontTextureChanged),
    ORRERY_METHOD(Text, UpdateGeometry, kProtectedVirtual),
    ORRERY_METHOD(Text, OnPopulateMesh, kProtectedVirtual),
    ORRERY_METHOD(Text, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Text, OnDisable, kProtectedVirtual),
    LAYOUT_ELEMENT_METHODS(Text)};
#undef TEXT_PROPERTY
// Unlike Image, Text lists neither the serialization callbacks nor the raycast filter; its method
// table has no entries for them. The first four interfaces are the same for both graphics.
const orrery::ClassResolver kTextInterfaces[] = {&ClassOf<ICanvasElement>, &ClassOf<IClippable>, &ClassOf<IMaskable>,
                                                 &ClassOf<IMaterialModifier>, &ClassOf<ILayoutElement>};

// Stencil materials and masks.
const orrery::FieldDefinition kMatEntryFields[] = {
    ORRERY_FIELD(MatEntry, baseMat), ORRERY_FIELD(MatEntry, customMat), ORRERY_FIELD(MatEntry, count),
    ORRERY_FIELD(MatEntry, stencilId), ORRERY_FIELD(MatEntry, operation), ORRERY_FIELD(MatEntry, compareFunction),
    ORRERY_FIELD(MatEntry, readMask), ORRERY_FIELD(MatEntry, writeMask), ORRERY_FIELD(MatEntry, useAlphaClip),
    ORRERY_FIELD(MatEntry, colorMask)};
// MatEntry is a managed class and not a value type, as its parent in kWidgetClasses is Object, so
// it needs a constructor entry. Its fields are given without flags and without kSerialized: they
// are bookkeeping and are not marked for saving.
const orrery::MethodDefinition kMatEntryMethods[] = {ORRERY_CONSTRUCTOR(MatEntry, Construct)};
// The list is the one piece of state that StencilMaterial registers, and it is static, so Add,
// Remove and ClearAll share it across all masks and graphics in the process.
const orrery::FieldDefinition kStencilStatics[] = {
    ORRERY_STATIC_FIELD(StencilMaterial::Statics, m_List, kFieldPrivate | orrery::kFieldStatic)};
using FullAdd = Material* (*)(Material*, int32_t, Rendering::StencilOp, Rendering::CompareFunction,
                              Rendering::ColorWriteMask, int32_t, int32_t);
using ShortAdd = Material* (*)(Material*, int32_t, Rendering::StencilOp, Rendering::CompareFunction,
                               Rendering::ColorWriteMask);
// Stands behind the two-argument Add overload so that the managed signature still exists. It
// ignores both arguments and touches no stencil entry, so there is nothing for a caller to hand
// back to Remove.
Material* ObsoleteAdd(Material*, int32_t)
{
    // A caller that gets here by reflection or from an already built assembly receives null, not
    // the material it passed in, and has to cope with that.
    return nullptr;
}
constexpr char kObsoleteAddText[] = "Use Material.Add instead.";
// The true argument turns a use of this overload into a compile error, which fits a function that
// never yields a material.
const orrery::AttributeDefinition kObsoleteAdd[] = {{&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kObsoleteAddText, true>}};
// Three managed overloads share the name "Add". FullAdd ends with two extra int32_t parameters
// that ShortAdd lacks, and the casts choose between them by that difference. ObsoleteAdd is a free
// function and not overloaded, so its address needs no cast.
const orrery::MethodDefinition kStencilMethods[] = {
    ORRERY_METHOD_NAMED("Add", static_cast<FullAdd>(&StencilMaterial::Add)),
    ORRERY_METHOD_NAMED("Add", static_cast<ShortAdd>(&StencilMaterial::Add)),
    WithAttributes(ORRERY_METHOD_NAMED("Add", &ObsoleteAdd), kObsoleteAdd),
    ORRERY_METHOD(StencilMaterial, Remove), ORRERY_METHOD(StencilMaterial, ClearAll)};
// Both names match their C++ functions, so the plain macro is enough. Misc is registered as an
// internal static class, which keeps these helpers out of the public managed API.
const orrery::MethodDefinition kMiscMethods[] = {ORRERY_METHOD(Misc, Destroy), ORRERY_METHOD(Misc, DestroyImmediate)};
// m_ShowMaskGraphic is the single field marked for saving. The transform, the graphic and the two
// materials are left unmarked, so they have to be found or built again after a load.
const orrery::FieldDefinition kMaskFields[] = {ORRERY_FIELD(Mask, m_RectTransform, kFieldPrivate),
                                               ORRERY_FIELD(Mask, m_ShowMaskGraphic, kFieldPrivate, kSerialized),
                                               ORRERY_FIELD(Mask, m_Graphic, kFieldPrivate),
                                               ORRERY_FIELD(Mask, m_MaskMaterial, kFieldPrivate),
                                               ORRERY_FIELD(Mask, m_UnmaskMaterial, kFieldPrivate)};
// IsRaycastLocationValid and GetModifiedMaterial are the entries that satisfy kMaskInterfaces, so
// they must stay public and virtual. The obsolete callback remains virtual as well, so that a
// managed subclass which overrides it still binds.
const orrery::MethodDefinition kMaskMethods[] = {
    ORRERY_CONSTRUCTOR(Mask, Construct),
    ORRERY_METHOD(Mask, get_rectTransform),
    ORRERY_METHOD(Mask, get_graphic),
    ORRERY_METHOD(Mask, get_showMaskGraphic),
    ORRERY_METHOD(Mask, set_showMaskGraphic),
    ORRERY_METHOD(Mask, MaskEnabled, kVirtual),
    WithAttributes(ORRERY_METHOD(Mask, OnSiblingGraphicEnabledDisabled, kVirtual), kNotUsed),
    ORRERY_METHOD(Mask, IsRaycastLocationValid, kVirtual),
    ORRERY_METHOD(Mask, GetModifiedMaterial, kVirtual),
    ORRERY_METHOD(Mask, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Mask, OnDisable, kProtectedVirtual)};
// ICanvasRaycastFilter is qualified because it lives in the engine's namespace, whereas
// IMaterialModifier belongs to the UI namespace around this code.
const orrery::ClassResolver kMaskInterfaces[] = {&ClassOf<FenraEngine::ICanvasRaycastFilter>, &ClassOf<IMaterialModifier>};

// Mesh effects.
using MeshPath = void (BaseMeshEffect::*)(Mesh*);
using HelperPath = void (BaseMeshEffect::*)(VertexHelper*);
// Not marked as serialized: the effect keeps a reference to its graphic at run time, exposed
// through get_graphic, and does not store it with the object.
const orrery::FieldDefinition kMeshEffectFields[] = {ORRERY_FIELD(BaseMeshEffect, m_Graphic, kFieldPrivate)};
// One s_Stream for the whole class and its subclasses, not one per effect. Code that uses it must
// not rely on its contents surviving another effect's turn.
const orrery::FieldDefinition kMeshEffectStatics[] = {
    ORRERY_STATIC_FIELD(BaseMeshEffect::Statics, s_Stream, kFieldPrivate | orrery::kFieldStatic)};
constexpr char kOlderMeshPathText[] = "use IMeshModifier.ModifyMesh (VertexHelper verts) instead";
// A warning and not an error, because the Mesh overload is still registered and bound to a real
// member function.
const orrery::AttributeDefinition kOlderMeshPath[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kOlderMeshPathText, false>}};
// The two ModifyMesh overloads differ in their parameter alone, Mesh or VertexHelper, so MeshPath
// and HelperPath pick them by member-pointer type. Both are virtual and keep the same managed
// name; the attribute sits on the Mesh one. Swapping the aliases would still compile and would put
// the warning on the wrong overload.
const orrery::MethodDefinition kMeshEffectMethods[] = {
    ORRERY_CONSTRUCTOR(BaseMeshEffect, Construct),
    ORRERY_METHOD(BaseMeshEffect, get_graphic),
    WithAttributes(ORRERY_METHOD_NAMED("ModifyMesh", static_cast<MeshPath>(&BaseMeshEffect::ModifyMesh), kVirtual), kOlderMeshPath),
    ORRERY_METHOD_NAMED("ModifyMesh", static_cast<HelperPath>(&BaseMeshEffect::ModifyMesh), kVirtual),
    ORRERY_METHOD(BaseMeshEffect, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(BaseMeshEffect, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(BaseMeshEffect, OnDidApplyAnimationProperties, kProtectedVirtual)};
// Listed on BaseMeshEffect and not repeated further down. Shadow and PositionAsUV1 name
// BaseMeshEffect as their parent and Outline names Shadow, so all of them receive the interface by
// inheritance.
const orrery::ClassResolver kMeshModifierInterface[] = {&ClassOf<IMeshModifier>};
constexpr char kVertexEffectText[] = "Use BaseMeshEffect instead";
constexpr char kModifyVerticesText[] = "Use BaseMeshEffect.ModifyMeshes instead";
constexpr char kVertexModifierText[] = "Use IMeshModifier instead";
constexpr char kVertexModifierMethodText[] = "use IMeshModifier.ModifyMesh (VertexHelper verts)  instead";
// This and the next three lists use true, so new managed code cannot compile against the
// vertex-based types. The types are still registered, which lets existing assemblies that mention
// them load.
const orrery::AttributeDefinition kVertexEffectObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kVertexEffectText, true>}};
const orrery::AttributeDefinition kModifyVerticesObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kModifyVerticesText, true>}};
const orrery::AttributeDefinition kVertexModifierObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kVertexModifierText, true>}};
const orrery::AttributeDefinition kVertexModifierMethodObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kVertexModifierMethodText, true>}};
// Two different lists apply to this class: the type carries kVertexEffectObsolete through its
// entry in kWidgetClasses, and the method carries kModifyVerticesObsolete here, so each points to
// its own replacement.
const orrery::MethodDefinition kVertexEffectMethods[] = {
    ORRERY_CONSTRUCTOR(BaseVertexEffect, Construct),
    WithAttributes(ORRERY_METHOD(BaseVertexEffect, ModifyVertices, kVirtual), kModifyVerticesObsolete)};
// An interface method has no native body whose address could be taken, so it is built from a bare
// signature and a name. The signature, a list of UIVertex and no return value, is what an
// implementing class has to match.
const orrery::MethodDefinition kVertexModifierMethods[] = {
    WithAttributes(orrery::InterfaceMethod<void(orrery::List<UIVertex>*)>::Define("ModifyVertices"),
                   kVertexModifierMethodObsolete)};
const orrery::FieldDefinition kShadowFields[] = {ORRERY_FIELD(Shadow, m_EffectColor, kFieldPrivate, kSerialized),
                                                 ORRERY_FIELD(Shadow, m_EffectDistance, kFieldPrivate, kSerialized),
                                                 ORRERY_FIELD(Shadow, m_UseGraphicAlpha, kFieldPrivate, kSerialized)};
// The cast names both the class and the VertexHelper parameter, which settles which ModifyMesh is
// meant. The two ApplyShadow helpers are protected and not virtual: subclasses such as Outline may
// call them but do not replace them.
const orrery::MethodDefinition kShadowMethods[] = {
    ORRERY_CONSTRUCTOR(Shadow, Construct),
    ORRERY_METHOD(Shadow, get_effectColor), ORRERY_METHOD(Shadow, set_effectColor),
    ORRERY_METHOD(Shadow, get_effectDistance), ORRERY_METHOD(Shadow, set_effectDistance),
    ORRERY_METHOD(Shadow, get_useGraphicAlpha), ORRERY_METHOD(Shadow, set_useGraphicAlpha),
    ORRERY_METHOD_NAMED("ModifyMesh", static_cast<void (Shadow::*)(VertexHelper*)>(&Shadow::ModifyMesh), kVirtual),
    ORRERY_METHOD(Shadow, ApplyShadowZeroAlloc, orrery::kMethodFamily),
    ORRERY_METHOD(Shadow, ApplyShadow, orrery::kMethodFamily)};
// Outline has a constructor and a ModifyMesh of its own and registers no fields. Its colour,
// distance and alpha setting come from Shadow through the parent link.
const orrery::MethodDefinition kOutlineMethods[] = {
    ORRERY_CONSTRUCTOR(Outline, Construct),
    ORRERY_METHOD_NAMED("ModifyMesh", static_cast<void (Outline::*)(VertexHelper*)>(&Outline::ModifyMesh), kVirtual)};
const orrery::MethodDefinition kPositionAsUV1Methods[] = {
    ORRERY_CONSTRUCTOR(PositionAsUV1, Construct),
    ORRERY_METHOD_NAMED("ModifyMesh", static_cast<void (PositionAsUV1::*)(VertexHelper*)>(&PositionAsUV1::ModifyMesh),
                        kVirtual)};

// Registers SetColor alone. Whatever else the C++ utility may offer is unknown to managed code
// unless it gets a row here.
const orrery::MethodDefinition kSetPropertyMethods[] = {ORRERY_METHOD(SetPropertyUtility, SetColor)};

// Selectable controls and their records.
using namespace EventSystems;
// Takes the place of kSerialized on m_Interactable, since a field accepts a single attribute list.
// SerializeField therefore has to be repeated here; with the tooltip alone, the private field
// would no longer be marked for saving.
const orrery::AttributeDefinition kInteractableTooltip[] = {
    {&ClassOf<SerializeField>}, {&ClassOf<TooltipAttribute>, &MakeTooltip<kInteractableTip>}};
// These names are also the targets of the Navigation rows in kRenames. If a field is renamed,
// change both places, or older data will be sent to a name that no longer exists.
const orrery::FieldDefinition kNavigationFields[] = {
    ORRERY_FIELD(Navigation, m_Mode, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Navigation, m_SelectOnUp, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Navigation, m_SelectOnDown, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Navigation, m_SelectOnLeft, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Navigation, m_SelectOnRight, kFieldPrivate, kSerialized)};
// The same pasting as TEXT_PROPERTY with the type as a parameter: RECORD_PROPERTY(Navigation,
// mode) gives Navigation's get_mode and set_mode. It is undefined again after Slider's tables, the
// last to use it.
#define RECORD_PROPERTY(T, name) ORRERY_METHOD(T, get_##name), ORRERY_METHOD(T, set_##name)
// defaultNavigation has a getter and no setter, so the macro does not fit it. Navigation is a
// value type, so it needs no constructor row.
const orrery::MethodDefinition kNavigationMethods[] = {
    RECORD_PROPERTY(Navigation, mode), RECORD_PROPERTY(Navigation, selectOnUp), RECORD_PROPERTY(Navigation, selectOnDown),
    RECORD_PROPERTY(Navigation, selectOnLeft), RECORD_PROPERTY(Navigation, selectOnRight),
    ORRERY_METHOD(Navigation, get_defaultNavigation), ORRERY_METHOD(Navigation, Equals)};
// These fields are public and carry no attribute, and the type's entry sets kTypePublic without
// the serializable flag. ControlResources serves as a parameter bundle for the Create methods, not
// as stored widget data.
const orrery::FieldDefinition kControlResourcesFields[] = {
    ORRERY_FIELD(ControlResources, standard, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, background, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, inputField, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, knob, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, checkmark, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, dropdown, orrery::kFieldPublic),
    ORRERY_FIELD(ControlResources, mask, orrery::kFieldPublic)};
// The Create methods for whole controls take the default flags, while the six building helpers at
// the end are marked private. The private ones are still registered by name, although managed code
// outside the class cannot call them.
const orrery::MethodDefinition kDefaultControlsMethods[] = {
    ORRERY_METHOD(DefaultControls, CreatePanel),      ORRERY_METHOD(DefaultControls, CreateButton),
    ORRERY_METHOD(DefaultControls, CreateText),       ORRERY_METHOD(DefaultControls, CreateImage),
    ORRERY_METHOD(DefaultControls, CreateRawImage),   ORRERY_METHOD(DefaultControls, CreateSlider),
    ORRERY_METHOD(DefaultControls, CreateScrollbar),  ORRERY_METHOD(DefaultControls, CreateToggle),
    ORRERY_METHOD(DefaultControls, CreateInputField), ORRERY_METHOD(DefaultControls, CreateDropdown),
    ORRERY_METHOD(DefaultControls, CreateScrollView),
    ORRERY_METHOD(DefaultControls, CreateUIElementRoot, orrery::kMethodPrivate),
    ORRERY_METHOD(DefaultControls, CreateUIObject, orrery::kMethodPrivate),
    ORRERY_METHOD(DefaultControls, SetParentAndAlign, orrery::kMethodPrivate),
    ORRERY_METHOD(DefaultControls, SetLayerRecursively, orrery::kMethodPrivate),
    ORRERY_METHOD(DefaultControls, SetDefaultTextValues, orrery::kMethodPrivate),
    ORRERY_METHOD(DefaultControls, SetDefaultColorTransitionValues, orrery::kMethodPrivate)};
const orrery::FieldDefinition kSpriteStateFields[] = {
    ORRERY_FIELD(SpriteState, m_HighlightedSprite, kFieldPrivate, kSerialized),
    ORRERY_FIELD(SpriteState, m_PressedSprite, kFieldPrivate, kSerialized),
    ORRERY_FIELD(SpriteState, m_DisabledSprite, kFieldPrivate, kSerialized)};
// There is no property for a selected sprite. Data that holds m_SelectedSprite is directed to
// m_HighlightedSprite by kRenames.
const orrery::MethodDefinition kSpriteStateMethods[] = {
    RECORD_PROPERTY(SpriteState, highlightedSprite), RECORD_PROPERTY(SpriteState, pressedSprite),
    RECORD_PROPERTY(SpriteState, disabledSprite), ORRERY_METHOD(SpriteState, Equals)};
// A colour each for the normal, highlighted, pressed and disabled states, plus the multiplier and
// the fade time. No row exists for a selected colour; kRenames folds that name into the
// highlighted one.
const orrery::FieldDefinition kColorBlockFields[] = {
    ORRERY_FIELD(ColorBlock, m_NormalColor, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ColorBlock, m_HighlightedColor, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ColorBlock, m_PressedColor, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ColorBlock, m_DisabledColor, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ColorBlock, m_ColorMultiplier, kFieldPrivate, kSerialized),
    ORRERY_FIELD(ColorBlock, m_FadeDuration, kFieldPrivate, kSerialized)};
// op_Equality and op_Inequality are the metadata names that .NET compilers look for behind == and
// !=, so they must be spelled exactly so. ColorBlock is the one record here that has them;
// Navigation and SpriteState offer Equals alone.
const orrery::MethodDefinition kColorBlockMethods[] = {
    RECORD_PROPERTY(ColorBlock, normalColor), RECORD_PROPERTY(ColorBlock, highlightedColor),
    RECORD_PROPERTY(ColorBlock, pressedColor), RECORD_PROPERTY(ColorBlock, disabledColor),
    RECORD_PROPERTY(ColorBlock, colorMultiplier), RECORD_PROPERTY(ColorBlock, fadeDuration),
    ORRERY_METHOD(ColorBlock, get_defaultColorBlock), ORRERY_METHOD(ColorBlock, Equals),
    ORRERY_METHOD(ColorBlock, op_Equality), ORRERY_METHOD(ColorBlock, op_Inequality)};
const orrery::FieldDefinition kTriggersFields[] = {
    ORRERY_FIELD(AnimationTriggers, m_NormalTrigger, kFieldPrivate, kSerialized),
    ORRERY_FIELD(AnimationTriggers, m_HighlightedTrigger, kFieldPrivate, kSerialized),
    ORRERY_FIELD(AnimationTriggers, m_PressedTrigger, kFieldPrivate, kSerialized),
    ORRERY_FIELD(AnimationTriggers, m_DisabledTrigger, kFieldPrivate, kSerialized)};
// AnimationTriggers derives from Object and is thus a reference type, unlike the other records
// around it. That is why it has a constructor row, and why a Selectable holds a reference to it
// instead of an embedded value.
const orrery::MethodDefinition kTriggersMethods[] = {
    ORRERY_CONSTRUCTOR(AnimationTriggers, Construct), RECORD_PROPERTY(AnimationTriggers, normalTrigger),
    RECORD_PROPERTY(AnimationTriggers, highlightedTrigger), RECORD_PROPERTY(AnimationTriggers, pressedTrigger),
    RECORD_PROPERTY(AnimationTriggers, disabledTrigger)};
// The rows down to m_TargetGraphic are settings and are marked for saving. Those after it, from
// m_CanvasGroupsAllow on, hold live state such as pointer and selection flags; marking them would
// write a momentary state into saved objects.
const orrery::FieldDefinition kSelectableFields[] = {
    ORRERY_FIELD(Selectable, m_Navigation, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_Transition, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_Colors, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_SpriteState, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_AnimationTriggers, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_Interactable, kFieldPrivate, kInteractableTooltip),
    ORRERY_FIELD(Selectable, m_TargetGraphic, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Selectable, m_CanvasGroupsAllow, kFieldPrivate),
    ORRERY_FIELD(Selectable, m_SelectionState, kFieldPrivate),
    ORRERY_FIELD(Selectable, m_PointerInside, kFieldPrivate),
    ORRERY_FIELD(Selectable, m_PointerDown, kFieldPrivate),
    ORRERY_FIELD(Selectable, m_IsSelected, kFieldPrivate),
    ORRERY_FIELD(Selectable, m_CanvasGroupScratch, kFieldPrivate)};
// One list shared by Selectable and all classes derived from it, so buttons, toggles and sliders
// can find one another during navigation. It is protected, and the public way to it is
// get_enabledSelectables.
const orrery::FieldDefinition kSelectableStatics[] = {
    ORRERY_STATIC_FIELD(Selectable::Statics, s_EnabledSelectables, orrery::kFieldFamily | orrery::kFieldStatic)};
constexpr char kIsPressedText[] = "Is Pressed no longer requires eventData";
// Applies to the IsPressed overload that takes event data. The overload without arguments is
// registered unmarked, so callers have a direct replacement.
const orrery::AttributeDefinition kIsPressedObsolete[] = {
    {&ClassOf<orrery::ObsoleteAttribute>, &MakeObsolete<kIsPressedText, false>}};
using IsPressedPlain = bool (Selectable::*)();
using IsPressedWithData = bool (Selectable::*)(BaseEventData*);
// Fixes the type to Selectable to shorten the rows below. It includes targetImage, an accessor
// pair with no field of that name in kSelectableFields.
#define SELECTABLE_PROPERTY(name) ORRERY_METHOD(Selectable, get_##name), ORRERY_METHOD(Selectable, set_##name)
// Entries marked virtual are the points where Button, Toggle and Slider hook in; Slider, for
// example, registers its own OnMove, OnPointerDown and FindNeighbour methods. The search and state
// helpers, such as FindNeighbourInDirection and ComputeSelectionState, are not virtual, so a
// subclass changes behaviour through the virtual methods around them. Both IsPressed overloads are
// protected and told apart by their pointer types.
const orrery::MethodDefinition kSelectableMethods[] = {
    ORRERY_CONSTRUCTOR(Selectable, Construct),
    ORRERY_METHOD(Selectable, get_enabledSelectables),
    SELECTABLE_PROPERTY(navigation),
    SELECTABLE_PROPERTY(transition),
    SELECTABLE_PROPERTY(colors),
    SELECTABLE_PROPERTY(spriteState),
    SELECTABLE_PROPERTY(animationTriggers),
    SELECTABLE_PROPERTY(targetGraphic),
    SELECTABLE_PROPERTY(interactable),
    SELECTABLE_PROPERTY(targetImage),
    ORRERY_METHOD(Selectable, get_animator),
    ORRERY_METHOD(Selectable, get_selectionState),
    ORRERY_METHOD(Selectable, IsInteractable, kVirtual),
    ORRERY_METHOD(Selectable, ResetState, kProtectedVirtual),
    ORRERY_METHOD(Selectable, ApplyStateTransition, kProtectedVirtual),
    ORRERY_METHOD(Selectable, FindNeighbourLeft, kVirtual),
    ORRERY_METHOD(Selectable, FindNeighbourRight, kVirtual),
    ORRERY_METHOD(Selectable, FindNeighbourUp, kVirtual),
    ORRERY_METHOD(Selectable, FindNeighbourDown, kVirtual),
    ORRERY_METHOD(Selectable, OnMove, kVirtual),
    ORRERY_METHOD(Selectable, OnPointerDown, kVirtual),
    ORRERY_METHOD(Selectable, OnPointerUp, kVirtual),
    ORRERY_METHOD(Selectable, OnPointerEnter, kVirtual),
    ORRERY_METHOD(Selectable, OnPointerExit, kVirtual),
    ORRERY_METHOD(Selectable, OnSelect, kVirtual),
    ORRERY_METHOD(Selectable, OnDeselect, kVirtual),
    ORRERY_METHOD(Selectable, Select, kVirtual),
    ORRERY_METHOD_NAMED("IsPressed", static_cast<IsPressedPlain>(&Selectable::IsPressed), orrery::kMethodFamily),
    WithAttributes(ORRERY_METHOD_NAMED("IsPressed", static_cast<IsPressedWithData>(&Selectable::IsPressed),
                                       orrery::kMethodFamily),
                   kIsPressedObsolete),
    ORRERY_METHOD(Selectable, FindNeighbourInDirection),
    ORRERY_METHOD(Selectable, EdgePointInDirection),
    ORRERY_METHOD(Selectable, NavigateTo),
    ORRERY_METHOD(Selectable, ComputeSelectionState),
    ORRERY_METHOD(Selectable, ShouldHighlight),
    ORRERY_METHOD(Selectable, EvaluateSelectionState),
    ORRERY_METHOD(Selectable, RefreshVisualState),
    ORRERY_METHOD(Selectable, Awake, kProtectedVirtual),
    ORRERY_METHOD(Selectable, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Selectable, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Selectable, OnCanvasGroupChanged, kProtectedVirtual),
    ORRERY_METHOD(Selectable, OnDidApplyAnimationProperties, kProtectedVirtual)};
#undef SELECTABLE_PROPERTY
// These names resolve without a prefix because of the using directive for EventSystems above.
// Derived controls inherit the list, so their own lists hold just what they add.
const orrery::ClassResolver kSelectableInterfaces[] = {
    &ClassOf<IMoveHandler>,        &ClassOf<IPointerDownHandler>, &ClassOf<IPointerUpHandler>,
    &ClassOf<IPointerEnterHandler>, &ClassOf<IPointerExitHandler>, &ClassOf<ISelectHandler>,
    &ClassOf<IDeselectHandler>};

const orrery::FieldDefinition kButtonFields[] = {ORRERY_FIELD(Button, m_OnClick, kFieldPrivate, kSerialized)};
// Button adds no lifecycle hooks. Pointer and selection handling, state changes and navigation
// come from Selectable, and these rows cover the click event and the two ways to trigger it.
const orrery::MethodDefinition kButtonMethods[] = {
    ORRERY_CONSTRUCTOR(Button, Construct), RECORD_PROPERTY(Button, onClick),
    ORRERY_METHOD(Button, OnPointerClick, kVirtual), ORRERY_METHOD(Button, OnSubmit, kVirtual)};
// Pointer clicks and submit actions arrive through separate interfaces, so both are needed for a
// button to respond to a mouse as well as to a keyboard or gamepad.
const orrery::ClassResolver kButtonInterfaces[] = {&ClassOf<IPointerClickHandler>, &ClassOf<ISubmitHandler>};
// The local state of a coroutine kept as object fields: the button, the fade time, the elapsed
// time and the step to resume at. It has to live here because MoveNext returns between steps and
// its local variables are lost.
const orrery::FieldDefinition kSubmitTaskFields[] = {
    ORRERY_FIELD(ButtonSubmitTask, m_Button, kFieldPrivate), ORRERY_FIELD(ButtonSubmitTask, m_FadeTime, kFieldPrivate),
    ORRERY_FIELD(ButtonSubmitTask, m_ElapsedTime, kFieldPrivate), ORRERY_FIELD(ButtonSubmitTask, m_State, kFieldPrivate)};
// MoveNext, get_Current and Reset meet IEnumerator, and Dispose meets IDisposable. There is no
// constructor row, so managed code is given no way to construct the task through this table.
const orrery::MethodDefinition kSubmitTaskMethods[] = {
    ORRERY_METHOD(ButtonSubmitTask, MoveNext), ORRERY_METHOD(ButtonSubmitTask, get_Current),
    ORRERY_METHOD(ButtonSubmitTask, Dispose), ORRERY_METHOD(ButtonSubmitTask, Reset)};
const orrery::ClassResolver kEnumeratorInterfaces[] = {&ClassOf<orrery::IEnumerator>, &ClassOf<orrery::IDisposable>};

// Same arrangement as kInteractableTooltip: SerializeField is repeated because this list replaces
// kSerialized on m_IsOn.
const orrery::AttributeDefinition kIsOnTooltip[] = {
    {&ClassOf<SerializeField>}, {&ClassOf<TooltipAttribute>, &MakeTooltip<kIsOnTip>}};
// The three public fields carry no SerializeField, which exists to mark non-public fields for
// saving; the private m_Group and m_IsOn do need it.
const orrery::FieldDefinition kToggleFields[] = {
    ORRERY_FIELD(Toggle, toggleTransition, orrery::kFieldPublic), ORRERY_FIELD(Toggle, graphic, orrery::kFieldPublic),
    ORRERY_FIELD(Toggle, m_Group, kFieldPrivate, kSerialized), ORRERY_FIELD(Toggle, onValueChanged, orrery::kFieldPublic),
    ORRERY_FIELD(Toggle, m_IsOn, kFieldPrivate, kIsOnTooltip)};
using ToggleSetOne = void (Toggle::*)(bool);
using ToggleSetTwo = void (Toggle::*)(bool, bool);
// The two Set overloads differ in the number of bool parameters, so the aliases choose by count.
// Rebuild, LayoutComplete and GraphicUpdateComplete are present because Toggle lists
// ICanvasElement; removing one would leave that interface without an implementation.
const orrery::MethodDefinition kToggleMethods[] = {
    ORRERY_CONSTRUCTOR(Toggle, Construct),
    RECORD_PROPERTY(Toggle, isOn),
    RECORD_PROPERTY(Toggle, group),
    ORRERY_METHOD_NAMED("Set", static_cast<ToggleSetOne>(&Toggle::Set)),
    ORRERY_METHOD_NAMED("Set", static_cast<ToggleSetTwo>(&Toggle::Set)),
    ORRERY_METHOD(Toggle, SetToggleGroup),
    ORRERY_METHOD(Toggle, PlayEffect),
    ORRERY_METHOD(Toggle, OnPointerClick, kVirtual),
    ORRERY_METHOD(Toggle, OnSubmit, kVirtual),
    ORRERY_METHOD(Toggle, Rebuild, kVirtual),
    ORRERY_METHOD(Toggle, LayoutComplete, kVirtual),
    ORRERY_METHOD(Toggle, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(Toggle, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Toggle, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Toggle, Start, kProtectedVirtual),
    ORRERY_METHOD(Toggle, OnDidApplyAnimationProperties, kProtectedVirtual)};
// Only what Toggle adds to Selectable is listed. ICanvasElement appears here and on Slider but not
// on Button, which has no Rebuild method in its table.
const orrery::ClassResolver kToggleInterfaces[] = {&ClassOf<IPointerClickHandler>, &ClassOf<ISubmitHandler>,
                                                   &ClassOf<ICanvasElement>};
// m_Toggles is not marked for saving, so membership is rebuilt at run time through RegisterToggle
// and UnregisterToggle. The saved side of the link is m_Group on each Toggle.
const orrery::FieldDefinition kToggleGroupFields[] = {ORRERY_FIELD(ToggleGroup, m_AllowSwitchOff, kFieldPrivate, kSerialized),
                                                      ORRERY_FIELD(ToggleGroup, m_Toggles, kFieldPrivate)};
const orrery::MethodDefinition kToggleGroupMethods[] = {
    ORRERY_CONSTRUCTOR(ToggleGroup, Construct), RECORD_PROPERTY(ToggleGroup, allowSwitchOff),
    ORRERY_METHOD(ToggleGroup, RegisterToggle), ORRERY_METHOD(ToggleGroup, UnregisterToggle),
    ORRERY_METHOD(ToggleGroup, NotifyToggleOn), ORRERY_METHOD(ToggleGroup, AnyTogglesOn),
    ORRERY_METHOD(ToggleGroup, ActiveToggles), ORRERY_METHOD(ToggleGroup, SetAllTogglesOff)};

// The rows to m_OnValueChanged are settings and are saved. The rest are references worked out from
// m_FillRect and m_HandleRect, together with the drag offset and the tracker, so they are left
// unmarked and need refreshing when those two rects change.
const orrery::FieldDefinition kSliderFields[] = {
    ORRERY_FIELD(Slider, m_FillRect, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_HandleRect, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_Direction, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_MinValue, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_MaxValue, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_WholeNumbers, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_Value, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_OnValueChanged, kFieldPrivate, kSerialized),
    ORRERY_FIELD(Slider, m_FillImage, kFieldPrivate),
    ORRERY_FIELD(Slider, m_FillTransform, kFieldPrivate),
    ORRERY_FIELD(Slider, m_FillContainerRect, kFieldPrivate),
    ORRERY_FIELD(Slider, m_HandleTransform, kFieldPrivate),
    ORRERY_FIELD(Slider, m_HandleContainerRect, kFieldPrivate),
    ORRERY_FIELD(Slider, m_Offset, kFieldPrivate),
    ORRERY_FIELD(Slider, m_Tracker, kFieldPrivate)};
using SliderSetOne = void (Slider::*)(float);
using SliderSetTwo = void (Slider::*)(float, bool);
// The value accessors are spelled out because they are virtual and RECORD_PROPERTY passes no
// flags. The one-argument Set uses the default flags, while the version with the extra bool is
// protected and virtual, so that is the one a subclass overrides. Methods also found in
// kSelectableMethods, such as OnMove and OnEnable, are Slider's own versions and repeat the flags
// used there.
const orrery::MethodDefinition kSliderMethods[] = {
    ORRERY_CONSTRUCTOR(Slider, Construct),
    RECORD_PROPERTY(Slider, fillRect),
    RECORD_PROPERTY(Slider, handleRect),
    RECORD_PROPERTY(Slider, direction),
    RECORD_PROPERTY(Slider, minValue),
    RECORD_PROPERTY(Slider, maxValue),
    RECORD_PROPERTY(Slider, wholeNumbers),
    ORRERY_METHOD(Slider, get_value, kVirtual),
    ORRERY_METHOD(Slider, set_value, kVirtual),
    RECORD_PROPERTY(Slider, normalizedValue),
    RECORD_PROPERTY(Slider, onValueChanged),
    ORRERY_METHOD(Slider, get_stepSize),
    ORRERY_METHOD_NAMED("Set", static_cast<SliderSetOne>(&Slider::Set)),
    ORRERY_METHOD_NAMED("Set", static_cast<SliderSetTwo>(&Slider::Set), kProtectedVirtual),
    ORRERY_METHOD(Slider, SetDirection),
    ORRERY_METHOD(Slider, OnPointerDown, kVirtual),
    ORRERY_METHOD(Slider, OnDrag, kVirtual),
    ORRERY_METHOD(Slider, OnInitializePotentialDrag, kVirtual),
    ORRERY_METHOD(Slider, OnMove, kVirtual),
    ORRERY_METHOD(Slider, FindNeighbourLeft, kVirtual),
    ORRERY_METHOD(Slider, FindNeighbourRight, kVirtual),
    ORRERY_METHOD(Slider, FindNeighbourUp, kVirtual),
    ORRERY_METHOD(Slider, FindNeighbourDown, kVirtual),
    ORRERY_METHOD(Slider, Rebuild, kVirtual),
    ORRERY_METHOD(Slider, LayoutComplete, kVirtual),
    ORRERY_METHOD(Slider, GraphicUpdateComplete, kVirtual),
    ORRERY_METHOD(Slider, OnEnable, kProtectedVirtual),
    ORRERY_METHOD(Slider, OnDisable, kProtectedVirtual),
    ORRERY_METHOD(Slider, OnRectTransformDimensionsChange, kProtectedVirtual),
    ORRERY_METHOD(Slider, OnDidApplyAnimationProperties, kProtectedVirtual)};
// OnPointerDown and OnMove need no interface here, because Selectable already lists
// IPointerDownHandler and IMoveHandler. The two drag interfaces and ICanvasElement are what Slider
// brings in itself.
const orrery::ClassResolver kSliderInterfaces[] = {&ClassOf<IDragHandler>, &ClassOf<IInitializePotentialDragHandler>,
                                                   &ClassOf<ICanvasElement>};
#undef RECORD_PROPERTY

// One row per managed type. The parent and enclosing classes are given as resolvers, so rows need
// not follow dependency order: MatEntry comes before StencilMaterial, which encloses it. Names are
// bare, and "Type", "Mode" or "Direction" gain their meaning from .enclosing. C++ requires
// designators in the order the struct declares its members, so keep the order used here. A type
// with static fields sets both .staticSize and .staticFields. The managed name can differ from the
// C++ one, as with ButtonSubmitTask, registered as "OnFinishSubmit".
const orrery::ClassDefinition kWidgetClasses[] = {
    {.namespaceName = kNamespace, .name = "SetPropertyUtility", ORRERY_CLASS(SetPropertyUtility),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kSetPropertyMethods},
    {.namespaceName = kNamespace, .name = "Type", ORRERY_CLASS(Image::Type), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<Image>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<Image::Type>},
    {.namespaceName = kNamespace, .name = "FillMethod", ORRERY_CLASS(Image::FillMethod), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<Image>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<Image::FillMethod>},
    {.namespaceName = kNamespace, .name = "Image", ORRERY_CLASS(Image), .parent = &ClassOf<MaskableGraphic>,
     .fields = kImageFields, .methods = kImageMethods, .interfaces = kImageInterfaces,
     .staticSize = sizeof(Image::Statics), .staticFields = kImageStatics},
    {.namespaceName = kNamespace, .name = "Text", ORRERY_CLASS(Text), .parent = &ClassOf<MaskableGraphic>,
     .fields = kTextFields, .methods = kTextMethods, .interfaces = kTextInterfaces},
    {.namespaceName = "FenraEngine.Rendering", .name = "StencilOp", ORRERY_CLASS(Rendering::StencilOp),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<Rendering::StencilOp>},
    {.namespaceName = "FenraEngine.Rendering", .name = "CompareFunction", ORRERY_CLASS(Rendering::CompareFunction),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<Rendering::CompareFunction>},
    {.namespaceName = "FenraEngine.Rendering", .name = "ColorWriteMask", ORRERY_CLASS(Rendering::ColorWriteMask),
     .parent = &ClassOf<orrery::Enum>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<Rendering::ColorWriteMask>},
    {.namespaceName = kNamespace, .name = "MatEntry", ORRERY_CLASS(MatEntry), .parent = &ClassOf<orrery::Object>,
     .enclosing = &ClassOf<StencilMaterial>, .typeAttributes = orrery::kTypeNotPublic, .fields = kMatEntryFields,
     .methods = kMatEntryMethods},
    {.namespaceName = kNamespace, .name = "StencilMaterial", ORRERY_CLASS(StencilMaterial),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kStaticClass, .methods = kStencilMethods,
     .staticSize = sizeof(StencilMaterial::Statics), .staticFields = kStencilStatics},
    {.namespaceName = kNamespace, .name = "Misc", ORRERY_CLASS(Misc), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kMiscMethods},
    {.namespaceName = kNamespace, .name = "Mask", ORRERY_CLASS(Mask), .parent = &ClassOf<EventSystems::UIBehaviour>,
     .fields = kMaskFields, .methods = kMaskMethods, .interfaces = kMaskInterfaces},
    {.namespaceName = kNamespace, .name = "IVertexModifier", ORRERY_CLASS(IVertexModifier), .typeAttributes = kInterface,
     .methods = kVertexModifierMethods, .attributes = kVertexModifierObsolete},
    {.namespaceName = kNamespace, .name = "BaseVertexEffect", ORRERY_CLASS(BaseVertexEffect),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .methods = kVertexEffectMethods, .attributes = kVertexEffectObsolete},
    {.namespaceName = kNamespace, .name = "BaseMeshEffect", ORRERY_CLASS(BaseMeshEffect),
     .parent = &ClassOf<EventSystems::UIBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kMeshEffectFields, .methods = kMeshEffectMethods, .interfaces = kMeshModifierInterface,
     .staticSize = sizeof(BaseMeshEffect::Statics), .staticFields = kMeshEffectStatics},
    {.namespaceName = kNamespace, .name = "Shadow", ORRERY_CLASS(Shadow), .parent = &ClassOf<BaseMeshEffect>,
     .fields = kShadowFields, .methods = kShadowMethods},
    {.namespaceName = kNamespace, .name = "Outline", ORRERY_CLASS(Outline), .parent = &ClassOf<Shadow>,
     .methods = kOutlineMethods},
    {.namespaceName = kNamespace, .name = "PositionAsUV1", ORRERY_CLASS(PositionAsUV1), .parent = &ClassOf<BaseMeshEffect>,
     .methods = kPositionAsUV1Methods},
    {.namespaceName = kNamespace, .name = "Mode", ORRERY_CLASS(Navigation::Mode), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<Navigation>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<Navigation::Mode>},
    {.namespaceName = kNamespace, .name = "DefaultControls", ORRERY_CLASS(DefaultControls),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed,
     .methods = kDefaultControlsMethods},
    {.namespaceName = kNamespace, .name = "ControlResources", ORRERY_CLASS(ControlResources),
     .parent = &ClassOf<orrery::ValueType>, .typeAttributes = orrery::kTypePublic, .fields = kControlResourcesFields},
    {.namespaceName = kNamespace, .name = "Navigation", ORRERY_CLASS(Navigation), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializable, .fields = kNavigationFields, .methods = kNavigationMethods},
    {.namespaceName = kNamespace, .name = "SpriteState", ORRERY_CLASS(SpriteState), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializable, .fields = kSpriteStateFields, .methods = kSpriteStateMethods},
    {.namespaceName = kNamespace, .name = "ColorBlock", ORRERY_CLASS(ColorBlock), .parent = &ClassOf<orrery::ValueType>,
     .typeAttributes = kSerializable, .fields = kColorBlockFields, .methods = kColorBlockMethods},
    {.namespaceName = kNamespace, .name = "AnimationTriggers", ORRERY_CLASS(AnimationTriggers),
     .parent = &ClassOf<orrery::Object>, .typeAttributes = kSerializable, .fields = kTriggersFields,
     .methods = kTriggersMethods},
    {.namespaceName = kNamespace, .name = "Transition", ORRERY_CLASS(Selectable::Transition),
     .parent = &ClassOf<orrery::Enum>, .enclosing = &ClassOf<Selectable>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<Selectable::Transition>},
    {.namespaceName = kNamespace, .name = "SelectionState", ORRERY_CLASS(Selectable::SelectionState),
     .parent = &ClassOf<orrery::Enum>, .enclosing = &ClassOf<Selectable>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<Selectable::SelectionState>},
    {.namespaceName = kNamespace, .name = "Selectable", ORRERY_CLASS(Selectable),
     .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = kSelectableFields, .methods = kSelectableMethods,
     .interfaces = kSelectableInterfaces, .staticSize = sizeof(Selectable::Statics), .staticFields = kSelectableStatics},
    {.namespaceName = kNamespace, .name = "ButtonClickedEvent", ORRERY_CLASS(ButtonClickedEvent),
     .parent = &ClassOf<Events::FenraEvent<>>, .enclosing = &ClassOf<Button>, .typeAttributes = kSerializable},
    {.namespaceName = kNamespace, .name = "Button", ORRERY_CLASS(Button), .parent = &ClassOf<Selectable>,
     .fields = kButtonFields, .methods = kButtonMethods, .interfaces = kButtonInterfaces},
    {.namespaceName = kNamespace, .name = "OnFinishSubmit", ORRERY_CLASS(ButtonSubmitTask),
     .parent = &ClassOf<orrery::Object>, .enclosing = &ClassOf<Button>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .fields = kSubmitTaskFields,
     .methods = kSubmitTaskMethods, .interfaces = kEnumeratorInterfaces},
    {.namespaceName = kNamespace, .name = "ToggleTransition", ORRERY_CLASS(Toggle::ToggleTransition),
     .parent = &ClassOf<orrery::Enum>, .enclosing = &ClassOf<Toggle>, .typeAttributes = kSealedEnum,
     .fields = orrery::kEnumValueField<Toggle::ToggleTransition>},
    {.namespaceName = kNamespace, .name = "ToggleEvent", ORRERY_CLASS(ToggleEvent),
     .parent = &ClassOf<Events::FenraEvent<bool>>, .enclosing = &ClassOf<Toggle>, .typeAttributes = kSerializable},
    {.namespaceName = kNamespace, .name = "Toggle", ORRERY_CLASS(Toggle), .parent = &ClassOf<Selectable>,
     .fields = kToggleFields, .methods = kToggleMethods, .interfaces = kToggleInterfaces},
    {.namespaceName = kNamespace, .name = "ToggleGroup", ORRERY_CLASS(ToggleGroup),
     .parent = &ClassOf<EventSystems::UIBehaviour>, .fields = kToggleGroupFields, .methods = kToggleGroupMethods},
    {.namespaceName = kNamespace, .name = "Direction", ORRERY_CLASS(Slider::Direction), .parent = &ClassOf<orrery::Enum>,
     .enclosing = &ClassOf<Slider>, .typeAttributes = kSealedEnum, .fields = orrery::kEnumValueField<Slider::Direction>},
    {.namespaceName = kNamespace, .name = "SliderEvent", ORRERY_CLASS(SliderEvent),
     .parent = &ClassOf<Events::FenraEvent<float>>, .enclosing = &ClassOf<Slider>, .typeAttributes = kSerializable},
    {.namespaceName = kNamespace, .name = "Slider", ORRERY_CLASS(Slider), .parent = &ClassOf<Selectable>,
     .fields = kSliderFields, .methods = kSliderMethods, .interfaces = kSliderInterfaces},
};

// Earlier names of the widgets' serialized fields, accepted when reading.
constexpr struct
{
    // The bare type name without a namespace. Fields inherited by several controls are filed under
    // the class that declares them, so "navigation" stands under Selectable and not under Button,
    // Toggle or Slider.
    const char* typeName;
    // Several old names may lead to one field. For ColorBlock, both "highlightedColor" and
    // "m_SelectedColor" map to m_HighlightedColor, so a separate selected colour in the data is
    // not kept apart from the highlighted one.
    const char* oldName;
    // Has to match a field in the type's table above, letter for letter. The compiler cannot check
    // it, since it is a plain string.
    const char* newName;
} kRenames[] = {
    {"Image", "m_Frame", "m_Sprite"},
    {"Mask", "m_ShowGraphic", "m_ShowMaskGraphic"},
    {"Button", "onClick", "m_OnClick"},
    {"ColorBlock", "normalColor", "m_NormalColor"},
    {"ColorBlock", "highlightedColor", "m_HighlightedColor"},
    {"ColorBlock", "m_SelectedColor", "m_HighlightedColor"},
    {"ColorBlock", "pressedColor", "m_PressedColor"},
    {"ColorBlock", "disabledColor", "m_DisabledColor"},
    {"ColorBlock", "fadeDuration", "m_FadeDuration"},
    {"AnimationTriggers", "normalTrigger", "m_NormalTrigger"},
    {"AnimationTriggers", "highlightedTrigger", "m_HighlightedTrigger"},
    {"AnimationTriggers", "m_SelectedTrigger", "m_HighlightedTrigger"},
    {"AnimationTriggers", "pressedTrigger", "m_PressedTrigger"},
    {"AnimationTriggers", "disabledTrigger", "m_DisabledTrigger"},
    {"Navigation", "mode", "m_Mode"},
    {"Navigation", "selectOnUp", "m_SelectOnUp"},
    {"Navigation", "selectOnDown", "m_SelectOnDown"},
    {"Navigation", "selectOnLeft", "m_SelectOnLeft"},
    {"Navigation", "selectOnRight", "m_SelectOnRight"},
    {"SpriteState", "highlightedSprite", "m_HighlightedSprite"},
    {"SpriteState", "m_SelectedSprite", "m_HighlightedSprite"},
    {"SpriteState", "pressedSprite", "m_PressedSprite"},
    {"SpriteState", "disabledSprite", "m_DisabledSprite"},
    {"Selectable", "navigation", "m_Navigation"},
    {"Selectable", "transition", "m_Transition"},
    {"Selectable", "colors", "m_Colors"},
    {"Selectable", "spriteState", "m_SpriteState"},
    {"Selectable", "animationTriggers", "m_AnimationTriggers"},
    {"Selectable", "highlightGraphic", "m_TargetGraphic"},
    {"Selectable", "m_HighlightGraphic", "m_TargetGraphic"},
    {"Toggle", "m_IsActive", "m_IsOn"},
};

// The unused pointer parameter is there to fit the callback type of the startup registration
// below. That registration passes null for the cleanup callback, so nothing here removes the
// renames at shutdown.
void RegisterWidgetRenames(void*)
{
    // Passes the string pointers straight from the table. They point at literals, which live as
    // long as the program, so the registry may keep them without copying.
    for (const auto& rename : kRenames)
        RegisterFieldRename(rename.typeName, rename.oldName, rename.newName);
}
// After the serialization's registries, which runtime statics make at order 0.
const RegisterRuntimeInitializeAndCleanup s_WidgetRenames(&RegisterWidgetRenames, nullptr, 1);
}
}

// Defined outside the FenraEngine::UI namespace, so it is a global function that callers reach
// without knowing where the tables are. Some method tables call WithAttributes, which is not
// constexpr, so they may be filled during static initialization; call this after that phase, not
// from another file's static initializer.
std::span<const orrery::ClassDefinition> ManagedUIWidgetClasses()
{
    // The table sits in an unnamed namespace, yet qualified lookup through the enclosing
    // FenraEngine::UI still finds it within this file. The span views the array without copying,
    // so it stays valid for the life of the process and its length follows the number of rows.
    return FenraEngine::UI::kWidgetClasses;
}
