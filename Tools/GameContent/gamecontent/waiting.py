"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # The run's terrain features and the world's hand-placed pieces.
    "ItemMeshSwitcher": "waits for a rail item drawn by a mesh with variants that attaches itself to a rail (the "
                        "rail's AddItem resets the switcher; the items spawned along a rail are never reset): the "
                        "birds that perch on rails are the finch, whose mesh its palette recolours into a copy that "
                        "a reset would undo, and the perching creatures are sprites",
    # The world's decorations, time tints, silhouettes and screen effects.
    "SlowMotionBackdrop": "waits for a slowed moment that ends behind its cover: the backdrop clears its cover from "
                          "its start and while shown, and a moment after it is hidden brings the cover back at full "
                          "for good; the popups shown during play (the guided first run's hints) close onto the ride "
                          "going on, so a cover brought back would stay over the run, and the HUD as the cover would "
                          "be cleared by the start for every run that shows no hint (and a timed hint's lifetime, "
                          "counted in fixed steps, would last twenty times longer at the backdrop's 0.05)",
    "SpriteFollower": "waits for the rider's rig of mesh sprites that its followers turn (the rider is drawn from "
                      "sprite parts that its animator poses)",
    "ZoneLightingSwitch": "waits for the title menu's second (zen) view, whose scroll amount the title menu hands it "
                          "(the title menu's scroll view, its content and second backdrop are not laid out yet)",
}
