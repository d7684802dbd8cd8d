/*
 * Describes the kit's classes to the Orrery runtime as constant tables and registers them as one
 * assembly. Field, method and static field tables come first, then kClasses ties each class to its
 * tables, parent and attributes, kAssembly wraps that list, and RegisterUIKit hands it over once.
 * A class lists only what it adds, and its parent's entry supplies the rest. A member left out of
 * its table still works from C++ but isn't part of the description the runtime receives, so a new
 * or renamed member has to be followed up here.
 */
#include "Kits/UIKit/UIKit.h"

#include "Platform/Orrery/Registration.h"
#include "Kits/UIKit/AtlasSprite.h"
#include "Kits/UIKit/Bars.h"
#include "Kits/UIKit/ByteReader.h"
#include "Kits/UIKit/Clock.h"
#include "Kits/UIKit/Controls.h"
#include "Kits/UIKit/DragObject.h"
#include "Kits/UIKit/EventCamera.h"
#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/InterfaceTools.h"
#include "Kits/UIKit/Label.h"
#include "Kits/UIKit/Layouts.h"
#include "Kits/UIKit/Panel.h"
#include "Kits/UIKit/Root.h"
#include "Kits/UIKit/ScrollView.h"
#include "Kits/UIKit/TextInput.h"
#include "Kits/UIKit/TextureWidget.h"
#include "Kits/UIKit/Tweens.h"

