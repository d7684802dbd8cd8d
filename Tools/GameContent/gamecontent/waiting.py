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
    "DistanceRampedCount": "waits for the item spawner to sample its range for its item counts (nothing reads it yet)",
    "ItemMeshSwitcher": "waits for a rail item with mesh variants (the rail coins are sprites)",
    "MeshSpriteCurveAnimator": HAND_PLACED,
    "PlayerChain": "waits for the characters' suit parts, the wingsuit's chains that the glide grows again",
    "PlayerProximityTrigger": "waits for the world objects that react to the rider coming near (its receivers)",
    "PlayerTrailWidth": "waits for the trail renderer to draw alike on the Metal and the OpenGL ES devices (a "
                        "trail behind the rider's intro glide differs by up to 6 steps between the two)",
    "PolygonMeshObject": "waits for the wall-ride objects among the terrain features: a collider outline drawn as a "
                         "mesh that the airborne rider rides",
    "ProximityPropTrigger": "waits for the magnet power-up among the terrain's pickups",
    "ProximityTriggeredMotion": "waits for a piece hung from the grind rails that drops once the grinding rider "
                                "passes (the rail items' pool must put a dropped piece back first)",
    "RibbonMesh": HAND_PLACED,
    "SharedMeshBuilder": HAND_PLACED,
    "SwingingFollower": "waits for the reward drops (RewardDropTrigger), whose falling containers each carry one",
    "TrailingLine": HAND_PLACED,
    "ValueTrigger": "waits for a menu object whose two messages it answers",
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
