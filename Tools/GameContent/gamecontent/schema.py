"""The game's content fields by class, as the build writes them (FenraDataBuilder -write-content-schema, into the
build folder's GameContentSchema.json): a field of a game class that the schema does not list, or a value of another
kind than the field takes, fails the writer naming the document, the class and the field, before the data builder
reads the content; the fields of a record that a field holds ("object:RewardEntry", "list:RewardEntry") are checked
as the record class's, after the path to them. The native object's own fields ("m_...") and the kits' classes are the data builder's to check."""
import json
import os

DEFAULT_SCHEMA = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "build",
                                              "default", "GameContentSchema.json"))

# The JSON values each kind of field takes (booleans are numbers to the data builder).
KINDS = {
    "number": lambda value: isinstance(value, (int, float)),
    "string": lambda value: isinstance(value, str),
    "list": lambda value: isinstance(value, list),
    "reference": lambda value: isinstance(value, dict) and set(value) == {"fileID", "pathID"},
    "object": lambda value: isinstance(value, dict),
}

_classes = None


def load(path=DEFAULT_SCHEMA):
    """Reads the schema that the checks use."""
    global _classes
    if not os.path.exists(path):
        raise SystemExit(f"{path}: the game's content schema is missing: build the game first (make build), "
                         "or name the schema with --schema")
    with open(path, encoding="utf-8") as f:
        _classes = json.load(f)["classes"]


def field_errors(class_name, fields, where=""):
    """What is wrong with the fields given to an object of the class: "Class.field: why" lines, a record's fields
    (a field whose kind names a game record class, "object:Class" or "list:Class") checked after its field's path."""
    if _classes is None:
        load()
    known = _classes.get(class_name)
    if known is None:
        return []
    errors = []
    for name, value in fields.items():
        if name.startswith("m_"):
            continue
        path = f"{where}{class_name}.{name}"
        kind, _, record = known.get(name, "").partition(":")
        if name not in known:
            errors.append(f"{path}: the class has no such field")
        elif not KINDS[kind](value):
            errors.append(f"{path}: a {known[name]} field, given {json.dumps(value)[:80]}")
        elif record and kind == "object":
            errors += field_errors(record, value, f"{path}: ")
        elif record:
            for index, element in enumerate(value):
                if not isinstance(element, dict):
                    errors.append(f"{path}[{index}]: a {record} record, given {json.dumps(element)[:80]}")
                else:
                    errors += field_errors(record, element, f"{path}[{index}]: ")
    return errors
