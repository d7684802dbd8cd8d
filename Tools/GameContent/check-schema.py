#!/usr/bin/env python3
"""Checks the content writer's field check against the build's schema: a document naming a field that its game class
does not have, or giving a field a value of another kind, is refused naming the document, the object, the class and
the field (a record's field after the path to it), and nothing is written; the native object's own fields and the kits' classes pass to the data builder.

usage: check-schema.py SCHEMA"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gamecontent import document, schema  # noqa: E402
from gamecontent.document import Document, Scripts  # noqa: E402


class FieldCheck(unittest.TestCase):
    def write(self, components):
        """Writes a document of one game object with the components; the writer's refusal, or None."""
        scene = Document(Scripts(1000), [document.SCRIPT_ASSETS])
        scene.game_object("Page", components)
        with tempfile.TemporaryDirectory() as folder:
            document.OUT = folder
            try:
                scene.write("page.json")
            except SystemExit as refusal:
                self.assertFalse(os.listdir(folder), "a refused document is not written")
                return str(refusal)
        return None

    def test_fields_of_the_class_pass(self):
        self.assertIsNone(self.write([("Script:StatePage", {"stateId": 2, "pageDelay": 0.5, "m_Enabled": 0}),
                                      ("Script:FenraUI.Panel", {"depth": 5})]))

    def test_a_misspelt_or_mistyped_field_is_named_with_its_class(self):
        cases = [({"stateid": 2}, "page.json: object 3: StatePage.stateid: the class has no such field"),
                 ({"stateId": "Menu"}, "page.json: object 3: StatePage.stateId: a number field, given \"Menu\""),
                 ({"panel": 3}, "StatePage.panel: a reference field, given 3")]
        for fields, message in cases:
            with self.subTest(fields=fields):
                self.assertIn(message, self.write([("Script:StatePage", fields)]) or "")

    def test_a_misspelt_or_mistyped_field_of_a_record_is_named_with_its_record_class(self):
        entry = {"group": 0, "weight": 1, "count": {"min": 1, "max": 2}}
        cases = [({"rewards": [entry, dict(entry, wieght=1)]},
                  "page.json: object 3: RewardContainer.rewards[1]: RewardEntry.wieght: the class has no such field"),
                 ({"rewards": [dict(entry, count={"min": 1, "most": 2})]},
                  "RewardContainer.rewards[0]: RewardEntry.count: IntRange.most: the class has no such field"),
                 ({"rewards": [dict(entry, count={"min": "one"})]},
                  "RewardContainer.rewards[0]: RewardEntry.count: IntRange.min: a number field, given \"one\""),
                 ({"rewards": [entry, 3]}, "RewardContainer.rewards[1]: a RewardEntry record, given 3"),
                 ({"rewards": entry}, "RewardContainer.rewards: a list:RewardEntry field, given {"),
                 ({"chosenReward": dict(entry, reward=2)},
                  "RewardContainer.chosenReward: RewardEntry.reward: a reference field, given 2")]
        for fields, message in cases:
            with self.subTest(fields=fields):
                self.assertIn(message, self.write([("Script:RewardContainer", fields)]) or "")

    def test_fields_of_a_record_pass(self):
        entry = {"group": 1, "reward": {"fileID": 0, "pathID": 0}, "weight": 2, "count": {"min": 1, "max": 3}}
        self.assertIsNone(self.write([("Script:RewardContainer", {"rewards": [entry], "chosenReward": entry})]))


if __name__ == "__main__":
    schema.load(sys.argv.pop(1))
    unittest.main()
