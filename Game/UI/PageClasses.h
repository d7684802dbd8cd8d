/*
 * Describes the page and hook classes to the orrery runtime as constant tables. Each class has a
 * method table and, where it has fields to register, a field table in page_tables;
 * GAME_UI_PAGE_CLASSES then joins them with the class name and parent into one row per class. A
 * change to a class can therefore touch three places here: its field table, its method table and
 * its row. The tables are inline constexpr, so they are built at compile time and each is one
 * object shared by the sources that include the header.
 */
#pragma once

// Registration tables of the page closers, the photo page with its share
// button and the small menu hooks, listed by the game's assembly.

#include "Game/Player/PlayerSpawner.h"
#include "Game/UI/MenuHooks.h"
#include "Game/UI/PanelClosers.h"
#include "Game/UI/PhotoPage.h"
#include "Platform/Orrery/Registration.h"

namespace Game::page_tables
{
// For members that get their value while the game runs: still public to the runtime, but marked as
// not serialized, so they are kept apart from the fields that content fills.
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;

// The definitions come from the class's own FIELD list, so a content field added there needs no
// edit here. `auto` takes whatever table type that list produces.
inline constexpr auto kTapToggleFields = PanelTapToggle::ContentFieldDefinitions();
// Method tables are written by hand, unlike the content fields: a method added to a class is not
// registered until it is listed here, and a renamed one has to be renamed here too. The
// constructor entry points at Construct, the method that plays the constructor's part in these
// classes.
inline constexpr orrery::MethodDefinition kTapToggleMethods[] = {ORRERY_CONSTRUCTOR(PanelTapToggle, Construct),
    ORRERY_METHOD(PanelTapToggle, Open), ORRERY_METHOD(PanelTapToggle, Close), ORRERY_METHOD(PanelTapToggle, Update)};
// `button` is not part of the class's FIELD list, so it is named by hand and added to the
// generated content fields.
inline constexpr auto kHoverCloseFields = WithContentFields(HoverCloseButton::ContentFieldDefinitions(), {
    ORRERY_FIELD(HoverCloseButton, button, kRuntime)});
inline constexpr orrery::MethodDefinition kHoverCloseMethods[] = {ORRERY_CONSTRUCTOR(HoverCloseButton, Construct),
    ORRERY_METHOD(HoverCloseButton, Awake),       ORRERY_METHOD(HoverCloseButton, OnHover),
    ORRERY_METHOD(HoverCloseButton, Highlight),   ORRERY_METHOD(HoverCloseButton, Unhighlight),
    ORRERY_METHOD(HoverCloseButton, OnClick),     ORRERY_METHOD(HoverCloseButton, CloseOnTap)};
// These three members hold run-time state, so they carry kRuntime. A new run-time member of the
// page belongs in this list, while a new content field belongs in the class's FIELD list.
inline constexpr auto kPhotoPageFields = WithContentFields(PhotoPage::ContentFieldDefinitions(), {
    ORRERY_FIELD(PhotoPage, blurEntry, kRuntime),
    ORRERY_FIELD(PhotoPage, photoCamera, kRuntime),
    ORRERY_FIELD(PhotoPage, savedAntiAliasing, kRuntime)});
inline constexpr orrery::MethodDefinition kPhotoPageMethods[] = {
    ORRERY_CONSTRUCTOR(PhotoPage, Construct),   ORRERY_METHOD(PhotoPage, OnEnable),
    ORRERY_METHOD(PhotoPage, OnDisable),        ORRERY_METHOD(PhotoPage, TakePhoto),
    ORRERY_METHOD(PhotoPage, CrossFadeTabs),    ORRERY_METHOD(PhotoPage, SetTabValue),
    ORRERY_METHOD(PhotoPage, SetTabOneValue),   ORRERY_METHOD(PhotoPage, SetTabZeroValue),
    ORRERY_METHOD(PhotoPage, SetOverlay),       ORRERY_METHOD(PhotoPage, SetFlashAlpha),
    ORRERY_METHOD(PhotoPage, CaptureRoutine),   ORRERY_METHOD(PhotoPage, InTransition)};
// No run-time members are registered for this class, so the generated list is used as it is.
// Registering one would mean wrapping the list in WithContentFields, as for the photo page.
inline constexpr auto kShareButtonFields = ShareButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kShareButtonMethods[] = {ORRERY_CONSTRUCTOR(ShareButton, Construct),
                                                                   ORRERY_METHOD(ShareButton, OnClick),
                                                                   ORRERY_METHOD(ShareButton, GetAnchor)};
// This class derives from its own Singleton instance rather than straight from ScriptBehaviour.
// The tables do not show that; its row below names the parent, and the two have to agree with the
// class declaration.
inline constexpr auto kServicePanelFields = ServicePanel::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kServicePanelMethods[] = {
    ORRERY_CONSTRUCTOR(ServicePanel, Construct), ORRERY_METHOD(ServicePanel, OnEnable), ORRERY_METHOD(ServicePanel, OnPluginServiceChanged),
    ORRERY_METHOD(ServicePanel, Refresh)};
inline constexpr auto kServiceRowFields = ServiceOptionRow::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kServiceRowMethods[] = {
    ORRERY_CONSTRUCTOR(ServiceOptionRow, Construct), ORRERY_METHOD(ServiceOptionRow, OnEnable), ORRERY_METHOD(ServiceOptionRow, OnLocalize),
    ORRERY_METHOD(ServiceOptionRow, OnPluginServiceChanged), ORRERY_METHOD(ServiceOptionRow, Refresh),
    ORRERY_METHOD(ServiceOptionRow, OnToggle), ORRERY_METHOD(ServiceOptionRow, OnToggleChanged)};
// This class and the next have neither a field table nor a constructor entry, and their rows give
// just `.methods`. A content field added to one of them needs a new field table, a constructor
// entry and a `.fields` part in its row.
inline constexpr orrery::MethodDefinition kRequestButtonMethods[] = {ORRERY_METHOD(ServiceRequestButton, OnClick)};
inline constexpr orrery::MethodDefinition kResetButtonMethods[] = {ORRERY_METHOD(ResetProgressButton, OnClick)};
inline constexpr auto kModeRunFields = ModeRunButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kModeRunMethods[] = {
    ORRERY_CONSTRUCTOR(ModeRunButton, Construct), ORRERY_METHOD(ModeRunButton, OnClick)};
inline constexpr auto kGameCenterFields = GameCenterButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kGameCenterMethods[] = {
    ORRERY_CONSTRUCTOR(GameCenterButton, Construct), ORRERY_METHOD(GameCenterButton, OnClick)};
inline constexpr auto kRestarterFields = TweenRestarter::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kRestarterMethods[] = {
    ORRERY_CONSTRUCTOR(TweenRestarter, Construct), ORRERY_METHOD(TweenRestarter, SetPlaying),
                                                                ORRERY_METHOD(TweenRestarter, Stop)};
// Methods alone again, as for the request and reset buttons, so its row has no `.fields` part.
inline constexpr orrery::MethodDefinition kModeKindTwoMethods[] = {ORRERY_METHOD(ModeKindTwoHook, Apply)};
inline constexpr auto kInfoDialogFields = InfoDialogButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kInfoDialogMethods[] = {
    ORRERY_CONSTRUCTOR(InfoDialogButton, Construct), ORRERY_METHOD(InfoDialogButton, OnClick),
    ORRERY_METHOD(InfoDialogButton, KeyText)};
inline constexpr auto kLanguageButtonFields = LanguageButton::ContentFieldDefinitions();
inline constexpr orrery::MethodDefinition kLanguageButtonMethods[] = {
    ORRERY_CONSTRUCTOR(LanguageButton, Construct), ORRERY_METHOD(LanguageButton, OnClick),
                                                                     ORRERY_METHOD(LanguageButton, SwitchRoutine)};

// A constructor among overloads, by its parameter types.
template<class T, class... Args>
constexpr orrery::MethodDefinition ConstructorOf()
{
    // The cast picks one overload of Construct by its exact parameter types, since the bare name
    // is ambiguous when there are several. For example, ConstructorOf<T, String*, int32_t> selects
    // `void Construct(String*, int32_t)`, and a list with no matching overload does not compile.
    // The name and the two special-name flags are how .NET metadata marks an instance constructor,
    // so the overloads share one name and differ by signature.
    return orrery::DefineMethod<static_cast<void (T::*)(Args...)>(&T::Construct)>(
        ".ctor", orrery::kMethodPublic | orrery::kMethodSpecialName | orrery::kMethodRTSpecialName);
}
using orrery::String;
// The attribute classes list their fields one by one instead of taking them from
// ContentFieldDefinitions, so a field added to an attribute has to be added here as well. They are
// registered without kRuntime.
inline constexpr orrery::FieldDefinition kConditionalFieldFields[] = {ORRERY_FIELD(ConditionalFieldAttribute, fieldName),
                                                                     ORRERY_FIELD(ConditionalFieldAttribute, value)};
// ORRERY_CONSTRUCTOR is enough while a class registers a single Construct; with a second overload
// the entries would have to go through ConstructorOf.
inline constexpr orrery::MethodDefinition kConditionalFieldMethods[] = {
    ORRERY_CONSTRUCTOR(ConditionalFieldAttribute, Construct)};
inline constexpr orrery::FieldDefinition kFieldConditionFields[] = {
    ORRERY_FIELD(FieldConditionAttribute, fieldName),  ORRERY_FIELD(FieldConditionAttribute, kind),
    ORRERY_FIELD(FieldConditionAttribute, intValue),   ORRERY_FIELD(FieldConditionAttribute, stringValue),
    ORRERY_FIELD(FieldConditionAttribute, secondFieldName), ORRERY_FIELD(FieldConditionAttribute, secondValue)};
// The four overloads cover two choices: the second argument is a number or a text, and a second
// name with a number follows or not. The order of the types must match the declarations in the
// class.
inline constexpr orrery::MethodDefinition kFieldConditionMethods[] = {
    ConstructorOf<FieldConditionAttribute, String*, int32_t>(),
    ConstructorOf<FieldConditionAttribute, String*, String*>(),
    ConstructorOf<FieldConditionAttribute, String*, int32_t, String*, int32_t>(),
    ConstructorOf<FieldConditionAttribute, String*, String*, String*, int32_t>()};
// This table holds one run-time field and no content fields. It is also the one class here with a
// field table but no constructor entry.
inline constexpr orrery::FieldDefinition kSpawnerFields[] = {ORRERY_FIELD(PlayerSpawner, alternateLookShown, kRuntime)};
inline constexpr orrery::MethodDefinition kSpawnerMethods[] = {ORRERY_METHOD(PlayerSpawner, SetActive)};
}

