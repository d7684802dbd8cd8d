"""The game controller's states by name, read from the game's own list (Game/Flow/GameController.h), so that the
content and the game cannot disagree on a state's number: `GameState.Playing` is 5, a misspelt name fails."""
import os
import re

from .document import ROOT

STATE_LIST = os.path.join(ROOT, "Game", "Flow", "GameController.h")


def read_states(path=STATE_LIST):
    """The states of the header's `enum GameState`, name (without its "k") to value."""
    with open(path, encoding="utf-8") as header:
        text = header.read()
    body = re.search(r"enum GameState\b[^{]*\{(.*?)\};", text, re.S)
    if body is None:
        raise SystemExit(f"{path}: no enum GameState")
    states = dict((name, int(value)) for name, value in re.findall(r"\bk(\w+)\s*=\s*(-?\d+)\s*,", body.group(1)))
    if not states:
        raise SystemExit(f"{path}: enum GameState lists no states")
    return states


class _States:
    def __init__(self, states):
        self.__dict__.update(states)

    def __getattr__(self, name):
        raise AttributeError(f"the game has no state {name!r} (see {STATE_LIST})")


GameState = _States(read_states())
# A page that answers no game state of its own (a dialog, a panel shown over another page).
NO_STATE = -1
