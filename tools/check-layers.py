#!/usr/bin/env python3
"""Keeps the engine's folders in their layers.

Reads every quoted #include under engine/ and launcher/ and fails when a file includes a header
from a folder above its own, when two folders include each other, when a folder is not in the
order below, or when a file passes the line limit. Exceptions are listed with their reasons.
Only the platform layer (engine/platform) talks to the window system: a <GLFW/...> include in any
other file fails.

It also fails when a file looks up a module whose class lives in a folder above its own, by type
(`Get<T>`) or by its registered name (a string equal to the module's Name()); when a file declares
ahead (`class X;`, `struct X;`) a class defined only in a folder above its own; and when a `Slot`
declared under engine/ (`static` or `inline static`, on one line or more) is missing from the list
in engine/registration/Wiring.cpp (QW_FILL, or QW_PORT for a slot that keeps its own default).

    tools/check-layers.py [root]            the check (run by `make test`)
    tools/check-layers.py [root] --circle   the largest include circle, in files
"""
import os
import re
import sys
from collections import defaultdict

# Lowest first: a folder may include its own headers and those of folders before it.
ORDER = [
    "engine/core",            # module registry, events, clock, options, input, slots, files, maths
    "engine/platform",        # the window system: window, input backend, timer, message boxes, user folders
    "engine/ecs",             # the entity store and its core components
    "engine/graphics",        # renderer, shaders, textures, sprites, cameras, lights
    "engine/audio",           # the sound module and sound components
    "engine/system",          # the system module: the window's frame, window modes, the editor layer
    "engine/world",           # tile maps, physics, colliders, navigation
    "engine/particles",       # particle emitters
    "engine/scene",           # scene layers, packages, factories, the scene manager
    "engine/behaviour_tree",  # the tree component, its node kinds and their factory
    "engine/ui",              # menus, buttons and HUD widgets
    "engine/game",            # behaviours, tree leaves, HUD functions, game-flow modules
    "engine/editor",          # the editor layer, its panels and script hot reload
    "engine/registration",    # the composition root: the tables of types, nodes, functions, seams
    "launcher",               # the Editor program and its module list
]

# (including file, included file): reason. Aim for none.
EXCEPTIONS = {}

MAX_LINES = 800
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
WINDOW_LIBRARY = re.compile(r'^\s*#\s*include\s*[<"]GLFW/')
PLATFORM = "engine/platform"


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "launcher":
        return "launcher"
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def source_files(root):
    found = []
    for top in ("engine", "launcher"):
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/"))
    return sorted(found)


def read_includes(root, files):
    """(file, line, included file) for every quoted include that names a file of the tree."""
    known = set(files)
    includes = []
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                name = match.group(1)
                candidates = [os.path.normpath(os.path.join(os.path.dirname(path), name)),
                              os.path.normpath(os.path.join("engine", name)),
                              os.path.normpath(os.path.join("launcher", name))]
                target = next((c.replace(os.sep, "/") for c in candidates if c.replace(os.sep, "/") in known), None)
                if target is not None:
                    includes.append((path, number, target))
    return includes


MODULE_CLASS = re.compile(r"\bclass\s+(\w+)\b[^;{]*:[^;{]*\bpublic\s+Module\b")
MODULE_NAME = re.compile(r'\bName\(\)\s*\{\s*return\s+"([^"]+)"')
TYPED_LOOKUP = re.compile(r"\bGet<\s*(\w+)\s*>")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
CLASS_START = re.compile(r"^(?:class|struct)\s+(\w+)\b[^;]*$")
SLOT_MEMBER = re.compile(r"^\s*(?:inline\s+)?static\s+(?:inline\s+)?Slot<.*>\s+(\w+)\s*(?:;|\{([^}]*)\})")
# The start of a slot's declaration or definition, up to the `;` that may come on a later line.
SLOT_START = re.compile(r"^\s*(?:(?:inline|static|constinit|const)\s+)*Slot<")
CLASS_DEFINED = re.compile(r"^(?:class|struct)\s+(\w+)\b(?:[^;]*$|[^;(]*\{)")
AHEAD = re.compile(r"^(?:class|struct)\s+(\w+)\s*;")
SLOT_DEFINITION = re.compile(r"\bSlot<[^;{]*>\s+((?:\w+::)*\w+)\s*\{([^}]*)\}")
WIRED = re.compile(r"\bQW_(FILL|PORT)\(\s*((?:\w+::)*\w+)")
WIRING = "engine/registration/Wiring.cpp"


