#!/usr/bin/env python3
"""tools/check-layers.py on small trees: module lookups, forward declarations and the slots Wiring.cpp must fill."""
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

    def test_every_form_of_a_slot_declaration_counts(self):
        cases = [
            ("inline static", "    inline static Slot<void(int)> refresh;\n"),
            ("static inline", "    static inline Slot<void(int)> refresh;\n"),
            ("inline static with its name", '    inline static Slot<void(int)> refresh{"refresh"};\n'),
            ("its name on the next line", "    static Slot<void(int)>\n        refresh;\n"),
            ("its type over two lines", "    static Slot<void(int first,\n                     int second)> refresh;\n"),
        ]
        for form, declaration in cases:
            with self.subTest(form=form):
                hud = "class Hud {\npublic:\n" + declaration + "};\n"
                code, output = run({"engine/ui/Hud.h": hud})
                self.assertEqual(code, 1, output)
                self.assertIn("engine/ui/Hud.h:3: Hud::refresh: a slot that", output)
                listed = BASE["engine/registration/Wiring.cpp"].replace(
                    "QW_PORT(Window::slot)", "QW_PORT(Window::slot),\n        QW_FILL(Hud::refresh, &gRefresh)")
                code, output = run({"engine/ui/Hud.h": hud, "engine/registration/Wiring.cpp": listed})
                self.assertEqual(code, 0, output)

    def test_a_default_given_on_a_later_line_keeps_a_port(self):
        code, output = run({
            "engine/core/Window.cpp": ('#include "core/Window.h"\n'
                                       'constinit Slot<Window> Window::slot{"window",\n'
                                       "                                    &DefaultWindow};\n"),
        })
        self.assertEqual(code, 0, output)
        code, output = run({"engine/core/Window.cpp": 'constinit Slot<Window> Window::slot{\n    "window"};\n'})
        self.assertEqual(code, 1, output)
        self.assertIn("Window::slot: listed as a port", output)


class ForwardDeclarations(unittest.TestCase):
    def test_a_lower_folder_may_not_declare_a_higher_class_ahead(self):
        cases = [
            ("engine/scene/Switch.h", "class QWCutscenes;\n", "QWCutscenes", "engine/scene", "engine/game"),
            ("engine/core/Physics.h", "#pragma once\nstruct Gravity;\n", "Gravity", "engine/core", "engine/world"),
        ]
        for path, text, name, lower, upper in cases:
            with self.subTest(path=path):
                code, output = run({path: text})
                self.assertEqual(code, 1, output)
                line = text.count("\n")
                self.assertIn(f"{path}:{line}: declares {name} ahead: {lower} names a class of {upper}", output)
                self.assertIn("1 of them forward declaration(s) up the layers", output)

    def test_a_declaration_down_or_sideways_or_of_a_lower_class_passes(self):
        cases = [
            ("engine/game/Flow.h", "class QWCutscenes;\n"),  # its own folder
            ("engine/registration/Tables.h", "class QWCutscenes;\nclass Gravity;\n"),  # folders below
            ("engine/core/Handle.h", "class EditorHandle;\n"),  # an opaque handle nothing defines
            ("engine/core/Clock.h", "// class QWCutscenes;\nclass Window;\n"),  # a comment; a class of core
        ]
        for path, text in cases:
            with self.subTest(path=path):
                code, output = run({path: text})
                self.assertEqual(code, 0, output)

    def test_a_class_a_higher_folder_defines_again_is_still_the_lower_one(self):
        # The scene names world's Gravity; a game file's own Gravity of the same name is another class.
        code, output = run({
            "engine/game/Local.cpp": "namespace {\nstruct Gravity {\n};\n} // namespace\n",
            "engine/scene/Switch.h": "class Gravity;\n",
        })
        self.assertEqual(code, 0, output)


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
