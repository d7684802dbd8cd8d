"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # The run's terrain features and the world's hand-placed pieces.
    "ItemMeshSwitcher": "waits for a rail item drawn by a mesh with variants that attaches itself to a rail (the "
                        "rail's AddItem resets the switcher; the items spawned along a rail are never reset): the "
                        "birds that perch on rails are the finch, whose mesh its palette recolours into a copy that "
                        "a reset would undo, and the perching creatures are sprites",
    # The world's decorations, time tints, silhouettes and screen effects.
    "SlowMotionBackdrop": "waits for a popup whose moment it slows, shown and hidden through its kit actions (a "
                          "popup's open and close actions call methods without arguments, and SetShown takes the "
                          "shown flag): the game's timed popups are the guided first run's hints, whose rides, "
                          "landings and combo display its played suites time in game time",
    "SpriteFollower": "waits for the rider's rig of mesh sprites that its followers turn (the rider is drawn from "
                      "sprite parts that its animator poses)",
}
