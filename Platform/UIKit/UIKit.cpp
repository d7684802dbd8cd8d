/*
 * Describes the interface classes to the orrery runtime in constant tables of names, attributes
 * and members. Each class has a table of fields, of methods or of both; kClasses ties these to the
 * class's name, parent and type attributes, kAssembly wraps kClasses, and RegisterUIKit hands the
 * assembly over once. No widget code runs here. A new member needs a row in its class's table, and
 * a new class needs a row in kClasses as well.
 */
#include "Platform/UIKit/UIKit.h"

#include "Platform/Orrery/Registration.h"
#include "Platform/UIKit/AtlasSprite.h"
#include "Platform/UIKit/ByteReader.h"
#include "Platform/UIKit/InterfaceTools.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Layouts.h"
#include "Platform/UIKit/Panel.h"
#include "Platform/UIKit/Root.h"

namespace FenraUI
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using orrery::String;

// Shared by all the rows of kClasses, so the classes cannot drift into different namespaces
// through a mistyped string.
constexpr const char* kNamespace = "FenraUI";
// Type attributes of the plain data entries (SpriteEntry, GlyphEntry and AnchorPoint). They are
// marked serializable, and sealed because nothing derives from them; their rows in kClasses name
// no parent and no methods.
constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;
// For members that hold working state, such as a widget's panel or a panel's batches: visible as
// public fields but marked as not serialized, so they are not treated as saved settings. A field
// given no attributes takes the default of ORRERY_FIELD instead.
constexpr uint32_t kRuntimeField = orrery::kFieldPublic | orrery::kFieldNotSerialized;

// The tables refer to the real C++ members, so a member that is renamed or removed has to be
// changed here too. These three entry types are described by fields alone.
const orrery::FieldDefinition kSpriteEntryFields[] = {
    ORRERY_FIELD(SpriteEntry, name),        ORRERY_FIELD(SpriteEntry, x),          ORRERY_FIELD(SpriteEntry, y),
    ORRERY_FIELD(SpriteEntry, width),       ORRERY_FIELD(SpriteEntry, height),     ORRERY_FIELD(SpriteEntry, borderLeft),
    ORRERY_FIELD(SpriteEntry, borderBottom), ORRERY_FIELD(SpriteEntry, borderRight), ORRERY_FIELD(SpriteEntry, borderTop),
};
const orrery::FieldDefinition kGlyphEntryFields[] = {
    ORRERY_FIELD(GlyphEntry, code),  ORRERY_FIELD(GlyphEntry, x),       ORRERY_FIELD(GlyphEntry, y),
    ORRERY_FIELD(GlyphEntry, width), ORRERY_FIELD(GlyphEntry, height),  ORRERY_FIELD(GlyphEntry, offsetX),
    ORRERY_FIELD(GlyphEntry, offsetY), ORRERY_FIELD(GlyphEntry, advance),
};
const orrery::FieldDefinition kAnchorFields[] = {
    ORRERY_FIELD(AnchorPoint, target), ORRERY_FIELD(AnchorPoint, relative), ORRERY_FIELD(AnchorPoint, absolute)};

// All of these take the default attributes, the replacement included, so nothing in an atlas is
// marked as working state.
const orrery::FieldDefinition kAtlasFields[] = {
    ORRERY_FIELD(Atlas, material),      ORRERY_FIELD(Atlas, sprites),   ORRERY_FIELD(Atlas, textureWidth),
    ORRERY_FIELD(Atlas, textureHeight), ORRERY_FIELD(Atlas, pixelSize), ORRERY_FIELD(Atlas, replacement),
};
// The constructor has its own macro because C++ gives no way to take a constructor's address;
// Construct is an ordinary method that stands in for it. The same pattern is used by the other
// classes that list one.
const orrery::MethodDefinition kAtlasMethods[] = {
    ORRERY_CONSTRUCTOR(Atlas, Construct),      ORRERY_METHOD(Atlas, get_spriteMaterial),
    ORRERY_METHOD(Atlas, get_replacement),     ORRERY_METHOD(Atlas, set_replacement),
    ORRERY_METHOD(Atlas, HasSprite),
};
const orrery::FieldDefinition kFontFields[] = {
    ORRERY_FIELD(BitmapFont, material),     ORRERY_FIELD(BitmapFont, size),
    ORRERY_FIELD(BitmapFont, lineHeight),   ORRERY_FIELD(BitmapFont, ascent),
    ORRERY_FIELD(BitmapFont, textureWidth), ORRERY_FIELD(BitmapFont, textureHeight),
    ORRERY_FIELD(BitmapFont, glyphs),       ORRERY_FIELD(BitmapFont, replacement),
};
// Unlike kAtlasMethods, this has no constructor row, so the table offers no Construct for
// BitmapFont.
const orrery::MethodDefinition kFontMethods[] = {
    ORRERY_METHOD(BitmapFont, get_material),
    ORRERY_METHOD(BitmapFont, get_replacement), ORRERY_METHOD(BitmapFont, set_replacement),
};