namespace FenraUI
{
namespace
{
using orrery::ClassOf;
using orrery::kFieldPrivate;
using orrery::String;

// Shared by every entry of kClasses. The assembly's own name is spelled out separately in
// kAssembly, so renaming one doesn't rename the other.
constexpr const char* kNamespace = "FenraUI";
// Attributes of the small serializable data types: SpriteEntry, GlyphEntry, AnchorPoint and
// EventCallback. Sealed means that none of them can serve as a parent in kClasses.
constexpr uint32_t kRecord = orrery::kTypePublic | orrery::kTypeSealed | orrery::kTypeSerializable;
// For members that are public yet hold working state, such as caches and links found while
// running. The flag keeps them out of the serialized data, where fields listed without it hold the
// settings. An entry that gives no flags takes the macro's default.
constexpr uint32_t kRuntimeField = orrery::kFieldPublic | orrery::kFieldNotSerialized;

// Plain data: the class entry for SpriteEntry has neither a method table nor a parent, so these
// fields are all that is described of it.
const orrery::FieldDefinition kSpriteEntryFields[] = {
    ORRERY_FIELD(SpriteEntry, name),        ORRERY_FIELD(SpriteEntry, x),          ORRERY_FIELD(SpriteEntry, y),
    ORRERY_FIELD(SpriteEntry, width),       ORRERY_FIELD(SpriteEntry, height),     ORRERY_FIELD(SpriteEntry, borderLeft),
    ORRERY_FIELD(SpriteEntry, borderBottom), ORRERY_FIELD(SpriteEntry, borderRight), ORRERY_FIELD(SpriteEntry, borderTop),
};
// Like SpriteEntry, a record of fields alone. The glyph's place and size are listed apart from its
// offsets and its advance, so a change to one group leaves the others as they are.
const orrery::FieldDefinition kGlyphEntryFields[] = {
    ORRERY_FIELD(GlyphEntry, code),  ORRERY_FIELD(GlyphEntry, x),       ORRERY_FIELD(GlyphEntry, y),
    ORRERY_FIELD(GlyphEntry, width), ORRERY_FIELD(GlyphEntry, height),  ORRERY_FIELD(GlyphEntry, offsetX),
    ORRERY_FIELD(GlyphEntry, offsetY), ORRERY_FIELD(GlyphEntry, advance),
};
// Registered as a record of its own, apart from the element fields whose names end in Anchor.
const orrery::FieldDefinition kAnchorFields[] = {
    ORRERY_FIELD(AnchorPoint, target), ORRERY_FIELD(AnchorPoint, relative), ORRERY_FIELD(AnchorPoint, absolute)};

// The field replacement appears here and its accessors in the method table. The two lists are
// independent, so a member that is both a field and a property needs an entry in each.
const orrery::FieldDefinition kAtlasFields[] = {
    ORRERY_FIELD(Atlas, material),      ORRERY_FIELD(Atlas, sprites),   ORRERY_FIELD(Atlas, textureWidth),
    ORRERY_FIELD(Atlas, textureHeight), ORRERY_FIELD(Atlas, pixelSize), ORRERY_FIELD(Atlas, replacement),
};
// Atlas has a Construct, which is entered through the constructor macro and not as an ordinary
// method. The sprite list and the texture size have no accessors in this table and are described
// as fields only.
const orrery::MethodDefinition kAtlasMethods[] = {
    ORRERY_CONSTRUCTOR(Atlas, Construct),      ORRERY_METHOD(Atlas, get_spriteMaterial),
    ORRERY_METHOD(Atlas, get_replacement),     ORRERY_METHOD(Atlas, set_replacement),
    ORRERY_METHOD(Atlas, HasSprite),
};
// Carries its own texture size and replacement, as Atlas does. The two classes share no parent in
// this kit, so a field added to one doesn't appear in the other.
const orrery::FieldDefinition kFontFields[] = {
    ORRERY_FIELD(BitmapFont, material),     ORRERY_FIELD(BitmapFont, size),
    ORRERY_FIELD(BitmapFont, lineHeight),   ORRERY_FIELD(BitmapFont, ascent),
    ORRERY_FIELD(BitmapFont, textureWidth), ORRERY_FIELD(BitmapFont, textureHeight),
    ORRERY_FIELD(BitmapFont, glyphs),       ORRERY_FIELD(BitmapFont, replacement),
};
// No constructor is listed, unlike for Atlas. The material has a getter here but no setter, while
// replacement has both.
const orrery::MethodDefinition kFontMethods[] = {
    ORRERY_METHOD(BitmapFont, get_material),
    ORRERY_METHOD(BitmapFont, get_replacement), ORRERY_METHOD(BitmapFont, set_replacement),
};

// Widget and Panel name Element as their parent, so the four anchors are listed once here and not
// again in their tables.
const orrery::FieldDefinition kElementFields[] = {
    ORRERY_FIELD(Element, leftAnchor), ORRERY_FIELD(Element, rightAnchor), ORRERY_FIELD(Element, bottomAnchor),
    ORRERY_FIELD(Element, topAnchor)};
// The alpha accessors belong to this common parent, which lets AlphaTween ask an object for its
// Element and fade a widget or a panel with the same code. What each subclass makes of alpha is
// listed separately, as get_finalAlpha in both tables.
const orrery::MethodDefinition kElementMethods[] = {
    ORRERY_METHOD(Element, get_alpha), ORRERY_METHOD(Element, set_alpha), ORRERY_METHOD(Element, get_isAnchored),
    ORRERY_METHOD(Element, UpdateAnchors)};

// The fields from color to aspectRatio are settings and are serialized. Those from m_Panel on are
// runtime state, marked so that a saved widget doesn't carry a panel link, geometry or change
// flags from an earlier run.
const orrery::FieldDefinition kWidgetFields[] = {
    ORRERY_FIELD(Widget, color),  ORRERY_FIELD(Widget, pivot), ORRERY_FIELD(Widget, width),
    ORRERY_FIELD(Widget, height), ORRERY_FIELD(Widget, depth), ORRERY_FIELD(Widget, keepAspectFromWidth),
    ORRERY_FIELD(Widget, aspectRatio), ORRERY_FIELD(Widget, m_Panel, kRuntimeField),
    ORRERY_FIELD(Widget, m_Transform, kRuntimeField), ORRERY_FIELD(Widget, m_Geometry, kRuntimeField), ORRERY_FIELD(Widget, m_Changed, kRuntimeField),
    ORRERY_FIELD(Widget, m_Placed, kRuntimeField),
};
// Serves the sprite, texture and label classes too, since each has Widget as its parent. Their own
// tables therefore hold neither size, depth and pivot accessors nor the enable and disable
// methods. ColorTween relies on the color pair here, so it works with any of them.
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

// Holds only what a sprite adds to a widget. Color, size and depth come from kWidgetFields through
// the parent link.
const orrery::FieldDefinition kSpriteFields[] = {
    ORRERY_FIELD(AtlasSprite, atlas),         ORRERY_FIELD(AtlasSprite, spriteName), ORRERY_FIELD(AtlasSprite, type),
    ORRERY_FIELD(AtlasSprite, fillDirection), ORRERY_FIELD(AtlasSprite, fillAmount), ORRERY_FIELD(AtlasSprite, invert),
    ORRERY_FIELD(AtlasSprite, fillCenter),
};
// m_Drawn is the material copy that get_material builds on demand from the two fields before it.
// It can be made again at any time, so it's kept out of the serialized data.
const orrery::FieldDefinition kTextureWidgetFields[] = {
    ORRERY_FIELD(TextureWidget, material), ORRERY_FIELD(TextureWidget, mainTexture),
    ORRERY_FIELD(TextureWidget, m_Drawn, kRuntimeField)};
// OnFill is absent because it's a protected override: a table outside the class can't name it, and
// the drawing code reaches it through the C++ virtual call.
const orrery::MethodDefinition kTextureWidgetMethods[] = {ORRERY_METHOD(TextureWidget, get_mainTexture),
                                                          ORRERY_METHOD(TextureWidget, set_mainTexture),
                                                          ORRERY_METHOD(TextureWidget, get_material)};
// Most of the sprite's settings come as get and set pairs. fillCenter has no pair in this table
// and is described as a field only.
const orrery::MethodDefinition kSpriteMethods[] = {
    ORRERY_CONSTRUCTOR(AtlasSprite, Construct),     ORRERY_METHOD(AtlasSprite, get_atlas),
    ORRERY_METHOD(AtlasSprite, set_atlas),          ORRERY_METHOD(AtlasSprite, get_spriteName),
    ORRERY_METHOD(AtlasSprite, set_spriteName),     ORRERY_METHOD(AtlasSprite, get_type),
    ORRERY_METHOD(AtlasSprite, set_type),           ORRERY_METHOD(AtlasSprite, get_fillAmount),
    ORRERY_METHOD(AtlasSprite, set_fillAmount),     ORRERY_METHOD(AtlasSprite, get_fillDirection),
    ORRERY_METHOD(AtlasSprite, set_fillDirection),  ORRERY_METHOD(AtlasSprite, get_invert),
    ORRERY_METHOD(AtlasSprite, set_invert),         ORRERY_METHOD(AtlasSprite, MakePixelPerfect),
};

// m_Glyphs is the one runtime entry. The others are settings, and TextInput changes the text among
// them through set_text instead of writing the field.
const orrery::FieldDefinition kLabelFields[] = {
    ORRERY_FIELD(Label, font),           ORRERY_FIELD(Label, text),        ORRERY_FIELD(Label, fontSize),
    ORRERY_FIELD(Label, overflow),       ORRERY_FIELD(Label, alignment),   ORRERY_FIELD(Label, effect),
    ORRERY_FIELD(Label, effectColor),    ORRERY_FIELD(Label, effectDistance), ORRERY_FIELD(Label, spacingX),
    ORRERY_FIELD(Label, spacingY),       ORRERY_FIELD(Label, maxLineCount),
    ORRERY_FIELD(Label, m_Glyphs, kRuntimeField),
};
// spacingX, spacingY and maxLineCount have fields but no accessors here. get_printedSize,
// ProcessText and GetUrlAtPosition are the reverse: methods with no field of the same name.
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
    ORRERY_METHOD(Label, ProcessText), ORRERY_METHOD(Label, GetUrlAtPosition),
};

// The widget list, the batches and the parent panel are runtime links and not serialized. Alpha is
// a field of Panel, while its get and set accessors are listed with Element, so the two halves of
// that property sit in different tables.
const orrery::FieldDefinition kPanelFields[] = {
    ORRERY_FIELD(Panel, depth),          ORRERY_FIELD(Panel, alpha),
    ORRERY_FIELD(Panel, clipping),       ORRERY_FIELD(Panel, baseClipRegion),
    ORRERY_FIELD(Panel, clipOffset),     ORRERY_FIELD(Panel, m_Widgets, kRuntimeField),
    ORRERY_FIELD(Panel, m_Batches, kRuntimeField), ORRERY_FIELD(Panel, m_ParentPanel, kRuntimeField),
};
// get_finalClipRegion has no setter and no field behind it in these tables, whereas baseClipRegion
// and clipOffset have both. The enable, disable, destroy and parent-change methods are entered
// beside the properties, since the runtime keeps no separate list for them here.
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
// Static fields use their own macro, which names the Statics struct and not the class. They go
// with the staticSize entry of kClasses, which gives the size of that struct. A class with static
// state needs both: the size and this table.
const orrery::FieldDefinition kPanelStaticFields[] = {
    ORRERY_STATIC_FIELD(Panel::Statics, s_Panels, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Panel::Statics, s_Runner, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Panel::Statics, s_RunnerRefused, kFieldPrivate | orrery::kFieldStatic),
};
// DrawBatch is an internal class: its entry in kClasses isn't public, its fields are all private
// and it has no method table. The table still describes its references to the object, mesh,
// renderer, material and arrays.
const orrery::FieldDefinition kBatchFields[] = {
    ORRERY_FIELD(DrawBatch, gameObject, kFieldPrivate), ORRERY_FIELD(DrawBatch, mesh, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, renderer, kFieldPrivate),   ORRERY_FIELD(DrawBatch, material, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, positions, kFieldPrivate),  ORRERY_FIELD(DrawBatch, uvs, kFieldPrivate),
    ORRERY_FIELD(DrawBatch, colors, kFieldPrivate),     ORRERY_FIELD(DrawBatch, indices, kFieldPrivate),
};
// The three lists have the same names as those of DrawBatch, which adds indices. QuadBuffer is
// internal in the same way; a widget's OnFill receives one and adds its quads to it.
const orrery::FieldDefinition kQuadBufferFields[] = {
    ORRERY_FIELD(QuadBuffer, positions, kFieldPrivate), ORRERY_FIELD(QuadBuffer, uvs, kFieldPrivate),
    ORRERY_FIELD(QuadBuffer, colors, kFieldPrivate)};
// LateUpdate is all that is described of PanelRunner: its class entry has no field table, and the
// link to the running instance is held in Panel's static fields.
const orrery::MethodDefinition kRunnerMethods[] = {ORRERY_METHOD(PanelRunner, LateUpdate)};

// Settings of one root. Values that hold for all roots together, such as the screen density, are
// in kRootStaticFields.
const orrery::FieldDefinition kRootFields[] = {
    ORRERY_FIELD(Root, scalingStyle), ORRERY_FIELD(Root, manualHeight), ORRERY_FIELD(Root, minimumHeight),
    ORRERY_FIELD(Root, maximumHeight), ORRERY_FIELD(Root, adjustByDensity)};
// Broadcast has two overloads, so its plain address would be ambiguous. Each entry picks one with
// a cast and gives the name as text, and both register under the same name with different
// parameters. The casts are to ordinary function pointers, which works because the functions are
// static.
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
// One copy for the whole program, shared by each Root. The flags are written out because the short
// name kStaticPrivate is declared further down. The value is the same.
const orrery::FieldDefinition kRootStaticFields[] = {
    ORRERY_STATIC_FIELD(Root::Statics, s_Roots, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_SafeAreaFactor, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_SafeAreaFactorSet, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_ScreenDensity, kFieldPrivate | orrery::kFieldStatic),
    ORRERY_STATIC_FIELD(Root::Statics, s_PhysicalSizeRange, kFieldPrivate | orrery::kFieldStatic),
};

// Common to Grid and Table, which have Layout as their parent and add only their own measures.
// Layout itself is abstract, so these fields appear on an object through one of the two.
const orrery::FieldDefinition kLayoutFields[] = {
    ORRERY_FIELD(Layout, sorting), ORRERY_FIELD(Layout, hideInactive), ORRERY_FIELD(Layout, repositionNow)};
// Start, Update, Reposition and GetChildList are entered once for both layouts. The tables of Grid
// and Table have just a constructor each, so a change of name or parameters here reaches both.
const orrery::MethodDefinition kLayoutMethods[] = {
    ORRERY_METHOD(Layout, Start), ORRERY_METHOD(Layout, Update), ORRERY_METHOD(Layout, Reposition),
    ORRERY_METHOD(Layout, GetChildList)};
// Grid describes cells of a fixed width and height, where Table has columns and padding instead.
// The fields sorting and hideInactive are not repeated, as they come from Layout.
const orrery::FieldDefinition kGridFields[] = {
    ORRERY_FIELD(Grid, arrangement), ORRERY_FIELD(Grid, cellWidth), ORRERY_FIELD(Grid, cellHeight),
    ORRERY_FIELD(Grid, maxPerLine), ORRERY_FIELD(Grid, pivot)};
const orrery::MethodDefinition kGridMethods[] = {ORRERY_CONSTRUCTOR(Grid, Construct)};
const orrery::FieldDefinition kTableFields[] = {
    ORRERY_FIELD(Table, columns), ORRERY_FIELD(Table, direction), ORRERY_FIELD(Table, padding)};
// Table has a Construct of its own, as Grid does, and registers it separately because a
// constructor entry names its exact class.
const orrery::MethodDefinition kTableMethods[] = {ORRERY_CONSTRUCTOR(Table, Construct)};

// The reader is its bytes and a position in them. Both are private, so the description offers
// reading through the methods only.
const orrery::FieldDefinition kByteReaderFields[] = {ORRERY_FIELD(ByteReader, m_Bytes, kFieldPrivate),
                                                     ORRERY_FIELD(ByteReader, m_Offset, kFieldPrivate)};
// ReadLine is overloaded with and without a bool, so each entry selects its version by a cast. The
// cast names a member function pointer, since ReadLine works on an instance, in contrast to the
// static Broadcast of Root.
const orrery::MethodDefinition kByteReaderMethods[] = {
    ORRERY_CONSTRUCTOR(ByteReader, Construct),
    ORRERY_METHOD(ByteReader, get_canRead),
    ORRERY_METHOD_NAMED("ReadLine", static_cast<String* (ByteReader::*)()>(&ByteReader::ReadLine)),
    ORRERY_METHOD_NAMED("ReadLine", static_cast<String* (ByteReader::*)(bool)>(&ByteReader::ReadLine)),
    ORRERY_METHOD(ByteReader, ReadCsv),
    ORRERY_METHOD(ByteReader, ReadKeyValues),
};
// No constructor and no fields: kClasses marks InterfaceTools abstract and sealed, so it can be
// neither created nor derived from.
const orrery::MethodDefinition kToolsMethods[] = {
    ORRERY_METHOD(InterfaceTools, SetActive), ORRERY_METHOD(InterfaceTools, SetUpNow),
    ORRERY_METHOD(InterfaceTools, MarkChanged), ORRERY_METHOD(InterfaceTools, CalculateRelativeBounds)};

// The target and the method name can be saved, and they identify what to call. m_Action is public
// but marked as runtime state, so a loaded callback starts from the two saved parts.
const orrery::FieldDefinition kCallbackFields[] = {
    ORRERY_FIELD(EventCallback, target), ORRERY_FIELD(EventCallback, methodName), ORRERY_FIELD(EventCallback, oneShot),
    ORRERY_FIELD(EventCallback, m_Action, kRuntimeField)};
const orrery::MethodDefinition kCallbackMethods[] = {ORRERY_METHOD(EventCallback, Execute)};
// ExecuteAs, which TextInput and Tweener use to run their callbacks with a current sender, isn't
// in this table. It's called from C++ alone as far as this description goes.
const orrery::MethodDefinition kCallbacksMethods[] = {
    ORRERY_METHOD(EventCallbacks, Execute), ORRERY_METHOD(EventCallbacks, Add), ORRERY_METHOD(EventCallbacks, IsValid)};

// One pointer's state, as a class derived from Object and not a plain record. The event camera has
// static slots named for the touches, the mouse and the controller.
const orrery::FieldDefinition kPointerFields[] = {
    ORRERY_FIELD(PointerRecord, position),  ORRERY_FIELD(PointerRecord, delta),      ORRERY_FIELD(PointerRecord, totalDelta),
    ORRERY_FIELD(PointerRecord, current),   ORRERY_FIELD(PointerRecord, pressed),    ORRERY_FIELD(PointerRecord, last),
    ORRERY_FIELD(PointerRecord, fingerId),  ORRERY_FIELD(PointerRecord, pressTime),  ORRERY_FIELD(PointerRecord, dragStarted),
    ORRERY_FIELD(PointerRecord, clickAllowed), ORRERY_FIELD(PointerRecord, isHeld)};
// get_delta reads under a name that also exists as a field, so delta has an entry in both tables.
// get_isPressed has no field of that exact name; pressed and isHeld are separate entries.
const orrery::MethodDefinition kPointerMethods[] = {ORRERY_METHOD(PointerRecord, get_isPressed),
                                                    ORRERY_METHOD(PointerRecord, get_delta)};
// The box is described by its center and size alone. No runtime field is listed, so nothing here
// records whether it is in use.
const orrery::FieldDefinition kHitBoxFields[] = {ORRERY_FIELD(HitBox, center), ORRERY_FIELD(HitBox, size)};
const orrery::MethodDefinition kHitBoxMethods[] = {ORRERY_METHOD(HitBox, OnEnable), ORRERY_METHOD(HitBox, OnDisable)};
// Mouse and touch have separate drag and click thresholds, so a change for one leaves the other
// alone. m_Camera is a runtime link beside these settings and isn't serialized.
const orrery::FieldDefinition kEventCameraFields[] = {
    ORRERY_FIELD(EventCamera, useMouse),           ORRERY_FIELD(EventCamera, useTouch),
    ORRERY_FIELD(EventCamera, useKeyboard),        ORRERY_FIELD(EventCamera, useController),
    ORRERY_FIELD(EventCamera, allowMultiTouch),    ORRERY_FIELD(EventCamera, mouseDragThreshold),
    ORRERY_FIELD(EventCamera, mouseClickThreshold), ORRERY_FIELD(EventCamera, touchDragThreshold),
    ORRERY_FIELD(EventCamera, touchClickThreshold), ORRERY_FIELD(EventCamera, m_Camera, kRuntimeField)};
// TextInput depends on several of these: it sets inputHasFocus whenever its focus changes, and
// compares get_selectedObject with its own object before clearing the selection with SetSelection.
// Changing what they mean changes how a text field lets go after Return.
const orrery::MethodDefinition kEventCameraMethods[] = {
    ORRERY_CONSTRUCTOR(EventCamera, Construct),      ORRERY_METHOD(EventCamera, OnEnable),
    ORRERY_METHOD(EventCamera, OnDisable),           ORRERY_METHOD(EventCamera, Update),
    ORRERY_METHOD(EventCamera, get_cachedCamera),    ORRERY_METHOD(EventCamera, get_eventHandler),
    ORRERY_METHOD(EventCamera, get_selectedObject),  ORRERY_METHOD(EventCamera, SetSelection),
    ORRERY_METHOD(EventCamera, get_currentScheme),   ORRERY_METHOD(EventCamera, set_currentScheme),
    ORRERY_METHOD(EventCamera, ControlSchemeFromKey), ORRERY_METHOD(EventCamera, get_currentTouch),
    ORRERY_METHOD(EventCamera, set_currentTouch),    ORRERY_METHOD(EventCamera, get_controller),
    ORRERY_METHOD(EventCamera, get_lastTouchPosition), ORRERY_METHOD(EventCamera, get_lastWorldPosition),
    ORRERY_METHOD(EventCamera, get_isOverUI),
    ORRERY_METHOD(EventCamera, get_fallbackSelection), ORRERY_METHOD(EventCamera, set_fallbackSelection),
    ORRERY_METHOD(EventCamera, get_onCustomInput),   ORRERY_METHOD(EventCamera, set_onCustomInput),
    ORRERY_METHOD(EventCamera, get_inputHasFocus),   ORRERY_METHOD(EventCamera, set_inputHasFocus),
    ORRERY_METHOD(EventCamera, GetKey),              ORRERY_METHOD(EventCamera, GetKeyDown),
    ORRERY_METHOD(EventCamera, Notify),              ORRERY_METHOD(EventCamera, ProcessTouch),
    ORRERY_METHOD(EventCamera, PointerMovement), ORRERY_METHOD(EventCamera, Raycast)};
// Short name for the flags of private static fields, used by the static tables from here on. It
// has to stay above the first of them, as a constant must be declared before its use.
constexpr uint32_t kStaticPrivate = kFieldPrivate | orrery::kFieldStatic;
// The selection, the pointers, the control scheme and the focus flag are static, so several event
// cameras share one set. Switching cameras doesn't give a fresh state.
const orrery::FieldDefinition kEventCameraStaticFields[] = {
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Cameras, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_HitBoxes, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Touches, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Mouse, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Controller, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Current, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Selected, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Fallback, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_CustomInput, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_LastTouchPosition, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_Scheme, kStaticPrivate),
    ORRERY_STATIC_FIELD(EventCamera::Statics, s_InputHasFocus, kStaticPrivate)};

