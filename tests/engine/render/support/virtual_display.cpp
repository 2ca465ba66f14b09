/*
 * Finds or starts an X display for the tests, once per process, when instance() is first called.
 * If the current display does not answer, a child process becomes Xvfb and reports its display
 * number through a pipe. That number goes into DISPLAY, where later window code finds it, and the
 * destructor stops the server.
 */
#include "tests/engine/render/support/virtual_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/platform/window.hpp"

namespace hc_test {
namespace {

std::string find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        // Needed to end the search: npos + 1 wraps to 0, so the last entry would never be removed.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

}  // namespace

VirtualDisplay& VirtualDisplay::instance() {
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay() {
    // The final 0 keeps a value already set by the user; starting Xvfb later overwrites it with 1.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (std::getenv("DISPLAY") && engine::display_available()) {
        available_ = true;
        return;
    }
    if (!start_xvfb()) return;
    available_ = engine::display_available();
    if (!available_) reason_ = "Xvfb started but no window can be opened on it";
}

bool VirtualDisplay::start_xvfb() {
    const std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        reason_ = "no display and no Xvfb installed (apt-get install xvfb)";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        reason_ = "cannot create a pipe for Xvfb";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        reason_ = "cannot fork to start Xvfb";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // A descriptor from pipe() stays open across exec, so the server can write to it under the
        // same number.
        const std::string fd = std::to_string(fds[1]);
        // -displayfd picks a free display number and writes it once the server accepts clients.
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
              "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies leads to end of file instead of the full
    // wait.
    close(fds[1]);
    // Stored before waiting, so the destructor stops the server even if no number arrives.
    pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Waits up to about 10 s, 100 polls of 100 ms. The number may come in pieces, so it is
    // collected until the newline.
    for (int waited = 0; waited < 100; ++waited) {
        if (poll(&p, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
            if (number.find('\n') != std::string::npos) break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        reason_ = "Xvfb did not report a display number";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits for the server to end, so no zombie process is left.
        waitpid(pid_, &status, 0);
    }
}

}  // namespace hc_test