def code_lines(root, path):
    """(line number, text) with // comments dropped."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, text in enumerate(source, 1):
            stripped = text.lstrip()
            if stripped.startswith("//") or stripped.startswith("*") or stripped.startswith("/*"):
                continue
            yield number, text.split(" // ")[0]


def modules(root, files):
    """Module class -> folder, and registered name -> class, from the headers."""
    folder_of_class, class_of_name = {}, {}
    for path in files:
        if not path.endswith(".h"):
            continue
        current = None
        for _, text in code_lines(root, path):
            found = MODULE_CLASS.search(text)
            if found:
                current = found.group(1)
                folder_of_class[current] = folder_of(path)
            named = MODULE_NAME.search(text)
            if named and current is not None:
                class_of_name[named.group(1)] = current
    return folder_of_class, class_of_name


def ranked_lines(root, files, rank):
    """(file, its folder, line number, text) for the code lines of files in the order of layers."""
    for path in files:
        folder = folder_of(path)
        if folder in rank:
            for number, text in code_lines(root, path):
                yield path, folder, number, text


def upward_lookups(root, files, rank):
    """A module looked up, by type or by name, from a folder below the one its class lives in."""
    folder_of_class, class_of_name = modules(root, files)
    problems = []
    for path, lower, number, text in ranked_lines(root, files, rank):
        found = [(m, "by type") for m in TYPED_LOOKUP.findall(text)]
        found += [(class_of_name[m], "by its name") for m in STRING.findall(text) if m in class_of_name]
        for module, how in found:
            upper = folder_of_class.get(module)
            if upper in rank and rank[upper] > rank[lower]:
                problems.append(f"{path}:{number}: looks up {module} {how}: {lower} reaches {upper}, "
                                f"which stands above it (a slot filled in {WIRING})")
    return problems


def forward_declarations(root, files, rank):
    """A class declared ahead in a folder below the only folders that define it."""
    defined = defaultdict(set)
    for path in files:
        for _, text in code_lines(root, path):
            found = CLASS_DEFINED.match(text)
            if found:
                defined[found.group(1)].add(folder_of(path))
    problems = []
    for path, lower, number, text in ranked_lines(root, files, rank):
        found = AHEAD.match(text)
        folders = defined.get(found.group(1), set()) if found else set()
        if not folders or any(f not in rank or rank[f] <= rank[lower] for f in folders):
            continue
        upper = min(folders, key=rank.get)
        problems.append(f"{path}:{number}: declares {found.group(1)} ahead: {lower} names a class of "
                        f"{upper}, which stands above it")
    return problems


def slot_statements(root, path):
    """(line number, text) as code_lines, with a slot's declaration joined up to its `;`."""
    pending = None
    for number, text in code_lines(root, path):
        if pending is not None:
            pending = (pending[0], pending[1].rstrip() + " " + text.strip())
        elif SLOT_START.match(text) and ";" not in text:
            pending = (number, text)
        else:
            yield number, text
            continue
        if ";" in pending[1]:
            yield pending
            pending = None
    if pending is not None:
        yield pending


def declared_slots(root, files):
    """Slot name ("Class::member") -> (file, line, whether its definition gives a fallback)."""
    slots = {}
    for path in files:
        if path == "engine/core/Slot.h" or not path.startswith("engine/"):
            continue
        current = None
        for number, text in slot_statements(root, path):
            start = CLASS_START.match(text)
            if start:
                current = start.group(1)
            member = SLOT_MEMBER.match(text)
            if member:
                name = f"{current}::{member.group(1)}" if current else member.group(1)
                if member.group(2) is not None:
                    slots[name] = (path, number, "," in member.group(2))
                else:
                    slots.setdefault(name, (path, number, False))
                continue
            for name, arguments in SLOT_DEFINITION.findall(text):
                slots[name] = (path, number, "," in arguments)
    return slots