// The colors, scales and click callbacks are settings. The m_ entries are private, not
// runtime-public as in Widget, so other classes are pointed to get_defaultColor, get_state and
// SetState.
const orrery::FieldDefinition kButtonFields[] = {
    ORRERY_FIELD(Button, tweenTarget), ORRERY_FIELD(Button, hover),      ORRERY_FIELD(Button, pressed),
    ORRERY_FIELD(Button, disabledColor), ORRERY_FIELD(Button, hoverScale), ORRERY_FIELD(Button, pressedScale),
    ORRERY_FIELD(Button, onClick),     ORRERY_FIELD(Button, m_DefaultColor, kFieldPrivate),
    ORRERY_FIELD(Button, m_DefaultScale, kFieldPrivate), ORRERY_FIELD(Button, m_State, kFieldPrivate),
    ORRERY_FIELD(Button, m_Started, kFieldPrivate)};
// get_current belongs with s_Current in the table below, the same pairing that TextInput uses to
// tell a callback which object called it.
const orrery::MethodDefinition kButtonMethods[] = {
    ORRERY_CONSTRUCTOR(Button, Construct), ORRERY_METHOD(Button, Start),        ORRERY_METHOD(Button, OnEnable),
    ORRERY_METHOD(Button, OnPress),        ORRERY_METHOD(Button, OnSelect),     ORRERY_METHOD(Button, OnClick),
    ORRERY_METHOD(Button, get_isEnabled),  ORRERY_METHOD(Button, set_isEnabled), ORRERY_METHOD(Button, get_defaultColor),
    ORRERY_METHOD(Button, set_defaultColor), ORRERY_METHOD(Button, get_state),  ORRERY_METHOD(Button, SetState),
    ORRERY_METHOD(Button, get_current)};
