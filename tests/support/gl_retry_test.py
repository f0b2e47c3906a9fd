#!/usr/bin/env python3
"""tools/gl-retry.sh: a GL test runs again only when its display made it no context."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RETRY = os.path.join(HERE, "..", "..", "tools", "gl-retry.sh")
MARKER = "[no GL context from the display]"
# The GL program and one of its tests, given by CTest.
GL_PROGRAM = None
GL_FILTER = "ShaderGL.ComputeOnlyProgram"


def run(command, env=None):
    result = subprocess.run([RETRY] + command, capture_output=True, text=True, env=env, timeout=600)
    return result.returncode, result.stdout + result.stderr


class RetryTest(unittest.TestCase):
    def test_only_a_missing_context_runs_again(self):
        # (what the command does on each run, given how many runs came before; status; runs)
        cases = [
            ("no context once, then passes", 'if [ "$n" -eq 1 ]; then echo "$M"; exit 1; fi', 0, 2),
            ("an ordinary assertion fails", 'echo "Expected: 1 == 2"; exit 1', 1, 1),
            ("a crash", 'exit 134', 134, 1),
            ("no context every time", 'echo "$M"; exit 1', 1, 3),
            ("passes", 'exit 0', 0, 1),
            ("passes, a test that saw no context on purpose", 'echo "$M"; exit 0', 0, 1),
        ]
        for name, body, status, runs in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                count = os.path.join(folder, "runs")
                script = 'echo x >>"$C"; n=$(wc -l <"$C"); ' + body
                env = dict(os.environ, C=count, M=MARKER)
                code, out = run(["bash", "-c", script], env)
                self.assertEqual(code, status, out)
                with open(count) as f:
                    self.assertEqual(len(f.read().splitlines()), runs, out)

    def test_a_gl_test_without_a_display_says_so_and_runs_three_times(self):
        if GL_PROGRAM is None:
            self.skipTest("no GL program given")
        env = dict(os.environ, DISPLAY="/nonexistent/display:0", ASAN_OPTIONS="detect_leaks=0")
        env.pop("WAYLAND_DISPLAY", None)
        code, out = run([GL_PROGRAM, "--gtest_filter=" + GL_FILTER], env)
        self.assertNotEqual(code, 0, out)
        self.assertIn(MARKER, out)
        self.assertEqual(out.count("running it again"), 2, out)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        GL_PROGRAM = sys.argv.pop(1)
    unittest.main()