// The four sides are listed once here. Widget and Panel name Element as their parent in kClasses,
// so their own tables do not repeat them.
const orrery::FieldDefinition kElementFields[] = {
    ORRERY_FIELD(Element, leftAnchor), ORRERY_FIELD(Element, rightAnchor), ORRERY_FIELD(Element, bottomAnchor),
    ORRERY_FIELD(Element, topAnchor)};
// get_alpha and set_alpha are listed at this level for widgets and panels alike, while
// get_finalAlpha appears separately in the tables of Widget and Panel. No constructor is listed,
// which fits the abstract attribute that Element has in kClasses.
const orrery::MethodDefinition kElementMethods[] = {
    ORRERY_METHOD(Element, get_alpha), ORRERY_METHOD(Element, set_alpha), ORRERY_METHOD(Element, get_isAnchored),
    ORRERY_METHOD(Element, UpdateAnchors)};

// The first five are the settings of a widget and take the default attributes. The m_ members are
// working state and pass kRuntimeField, which keeps them out of serialization; a new cached member
// should do the same, or it would be described like a setting.
const orrery::FieldDefinition kWidgetFields[] = {
    ORRERY_FIELD(Widget, color),  ORRERY_FIELD(Widget, pivot), ORRERY_FIELD(Widget, width),
    ORRERY_FIELD(Widget, height), ORRERY_FIELD(Widget, depth), ORRERY_FIELD(Widget, m_Panel, kRuntimeField),
    ORRERY_FIELD(Widget, m_Transform, kRuntimeField), ORRERY_FIELD(Widget, m_Geometry, kRuntimeField), ORRERY_FIELD(Widget, m_Changed, kRuntimeField),
    ORRERY_FIELD(Widget, m_Placed, kRuntimeField),
};
// Accessors are plain methods with get_ and set_ prefixes, so a property that can be read and
// written takes two rows. A property with one row is one-way in this table: get_finalAlpha has no
// setter, and set_rawPivot has no getter of its own.
const orrery::MethodDefinition kWidgetMethods[] = {
    ORRERY_CONSTRUCTOR(Widget, Construct),    ORRERY_METHOD(Widget, get_color),
    ORRERY_METHOD(Widget, set_color),         ORRERY_METHOD(Widget, get_finalAlpha),
    ORRERY_METHOD(Widget, get_width),         ORRERY_METHOD(Widget, set_width),
    ORRERY_METHOD(Widget, get_height),        ORRERY_METHOD(Widget, set_height),
    ORRERY_METHOD(Widget, SetDimensions),     ORRERY_METHOD(Widget, get_depth),
    ORRERY_METHOD(Widget, set_depth),         ORRERY_METHOD(Widget, get_pivot),
    ORRERY_METHOD(Widget, set_pivot),         ORRERY_METHOD(Widget, set_rawPivot),
    ORRERY_METHOD(Widget, get_pivotOffset),   ORRERY_METHOD(Widget, get_localCorners),
    ORRERY_METHOD(Widget, get_worldCorners),  ORRERY_METHOD(Widget, get_localSize),
    ORRERY_METHOD(Widget, get_drawingDimensions), ORRERY_METHOD(Widget, MoveRect),
    ORRERY_METHOD(Widget, get_panel),         ORRERY_METHOD(Widget, MarkChanged),
    ORRERY_METHOD(Widget, OnEnable),          ORRERY_METHOD(Widget, OnDisable),
    ORRERY_METHOD(Widget, OnTransformParentChanged),
};