const orrery::FieldDefinition kButtonStaticFields[] = {ORRERY_STATIC_FIELD(Button::Statics, s_Current, kStaticPrivate)};
// The stored value is the private m_Value and is reached through get_value and set_value.
// startsActive is a separate public setting, so the state to begin with and the present state
// don't share a field.
const orrery::FieldDefinition kToggleFields[] = {
    ORRERY_FIELD(Toggle, group), ORRERY_FIELD(Toggle, startsActive), ORRERY_FIELD(Toggle, activeSprite),
    ORRERY_FIELD(Toggle, optionCanBeNone), ORRERY_FIELD(Toggle, onChange), ORRERY_FIELD(Toggle, m_Value, kFieldPrivate)};
const orrery::MethodDefinition kToggleMethods[] = {
    ORRERY_CONSTRUCTOR(Toggle, Construct), ORRERY_METHOD(Toggle, Awake),     ORRERY_METHOD(Toggle, OnEnable),
    ORRERY_METHOD(Toggle, OnDisable),      ORRERY_METHOD(Toggle, OnClick),   ORRERY_METHOD(Toggle, get_value),
    ORRERY_METHOD(Toggle, set_value),      ORRERY_METHOD(Toggle, get_current), ORRERY_METHOD(Toggle, GetActiveToggle)};
