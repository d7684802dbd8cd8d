// The game's assembly: each folder lists its classes (<Folder>Classes.h).
#include "Game/GameAssembly.h"

#include "Game/Creatures/CreaturesClasses.h"
#include "Game/Creatures/LemurClasses.h"
#include "Game/Creatures/GroundCreatureClasses.h"
#include "Game/Flow/FlowClasses.h"
#include "Game/Flow/GoalClasses.h"
#include "Game/Player/CharacterClasses.h"
#include "Game/Player/PlayerClasses.h"
#include "Game/Player/PlayerLookClasses.h"
#include "Game/Player/RunIntroClasses.h"
#include "Game/Player/WingsuitClasses.h"
#include "Game/Presentation/AudioClasses.h"
#include "Game/Presentation/CameraClasses.h"
#include "Game/Presentation/EffectClasses.h"
#include "Game/Presentation/IkClasses.h"
#include "Game/Presentation/ImageEffectClasses.h"
#include "Game/Presentation/LightingClasses.h"
#include "Game/Presentation/MotionClasses.h"
#include "Game/Presentation/PhotoClasses.h"
#include "Game/Presentation/PresentationClasses.h"
#include "Game/Presentation/TransitionClasses.h"
#include "Game/Services/ServicesClasses.h"
#include "Game/UI/FeedbackClasses.h"
#include "Game/UI/GoalReviewClasses.h"
#include "Game/UI/ItemListClasses.h"
#include "Game/UI/LayoutClasses.h"
#include "Game/UI/MenuClasses.h"
#include "Game/UI/PageClasses.h"
#include "Game/UI/ResultsClasses.h"
#include "Game/UI/ScorePopupClasses.h"
#include "Game/UI/StoreClasses.h"
#include "Game/UI/UIClasses.h"
#include "Game/UI/WindowClasses.h"
#include "Game/Util/UtilClasses.h"
#include "Game/World/CourseObjectClasses.h"
#include "Game/World/DecorationClasses.h"
#include "Game/World/FlyerClasses.h"
#include "Game/World/ProximityClasses.h"
#include "Game/World/RagdollClasses.h"
#include "Game/World/SpawnPointClasses.h"
#include "Game/World/RailHelperClasses.h"
#include "Game/World/RewardClasses.h"
#include "Game/World/WorldClasses.h"
#include "Game/World/WorldHelperClasses.h"
#include "Kits/InputKit/InputKit.h"
#include "Kits/SoundEngine/Kit/SoundKit.h"
#include "Kits/Tween/TweenKit.h"
#include "Kits/UIKit/UIKit.h"

namespace Game
{
namespace
{
// The one list behind both registration and GameClassDefinitions. The macros come from the
// included class headers, so a new group of classes needs its include above and its macro here.
// The order of the entries is the order callers of GameClassDefinitions see.
const orrery::ClassDefinition kClasses[] = {GAME_UTIL_CLASSES,     GAME_FLOW_CLASSES,      GAME_PLAYER_CLASSES,
                                            GAME_WORLD_CLASSES,    GAME_CREATURES_CLASSES, GAME_PRESENTATION_CLASSES,
                                            GAME_UI_CLASSES,       GAME_SERVICES_CLASSES,  GAME_GOAL_CLASSES,
                                            GAME_ITEM_LIST_CLASSES, GAME_GROUND_CREATURE_CLASSES, GAME_COURSE_OBJECT_CLASSES,
                                            GAME_LEMUR_CLASSES, GAME_WINGSUIT_CLASSES, GAME_CAMERA_CLASSES,
                                            GAME_UI_LAYOUT_CLASSES,
                                            GAME_PHOTO_CLASSES, GAME_LIGHTING_CLASSES, GAME_EFFECT_CLASSES, GAME_CHARACTER_CLASSES, GAME_REWARD_CLASSES, GAME_UI_WINDOW_CLASSES, GAME_AUDIO_CLASSES, GAME_IK_CLASSES, GAME_UI_SCORE_POPUP_CLASSES, GAME_MOTION_CLASSES, GAME_WORLD_FLYER_CLASSES, GAME_WORLD_DECORATION_CLASSES, GAME_WORLD_PROXIMITY_CLASSES, GAME_RAIL_HELPER_CLASSES, GAME_TRANSITION_CLASSES, GAME_MENU_CLASSES, GAME_RUN_INTRO_CLASSES, GAME_WORLD_HELPER_CLASSES, GAME_UI_RESULTS_CLASSES, GAME_IMAGE_EFFECT_CLASSES, GAME_UI_FEEDBACK_CLASSES,
                                            GAME_PLAYER_LOOK_CLASSES,
                                            GAME_WORLD_RAGDOLL_CLASSES, GAME_WORLD_SPAWN_POINT_CLASSES, GAME_STORE_CLASSES, GAME_GOAL_REVIEW_CLASSES, GAME_UI_PAGE_CLASSES};
// Has static storage because registration keeps its address; a local definition would dangle once
// the function returned. It stands before s_Registration, whose constructor uses it.
const orrery::AssemblyDefinition kAssembly{"Game", kClasses};

// The kits' assemblies come first: the game's classes use theirs.
void RegisterGameAndKitAssemblies()
{
    RegisterTweenKit();
    RegisterInputKit();
    RegisterSoundKit();
    RegisterUIKit();
    orrery::RegisterAssembly(kAssembly);
}

// Registration stores the definitions' addresses; nothing is allocated.
struct AssemblyRegistration
{
    // Runs while the program's static objects are initialized. Objects of one unit are initialized
    // in the order they are defined, so this one has to stay below kClasses and kAssembly. The
    // language sets no such order between units, so nothing called from here may count on another
    // unit's dynamically initialized objects being ready.
    AssemblyRegistration() { RegisterGameAndKitAssemblies(); }
} s_Registration;
}
}

// Runs the same sequence as s_Registration, for a caller that asks for it by name. When this unit
// sits in a static library, a reference to this function also makes the linker take the unit in,
// and s_Registration with it.
void RegisterGameAssembly()
{
    Game::RegisterGameAndKitAssemblies();
}

std::span<const orrery::ClassDefinition> GameClassDefinitions()
{
    // The span views the static array without copying it, so it stays valid for the whole run and
    // the caller frees nothing. It reads the table directly and does not depend on registration
    // having run.
    return Game::kClasses;
}