// Only what AtlasSprite adds to Widget; size, colour, pivot and depth come from kWidgetFields
// through the parent. fillCenter has no accessor rows in kSpriteMethods, so in these tables it can
// be reached only as a field.
const orrery::FieldDefinition kSpriteFields[] = {
    ORRERY_FIELD(AtlasSprite, atlas),         ORRERY_FIELD(AtlasSprite, spriteName), ORRERY_FIELD(AtlasSprite, type),
    ORRERY_FIELD(AtlasSprite, fillDirection), ORRERY_FIELD(AtlasSprite, fillAmount), ORRERY_FIELD(AtlasSprite, invert),
    ORRERY_FIELD(AtlasSprite, fillCenter),
};
// Each derived class that can be built lists its own Construct, even though Widget has one,
// because the row has to name the method of the exact class.
const orrery::MethodDefinition kSpriteMethods[] = {
    ORRERY_CONSTRUCTOR(AtlasSprite, Construct),     ORRERY_METHOD(AtlasSprite, get_atlas),
    ORRERY_METHOD(AtlasSprite, set_atlas),          ORRERY_METHOD(AtlasSprite, get_spriteName),
    ORRERY_METHOD(AtlasSprite, set_spriteName),     ORRERY_METHOD(AtlasSprite, get_type),
    ORRERY_METHOD(AtlasSprite, set_type),           ORRERY_METHOD(AtlasSprite, get_fillAmount),
    ORRERY_METHOD(AtlasSprite, set_fillAmount),     ORRERY_METHOD(AtlasSprite, get_fillDirection),
    ORRERY_METHOD(AtlasSprite, set_fillDirection),  ORRERY_METHOD(AtlasSprite, get_invert),
    ORRERY_METHOD(AtlasSprite, set_invert),         ORRERY_METHOD(AtlasSprite, MakePixelPerfect),
};

// m_Glyphs is the one member here marked as working state. The others are the label's settings and
// take the default attributes.
const orrery::FieldDefinition kLabelFields[] = {
    ORRERY_FIELD(Label, font),           ORRERY_FIELD(Label, text),        ORRERY_FIELD(Label, fontSize),
    ORRERY_FIELD(Label, overflow),       ORRERY_FIELD(Label, alignment),   ORRERY_FIELD(Label, effect),
    ORRERY_FIELD(Label, effectColor),    ORRERY_FIELD(Label, effectDistance), ORRERY_FIELD(Label, spacingX),
    ORRERY_FIELD(Label, spacingY),       ORRERY_FIELD(Label, maxLineCount),
    ORRERY_FIELD(Label, m_Glyphs, kRuntimeField),
};
// spacingX, spacingY and maxLineCount have no accessors in this table and are described only as
// fields. get_printedSize has no setter.
const orrery::MethodDefinition kLabelMethods[] = {
    ORRERY_CONSTRUCTOR(Label, Construct),   ORRERY_METHOD(Label, get_font),
    ORRERY_METHOD(Label, set_font),         ORRERY_METHOD(Label, get_text),
    ORRERY_METHOD(Label, set_text),         ORRERY_METHOD(Label, get_fontSize),
    ORRERY_METHOD(Label, set_fontSize),     ORRERY_METHOD(Label, get_overflow),
    ORRERY_METHOD(Label, set_overflow),     ORRERY_METHOD(Label, get_alignment),
    ORRERY_METHOD(Label, set_alignment),    ORRERY_METHOD(Label, get_effect),
    ORRERY_METHOD(Label, set_effect),       ORRERY_METHOD(Label, get_effectColor),
    ORRERY_METHOD(Label, set_effectColor),  ORRERY_METHOD(Label, get_effectDistance),
    ORRERY_METHOD(Label, set_effectDistance), ORRERY_METHOD(Label, get_printedSize),
    ORRERY_METHOD(Label, ProcessText),
};

