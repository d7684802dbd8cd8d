"""The night sky (Game/World's scenery, Game/Presentation's particle tint): stars over the view, shown by the
lighting's time window at night only, a few of them tinted red or blue and each of its own brightness."""
from .document import ref, vec
from .effects import BOX, particle_effect, particle_material
from .features import components_of

# The stars lie beyond the far row of mountains (world.MOUNTAIN_LAYERS) and are drawn under it; they keep to the
# view (no parallax, as for anything so far away), spread over more than the widest view sees at their depth.
STAR_DEPTH, STAR_ORDER = 420, -40
STAR_FIELD = (700, 420)
STAR_COUNT = 700
STAR_SIZE = (0.5, 1.1)
# A star lives for the whole night: the field is laid once each time the window shows it.
STAR_LIFETIME = 100000


def add_night_sky(level):
    """The stars, on an object the lighting manager lists among its night objects: hidden from the start, it first
    wakes at night, and so does the stars' tint, which then has the stars to tint."""
    scene = level.scene
    sky = scene.game_object("Night Sky", [
        ("Script:PositionFollower", {"followMainCamera": 1, "followX": 1, "followY": 1, "followZ": 0,
                                     "offset": vec(0, 0, 0)}),
        ("Script:TimeWindowObject", {})], position=(0, 0, STAR_DEPTH), active=False)
    stars = particle_effect(scene, "Stars", particle_material(level, "Star Particles", "flake"), (1, 1, 1, 1),
                            STAR_LIFETIME, STAR_SIZE, 0, parent=sky["transform"], playing=True, looping=False,
                            burst=STAR_COUNT, world=False, most=STAR_COUNT,
                            shape={"type": BOX, "m_Scale": vec(STAR_FIELD[0], STAR_FIELD[1], 1)})
    scene.fields_of(stars["components"][1])["m_SortingOrder"] = STAR_ORDER
    scene.attach(stars, [("Script:ParticleTint", {})])
    lighting = scene.fields_of(components_of(scene, "LightingManager")[0])
    lighting["nightObjects"] = [ref(sky["gameObject"])]
