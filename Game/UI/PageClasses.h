#pragma once

// Registration tables of the page closers, the photo page with its share
// button and the small menu hooks, listed by the game's assembly.

#include "Game/Player/PlayerSpawner.h"
#include "Game/UI/PanelClosers.h"
#include "Game/UI/PhotoPage.h"
#include "Platform/Orrery/Registration.h"

namespace Game::page_tables
{
inline constexpr uint32_t kRuntime = orrery::kFieldPublic | orrery::kFieldNotSerialized;

inline constexpr orrery::FieldDefinition kTapToggleFields[] = {ORRERY_FIELD(PanelTapToggle, entry),
                                                              ORRERY_FIELD(PanelTapToggle, isOpen)};
inline constexpr orrery::MethodDefinition kTapToggleMethods[] = {
    ORRERY_METHOD(PanelTapToggle, Open), ORRERY_METHOD(PanelTapToggle, Close), ORRERY_METHOD(PanelTapToggle, Update)};
inline constexpr orrery::FieldDefinition kHoverCloseFields[] = {ORRERY_FIELD(HoverCloseButton, onClick),
                                                               ORRERY_FIELD(HoverCloseButton, button, kRuntime)};
inline constexpr orrery::MethodDefinition kHoverCloseMethods[] = {
    ORRERY_METHOD(HoverCloseButton, Awake),       ORRERY_METHOD(HoverCloseButton, OnHover),
    ORRERY_METHOD(HoverCloseButton, Highlight),   ORRERY_METHOD(HoverCloseButton, Unhighlight),
    ORRERY_METHOD(HoverCloseButton, OnClick),     ORRERY_METHOD(HoverCloseButton, CloseOnTap)};
inline constexpr orrery::FieldDefinition kPhotoPageFields[] = {
    ORRERY_FIELD(PhotoPage, overlay),          ORRERY_FIELD(PhotoPage, tabs),
    ORRERY_FIELD(PhotoPage, preview),          ORRERY_FIELD(PhotoPage, playViewObject),
    ORRERY_FIELD(PhotoPage, menuViewObject),   ORRERY_FIELD(PhotoPage, flashWidget),
    ORRERY_FIELD(PhotoPage, flashCurve),       ORRERY_FIELD(PhotoPage, flashDuration),
    ORRERY_FIELD(PhotoPage, previewDuration),  ORRERY_FIELD(PhotoPage, switchDuration),
    ORRERY_FIELD(PhotoPage, photoCounter),     ORRERY_FIELD(PhotoPage, blurEntry, kRuntime),
    ORRERY_FIELD(PhotoPage, photoCamera, kRuntime), ORRERY_FIELD(PhotoPage, savedAntiAliasing, kRuntime)};
inline constexpr orrery::MethodDefinition kPhotoPageMethods[] = {
    ORRERY_CONSTRUCTOR(PhotoPage, Construct),   ORRERY_METHOD(PhotoPage, OnEnable),
    ORRERY_METHOD(PhotoPage, OnDisable),        ORRERY_METHOD(PhotoPage, TakePhoto),
    ORRERY_METHOD(PhotoPage, CrossFadeTabs),    ORRERY_METHOD(PhotoPage, SetTabValue),
    ORRERY_METHOD(PhotoPage, SetTabOneValue),   ORRERY_METHOD(PhotoPage, SetTabZeroValue),
    ORRERY_METHOD(PhotoPage, SetOverlay),       ORRERY_METHOD(PhotoPage, SetFlashAlpha),
    ORRERY_METHOD(PhotoPage, CaptureRoutine),   ORRERY_METHOD(PhotoPage, InTransition)};
inline constexpr orrery::FieldDefinition kShareButtonFields[] = {ORRERY_FIELD(ShareButton, mode),
                                                                ORRERY_FIELD(ShareButton, shareId)};
inline constexpr orrery::MethodDefinition kShareButtonMethods[] = {ORRERY_METHOD(ShareButton, OnClick),
                                                                  ORRERY_METHOD(ShareButton, GetAnchor)};
inline constexpr orrery::FieldDefinition kSpawnerFields[] = {ORRERY_FIELD(PlayerSpawner, alternateLookShown, kRuntime)};
inline constexpr orrery::MethodDefinition kSpawnerMethods[] = {ORRERY_METHOD(PlayerSpawner, SetActive)};
}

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
        /* Least form of the player's spawner (Game/Player), which the title menu calls. */                          \
        {.namespaceName = "", .name = "PlayerSpawner", ORRERY_CLASS(PlayerSpawner),                                  \
         .parent = &orrery::ClassOf<Singleton<PlayerSpawner>>, .fields = page_tables::kSpawnerFields,                \
         .methods = page_tables::kSpawnerMethods}
