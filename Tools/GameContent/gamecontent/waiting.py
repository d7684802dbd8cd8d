"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # The world's decorations, time tints, silhouettes and screen effects.
    "SlowMotionBackdrop": "waits for a popup whose moment it slows, shown and hidden through its kit actions (a "
                          "popup's open and close actions call methods without arguments, and SetShown takes the "
                          "shown flag): the game's timed popups are the guided first run's hints, whose rides, "
                          "landings and combo display its played suites time in game time",
    "ZoneLightingSwitch": "waits for the title menu's second (zen) view, whose scroll amount the title menu hands it "
                          "(the title menu's scroll view, its content and second backdrop are not laid out yet)",
}
