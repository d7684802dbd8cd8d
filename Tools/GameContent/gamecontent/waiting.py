"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # The world's decorations, time tints, silhouettes and screen effects.
    "SlowMotionBackdrop": "waits for a slowed moment that ends behind its cover: the backdrop clears its cover from "
                          "its start and while shown, and a moment after it is hidden brings the cover back at full "
                          "for good; the popups shown during play (the guided first run's hints) close onto the ride "
                          "going on, so a cover brought back would stay over the run, and the HUD as the cover would "
                          "be cleared by the start for every run that shows no hint (and a timed hint's lifetime, "
                          "counted in fixed steps, would last twenty times longer at the backdrop's 0.05)",
}