// Toggle has a second static beside s_Current: s_Toggles, described for the class as a whole and
// not for one group.
const orrery::FieldDefinition kToggleStaticFields[] = {ORRERY_STATIC_FIELD(Toggle::Statics, s_Toggles, kStaticPrivate),
                                                       ORRERY_STATIC_FIELD(Toggle::Statics, s_Current, kStaticPrivate)};
// The four directions each have a field, so a neighbor can be given for one direction without the
// others.
const orrery::FieldDefinition kNavigationFields[] = {
    ORRERY_FIELD(KeyNavigation, onUp), ORRERY_FIELD(KeyNavigation, onDown), ORRERY_FIELD(KeyNavigation, onLeft),
    ORRERY_FIELD(KeyNavigation, onRight), ORRERY_FIELD(KeyNavigation, startsSelected), ORRERY_FIELD(KeyNavigation, mode)};
// No constructor entry: KeyNavigation begins with whatever the runtime gives a new object. The
// same holds for HitBox, ProgressBar, DragScrollView and TextInput.
const orrery::MethodDefinition kNavigationMethods[] = {
    ORRERY_METHOD(KeyNavigation, OnEnable), ORRERY_METHOD(KeyNavigation, OnDisable), ORRERY_METHOD(KeyNavigation, OnKey),
    ORRERY_METHOD(KeyNavigation, FindNearest)};
const orrery::FieldDefinition kNavigationStaticFields[] = {
    ORRERY_STATIC_FIELD(KeyNavigation::Statics, s_List, kStaticPrivate)};

// Slider and ScrollBar build on these fields. rawValue is a public field, while the accessors are
// named get_value and set_value, so the two names refer to different entries. The measured size
// and start position are private working values.
const orrery::FieldDefinition kBarFields[] = {
    ORRERY_FIELD(ProgressBar, foreground),    ORRERY_FIELD(ProgressBar, thumb),    ORRERY_FIELD(ProgressBar, fillDirection),
    ORRERY_FIELD(ProgressBar, numberOfSteps), ORRERY_FIELD(ProgressBar, rawValue), ORRERY_FIELD(ProgressBar, onChange),
    ORRERY_FIELD(ProgressBar, m_FullSize, kFieldPrivate), ORRERY_FIELD(ProgressBar, m_StartPosition, kFieldPrivate),
    ORRERY_FIELD(ProgressBar, m_Measured, kFieldPrivate)};
const orrery::MethodDefinition kBarMethods[] = {
    ORRERY_METHOD(ProgressBar, Start),       ORRERY_METHOD(ProgressBar, get_value), ORRERY_METHOD(ProgressBar, set_value),
    ORRERY_METHOD(ProgressBar, ForceUpdate), ORRERY_METHOD(ProgressBar, get_current)};
