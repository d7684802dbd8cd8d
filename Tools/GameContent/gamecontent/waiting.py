"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

HAND_PLACED = ("waits for more hand-placed world pieces (strips, ribbons, polygons and curve-driven movers) beside "
               "the title's wire")

WAITING = {
    # The run's terrain features and the world's hand-placed pieces.
    "CharacterAttachPoints": "waits for the animation module: its points are bones of the character's animated rig, "
                             "which the character animation driver keeps the held item and anchors on",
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
    # Waits for the ground creatures, fish flocks and the effect table's named effects.
    "CameraFacingTrail": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "ConstantMover": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "CreatureAnimator": "waits for the moving world objects (among the terrain features) that set the time it poses its "
                        "animator at",
    "EffectGroup": "waits for the breakables and obstacles (among the terrain features) that play it when hit",
    "LemurTail": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "MeshAnimator": "waits for the breakables and obstacles (among the terrain features) that play it when hit",
    "ParticleAutoPlay": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "ParticleTint": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "SeededEffect": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "SeededEffectElement": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "TrailEffect": "waits for the ground creatures, fish flocks and the effect table's named effects",
    "TrailPowerUp": "waits for the ground creatures, fish flocks and the effect table's named effects",
    # Waits for the animator's state flags (the animation module is not built).
    "AnimatorBoolStateFlag": "waits for the animator's state flags (the animation module is not built)",
    # Waits for the world's decorations, time tints, silhouettes and screen effects.
    "DownsampledBlur": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "FlashMeshAssigner": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GlobalTextureGrab": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GlobalTextureSetter": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GradientFlicker": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GradientFlickerEnabler": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "MeshPalette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "MeshSpriteSilhouette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "MirroredCamera": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ObjectSilhouette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "OcclusionFader": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ParentSway": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "PlayerSilhouette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "PropertyBlockTint": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "QualityOptionalObject": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ScreenEffectBase": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ShaderKeywordSet": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SilhouetteExclusion": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SilhouetteSettings": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SimpleImageEffect": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SlowMotionBackdrop": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SortingOrderSetter": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SpriteFollower": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SpriteMeshSilhouette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SpriteSilhouette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainConformMesh": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainDecorationPiece": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainDecorationSpawner": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainObject": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TimeTintDriver": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TimeTintItem": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TimeWindowTint": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TintColourPair": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "WindSway": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ZoneLightingSwitch": "waits for the world's decorations, time tints, silhouettes and screen effects",
}
