#!/usr/bin/env python3
"""The layer checker on small trees: what it passes, and each fault it must name."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# A tree laid out as the real one: every include points down, the subsystems reach each other only
# through the contracts of workbench, and the platform stand-ins use each other one way.
SOUND = {
    "platform/vb/error.h": "",
    "platform/recordio/recordio.h": '#include "vb/error.h"\n',
    "platform/ado/ado.h": '#include "recordio/recordio.h"\n',
    "platform/ui/ui.h": '#include "vb/error.h"\n',
    "boxwell/records/Vb_io.h": '#include "recordio/recordio.h"\n#include "vb/error.h"\n',
    "boxwell/session/General.h": '#include "records/Vb_io.h"\n#include "ui/ui.h"\n#include "ado/ado.h"\n',
    "boxwell/workbench/Archiving.cpp": '#include "session/General.h"\n#include "Archiving.h"\n',
    "boxwell/workbench/Archiving.h": "#include <string>\n",
    "boxwell/workbench/Neighbours.h": "#include <string>\n",
    "boxwell/disposition/ArchDlgHandlers.h": '#include "workbench/Archiving.h"\n',
    "boxwell/selection/FileSelect.h": '#include "workbench/Archiving.h"\n',
    "boxwell/pickers/SpaceNoList2.h": '#include "workbench/Neighbours.h"\n#include "session/General.h"\n',
    "boxwell/disposition/EntryLoops.cpp": '#include "workbench/Neighbours.h"\n#include "ArchDlgHandlers.h"\n',
    "boxwell/startup/main.cpp": ('#include "workbench/Archiving.h"\n#include "disposition/ArchDlgHandlers.h"\n'
                                 '#include "selection/FileSelect.h"\n'),
}


def run(tree):
    with tempfile.TemporaryDirectory() as top:
        for rel, text in tree.items():
            path = os.path.join(top, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, top], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        self.assertEqual(run(SOUND), (0, "layers: no upward include, no include between subsystems, no circle\n"))

    def test_each_fault_is_named_and_fails(self):
        cases = [
            # (file added to the sound tree, its text, a line the report must hold)
            ("boxwell/session/modMain.cpp", '#include "x.h"\n#include "workbench/Archiving.h"\n',
             "upward include: boxwell/session/modMain.cpp:2 includes workbench/Archiving.h"),
            ("boxwell/records/Codec.cpp", '#include "session/General.h"\n',
             "upward include: boxwell/records/Codec.cpp:1 includes session/General.h"),
            ("platform/vb/text.cpp", '#include "ui/ui.h"\n',
             "upward include: platform/vb/text.cpp:1 includes ui/ui.h"),
            ("boxwell/session/Hook.cpp", '  #  include "../startup/main.cpp"\n',
             "upward include: boxwell/session/Hook.cpp:1 includes ../startup/main.cpp"),
            ("boxwell/workbench/Layout.cpp", '#include "disposition/ArchDlgHandlers.h"\n',
             "upward include: boxwell/workbench/Layout.cpp:1 includes disposition/ArchDlgHandlers.h"),
            ("boxwell/disposition/Start.cpp", '#include "startup/main.cpp"\n',
             "upward include: boxwell/disposition/Start.cpp:1 includes startup/main.cpp"),
            ("platform/recordio/store.cpp", '#include "ado/ado.h"\n',
             "include circle: platform/ado -> platform/recordio -> platform/ado"),
            # Subsystems meet only through workbench's contracts: one include either way is a fault.
            ("boxwell/disposition/Move.cpp", '#include "pickers/SpaceNoList2.h"\n',
             "subsystem include: boxwell/disposition/Move.cpp:1 includes pickers/SpaceNoList2.h "
             "(boxwell/disposition and boxwell/pickers are subsystems: they meet only through "
             "workbench/Neighbours.h)"),
            ("boxwell/views/Card.cpp", '#include <map>\n#include "../reports/Rows.h"\n',
             "subsystem include: boxwell/views/Card.cpp:2 includes ../reports/Rows.h "
             "(boxwell/views and boxwell/reports are subsystems"),
            # A folder no design names yet is a subsystem too.
            ("boxwell/boxes/Move.cpp", '#include "disposition/ArchDlgHandlers.h"\n',
             "subsystem include: boxwell/boxes/Move.cpp:1 includes disposition/ArchDlgHandlers.h"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                status, report = run({**SOUND, rel: text})
                self.assertEqual(status, 1, report)
                self.assertIn(expected, report)

    def test_two_subsystems_that_include_each_other_are_two_faults_and_no_circle(self):
        tree = {**SOUND, "boxwell/selection/Pick.cpp": '#include "disposition/ArchDlgHandlers.h"\n',
                "boxwell/disposition/Entry.cpp": '#include "selection/FileSelect.h"\n'}
        status, report = run(tree)
        self.assertEqual(status, 1)
        self.assertEqual(report.splitlines(), [
            "subsystem include: boxwell/disposition/Entry.cpp:1 includes selection/FileSelect.h "
            "(boxwell/disposition and boxwell/selection are subsystems: they meet only through "
            "workbench/Neighbours.h)",
            "subsystem include: boxwell/selection/Pick.cpp:1 includes disposition/ArchDlgHandlers.h "
            "(boxwell/selection and boxwell/disposition are subsystems: they meet only through "
            "workbench/Neighbours.h)",
        ])

    def test_a_longer_circle_names_every_step(self):
        tree = dict(SOUND)
        tree["platform/ui/ui.cpp"] = '#include "ado/ado.h"\n'
        tree["platform/recordio/trace.cpp"] = '#include "ui/ui.h"\n'
        status, report = run(tree)
        self.assertEqual(status, 1)
        self.assertIn("include circle: platform/ado -> platform/recordio -> platform/ui -> platform/ado "
                      "(platform/ado -> platform/recordio at platform/ado/ado.h:1, "
                      "platform/recordio -> platform/ui at platform/recordio/trace.cpp:1, "
                      "platform/ui -> platform/ado at platform/ui/ui.cpp:1)", report)


if __name__ == "__main__":
    unittest.main()