// Held once, on ProgressBar. The entries of Slider and ScrollBar in kClasses have no staticSize of
// their own, so they bring no second current bar.
const orrery::FieldDefinition kBarStaticFields[] = {
    ORRERY_STATIC_FIELD(ProgressBar::Statics, s_Current, kStaticPrivate)};
// Slider adds handlers only. Without a field table or a constructor entry, its state and its
// starting values are those of ProgressBar.
const orrery::MethodDefinition kSliderMethods[] = {ORRERY_METHOD(Slider, OnPress), ORRERY_METHOD(Slider, OnDrag),
                                                   ORRERY_METHOD(Slider, OnPan)};
const orrery::FieldDefinition kScrollBarFields[] = {ORRERY_FIELD(ScrollBar, barSize)};
// ScrollBar derives from ProgressBar and not from Slider, so it lists an OnDrag of its own and
// doesn't inherit the OnPress and OnPan of Slider.
const orrery::MethodDefinition kScrollBarMethods[] = {
    ORRERY_CONSTRUCTOR(ScrollBar, Construct), ORRERY_METHOD(ScrollBar, get_barSize), ORRERY_METHOD(ScrollBar, set_barSize),
    ORRERY_METHOD(ScrollBar, OnDrag)};

// m_Panel is public runtime state, while momentum and the pressed and dragged flags are private.
// All of them describe a movement in progress and stand apart from the settings above.
const orrery::FieldDefinition kScrollViewFields[] = {
    ORRERY_FIELD(ScrollView, movement),        ORRERY_FIELD(ScrollView, dragEffect),
    ORRERY_FIELD(ScrollView, restrictWithinPanel), ORRERY_FIELD(ScrollView, momentumAmount),
    ORRERY_FIELD(ScrollView, contentPivot),    ORRERY_FIELD(ScrollView, horizontalScrollBar),
    ORRERY_FIELD(ScrollView, verticalScrollBar), ORRERY_FIELD(ScrollView, onDragFinished),
    ORRERY_FIELD(ScrollView, onDragStarted),   ORRERY_FIELD(ScrollView, onStoppedMoving),
    ORRERY_FIELD(ScrollView, m_Panel, kRuntimeField), ORRERY_FIELD(ScrollView, m_Momentum, kFieldPrivate),
    ORRERY_FIELD(ScrollView, m_Pressed, kFieldPrivate), ORRERY_FIELD(ScrollView, m_Dragged, kFieldPrivate)};
// OnPress and OnDrag are listed beside Press and Drag. These are distinct methods, so both pairs
// need their entries.
const orrery::MethodDefinition kScrollViewMethods[] = {
    ORRERY_CONSTRUCTOR(ScrollView, Construct), ORRERY_METHOD(ScrollView, Start),
    ORRERY_METHOD(ScrollView, Update),         ORRERY_METHOD(ScrollView, OnPress),
    ORRERY_METHOD(ScrollView, OnDrag),         ORRERY_METHOD(ScrollView, Press),
    ORRERY_METHOD(ScrollView, Drag),           ORRERY_METHOD(ScrollView, MoveRelative),
    ORRERY_METHOD(ScrollView, RestrictWithinBounds), ORRERY_METHOD(ScrollView, ResetPosition),
    ORRERY_METHOD(ScrollView, get_isDragging), ORRERY_METHOD(ScrollView, get_momentum),
    ORRERY_METHOD(ScrollView, get_bounds),     ORRERY_METHOD(ScrollView, get_panel),
    ORRERY_METHOD(ScrollView, UpdateScrollbars)};
// The single field is the link to a ScrollView. The class has its own OnPress and OnDrag entries,
// because it derives from ScriptBehaviour and inherits none from ScrollView.
const orrery::FieldDefinition kDragScrollFields[] = {ORRERY_FIELD(DragScrollView, scrollView)};
const orrery::MethodDefinition kDragScrollMethods[] = {
    ORRERY_METHOD(DragScrollView, Start), ORRERY_METHOD(DragScrollView, OnPress), ORRERY_METHOD(DragScrollView, OnDrag)};
// Has its own target and onFinished instead of sharing those of Tweener. SpringPanel derives
// directly from ScriptBehaviour, so Tweener's play and reset methods don't apply to it.
const orrery::FieldDefinition kSpringFields[] = {
    ORRERY_FIELD(SpringPanel, target), ORRERY_FIELD(SpringPanel, strength), ORRERY_FIELD(SpringPanel, onFinished)};
const orrery::MethodDefinition kSpringMethods[] = {
    ORRERY_CONSTRUCTOR(SpringPanel, Construct), ORRERY_METHOD(SpringPanel, Update), ORRERY_METHOD(SpringPanel, Begin),
    ORRERY_METHOD(SpringPanel, Stop)};

// The text, its limit and the callbacks are saved. m_Keyboard exists only while a selected field
// has the on-screen keyboard open, and m_KeyboardText records what was last written to it, so both
// are runtime state.
const orrery::FieldDefinition kTextInputFields[] = {
    ORRERY_FIELD(TextInput, label),    ORRERY_FIELD(TextInput, defaultText), ORRERY_FIELD(TextInput, characterLimit),
    ORRERY_FIELD(TextInput, value),    ORRERY_FIELD(TextInput, onSubmit),    ORRERY_FIELD(TextInput, onChange),
    ORRERY_FIELD(TextInput, m_Keyboard, kRuntimeField), ORRERY_FIELD(TextInput, m_KeyboardText, kRuntimeField)};
// ShowText, SetFocus and TypedThisFrame are private in C++ and therefore can't be named here. They
// run through the listed entry points: SetFocus from OnSelect, OnDisable and Type, and
// TypedThisFrame from Update.
const orrery::MethodDefinition kTextInputMethods[] = {
    ORRERY_METHOD(TextInput, Start),     ORRERY_METHOD(TextInput, Update),    ORRERY_METHOD(TextInput, OnSelect),
    ORRERY_METHOD(TextInput, OnDisable), ORRERY_METHOD(TextInput, get_value), ORRERY_METHOD(TextInput, set_value),
    ORRERY_METHOD(TextInput, get_isSelected), ORRERY_METHOD(TextInput, Submit), ORRERY_METHOD(TextInput, Type),
    ORRERY_METHOD(TextInput, get_current), ORRERY_METHOD(TextInput, get_selection)};
