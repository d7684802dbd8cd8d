"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # The run's terrain features and the world's hand-placed pieces.
    "DistanceRampedCount": "waits for the item spawner to read it: the spawner's counters (spacing, run length, "
                           "interval) are each entry's own, and no step of the spawner names the count it ramps",
    "ItemMeshSwitcher": "waits for a rail item drawn by a mesh with variants: the rail coins and lamps and the "
                        "birds that perch on rails are sprites",
    "ValueTrigger": "waits for a menu object whose two messages it answers (no object of the game sends "
                    "OnValueFirst or OnValueSecond yet)",
    # The world's decorations, time tints, silhouettes and screen effects.
    "SlowMotionBackdrop": "waits for a popup that shows and hides it through its kit actions: a popup's open and "
                          "close actions call methods without arguments, and SetShown takes the shown flag",
    "SpriteFollower": "waits for the rider's rig of mesh sprites that its followers turn (the rider is drawn from "
                      "sprite parts that its animator poses)",
    "ZoneLightingSwitch": "waits for the title menu's second (zen) view, whose scroll amount the title menu hands it "
                          "(the title menu's scroll view, its content and second backdrop are not laid out yet)",
    # The menus' pages still to build.
    "ServicePanel": "waits for the options' platform-services rows over the services facade, whose service is left "
                    "unnamed: their texts and sprites are still to choose",
    "ServiceOptionRow": "waits for the options' platform-services rows (see ServicePanel)",
    "ServiceRequestButton": "waits for the options' platform-services rows (see ServicePanel)",
}