def unwired_slots(root, files):
    """Every declared slot is in Wiring.cpp's list; a port there keeps a fallback of its own."""
    wired = {}
    if os.path.exists(os.path.join(root, WIRING)):
        for _, text in code_lines(root, WIRING):
            for kind, name in WIRED.findall(text):
                wired[name] = kind
    problems = []
    for name, (path, line, fallback) in sorted(declared_slots(root, files).items()):
        if name not in wired:
            problems.append(f"{path}:{line}: {name}: a slot that {WIRING} does not fill")
        elif wired[name] == "PORT" and not fallback:
            problems.append(f"{path}:{line}: {name}: listed as a port in {WIRING} but has no default of its own")
    return problems


def window_library_includes(root, files):
    """The window library's headers are included by the platform layer alone."""
    problems = []
    for path in files:
        if folder_of(path) == PLATFORM:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                if WINDOW_LIBRARY.match(text):
                    problems.append(f"{path}:{number}: includes the window library: only {PLATFORM} talks to "
                                    f"the window system (reach it through its functions)")
    return problems


def check(root):
    files = source_files(root)
    includes = read_includes(root, files)
    rank = {name: i for i, name in enumerate(ORDER)}
    problems = []

    for folder in sorted({folder_of(f) for f in files}):
        if folder not in rank:
            problems.append(f"{folder}: a folder that is not in the order of layers (tools/check-layers.py)")

    between = defaultdict(list)
    for path, line, target in includes:
        lower, upper = folder_of(path), folder_of(target)
        if lower == upper or lower not in rank or upper not in rank:
            continue
        between[(lower, upper)].append((path, line, target))
        if rank[upper] > rank[lower] and (path, target) not in EXCEPTIONS:
            problems.append(f"{path}:{line}: includes {target}: {lower} includes {upper}, which stands above it")

    for (a, b), sites in sorted(between.items()):
        if a < b and (b, a) in between:
            first, back = sites[0], between[(b, a)][0]
            problems.append(f"{first[0]}:{first[1]} and {back[0]}:{back[1]}: {a} and {b} include each other")

    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            count = sum(1 for _ in source)
        if count > MAX_LINES:
            problems.append(f"{path}: {count} lines, over {MAX_LINES}")

    problems += window_library_includes(root, files)
    problems += upward_lookups(root, files, rank)
    ahead = forward_declarations(root, files, rank)
    problems += ahead
    problems += unwired_slots(root, files)

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layering problem(s), {len(ahead)} of them forward declaration(s) up the layers; "
              f"the order, lowest first: {', '.join(ORDER)}")
        return 1
    print(f"{len(files)} files in {len(ORDER)} layers: every include, module lookup and forward declaration "
          f"points down or sideways, and {WIRING} fills every slot")
    return 0


def largest_circle(root):
    """Files in the largest include circle. A header and its source are one unit (what the
    source includes, the unit needs); units that reach each other through includes form a circle."""
    files = source_files(root)
    unit = lambda path: os.path.splitext(path)[0]
    graph = defaultdict(set)
    for path, _, target in read_includes(root, files):
        if unit(path) != unit(target):
            graph[unit(path)].add(unit(target))
    units = sorted({unit(f) for f in files})

    index, low, stack, on_stack, circles = {}, {}, [], set(), []
    counter = [0]
    for start in units:  # Tarjan's strongly connected components, without recursion
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                circle = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    circle.append(member)
                    if member == node:
                        break
                circles.append(circle)
    biggest = max(circles, key=len)
    members = set(biggest)
    in_circle = [f for f in files if unit(f) in members]
    folders = sorted({folder_of(f) for f in in_circle})
    print(f"largest include circle: {len(in_circle)} files ({len(biggest)} header/source units) "
          f"in {len(folders)} folder(s): {', '.join(folders)}")
    return 0


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    sys.exit(largest_circle(root) if "--circle" in sys.argv else check(root))
