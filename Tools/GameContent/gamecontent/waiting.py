"""The game classes whose place in the scenes is still to come: each waits for the part of the content named
with it (the placement check lists them apart from the classes that no scene is meant to hold)."""

WAITING = {
    # Waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths).
    "BezierCurve": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ChainJoint": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ChainSolver2D": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "CharacterAttachPoints": "waits for the animation module: its points are bones of the character's animated rig, "
                             "which the character animation driver keeps the held item and anchors on",
    "CurvePositionAnimator": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "CurveStripMesh": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "CurveStripNode": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "DistanceRampedCount": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ItemMeshSwitcher": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "MeshSpriteCurveAnimator": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "MovingGrindPoint": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PathFollower": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PathPrefabPlacer": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PathVisualizer": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PlayerChain": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PlayerProximityTrigger": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PlayerTrailWidth": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "PolygonMeshObject": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ProximityPropTrigger": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ProximityTriggeredMotion": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "RailLine": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "RibbonMesh": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "SharedMeshBuilder": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "SwingingFollower": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "TrailingLine": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "ValueTrigger": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
    "WavingLine": "waits for the run's terrain features beyond the chasms (rails' coin and breakable kinds, flyers, breakables, chains, paths)",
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
    "FlashMeshAssigner": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GradientFlicker": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "GradientFlickerEnabler": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "MeshPalette": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "MeshSpriteSilhouette": "waits for a batch of the sprite batch registry drawing with the silhouette material, "
                            "through which its copy of a world mesh sprite (the fox's) is drawn",
    "ObjectSilhouette": "waits for world objects drawn by meshes: it copies its object's mesh, and the content's "
                        "items, rails and props are sprites",
    "OcclusionFader": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ParentSway": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "PropertyBlockTint": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "QualityOptionalObject": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ShaderKeywordSet": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SlowMotionBackdrop": "waits for a popup that shows and hides it through its kit actions",
    "SortingOrderSetter": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SpriteFollower": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "SpriteSilhouette": "waits for a world sprite that wants its copy drawn at its own pose (the scenery's lie on the "
                        "ground, through the sprite mesh silhouette)",
    "TerrainConformMesh": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainDecorationPiece": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainDecorationSpawner": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "TerrainObject": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "WindSway": "waits for the world's decorations, time tints, silhouettes and screen effects",
    "ZoneLightingSwitch": "waits for the title menu's second (zen) view, whose scroll amount the title menu hands it",
    "SpriteMeshSilhouette": "waits for the ground checks of the world's look, which read the lip under the scenery "
                            "where its shadows would lie",
    "TimeTintDriver": "waits for a place in the scene before the HUD, so that it clears the windows' "
                      "registrations before the items register",
    "TimeTintItem": "waits for the time tint driver's place (see TimeTintDriver)",
    "TimeWindowTint": "waits for the time tint driver's place (see TimeTintDriver)",
    "TintColourPair": "waits for the time tint driver's place (see TimeTintDriver)",
}