// alpha has no accessors in kPanelMethods, since get_alpha and set_alpha are listed for Element.
// The widgets, batches and parent panel are working state and so are not serialized.
const orrery::FieldDefinition kPanelFields[] = {
    ORRERY_FIELD(Panel, depth),          ORRERY_FIELD(Panel, alpha),
    ORRERY_FIELD(Panel, clipping),       ORRERY_FIELD(Panel, baseClipRegion),
    ORRERY_FIELD(Panel, clipOffset),     ORRERY_FIELD(Panel, m_Widgets, kRuntimeField),
    ORRERY_FIELD(Panel, m_Batches, kRuntimeField), ORRERY_FIELD(Panel, m_ParentPanel, kRuntimeField),
};
// The counts and get_finalClipRegion are read-only here. The On... methods are listed beside the
// ordinary ones, with no attribute to set them apart.
const orrery::MethodDefinition kPanelMethods[] = {
    ORRERY_CONSTRUCTOR(Panel, Construct),     ORRERY_METHOD(Panel, get_depth),
    ORRERY_METHOD(Panel, set_depth),          ORRERY_METHOD(Panel, get_clipping),
    ORRERY_METHOD(Panel, set_clipping),       ORRERY_METHOD(Panel, get_baseClipRegion),
    ORRERY_METHOD(Panel, set_baseClipRegion), ORRERY_METHOD(Panel, get_clipOffset),
    ORRERY_METHOD(Panel, set_clipOffset),     ORRERY_METHOD(Panel, get_finalClipRegion),
    ORRERY_METHOD(Panel, get_widgetCount),    ORRERY_METHOD(Panel, get_drawCallCount),
    ORRERY_METHOD(Panel, get_rebuildCount),   ORRERY_METHOD(Panel, GetDrawCallRenderer),
    ORRERY_METHOD(Panel, Refresh),            ORRERY_METHOD(Panel, OnEnable),
    ORRERY_METHOD(Panel, OnDisable),          ORRERY_METHOD(Panel, OnDestroy),
    ORRERY_METHOD(Panel, OnTransformParentChanged), ORRERY_METHOD(Panel, get_finalAlpha),
};
// Static fields are described as members of the Statics struct, not of Panel, so their places are
// relative to that struct. Its size goes into the staticSize of Panel's row in kClasses. The
// attributes are given in full because passing any replaces the default, and kFieldStatic has to
// be among them.
const orrery::FieldDefinition kPanelStaticFields[] = {
    ORRERY_STATIC_FIELD(Panel::Statics, s_Panels, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Panel::Statics, s_Runner, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Panel::Statics, s_RunnerRefused, kFieldPrivate | orrery::kFieldStatic),
};
// DrawBatch is internal to panels: its type is not public, its fields are described as private,
// and it has no method table.
const orrery::FieldDefinition kBatchFields[] = {
    ORRERY_FIELD(DrawBatch, gameObject, kFieldPrivate), ORRERY_FIELD(DrawBatch, mesh, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, renderer, kFieldPrivate),   ORRERY_FIELD(DrawBatch, material, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, positions, kFieldPrivate),  ORRERY_FIELD(DrawBatch, uvs, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, colors, kFieldPrivate),     ORRERY_FIELD(DrawBatch, indices, kFieldPrivate),
};
// Described as private although QuadBuffer.h declares them public: C++ access and the attributes
// given here are independent, and C++ code still uses the lists directly.
const orrery::FieldDefinition kQuadBufferFields[] = {
    ORRERY_FIELD(QuadBuffer, positions, kFieldPrivate), ORRERY_FIELD(QuadBuffer, uvs, kFieldPrivate),
    ORRERY_FIELD(QuadBuffer, colors, kFieldPrivate)};
// PanelRunner has no fields to describe and only this one method, so LateUpdate is its whole
// described surface.
const orrery::MethodDefinition kRunnerMethods[] = {ORRERY_METHOD(PanelRunner, LateUpdate)};

const orrery::FieldDefinition kRootFields[] = {
    ORRERY_FIELD(Root, scalingStyle), ORRERY_FIELD(Root, manualHeight), ORRERY_FIELD(Root, minimumHeight),
    ORRERY_FIELD(Root, maximumHeight), ORRERY_FIELD(Root, adjustByDensity)};
// Broadcast has two overloads, and the bare name would be ambiguous when its address is taken.
// Each cast picks one by its signature, and the name is passed as a string because a cast
// expression is no plain member name. Both overloads are static, so the casts use ordinary
// function pointers. If a signature changes, its cast stops compiling.
const orrery::MethodDefinition kRootMethods[] = {
    ORRERY_CONSTRUCTOR(Root, Construct),
    ORRERY_METHOD(Root, get_manualHeight),
    ORRERY_METHOD(Root, set_manualHeight),
    ORRERY_METHOD(Root, get_activeHeight),
    ORRERY_METHOD(Root, get_pixelSizeAdjustment),
    ORRERY_METHOD_NAMED("Broadcast", static_cast<void (*)(String*)>(&Root::Broadcast)),
    ORRERY_METHOD_NAMED("Broadcast", static_cast<void (*)(String*, orrery::Object*)>(&Root::Broadcast)),
    ORRERY_METHOD(Root, AdjustByDensity),
    ORRERY_METHOD(Root, get_screenDensity),
    ORRERY_METHOD(Root, set_screenDensity),
    ORRERY_METHOD(Root, get_physicalSizeRange),
    ORRERY_METHOD(Root, set_physicalSizeRange),
    ORRERY_METHOD(Root, get_safeAreaFactor),
    ORRERY_METHOD(Root, set_safeAreaFactor),
    ORRERY_METHOD(Root, get_list),
    ORRERY_METHOD(Root, OnEnable),
    ORRERY_METHOD(Root, OnDisable),
    ORRERY_METHOD(Root, Update),
};
const orrery::FieldDefinition kRootStaticFields[] = {
    ORRERY_STATIC_FIELD(Root::Statics, s_Roots, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_SafeAreaFactor, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_SafeAreaFactorSet, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_ScreenDensity, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_PhysicalSizeRange, kFieldPrivate | orrery::kFieldStatic),
};

