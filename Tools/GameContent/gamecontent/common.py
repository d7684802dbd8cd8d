"""The game's general-purpose behaviours (Game/Util and the small helpers of the other folders): the few a scene
holds, and why the others are left out of the scenes."""

NOT_PLACED = {}
