/*
 * Hands web addresses to the desktop's opener as a separate process. The returned function filters
 * the address, spawns the program and leaves a detached thread to collect its exit status, so the
 * caller goes on at once. It keeps a reference to the log, which must outlive it.
 */
#include "app/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/log.hpp"

extern char** environ;

namespace app {

bool openable_url(const std::string& url) {
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web) return false;
    for (const char ch : url) {
        // Where char is signed, UTF-8 bytes would be negative and count as control characters
        // without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::function<void(const std::string&)> desktop_url_opener(engine::Log& log) {
    return [&log](const std::string& url) {
        if (!openable_url(url)) {
            log.warning("not opening " + url + ": only plain http and https addresses are opened");
            return;
        }
        std::string program = "xdg-open";
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        // The error comes back as the return value, not through errno.
        const int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
        if (err != 0) {
            log.warning("could not start xdg-open for " + url + ": " + std::strerror(err));
            return;
        }
        // Reap the opener when it exits so it leaves no zombie; the game does not wait for it.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    };
}

}  // namespace app
