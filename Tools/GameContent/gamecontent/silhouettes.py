"""The silhouettes (Game/Player, Game/Presentation): the shadows laid on the terrain's lip in the lighting's
silhouette colour, the settings every silhouette reads (their material, the length the lighting gives them and
the shade's texture coordinate), the rider's own silhouette on the player and the scenery's, each from its
picture's outline, and the foxes', from their sheet's cells."""
from .document import ref
from .features import components_of

# Classes of the silhouettes no scene holds, with the reason.
NOT_PLACED = {
    "SilhouetteExclusion": "the marker of a mesh the rider's silhouette leaves out: the rider's rig holds no mesh (only "
                           "sprites and particles), so no object carries it",
    "SpriteSilhouette": "a copy of an engine sprite drawn at the sprite's own pose, which no world object asks for: "
                        "the world's engine sprites (the scenery) take the sprite mesh silhouette, laid on the ground",
}

# The shade's texture coordinate: its right column, white (Tools/ArtGenerator draws it; its left column, the
# coordinate of a hidden part, is clear).
SHADE_UV = {"x": 0.75, "y": 0.75}
# The pictures whose sprites are meshed to their outlines, so that the silhouettes made from them take their
# shapes: the rider's parts, its board and pennant, and the scenery.
OUTLINED = {"rider-body", "rider-head", "rider-arm", "rider-leg", "board", "pennant", "scenery-tree", "scenery-rock"}
# The length factor until the lighting's first refresh: the sun low.
START_LENGTH = 0.9
# The wandering creatures' silhouettes start from the ground hit their walk hands their mesh sprite
# (SilhouetteAnchor ParentHit).
PARENT_HIT = 0
# The scenery's silhouettes start from the terrain under the piece (SilhouetteAnchor TerrainBelow).
TERRAIN_BELOW = 3


def add_silhouettes(level):
    """The silhouette material and settings, the rider's silhouette merging the board and the characters' parts,
    and a silhouette on every scenery piece (written after the scene, so that the objects before keep their ids)."""
    scene = level.scene
    shader = scene.add("Shader", None, shader="Shaders/Game/Silhouette.json")
    shade = scene.add("Texture2D", {"m_Name": "silhouette-shade", "m_TextureSettings": {
        "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, png="Game/Textures/silhouette-shade.png")
    material = scene.add("Material", {"m_Name": "Silhouette", "m_Shader": ref(shader), "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(shade), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}]}})
    scene.game_object("Silhouette Settings", [("Script:SilhouetteSettings", {
        "material": ref(material), "lengthFactor": START_LENGTH, "skew": 0, "uv": SHADE_UV})])
    scene.attach(level.player, [("Script:PlayerSilhouette", {
        "source": ref(level.player["transform"]), "material": ref(material)})])
    for piece in [o for o in scene.objects if o["class"] == "GameObject" and o["fields"]["m_Name"] == "Scenery"]:
        scene.attach({"gameObject": piece["id"]}, [("Script:SpriteMeshSilhouette", {"anchor": TERRAIN_BELOW})])
    add_creature_silhouettes(scene, shader)


def add_creature_silhouettes(scene, shader):
    """A batch of the registry drawing the world sheet's cells in the silhouette colour (the cells' alpha gives their
    shapes), and on each wandering creature's mesh sprite a silhouette drawn through it."""
    sheet = next(o["id"] for o in scene.objects if o["class"] == "Texture2D" and o["fields"]["m_Name"] == "world-sheet")
    material = scene.add("Material", {"m_Name": "World Sheet Silhouette", "m_Shader": ref(shader), "m_SavedProperties": {
        "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(sheet), "m_Scale": {"x": 1, "y": 1},
                                                        "m_Offset": {"x": 0, "y": 0}}}]}})
    batch = scene.game_object("World Silhouette Batch", [("Script:SpriteBatch", {
        "material": ref(material), "blockSize": 4, "autoUpdateBounds": 1, "boundsUpdateInterval": 0.25})])
    batches = scene.fields_of(components_of(scene, "SpriteBatchRegistry")[0])["batches"]
    batches.append(ref(batch["components"][0]))
    for creature in components_of(scene, "WanderingCreature"):
        body = scene.fields_of(scene.fields_of(creature)["sprite"]["pathID"])["m_GameObject"]["pathID"]
        scene.attach({"gameObject": body}, [("Script:MeshSpriteSilhouette", {
            "batchIndex": len(batches) - 1, "anchor": PARENT_HIT})])
