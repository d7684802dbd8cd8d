"""The data builder's JSON documents: objects with their ids, script assets, references and value helpers,
and the game's sprites."""
import json
import os

from . import schema

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CONTENT = os.path.join(ROOT, "Content")
OUT = os.path.join(CONTENT, "Game")

SCRIPT_ASSETS = "globalgamemanagers.assets"
DEFAULT_RESOURCES = "Library/fenra default resources"
# What the game loads by path (Content/resources.assets.json), among them the localization tables.
RESOURCES = "resources.assets"
SPRITE_MATERIAL = 10762   # the default resources' sprite material
SPRITE_SHADER = 10761     # and its shader
STANDARD_SHADER = 10760   # a picture times a colour, opaque
PARTICLE_SHADER = 10763   # particles: a picture times the particle's colour, blended
UI_LAYER = 5
MAIN_CAMERA_TAG = 5
KIT_ASSEMBLIES = {"FenraUI": "FenraUI.dll", "FenraEngine.UI": "FenraEngine.UI.dll",
                  "FenraEngine.EventSystems": "FenraEngine.UI.dll"}


class Scripts:
    """The script assets of globalgamemanagers.assets, by their qualified name."""

    def __init__(self, first_id):
        self.ids = {}
        self.next_id = first_id
        self.execution_orders = {}

    def set_execution_order(self, name, order):
        """The script's execution order: lower orders wake and update first."""
        self.execution_orders[name] = order

    def id_of(self, name):
        if name not in self.ids:
            self.ids[name] = self.next_id
            self.next_id += 1
        return self.ids[name]

    def objects(self):
        result = []
        for name, ident in sorted(self.ids.items(), key=lambda entry: entry[1]):
            namespace, _, class_name = name.rpartition(".")
            fields = {"m_Namespace": namespace, "m_Name": class_name, "m_ClassName": class_name,
                      "m_AssemblyName": KIT_ASSEMBLIES.get(namespace, "Game.dll")}
            if name in self.execution_orders:
                fields["m_ExecutionOrder"] = self.execution_orders[name]
            result.append({"class": "ScriptAsset", "id": ident, "fields": fields})
        return result


class Document:
    def __init__(self, scripts, externals):
        self.scripts = scripts
        self.externals = list(externals)
        self.objects = []
        self.next_id = 1

    def file_id(self, external):
        return self.externals.index(external) + 1

    def add(self, class_name, fields=None, **keys):
        ident = self.next_id
        self.next_id += 1
        entry = {"class": class_name, "id": ident}
        entry.update(keys)
        entry["fields"] = fields or {}
        self.objects.append(entry)
        return ident

    def script_fields(self, script, fields):
        result = {"m_Script": {"fileID": self.file_id(SCRIPT_ASSETS), "pathID": self.scripts.id_of(script)}}
        result.update(fields or {})
        return result

    def asset(self, script, name, fields=None):
        """A data asset: a script behaviour without a game object."""
        merged = {"m_Name": name}
        merged.update(fields or {})
        return self.add("ScriptBehaviour", self.script_fields(script, merged))

    def game_object(self, name, components=(), position=(0, 0, 0), scale=(1, 1, 1), parent=None, layer=0,
                    tag=0, active=True, rect=None):
        """The components as (class, fields) pairs, a script as ("Script:<Class>", fields), with a third member
        of further keys of the object (a content source: {"atlas": ...}); with a rect (anchors, pivot, position
        and size fields) the transform is a rect transform. The ids written."""
        owner = self.next_id
        transform = owner + 1
        self.next_id += 2
        written = self._components(owner, components)
        ids = {"gameObject": owner, "transform": transform, "components": [c["id"] for c in written]}
        transform_fields = {"m_GameObject": ref(owner), "m_LocalPosition": vec(*position), "m_LocalScale": vec(*scale)}
        if parent is not None:
            transform_fields["m_Father"] = ref(parent)
        game_object = {"m_Name": name, "m_IsActive": active, "m_Layer": layer,
                       "m_Component": [{"component": ref(transform)}] + [{"component": ref(c)} for c in ids["components"]]}
        if tag:
            game_object["m_Tag"] = tag
        self.objects.append({"class": "GameObject", "id": owner, "fields": game_object})
        if rect is not None:
            transform_fields.update(rect)
        self.objects.append({"class": "RectTransform" if rect is not None else "Transform", "id": transform,
                             "fields": transform_fields})
        self.objects.extend(written)
        return ids

    def attach(self, owner, components):
        """Adds the components, as game_object takes them, to a game object written before (its ids, or its name);
        their ids."""
        owner = next(o for o in self.objects if o["class"] == "GameObject" and (
            o["id"] == owner["gameObject"] if isinstance(owner, dict) else o["fields"]["m_Name"] == owner))
        written = self._components(owner["id"], components)
        owner["fields"]["m_Component"] += [{"component": ref(c["id"])} for c in written]
        self.objects.extend(written)
        return [c["id"] for c in written]

    def _components(self, owner, components):
        """The component objects of the game object, each with its id."""
        written = []
        for class_name, fields, *keys in components:
            fields = dict(fields or {})
            if class_name.startswith("Script:"):
                fields = self.script_fields(class_name[len("Script:"):], dict({"m_Enabled": 1}, **fields))
                class_name = "ScriptBehaviour"
            fields["m_GameObject"] = ref(owner)
            ident = self.next_id
            self.next_id += 1
            written.append(dict({"class": class_name, "id": ident}, **(keys[0] if keys else {}), fields=fields))
        return written

    def check_fields(self, name):
        """Fails naming each field of a game class that its class does not have or that takes another kind of value
        (schema.py)."""
        if self.scripts is None:
            return
        by_id = {ident: script for script, ident in self.scripts.ids.items()}
        errors = []
        for entry in self.objects:
            script = entry.get("fields", {}).get("m_Script")
            if isinstance(script, dict) and script.get("pathID") in by_id:
                errors += [f"{name}: object {entry['id']}: {error}"
                           for error in schema.field_errors(by_id[script["pathID"]], entry["fields"])]
        if errors:
            raise SystemExit("\n".join(errors))

    def fields_of(self, ident):
        """The fields of the object written with that id, to be completed by a later module."""
        return next(o for o in self.objects if o["id"] == ident)["fields"]

    def write(self, name):
        self.check_fields(name)
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write('{\n    "externals": ' + json.dumps(self.externals) + ',\n    "objects": [\n')
            f.write(",\n".join("        " + json.dumps(o, ensure_ascii=False) for o in self.objects))
            f.write("\n    ]\n}\n")