// InputStatics casts the class's static block to TextInput::Statics, so the fields here and the
// staticSize in kClasses must follow that struct. s_Selection being static is what limits the
// program to one selected field.
const orrery::FieldDefinition kTextInputStaticFields[] = {
    ORRERY_STATIC_FIELD(TextInput::Statics, s_Current, kStaticPrivate),
    ORRERY_STATIC_FIELD(TextInput::Statics, s_Selection, kStaticPrivate)};

// from and to are missing on purpose of type: they are float, Color or Vector3 depending on the
// subclass, so each subclass lists its own pair. The m_ fields are private in this description
// although the C++ class declares them public.
const orrery::FieldDefinition kTweenerFields[] = {
    ORRERY_FIELD(Tweener, duration), ORRERY_FIELD(Tweener, delay),  ORRERY_FIELD(Tweener, ignoreTimeScale),
    ORRERY_FIELD(Tweener, style),    ORRERY_FIELD(Tweener, method), ORRERY_FIELD(Tweener, onFinished),
    ORRERY_FIELD(Tweener, m_Factor, kFieldPrivate), ORRERY_FIELD(Tweener, m_Waited, kFieldPrivate),
    ORRERY_FIELD(Tweener, m_Direction, kFieldPrivate)};
// Prepare, Restart and OnSample are protected and stay out of the table. Restart is reached
// through the Begin of each subclass, and OnSample through Sample.
const orrery::MethodDefinition kTweenerMethods[] = {
    ORRERY_CONSTRUCTOR(Tweener, Construct), ORRERY_METHOD(Tweener, Update),      ORRERY_METHOD(Tweener, get_tweenFactor),
    ORRERY_METHOD(Tweener, Sample),         ORRERY_METHOD(Tweener, PlayForward), ORRERY_METHOD(Tweener, PlayReverse),
    ORRERY_METHOD(Tweener, Play),           ORRERY_METHOD(Tweener, ResetToBeginning), ORRERY_METHOD(Tweener, get_current)};
// One slot for every kind of tween, since the subclasses register no statics. Tweener::Update
// passes it to ExecuteAs together with the tween that finished.
const orrery::FieldDefinition kTweenerStaticFields[] = {ORRERY_STATIC_FIELD(Tweener::Statics, s_Current, kStaticPrivate)};
const orrery::FieldDefinition kAlphaTweenFields[] = {ORRERY_FIELD(AlphaTween, from), ORRERY_FIELD(AlphaTween, to)};
// AlphaTween::Construct calls Tweener::Construct first and then sets from and to to 1. It needs an
// entry of its own, because the parent's constructor entry would leave out those two defaults.
const orrery::MethodDefinition kAlphaTweenMethods[] = {
    ORRERY_CONSTRUCTOR(AlphaTween, Construct), ORRERY_METHOD(AlphaTween, get_value), ORRERY_METHOD(AlphaTween, set_value),
    ORRERY_METHOD(AlphaTween, Begin)};
const orrery::FieldDefinition kColorTweenFields[] = {ORRERY_FIELD(ColorTween, from), ORRERY_FIELD(ColorTween, to)};
// get_value and set_value are listed per subclass and not on Tweener, because their type differs:
// a Color here, a float for AlphaTween.
const orrery::MethodDefinition kColorTweenMethods[] = {
    ORRERY_CONSTRUCTOR(ColorTween, Construct), ORRERY_METHOD(ColorTween, get_value), ORRERY_METHOD(ColorTween, set_value),
    ORRERY_METHOD(ColorTween, Begin)};
const orrery::FieldDefinition kPositionTweenFields[] = {ORRERY_FIELD(PositionTween, from), ORRERY_FIELD(PositionTween, to)};
// PositionTween declares no Construct and no value accessors, so Begin is its only entry. It reads
// and writes the transform's local position directly.
const orrery::MethodDefinition kPositionTweenMethods[] = {ORRERY_METHOD(PositionTween, Begin)};
const orrery::FieldDefinition kScaleTweenFields[] = {ORRERY_FIELD(ScaleTween, from), ORRERY_FIELD(ScaleTween, to)};
// Unlike PositionTween, this one has a constructor, which sets both ends to a scale of 1. Begin
// then overwrites them with the current scale and the target.
const orrery::MethodDefinition kScaleTweenMethods[] = {ORRERY_CONSTRUCTOR(ScaleTween, Construct),
                                                       ORRERY_METHOD(ScaleTween, Begin)};

// Tweener takes its time step from get_deltaTime here when ignoreTimeScale is on, which is its
// default. The override accessors belong to the same class, and so concern the tweens' pace too.
const orrery::MethodDefinition kClockMethods[] = {
    ORRERY_METHOD(Clock, get_time),         ORRERY_METHOD(Clock, get_deltaTime),    ORRERY_METHOD(Clock, get_useOverride),
    ORRERY_METHOD(Clock, set_useOverride),  ORRERY_METHOD(Clock, get_overrideDelta), ORRERY_METHOD(Clock, set_overrideDelta)};
// The class has no instance fields; these two statics are its whole described state.
const orrery::FieldDefinition kClockStaticFields[] = {
    ORRERY_STATIC_FIELD(Clock::Statics, s_OverrideDelta, kStaticPrivate),
    ORRERY_STATIC_FIELD(Clock::Statics, s_UseOverride, kStaticPrivate)};
// The target is a field, so the object that receives the drag and the one that moves can differ.
// The pressed, dragging and momentum entries are private state of a drag.
const orrery::FieldDefinition kDragObjectFields[] = {
    ORRERY_FIELD(DragObject, target), ORRERY_FIELD(DragObject, dragMovement), ORRERY_FIELD(DragObject, momentumAmount),
    ORRERY_FIELD(DragObject, m_Pressed, kFieldPrivate), ORRERY_FIELD(DragObject, m_Dragging, kFieldPrivate),
    ORRERY_FIELD(DragObject, m_Momentum, kFieldPrivate)};
const orrery::MethodDefinition kDragObjectMethods[] = {
    ORRERY_CONSTRUCTOR(DragObject, Construct), ORRERY_METHOD(DragObject, OnPress), ORRERY_METHOD(DragObject, OnDrag),
    ORRERY_METHOD(DragObject, Update),         ORRERY_METHOD(DragObject, get_isDragging),
    ORRERY_METHOD(DragObject, CancelMovement)};

