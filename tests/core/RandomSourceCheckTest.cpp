/*
 * Builds a small temporary source tree for each table row, runs a bash script on it and compares
 * the exit code. A line that calls the C library's rand or srand must give 1; a member call,
 * another class's function or a longer name such as operand gives 0, as does the same call inside
 * engine/core/Random.cpp.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace {

// Runs the source check on a tree holding one engine file with the given line.
int CheckExitCode(const std::string& file, const std::string& line) {
    qwtest::TempDir dir;
    dir.Write(file, line + "\n");
    dir.Write("launcher/main.cpp", "int main() { return 0; }\n");
    const std::string command =
        "bash " + qwtest::SourceDir() + "/tools/check-no-rand.sh " + dir.Path().string() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell ended by a signal gives -1, which equals neither expected code, so the row fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RandomSourceCheck, FindsEveryFormOfTheCLibraryCallOutsideTheRandomSource) {
    const struct {
        const char* file;
        const char* line;
        int exitCode;
    } cases[] = {
        {"engine/game/A.cpp", "int a = rand();", 1},
        {"engine/game/A.cpp", "int a = std::rand();", 1},
        {"engine/game/A.cpp", "void f() { ::srand(1); }", 1},
        {"engine/game/A.h", "inline void f() { std::srand (2); }", 1},
        {"engine/game/A.cpp", "int a = Random::RangeInt(0, 3);", 0},
        {"engine/game/A.cpp", "int a = gen.rand() + p->rand() + Dice::rand() + operand(1);", 0},
        {"engine/core/Random.cpp", "int a = std::rand();", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CheckExitCode(c.file, c.line), c.exitCode);
    }
}

} // namespace
