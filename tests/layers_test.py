#!/usr/bin/env python3
"""scripts/layers on small source trees: what it lets pass and what it refuses."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

LAYERS = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "layers"

# A tree that keeps every rule: the forms layer, the print preview and a
# window library link Widgets, a data library links the forms layer, a window
# folder links the window library.
BASE = {
    "src/platform/CMakeLists.txt": (
        "orv_library(platform_forms SOURCES msgbox.h msgbox.cpp QT_PUBLIC Gui Widgets)\n"
        "orv_library(platform_print SOURCES preview.cpp LIBS platform_forms QT_PUBLIC Widgets)\n"
    ),
    "src/platform/msgbox.h": "#include <QMessageBox>\n",
    "src/platform/preview.cpp": "#include <QDialog>\n",
    "src/platform/msgbox.cpp": '#include "platform/msgbox.h"\n',
    "src/link/CMakeLists.txt": (
        "orv_library(link SOURCES session.h session.cpp PRIVATE_LIBS platform_forms)\n"
        "orv_library(link_forms SOURCES frm_progress.h frm_progress.cpp LIBS link platform_forms QT Widgets)\n"
    ),
    "src/link/session.h": "#include <QString>\n",
    "src/link/session.cpp": '#include "link/session.h"\n#include "platform/msgbox.h"\n',
    "src/link/frm_progress.h": "#include <QLabel>\n",
    "src/link/frm_progress.cpp": '#include "link/frm_progress.h"\n',
    "src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link)\n",
    "src/sales/read.h": "#include <QByteArray>\n",
    "src/sales/read.cpp": '#include "sales/read.h"\n#include "link/session.h"\n',
    "src/editors/CMakeLists.txt": (
        "orv_library(editors SOURCES frm_edit.cpp LIBS sales link_forms QT Widgets)\n"
        "target_link_libraries(editors PRIVATE Qt6::Widgets)\n"
    ),
    "src/editors/frm_edit.cpp": '#include "link/frm_progress.h"\n#include <QWidget>\n',
}

# The link folder with a second window library, named as a folder's own windows are.
LINK_WINDOWS = BASE["src/link/CMakeLists.txt"] + (
    "orv_library(link_windows SOURCES frm_progress.h frm_progress.cpp LIBS link platform_forms QT Widgets)\n"
)

# Each case changes one file of the tree; None: the tree passes.
CASES = [
    ("the tree as it stands", {}, None),
    ("a data library naming Widgets among its Qt modules",
     {"src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link QT Widgets)\n"},
     "sales has no windows but src/sales/CMakeLists.txt links Qt6::Widgets"),
    ("a data library linking Qt6::Widgets itself",
     {"src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link)\n"
                                  "target_link_libraries(sales PRIVATE Qt6::Widgets)\n"},
     "sales has no windows but src/sales/CMakeLists.txt links Qt6::Widgets"),
    ("a data library linking a window library",
     {"src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link PRIVATE_LIBS link_forms)\n"},
     "sales has no windows but src/sales/CMakeLists.txt links link_forms"),
    ("a data library linking a window library of the platform other than the forms layer",
     {"src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link platform_print)\n"},
     "sales has no windows but src/sales/CMakeLists.txt links platform_print"),
    ("a folder's own windows library linking Widgets", {"src/link/CMakeLists.txt": LINK_WINDOWS}, None),
    ("a data library linking a folder's own windows library",
     {"src/link/CMakeLists.txt": LINK_WINDOWS,
      "src/sales/CMakeLists.txt": "orv_library(sales SOURCES read.h read.cpp LIBS link link_windows)\n"},
     "sales has no windows but src/sales/CMakeLists.txt links link_windows"),
    ("a data library of the window library's own folder linking it",
     {"src/link/CMakeLists.txt": "orv_library(link SOURCES session.h session.cpp PRIVATE_LIBS link_forms)\n"
                                 "orv_library(link_forms SOURCES frm_progress.h frm_progress.cpp LIBS platform_forms)\n"},
     "link has no windows but src/link/CMakeLists.txt links link_forms"),
    ("a data library's file including a window library's header",
     {"src/sales/read.cpp": '#include "sales/read.h"\n#include "link/frm_progress.h"\n'},
     "sales has no windows but src/sales/read.cpp includes link/frm_progress.h of link_forms"),
    ("a data library's header including a Qt Widgets header",
     {"src/sales/read.h": "#include <QLabel>\n"},
     "sales has no windows but src/sales/read.h includes <QLabel> of Qt Widgets"),
    ("a folder including one above it",
     {"src/link/session.cpp": '#include "link/session.h"\n#include "sales/read.h"\n'},
     "link -> sales does not point down: src/link/session.cpp includes sales/"),
]


def run_layers(changes):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in {**BASE, **changes}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return subprocess.run([sys.executable, str(LAYERS), "--root", str(root)], capture_output=True, text=True)


class LayersTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, refusal in CASES:
            with self.subTest(name):
                run = run_layers(changes)
                if refusal is None:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assertEqual(run.stderr, "")
                else:
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn("layers: " + refusal, run.stderr.splitlines())


if __name__ == "__main__":
    unittest.main()