// The designated initializers must keep the order in which ClassDefinition declares its members,
// so .parent comes before .typeAttributes, and .fields before .methods and the statics. A parent
// is given as the address of ClassOf and not as its result, so building this table looks up no
// class. Each parent from this kit stands before its children, as Element, Widget, Label do. An
// entry without .typeAttributes keeps the definition's default, and abstract with sealed marks a
// class that has no instances.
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
    {.namespaceName = kNamespace, .name = "TextureWidget", ORRERY_CLASS(TextureWidget), .parent = &ClassOf<Widget>,
     .fields = kTextureWidgetFields, .methods = kTextureWidgetMethods},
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
    {.namespaceName = kNamespace, .name = "EventCallback", ORRERY_CLASS(EventCallback), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = kRecord, .fields = kCallbackFields, .methods = kCallbackMethods},
    {.namespaceName = kNamespace, .name = "EventCallbacks", ORRERY_CLASS(EventCallbacks),
     .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kCallbacksMethods},
    {.namespaceName = kNamespace, .name = "PointerRecord", ORRERY_CLASS(PointerRecord), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed, .fields = kPointerFields, .methods = kPointerMethods},
    {.namespaceName = kNamespace, .name = "HitBox", ORRERY_CLASS(HitBox), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kHitBoxFields, .methods = kHitBoxMethods},
    {.namespaceName = kNamespace, .name = "EventCamera", ORRERY_CLASS(EventCamera),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kEventCameraFields, .methods = kEventCameraMethods,
     .staticSize = sizeof(EventCamera::Statics), .staticFields = kEventCameraStaticFields},
    {.namespaceName = kNamespace, .name = "Button", ORRERY_CLASS(Button), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kButtonFields, .methods = kButtonMethods, .staticSize = sizeof(Button::Statics),
     .staticFields = kButtonStaticFields},
    {.namespaceName = kNamespace, .name = "Toggle", ORRERY_CLASS(Toggle), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .fields = kToggleFields, .methods = kToggleMethods, .staticSize = sizeof(Toggle::Statics),
     .staticFields = kToggleStaticFields},
    {.namespaceName = kNamespace, .name = "KeyNavigation", ORRERY_CLASS(KeyNavigation),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kNavigationFields, .methods = kNavigationMethods,
     .staticSize = sizeof(KeyNavigation::Statics), .staticFields = kNavigationStaticFields},
    {.namespaceName = kNamespace, .name = "ProgressBar", ORRERY_CLASS(ProgressBar),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kBarFields, .methods = kBarMethods,
     .staticSize = sizeof(ProgressBar::Statics), .staticFields = kBarStaticFields},
    {.namespaceName = kNamespace, .name = "Slider", ORRERY_CLASS(Slider), .parent = &ClassOf<ProgressBar>,
     .methods = kSliderMethods},
    {.namespaceName = kNamespace, .name = "ScrollBar", ORRERY_CLASS(ScrollBar), .parent = &ClassOf<ProgressBar>,
     .fields = kScrollBarFields, .methods = kScrollBarMethods},
    {.namespaceName = kNamespace, .name = "ScrollView", ORRERY_CLASS(ScrollView),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kScrollViewFields, .methods = kScrollViewMethods},
    {.namespaceName = kNamespace, .name = "DragScrollView", ORRERY_CLASS(DragScrollView),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kDragScrollFields, .methods = kDragScrollMethods},
    {.namespaceName = kNamespace, .name = "SpringPanel", ORRERY_CLASS(SpringPanel),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kSpringFields, .methods = kSpringMethods},
    {.namespaceName = kNamespace, .name = "TextInput", ORRERY_CLASS(TextInput),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kTextInputFields, .methods = kTextInputMethods,
     .staticSize = sizeof(TextInput::Statics), .staticFields = kTextInputStaticFields},
    {.namespaceName = kNamespace, .name = "Tweener", ORRERY_CLASS(Tweener), .parent = &ClassOf<FenraEngine::ScriptBehaviour>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract, .fields = kTweenerFields, .methods = kTweenerMethods,
     .staticSize = sizeof(Tweener::Statics), .staticFields = kTweenerStaticFields},
    {.namespaceName = kNamespace, .name = "AlphaTween", ORRERY_CLASS(AlphaTween), .parent = &ClassOf<Tweener>,
     .fields = kAlphaTweenFields, .methods = kAlphaTweenMethods},
    {.namespaceName = kNamespace, .name = "ColorTween", ORRERY_CLASS(ColorTween), .parent = &ClassOf<Tweener>,
     .fields = kColorTweenFields, .methods = kColorTweenMethods},
    {.namespaceName = kNamespace, .name = "PositionTween", ORRERY_CLASS(PositionTween), .parent = &ClassOf<Tweener>,
     .fields = kPositionTweenFields, .methods = kPositionTweenMethods},
    {.namespaceName = kNamespace, .name = "ScaleTween", ORRERY_CLASS(ScaleTween), .parent = &ClassOf<Tweener>,
     .fields = kScaleTweenFields, .methods = kScaleTweenMethods},
    {.namespaceName = kNamespace, .name = "Clock", ORRERY_CLASS(Clock), .parent = &ClassOf<orrery::Object>,
     .typeAttributes = orrery::kTypePublic | orrery::kTypeAbstract | orrery::kTypeSealed, .methods = kClockMethods,
     .staticSize = sizeof(Clock::Statics), .staticFields = kClockStaticFields},
    {.namespaceName = kNamespace, .name = "DragObject", ORRERY_CLASS(DragObject),
     .parent = &ClassOf<FenraEngine::ScriptBehaviour>, .fields = kDragObjectFields, .methods = kDragObjectMethods},
};
// Refers to kClasses, which in turn refers to the tables above. They are all constants at
// namespace scope and live as long as the program, so the runtime may keep pointers to them.
const orrery::AssemblyDefinition kAssembly{"FenraUI", kClasses};
}
}

// Defined outside the FenraUI namespace. It can still name kAssembly, because the unnamed
// namespace's members are visible throughout this source file.
void RegisterUIKit()
{
    // The comma expression calls RegisterAssembly and then yields true, which is only there to
    // initialize the variable. A local static is initialized once, on the first call, even when
    // threads arrive together, so a second call to RegisterUIKit registers nothing again.
    static const bool s_Registered = (orrery::RegisterAssembly(FenraUI::kAssembly), true);
    (void)s_Registered;
}
