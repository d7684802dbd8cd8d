"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

HAND_PLACED = ("waits for more hand-placed world pieces (strips, ribbons, polygons and curve-driven movers) beside "
               "the title's wire")

WAITING = {
    # The run's terrain features and the world's hand-placed pieces.
    "CharacterAttachPoints": "waits for the characters' rigs: its points are parts of a character's rig (the body, the "
                             "board and the lemur's hold), which the characters' single pictures do not have yet",
    "CurvePositionAnimator": HAND_PLACED,
    "CurveStripMesh": HAND_PLACED,
    "CurveStripNode": HAND_PLACED,
    "DistanceRampedCount": "waits for the item spawner to read it: the spawner's counters (spacing, run length, "
                           "interval) are each entry's own, and no step of the spawner names the count it ramps",
    "ItemMeshSwitcher": "waits for a rail item drawn by a mesh with variants: the rail coins and lamps and the "
                        "birds that perch on rails are sprites",
    "MeshSpriteCurveAnimator": HAND_PLACED,
    "PlayerTrailWidth": "waits for the trail renderer to draw alike on the Metal and the OpenGL ES devices (a "
                        "trail behind the rider's intro glide differs by up to 6 steps between the two)",
    "PolygonMeshObject": "waits for the wall-ride objects among the terrain features: a collider outline drawn as a "
                         "mesh that the airborne rider rides",
    "RibbonMesh": HAND_PLACED,
    "SharedMeshBuilder": HAND_PLACED,
    "TrailingLine": HAND_PLACED,
    "ValueTrigger": "waits for a menu object whose two messages it answers",
    # Waits for the effects' own pieces: the trail power-up's pickup, the seeded effects, the lemur's tail, rigs.
    "EffectGroup": "waits for the boulders among the item zones' obstacles, taken out again as they crowded the "
                   "breakable rails and whirlwinds out of the zones the features' suites ride",
    "MeshAnimator": "waits for the boulders among the item zones' obstacles (see EffectGroup), whose dent it plays",
    "CreatureAnimator": "waits for the moving world objects (among the terrain features) that set the time it poses its "
                        "animator at",
    "SeededEffect": "waits for the world places and screen transitions that show it, with its animated children",
    "SeededEffectElement": "waits for the world places and screen transitions that show it, with its animated children",
    "TrailEffect": "waits for a pickup that grants the trail power-up (its collect list activating it) and the trail "
                   "the power-up shows on the rider",
    "TrailPowerUp": "waits for a pickup that grants the trail power-up (its collect list activating it) and the trail "
                    "the power-up shows on the rider",
    # The world's decorations, time tints, silhouettes and screen effects.
    "MeshPalette": "waits for a bird model whose vertex colours are its palette's keys (the birds are flat pictures, "
                   "whose palette gives only their wing line's colours)",
    "MeshSpriteSilhouette": "waits for a batch of the sprite batch registry drawing with the silhouette material, "
                            "through which its copy of a world mesh sprite (the fox's) is drawn",
    "ObjectSilhouette": "waits for world objects drawn by meshes: it copies its object's mesh, and the content's "
                        "items, rails and props are sprites",
    "SlowMotionBackdrop": "waits for a popup that shows and hides it through its kit actions",
    "SpriteFollower": "waits for the rider's rig of mesh sprites that its followers turn (the rider is drawn from "
                      "sprite parts that its animator poses)",
    "SpriteMeshSilhouette": "waits for the ground checks of the world's look, which read the lip under the scenery "
                            "where its shadows would lie",
    "SpriteSilhouette": "waits for a world sprite that wants its copy drawn at its own pose (the scenery's lie on the "
                        "ground, through the sprite mesh silhouette)",
    "TerrainConformMesh": "waits for a course prop's source mesh to bend over the terrain (the content's meshes are "
                          "the generated primitives; the drawn props are sprites)",
    "TimeTintDriver": "waits for a place in the scene before the HUD, so that it clears the windows' "
                      "registrations before the items register",
    "TimeTintItem": "waits for the time tint driver's place (see TimeTintDriver)",
    "TimeWindowTint": "waits for the time tint driver's place (see TimeTintDriver)",
    "TintColourPair": "waits for the time tint driver's place (see TimeTintDriver)",
    "ZoneLightingSwitch": "waits for the title menu's second (zen) view, whose scroll amount the title menu hands it",
}
