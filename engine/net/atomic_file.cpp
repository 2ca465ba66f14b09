/*
 * Replaces a file in one step by writing all bytes to a temporary neighbour, flushing and closing
 * it, then renaming it over the target. The order matters: the rename comes last, so a failure at
 * an earlier step leaves the target untouched.
 */
#include "engine/net/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

bool write_file_atomically(const std::filesystem::path& path, std::string_view bytes, std::string* why) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    auto fail = [&](const std::string& what) {
        if (why) *why = what + " " + tmp.string() + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted call wrote nothing, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close may change errno, so the write's own error is kept for the message.
            int e = errno;
            ::close(fd);
            errno = e;
            return fail("cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the new name does not appear ahead of its data.
    if (::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return fail("cannot flush");
    }
    if (::close(fd) != 0) return fail("cannot close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename into place");
    return true;
}

}  // namespace engine