def visit_references(document, visit):
    """Calls visit with every reference ({"fileID", "pathID"}) in the fields of the document's objects."""
    def walk(value):
        if isinstance(value, dict):
            if set(value) == {"fileID", "pathID"}:
                visit(value)
            for item in value.values():
                walk(item)
        elif isinstance(value, list):
            for item in value:
                walk(item)
    for entry in document.objects:
        walk(entry["fields"])


def ref(ident, file_id=0):
    return {"fileID": file_id, "pathID": ident}


def vec(x, y, z=0):
    return {"x": x, "y": y, "z": z}


def colour(r, g, b, a=1):
    return {"r": r, "g": g, "b": b, "a": a}


def rng(randomize, value, length):
    return {"randomize": int(randomize), "value": value, "length": length}


def linear_curve(start, end):
    slope = end - start
    return {"m_Curve": [{"time": 0, "value": start, "inSlope": slope, "outSlope": slope},
                        {"time": 1, "value": end, "inSlope": slope, "outSlope": slope}]}


class Art:
    """The game's sprites in one document: one texture packed by the data builder from the pictures
    (Content/UI/GameSprites.json), each sprite a picture's rectangle in it, by picture name."""

    SOURCE = "UI/GameSprites.json"

    def __init__(self, document):
        self.document = document
        self.sprites = {}
        # Each sprite's pixels per unit and pivot, by picture name.
        self.frames = {}
        self.texture = document.add("Texture2D", {"m_Name": "GameSprites", "m_TextureSettings": {
            "m_FilterMode": 0, "m_WrapU": 1, "m_WrapV": 1}}, atlas=self.SOURCE)

    def sprite(self, picture, pixels_per_unit=16, pivot=(0.5, 0.5), outlined=False):
        """A sprite of the picture: its mesh the picture's rectangle, or with outlined the outline of its pixels."""
        self.frames[picture] = (pixels_per_unit, pivot)
        self.sprites[picture] = self.document.add("Sprite", {
            "m_Name": picture, "m_Pivot": {"x": pivot[0], "y": pivot[1]}, "m_PixelsToUnits": pixels_per_unit,
            "m_RD": {"texture": ref(self.texture)}}, atlas=self.SOURCE, sprite=picture,
            generate="tight" if outlined else "rectangle")
        return self.sprites[picture]


def sprite_renderer(sprite, file_id, resources, order=0, tint=(1, 1, 1, 1), material=None):
    """A sprite renderer drawing the sprite with the default sprite material, or with the material given."""
    return ("SpriteRenderer", {"m_Materials": [material or ref(SPRITE_MATERIAL, resources)],
                               "m_Sprite": ref(sprite, file_id), "m_Color": colour(*tint), "m_SortingOrder": order})


class LitLooks:
    """The game's lit materials over the game's lit shaders: the sprites' one and each ground picture's (and the
    wall-ride sheet's shader, whose material its module makes). The shaders and the sprites' material are written at the end of the scene, and the references to them, which name
    them by a placeholder until then, are resolved there (so that the objects written before keep their ids); a
    sprite drawn lit takes the light, the ambient light and the fog of the lighting."""

    SHADERS = {"lit sprite": "Shaders/Game/LitSprite.json", "lit ground": "Shaders/Game/LitGround.json",
               "wall ride": "Shaders/Game/WallRide.json"}

    def __init__(self, scene):
        self.scene = scene
        self.sprite = ref("lit sprite material")

    def ground(self, name, picture, queue=None):
        """An opaque lit material drawing the ground picture (repeated along the ground, its lowest row held below),
        in the shader's render queue or the one given; its id."""
        texture = self.scene.add("Texture2D", {"m_Name": picture, "m_TextureSettings": {
            "m_FilterMode": 0, "m_WrapU": 0, "m_WrapV": 1}}, png="Game/Textures/" + picture + ".png")
        fields = {"m_Name": name, "m_Shader": ref("lit ground"), "m_SavedProperties": {
            "m_TexEnvs": [{"first": "_MainTex", "second": {"m_Texture": ref(texture), "m_Scale": {"x": 1, "y": 1},
                                                            "m_Offset": {"x": 0, "y": 0}}}],
            "m_Colors": [{"first": "_Color", "second": colour(1, 1, 1)}]}}
        if queue is not None:
            fields["m_CustomRenderQueue"] = queue
        return self.scene.add("Material", fields)

    def write(self):
        scene = self.scene
        ids = {name: scene.add("Shader", None, shader=source) for name, source in self.SHADERS.items()}
        ids["lit sprite material"] = scene.add("Material", {"m_Name": "Lit Sprite", "m_Shader": ref(ids["lit sprite"])})

        def resolve(reference):
            if isinstance(reference["pathID"], str):
                reference["pathID"] = ids[reference["pathID"]]
        visit_references(scene, resolve)
