# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import levels  # noqa: E402


class LevelRules(unittest.TestCase):
    def test_problems_found_in_bad_levels(self):
        cases = [  # crowd, words expected in the single complaint
            ([], "0 hooligans"),
            ([(500, 10)] * 4, "4 hooligans"),
            ([(560, 10)], "baseline 560"),
            ([(290, 10)], "baseline 290"),
            ([(500, 758)], "x 758"),
            ([(500, -43)], "x -43"),
        ]
        for crowd, words in cases:
            with self.subTest(crowd=crowd):
                found = levels.problems(("t", "Т", "img/t.jpg", crowd))
                self.assertEqual(len(found), 1, found)
                self.assertIn(words, found[0])

    def test_edges_of_the_walk_are_allowed(self):
        self.assertEqual(levels.problems(("t", "Т", "img/t.jpg", [(300, -42), (550, 757)])), [])

    def test_file_layout_and_unused_hooligans(self):
        data = levels.encode(("t", 'Монумент "ИЛ-2"', "img/il2.jpg", [(520, 100), (470, 260)]))
        lines = data.split(b"\r\n")
        self.assertEqual(lines[-1], b"")
        self.assertEqual(lines[0], 'Монумент "ИЛ-2"'.encode("cp1251"))
        self.assertEqual([s.decode() for s in lines[1:9]],
                         ["img/il2.jpg", "520", "470", "700", "2", "100", "260", "780"])

    def test_time_on_screen(self):
        # from x 757 a hooligan turns at once and walks 801 px at 2 px per 25 ms
        self.assertAlmostEqual(levels.seconds_on_screen(757), 801 / 2 * 0.025)

    def test_check_catches_an_edited_file(self):
        with tempfile.TemporaryDirectory() as d:
            levels.main(["levels.py", "write", d])
            self.assertEqual(levels.check(d), [])
            with open(os.path.join(d, "tsirk.lvl"), "ab") as f:
                f.write(b" ")
            self.assertEqual(len(levels.check(d)), 1)
            os.remove(os.path.join(d, "pivo.lvl"))
            self.assertEqual(len(levels.check(d)), 2)


if __name__ == "__main__":
    unittest.main()