// Builds one class row. The registered name is the spelling of T, so renaming the C++ class also
// changes the name the runtime sees. The trailing arguments are designated initializers, which C++
// requires in the order of the struct's members, so `.fields` goes before `.methods`; a part left
// out keeps its default. Parent has to be a single macro argument: a template type with a comma in
// it would be split.
#define GAME_UI_HOOK_CLASS(T, Parent, ...)                                                                          \
    {.namespaceName = "", .name = #T, ORRERY_CLASS(T), .parent = &orrery::ClassOf<Parent>, __VA_ARGS__}

// Expands to rows separated by commas, with none after the last, so it can stand inside a larger
// initializer list. The class names and `page_tables::` are unqualified and a macro does not carry
// its namespace along, so it has to be expanded where the names of Game are visible. Notes between
// the rows must be block comments, because a line comment would run on through the backslash and
// swallow the next row. A new class needs its tables above and a row here.
#define GAME_UI_PAGE_CLASSES                                                                                         \
    {.namespaceName = "", .name = "PanelTapToggle", ORRERY_CLASS(PanelTapToggle),                                    \
     .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = page_tables::kTapToggleFields,             \
     .methods = page_tables::kTapToggleMethods},                                                                     \
        {.namespaceName = "", .name = "HoverCloseButton", ORRERY_CLASS(HoverCloseButton),                            \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = page_tables::kHoverCloseFields,         \
         .methods = page_tables::kHoverCloseMethods},                                                                \
        {.namespaceName = "", .name = "PhotoPage", ORRERY_CLASS(PhotoPage),                                          \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = page_tables::kPhotoPageFields,          \
         .methods = page_tables::kPhotoPageMethods},                                                                 \
        {.namespaceName = "", .name = "ShareButton", ORRERY_CLASS(ShareButton),                                      \
         .parent = &orrery::ClassOf<FenraEngine::ScriptBehaviour>, .fields = page_tables::kShareButtonFields,        \
         .methods = page_tables::kShareButtonMethods},                                                               \
        GAME_UI_HOOK_CLASS(ServicePanel, Singleton<ServicePanel>, .fields = page_tables::kServicePanelFields,       \
                           .methods = page_tables::kServicePanelMethods),                                             \
        GAME_UI_HOOK_CLASS(ServiceOptionRow, FenraEngine::ScriptBehaviour, .fields = page_tables::kServiceRowFields,   \
                           .methods = page_tables::kServiceRowMethods),                                               \
        GAME_UI_HOOK_CLASS(ServiceRequestButton, FenraEngine::ScriptBehaviour, .methods = page_tables::kRequestButtonMethods), \
        GAME_UI_HOOK_CLASS(ResetProgressButton, FenraEngine::ScriptBehaviour, .methods = page_tables::kResetButtonMethods), \
        GAME_UI_HOOK_CLASS(ModeRunButton, FenraEngine::ScriptBehaviour, .fields = page_tables::kModeRunFields,         \
                           .methods = page_tables::kModeRunMethods),                                                  \
        GAME_UI_HOOK_CLASS(GameCenterButton, FenraEngine::ScriptBehaviour, .fields = page_tables::kGameCenterFields,   \
                           .methods = page_tables::kGameCenterMethods),                                               \
        GAME_UI_HOOK_CLASS(TweenRestarter, FenraEngine::ScriptBehaviour, .fields = page_tables::kRestarterFields,      \
                           .methods = page_tables::kRestarterMethods),                                                \
        GAME_UI_HOOK_CLASS(ModeKindTwoHook, FenraEngine::ScriptBehaviour, .methods = page_tables::kModeKindTwoMethods), \
        GAME_UI_HOOK_CLASS(InfoDialogButton, FenraEngine::ScriptBehaviour, .fields = page_tables::kInfoDialogFields,   \
                           .methods = page_tables::kInfoDialogMethods),                                               \
        GAME_UI_HOOK_CLASS(LanguageButton, FenraEngine::ScriptBehaviour, .fields = page_tables::kLanguageButtonFields, \
                           .methods = page_tables::kLanguageButtonMethods),                                           \
        GAME_UI_HOOK_CLASS(ConditionalFieldAttribute, FenraEngine::PropertyAttribute,                                  \
                           .fields = page_tables::kConditionalFieldFields, .methods = page_tables::kConditionalFieldMethods), \
        GAME_UI_HOOK_CLASS(FieldConditionAttribute, FenraEngine::PropertyAttribute,                                    \
                           .fields = page_tables::kFieldConditionFields, .methods = page_tables::kFieldConditionMethods), \
        /* Least form of the player's spawner (Game/Player), which the title menu calls. */                          \
        {.namespaceName = "", .name = "PlayerSpawner", ORRERY_CLASS(PlayerSpawner),                                  \
         .parent = &orrery::ClassOf<Singleton<PlayerSpawner>>, .fields = page_tables::kSpawnerFields,                \
         .methods = page_tables::kSpawnerMethods}
