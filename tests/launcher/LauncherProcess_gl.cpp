/*
 * Runs the built launcher as a child process and judges it from outside, by its exit status, its
 * captured output and the files it leaves. Each test sets up its home and environment before the
 * fork, because the child inherits them at that moment. The parent then polls the output file or
 * the process state, and ends by reaping the child through WaitForExit.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "../core/TestHome.h"

namespace fs = std::filesystem;

namespace {

// The launcher built next to the test programs.
fs::path EditorPath() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "Editor"; }

// Starts the launcher with its output going to `out`, in `folder` when one is given; gives the process id.
pid_t StartEditor(const fs::path& out, const fs::path& folder = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The directory changes before the file is opened, so a relative `out` would land inside
        // `folder`. _exit skips the exit handlers and stdio buffers copied from the test program.
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Both streams share one file offset, so their lines follow each other instead of
        // overwriting.
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        // The launcher never deletes its modules: that is no leak to report.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // The link in /proc gives an absolute path, so the chdir above does not affect it.
        const std::string path = EditorPath().string();
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Polls about every 20 ms and stops at the first true, so a condition that reaps a process is not
// asked again after it succeeds.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The exit status of the process, or -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs and its id once it has been reaped.
    if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // Death by a signal also gives -1, so a launcher that SIGTERM simply killed cannot pass for a
    // clean exit of 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Launcher, RunsFramesAndShutsDownOnACloseRequest) {
    ASSERT_TRUE(fs::exists(EditorPath())) << EditorPath();
    qwtest::TestHome home;
    const fs::path out = home.Dir().Path() / "editor.out";
    const pid_t pid = StartEditor(out);
    ASSERT_GT(pid, 0);
    const bool running =
        WaitFor([&] { return home.Dir().Read("editor.out").find("QWEngine: Update") != std::string::npos; },
                std::chrono::seconds(60));
    // Sent even when no frame was seen, and the check on `running` does not return early, so the
    // child is still reaped.
    kill(pid, SIGTERM);
    EXPECT_TRUE(running);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::string text = home.Dir().Read("editor.out");
    EXPECT_NE(text.find("QWEngine: Init\n"), std::string::npos);
    EXPECT_NE(text.find("QWEngine: Shutdown\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(home.DocPath() + "ini/Editor.ini"));
}

TEST(Launcher, ExitsNonZeroWithoutAWindow) {
    qwtest::TestHome home;
    qwtest::ScopedEnv display("DISPLAY", std::nullopt);
    qwtest::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const fs::path out = home.Dir().Path() / "editor.out";
    const pid_t pid = StartEditor(out);
    ASSERT_GT(pid, 0);
    const int status = WaitForExit(pid);
    EXPECT_NE(status, 0);
    // -1 would mean a timeout or a signal, not a status the launcher chose.
    EXPECT_NE(status, -1);
    const std::string text = home.Dir().Read("editor.out");
    EXPECT_NE(text.find("Failed to create GLFW window"), std::string::npos) << text;
    EXPECT_NE(text.find("Editor: cannot start"), std::string::npos) << text;
    EXPECT_EQ(text.find("QWEngine: Init"), std::string::npos);
}

TEST(Launcher, StopsWithOneLineOutsideTheProjectRoot) {
    qwtest::TestHome home;
    const fs::path out = home.Dir().Path() / "editor.out";
    const fs::path folder = home.Dir().Path() / "elsewhere";
    fs::create_directories(folder);
    const pid_t pid = StartEditor(out, folder);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1);
    const std::string text = home.Dir().Read("editor.out");
    // The whole output is compared, so one extra line on either stream fails the test.
    EXPECT_EQ(text, "Editor: cannot start: no readable \"Data\" folder in \"" + folder.string() +
                        "\"; run the game from the project root\n");
}
