"""The silhouettes (Game/Player, Game/Presentation): the shadows laid on the terrain's lip in the lighting's
silhouette colour, the settings every silhouette reads (their material, the length the lighting gives them and
the shade's texture coordinate) and the rider's own silhouette on the player, from its parts' outlines."""
from .document import ref

# Classes of the silhouettes no scene holds, with the reason.
NOT_PLACED = {
    "SilhouetteExclusion": "the marker of a mesh the rider's silhouette leaves out: the rider's rig holds no mesh (only "
                           "sprites and particles), so no object carries it",
}

# The shade's texture coordinate: its right column, white (Tools/ArtGenerator draws it; its left column, the
# coordinate of a hidden part, is clear).
SHADE_UV = {"x": 0.75, "y": 0.75}
# The pictures whose sprites are meshed to their outlines, so that the silhouettes made from them take their
# shapes: the rider's parts, its board and pennant.
OUTLINED = {"rider-body", "rider-head", "rider-arm", "rider-leg", "board", "pennant"}
# The length factor until the lighting's first refresh: the sun low.
START_LENGTH = 0.9


def add_silhouettes(level):
    """The silhouette material and settings, and the rider's silhouette merging the board and the characters'
    parts (written after the scene, so that the objects before keep their ids)."""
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
