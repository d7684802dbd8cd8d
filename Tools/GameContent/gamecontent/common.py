"""The game's general-purpose behaviours (Game/Util and the small helpers of the other folders): the scene data
registry that level1 holds, and why the others are left out of the scenes."""
from .document import ref

# The objects of level1 that hold the scene's data components, found by their names.
DATA_HOLDERS = ["Managers", "Modes", "Characters", "Biomes"]

_DESIGNER = "a small component designers attach to an object; its Part names no object of the game's scenes to carry it"
_BASE = "a base class: the game's classes derive from it and are placed instead"
NOT_PLACED = {
    # Bases and library helpers.
    "Singleton": _BASE + " (the generic singleton holder)",
    "PersistentSingleton": _BASE + " (the singleton kept across scene loads)",
    "LockedSingleton": _BASE + " (the singleton made under a lock)",
    "ResettableBehaviour": _BASE + " (the behaviours that reset with a run)",
    "GameUtil": "a library of static helpers; nothing of it is a scene object",
    "InspectorActionInvoker": "made on an object by the object pool or by an installer when an action request needs "
                              "it; no Part places it in a scene",
    "InspectorActionInstaller": "an editor-data helper that adds an invoker when play starts; no Part places it",
    "MainThreadDispatcher": "made on its own object when the services layer first hands it work; no scene holds it",
    "EmptyBehaviour": "a behaviour with no fields or operations, named by nothing in the game's scenes",
    "EmptyDataAsset": "a data asset with no fields, named by nothing in the game's scenes",
    "EmptyHookBehaviour": "a behaviour with an empty hook, named by nothing in the game's scenes",
    "ActionListMarker": "an empty marker behaviour of the menu components, named by nothing in the game's scenes",
    "PairSettingsManager": "a manager whose construction is all it has; nothing in the game reads it",
    "PlainManager": "a manager with nothing but the singleton's construction; nothing in the game reads it",
    "FlagAsset": "a small record type of the flow with no reader in the game",
    "FlagBehaviour": "a small record type of the flow with no reader in the game",
    "StringObject": "a designer's text asset whose Part names no reader in the game's scenes",
    "CompoundStringObject": "a designer's text asset whose Part names no reader in the game's scenes",
    "ReferenceHeightSetting": "a singleton whose construction sets its one value, which no code of the game reads",
    "AnimatorBoolStateFlag": "a behaviour designers add to an animator state; its Part names no state of the game's "
                             "controllers to carry it, and no code reads the flag it sets",
    "VectorFillBenchmark": "a measurement aid (fills 10,000 vectors a frame): a benchmark tool, not part of the game",
    # Designers' components that no Part places.
    **{name: _DESIGNER for name in [
        "ActionList", "ChildMessageRelay", "ComponentEnabler", "MessageRelay", "ConditionalActive", "FollowAnchor",
        "LocalPositionKeeper", "LookAtTarget", "PointerDeltaRelay", "PositionAxisLock",
        "RotationLock", "ScaleCopier", "SelfHider",
        "SwitchVisual", "TaggedTransformFollower", "TweenRestarter", "TweenStarter", "ValueSaveRestore"]},
}


def add_scene_data(level):
    """The registry of the scene's data holders: the lookup of a data component falls back on them when its
    singleton has no instance."""
    scene = level.scene
    holders = {entry["fields"]["m_Name"]: entry["id"] for entry in scene.objects
               if entry["class"] == "GameObject" and entry["fields"]["m_Name"] in DATA_HOLDERS}
    scene.game_object("Scene Data", [("Script:SceneDataRegistry", {
        "entries": [{"holder": ref(holders[name])} for name in DATA_HOLDERS]})])
