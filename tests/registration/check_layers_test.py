#!/usr/bin/env python3
"""tools/check-layers.py on small trees: the module lookups and the slots Wiring.cpp must fill."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "check-layers.py")

spec = importlib.util.spec_from_file_location("check_layers", TOOL)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# A game module above the scenes, a world slot, and the list that fills it.
BASE = {
    "engine/core/Module.h": "class Module {};\n",
    "engine/core/Slot.h": "template <class T> class Slot {};\n",
    "engine/game/QWCutscenes.h": (
        '#include "core/Module.h"\n'
        "class QWCutscenes : public Module {\n"
        "public:\n"
        '    static std::string Name() { return "QWCutscenes"; }\n'
        "};\n"),
    "engine/world/Gravity.h": (
        '#include "core/Slot.h"\n'
        "class Gravity {\n"
        "public:\n"
        "    static Slot<const Gravity> slot;\n"
        "};\n"),
    "engine/world/Gravity.cpp": '#include "world/Gravity.h"\nconstinit Slot<const Gravity> Gravity::slot{"gravity"};\n',
    "engine/core/Window.h": '#include "core/Slot.h"\nstruct Window {\n    static Slot<Window> slot;\n};\n',
    "engine/core/Window.cpp": ('#include "core/Window.h"\n'
                               'constinit Slot<Window> Window::slot{"window", &DefaultWindow};\n'),
    "engine/scene/Switch.cpp": "void Switch() {}\n",
    "engine/registration/Wiring.cpp": (
        "std::vector<WiringEntry> MakeList() {\n"
        "    return {\n"
        "        QW_FILL(Gravity::slot, &gGravity),\n"
        "        QW_PORT(Window::slot),\n"
        "    };\n"
        "}\n"),
}


def run(changes):
    """The check's exit code and output on BASE with `changes` (path: text, None removes)."""
    files = dict(BASE)
    files.update(changes)
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            if text is None:
                continue
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        output = io.StringIO()
        with contextlib.redirect_stdout(output):
            code = check_layers.check(root)
    return code, output.getvalue()


class ModuleLookups(unittest.TestCase):
    def test_the_fixture_passes(self):
        code, output = run({})
        self.assertEqual(code, 0, output)

    def test_a_lower_folder_may_not_look_up_a_higher_module(self):
        cases = [
            ("by its name", '    if (Module* m = QWEngine::Instance().Get("QWCutscenes")) m->Shutdown();\n'),
            ("by its name", 'constexpr std::string_view kCutscenes = "QWCutscenes";\n'),
            ("by type", "    if (auto* m = QWEngine::Instance().Get<QWCutscenes>()) m->Shutdown();\n"),
            ("by type", "    engine.Get<QWCutscenes>();\n"),
        ]
        for how, line in cases:
            with self.subTest(line=line):
                code, output = run({"engine/scene/Switch.cpp": "void Switch() {\n" + line + "}\n"})
                self.assertEqual(code, 1, output)
                self.assertIn(f"engine/scene/Switch.cpp:2: looks up QWCutscenes {how}", output)

    def test_the_same_folder_or_one_above_may(self):
        for path in ("engine/game/Flow.cpp", "engine/registration/Wiring2.cpp"):
            with self.subTest(path=path):
                code, output = run({path: 'void F() { engine.Get<QWCutscenes>(); engine.Get("QWCutscenes"); }\n'})
                self.assertEqual(code, 0, output)

    def test_a_comment_naming_the_module_is_no_lookup(self):
        code, output = run({"engine/scene/Switch.cpp": "// engine.Get<QWCutscenes>() and \"QWCutscenes\"\n"})
        self.assertEqual(code, 0, output)


class Slots(unittest.TestCase):
    def test_a_slot_missing_from_the_list_fails(self):
        code, output = run({
            "engine/registration/Wiring.cpp": "    return {\n        QW_PORT(Window::slot),\n    };\n",
        })
        self.assertEqual(code, 1, output)
        self.assertIn("Gravity::slot: a slot that engine/registration/Wiring.cpp does not fill", output)

    def test_a_slot_declared_in_a_header_only_counts_too(self):
        code, output = run({
            "engine/ui/Hud.h": "class Hud {\npublic:\n    static Slot<void(int)> refresh;\n};\n",
        })
        self.assertEqual(code, 1, output)
        self.assertIn("engine/ui/Hud.h:3: Hud::refresh: a slot that", output)

    def test_a_port_needs_a_default_of_its_own(self):
        code, output = run({
            "engine/registration/Wiring.cpp": "    QW_PORT(Gravity::slot),\n    QW_PORT(Window::slot),\n",
        })
        self.assertEqual(code, 1, output)
        self.assertIn("Gravity::slot: listed as a port", output)


class WindowLibrary(unittest.TestCase):
    def test_only_the_platform_layer_includes_the_window_library(self):
        cases = [
            ("engine/core/Clock.cpp", "#include <GLFW/glfw3.h>\n", 1),
            ("engine/graphics/Mesh.cpp", "#define GLFW_INCLUDE_NONE\n#include <GLFW/glfw3.h>\n", 2),
            ("engine/editor/Keys.cpp", '#include "core/Log.h"\n#  include "GLFW/glfw3native.h"\n', 2),
            ("launcher/main.cpp", "#include <GLFW/glfw3.h>\nint main() {}\n", 1),
        ]
        for path, text, line in cases:
            with self.subTest(path=path):
                code, output = run({path: text})
                self.assertEqual(code, 1, output)
                self.assertIn(f"{path}:{line}: includes the window library", output)

    def test_the_platform_layer_may(self):
        code, output = run({"engine/platform/Window.cpp": "#define GLFW_INCLUDE_NONE\n#include <GLFW/glfw3.h>\n"})
        self.assertEqual(code, 0, output)

    def test_the_platform_layer_stands_directly_above_the_core(self):
        self.assertEqual(check_layers.ORDER[:2], ["engine/core", "engine/platform"])
        self.assertLess(check_layers.ORDER.index("engine/graphics"), check_layers.ORDER.index("engine/system"))
        code, output = run({"engine/platform/Window.cpp": '#include "graphics/Mesh.h"\n',
                            "engine/graphics/Mesh.h": '#include "platform/Window.h"\n',
                            "engine/platform/Window.h": ""})
        self.assertEqual(code, 1, output)
        self.assertIn("engine/platform/Window.cpp:1: includes engine/graphics/Mesh.h: engine/platform includes "
                      "engine/graphics, which stands above it", output)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