// Shared by Grid and Table, which list only their own additions. repositionNow takes the default
// attributes like the two settings beside it, not kRuntimeField.
const orrery::FieldDefinition kLayoutFields[] = {
    ORRERY_FIELD(Layout, sorting), ORRERY_FIELD(Layout, hideInactive), ORRERY_FIELD(Layout, repositionNow)};
// Reposition and GetChildList are listed only here, so they are found for a grid or a table
// through the parent class.
const orrery::MethodDefinition kLayoutMethods[] = {
    ORRERY_METHOD(Layout, Start), ORRERY_METHOD(Layout, Update), ORRERY_METHOD(Layout, Reposition),
    ORRERY_METHOD(Layout, GetChildList)};
const orrery::FieldDefinition kGridFields[] = {
    ORRERY_FIELD(Grid, arrangement), ORRERY_FIELD(Grid, cellWidth), ORRERY_FIELD(Grid, cellHeight),
    ORRERY_FIELD(Grid, maxPerLine), ORRERY_FIELD(Grid, pivot)};
// The constructor is the only row: whatever else can be called on a Grid is described by Layout
// and the classes above it. Table follows the same pattern.
const orrery::MethodDefinition kGridMethods[] = {ORRERY_CONSTRUCTOR(Grid, Construct)};
const orrery::FieldDefinition kTableFields[] = {
    ORRERY_FIELD(Table, columns), ORRERY_FIELD(Table, direction), ORRERY_FIELD(Table, padding)};
const orrery::MethodDefinition kTableMethods[] = {ORRERY_CONSTRUCTOR(Table, Construct)};

// Both members are private and make up the reader's state.
const orrery::FieldDefinition kByteReaderFields[] = {ORRERY_FIELD(ByteReader, m_Bytes, kFieldPrivate),
                                                     ORRERY_FIELD(ByteReader, m_Offset, kFieldPrivate)};
// ReadLine is overloaded on its bool parameter, so it needs the same casts as Root::Broadcast. It
// is a non-static member, so the casts are to pointers to members rather than to plain function
// pointers.
const orrery::MethodDefinition kByteReaderMethods[] = {
    ORRERY_CONSTRUCTOR(ByteReader, Construct),
    ORRERY_METHOD(ByteReader, get_canRead),
    ORRERY_METHOD_NAMED("ReadLine", static_cast<String* (ByteReader::*)()>(&ByteReader::ReadLine)),
    ORRERY_METHOD_NAMED("ReadLine", static_cast<String* (ByteReader::*)(bool)>(&ByteReader::ReadLine)),
    ORRERY_METHOD(ByteReader, ReadCsv),
    ORRERY_METHOD(ByteReader, ReadKeyValues),
};
// No constructor row, as InterfaceTools is marked both abstract and sealed in kClasses: a class of
// functions that is neither created nor derived from.
const orrery::MethodDefinition kToolsMethods[] = {
    ORRERY_METHOD(InterfaceTools, SetActive), ORRERY_METHOD(InterfaceTools, SetUpNow),
    ORRERY_METHOD(InterfaceTools, MarkChanged)};

