#!/usr/bin/env python3
"""scripts/unused on small source trees: what it lets pass and what it names."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

UNUSED = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "unused"

# Every function here is called: by name, through its base (by Qt, for an
# event), through a member pointer, by its name given to Qt as text, in a
# static_assert, or by GoogleTest (a printer).
BASE = {
    "src/kit/box.h": (
        "#pragma once\n"
        "#include <QObject>\n"
        "struct Shape { virtual ~Shape() = default; virtual int area() const = 0; };\n"
        "class Box : public QObject, public Shape {\n"
        "    Q_OBJECT\n"
        "public:\n"
        "    Box();\n"
        "    int area() const override;\n"
        "    int width() const { return w_; }\n"
        "    void grow();\n"
        "    Q_INVOKABLE void refresh();\n"
        "protected:\n"
        "    void paintEvent(QPaintEvent* e) override;\n"
        "    Box& operator=(const Box&) = delete;\n"
        "private:\n"
        "    int w_ = 1;\n"
        "};\n"
        "int measure(const Shape& s);\n"
    ),
    "src/kit/box.cpp": (
        '#include "kit/box.h"\n'
        "#include <QMetaObject>\n"
        "namespace {\n"
        "constexpr bool sane() { return true; }\n"
        'static_assert(sane(), "sane");\n'
        "int twice(int n) { return 2 * n; }\n"
        "}  // namespace\n"
        "Box::Box() {}\n"
        "int Box::area() const { return twice(width()); }\n"
        "void Box::grow() { ++w_; }\n"
        "void Box::refresh() {}\n"
        "void Box::paintEvent(QPaintEvent*) {}\n"
        "int measure(const Shape& s) { return s.area(); }\n"
    ),
    "src/app/main.cpp": (
        '#include "kit/box.h"\n'
        "#include <QMetaObject>\n"
        "int main()\n"
        "{\n"
        "    Box b;\n"
        "    auto g = &Box::grow;\n"
        "    (b.*g)();\n"
        '    QMetaObject::invokeMethod(&b, "refresh");\n'
        "    auto run = [&] { return measure(b); };\n"
        "    return run();\n"
        "}\n"
    ),
    "tests/kit/box_test.cpp": (
        '#include "kit/box.h"\n'
        "#include <ostream>\n"
        "void PrintTo(const Box& b, std::ostream* os) { *os << b.width(); }\n"
    ),
}

# Each change adds one function that nothing calls, of each kind the compilers
# miss or see only in part.
FAULTS = [
    ("declared in a header, defined, never called",
     {"src/kit/help.h": "#pragma once\nint helpOwner();\n",
      "src/kit/help.cpp": '#include "kit/help.h"\nint helpOwner() { return 0; }\n'},
     ["src/kit/help.cpp:2: helpOwner", "src/kit/help.h:2: helpOwner"]),
    ("a member declared and never defined",
     {"src/kit/text.h": "#pragma once\nclass Text {\n    bool fitsColumn(int n);\n};\n"},
     ["src/kit/text.h:3: fitsColumn"]),
    ("a member defined in its class and never called",
     {"src/kit/grid.h": "#pragma once\nclass Grid {\npublic:\n    bool hasData() const { return d_; }\n"
                        "private:\n    bool d_ = false;\n};\n"},
     ["src/kit/grid.h:4: hasData"]),
    ("a file's own function, named only in a comment",
     {"src/kit/local.cpp": "namespace {\nint spare() { return 1; }\n}  // spare() is kept\n"},
     ["src/kit/local.cpp:2: spare"]),
    ("a test fixture's helper",
     {"tests/kit/fixture.h": "#pragma once\nstruct Fixture {\n    static void clickRow(int row) {}\n};\n"},
     ["tests/kit/fixture.h:3: clickRow"]),
]


def run_unused(changes):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in {**BASE, **changes}.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(UNUSED), str(root)], capture_output=True, text=True)


class Unused(unittest.TestCase):
    def test_every_function_called_passes(self):
        run = run_unused({})
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, "")

    def test_each_function_never_called_fails_by_name(self):
        for what, changes, named in FAULTS:
            with self.subTest(what):
                run = run_unused(changes)
                self.assertEqual(run.returncode, 1, run.stderr)
                found = [line.removeprefix("unused: ").removesuffix(" is never called")
                         for line in run.stderr.splitlines()]
                self.assertEqual(found, named)


if __name__ == "__main__":
    unittest.main()