// Parents that belong to this assembly stand before their children: Element before Widget and
// Panel, Widget before AtlasSprite and Label, Layout before Grid and Table. Keep new rows in that
// order. The initializers are designated, so a part that is left out takes its default, as with
// the methods of QuadBuffer, and the parts have to follow the declaration order of
// ClassDefinition. Classes with static fields give staticSize and staticFields together.
const orrery::ClassDefinition kClasses[] = {
    {.namespaceName = kNamespace, .name = "SpriteEntry", ORRERY_CLASS(SpriteEntry), .typeAttributes = kRecord,
     .fields = kSpriteEntryFields},
    {.namespaceName = kNamespace, .name = "GlyphEntry", ORRERY_CLASS(GlyphEntry), .typeAttributes = kRecord,
     .fields = kGlyphEntryFields},
    {.namespaceName = kNamespace, .name = "AnchorPoint", ORRERY_CLASS(AnchorPoint), .typeAttributes = kRecord,
     .fields = kAnchorFields},
    {.namespaceName = kNamespace, .name = "Atlas", ORRERY_CLASS(Atlas),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kAtlasFields, .methods = kAtlasMethods},
    {.namespaceName = kNamespace, .name = "BitmapFont", ORRERY_CLASS(BitmapFont),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kFontFields, .methods = kFontMethods},
    {.namespaceName = kNamespace, .name = "QuadBuffer", ORRERY_CLASS(QuadBuffer), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .fields = kQuadBufferFields},
    {.namespaceName = kNamespace, .name = "Element", ORRERY_CLASS(Element),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract,
     .fields = kElementFields, .methods = kElementMethods},
    {.namespaceName = kNamespace, .name = "Widget", ORRERY_CLASS(Widget), .parent = &ClassOf<Element>,
     .fields = kWidgetFields, .methods = kWidgetMethods},
    {.namespaceName = kNamespace, .name = "AtlasSprite", ORRERY_CLASS(AtlasSprite), .parent = &ClassOf<Widget>,
     .fields = kSpriteFields, .methods = kSpriteMethods},
    {.namespaceName = kNamespace, .name = "Label", ORRERY_CLASS(Label), .parent = &ClassOf<Widget>,
     .fields = kLabelFields, .methods = kLabelMethods},
    {.namespaceName = kNamespace, .name = "DrawBatch", ORRERY_CLASS(DrawBatch), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed, .fields = kBatchFields},
    {.namespaceName = kNamespace, .name = "Panel", ORRERY_CLASS(Panel), .parent = &ClassOf<Element>,
     .fields = kPanelFields, .methods = kPanelMethods, .staticSize = sizeof(Panel::Statics),
     .staticFields = kPanelStaticFields},
    {.namespaceName = kNamespace, .name = "PanelRunner", ORRERY_CLASS(PanelRunner),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .typeAttributes = orrery::kTypeNotPublic | orrery::kTypeSealed,
     .methods = kRunnerMethods},
    {.namespaceName = kNamespace, .name = "Root", ORRERY_CLASS(Root), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kRootFields, .methods = kRootMethods, .staticSize = sizeof(Root::Statics),
     .staticFields = kRootStaticFields},
    {.namespaceName = kNamespace, .name = "Layout", ORRERY_CLASS(Layout), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract, .fields = kLayoutFields, .methods = kLayoutMethods},
    {.namespaceName = kNamespace, .name = "Grid", ORRERY_CLASS(Grid), .parent = &ClassOf<Layout>,
     .fields = kGridFields, .methods = kGridMethods},
    {.namespaceName = kNamespace, .name = "Table", ORRERY_CLASS(Table), .parent = &ClassOf<Layout>,
     .fields = kTableFields, .methods = kTableMethods},
    {.namespaceName = kNamespace, .name = "ByteReader", ORRERY_CLASS(ByteReader), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kByteReaderFields,
     .methods = kByteReaderMethods},
    {.namespaceName = kNamespace, .name = "InterfaceTools", ORRERY_CLASS(InterfaceTools),
     .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kToolsMethods},
};
// The assembly's name is a separate string that happens to equal kNamespace. Like the tables, this
// object has static storage, so references to it stay valid for the whole run.
const orrery::AssemblyDefinition kAssembly{"FenraUI", kClasses};
}
}

// Outside the FenraUI namespace, so callers use the plain global name; it can still reach
// kAssembly, whose unnamed namespace is visible throughout this source file.
void RegisterUIKit()
{
    // A local static is initialized the first time control gets here, and C++ makes that happen
    // once even with several threads, so repeated calls register nothing twice. The comma
    // expression drops the result of RegisterAssembly and yields true, and the cast to void below
    // avoids a warning about an unused variable.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraUI::kAssembly), true);
    (void)s_Registered;
}
