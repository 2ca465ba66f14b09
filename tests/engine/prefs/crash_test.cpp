/*
 * Kills a process that writes preferences, again and again, and checks that no write it had
 * acknowledged is lost. Each round forks a child that stores numbered writes and sends each number
 * through a pipe once the store call has returned. The parent kills it with SIGKILL at a random
 * moment, drains the pipe, then checks the database and compares every key with the last
 * acknowledged write. All rounds use one file, so the expected values and the write numbers carry
 * over from round to round.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "engine/prefs/prefs.hpp"
#include "tests/engine/prefs/test_files.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using Clock = std::chrono::steady_clock;

// Write number `seq` goes to key seq % key_count; the key's index picks the kind, so every kind is
// written, and the value encodes seq so a reader can tell which write a key holds.
constexpr std::uint32_t key_count = 12;

std::string key_of(std::uint32_t k) {
    return "key" + std::to_string(k);
}

// Write 14, for example, goes to key 2 as a string: "value-14" followed by 14 dots. The changing
// length makes the strings take up different amounts of room in the file.
void write_seq(PreferenceStore& s, std::uint32_t seq) {
    const std::uint32_t k = seq % key_count;
    switch (k % 3) {
        case 0:
            s.set_int(key_of(k), static_cast<std::int32_t>(seq));
            break;
        case 1:
            s.set_float(key_of(k), static_cast<float>(seq));
            break;  // exact below 2^24
        default:
            s.set_string(key_of(k), "value-" + std::to_string(seq) + std::string(seq % 300, '.'));
    }
}

// The inverse of write_seq: it finds the write number a key holds, or nothing when the key was
// never stored. Both functions must pick the kind by k % 3.
std::optional<std::uint32_t> stored_seq(const PreferenceStore& s, std::uint32_t k) {
    const std::string key = key_of(k);
    if (!s.has_key(key)) return std::nullopt;
    switch (k % 3) {
        case 0:
            return static_cast<std::uint32_t>(s.get_int(key, -1));
        case 1:
            return static_cast<std::uint32_t>(s.get_float(key, -1.f));
        default: {
            const std::string v = s.get_string(key);
            // Skips the six characters of "value-"; stoul then stops at the first dot. Rebuilding
            // the whole string from the number shows whether any part of it was cut or mixed up.
            const std::uint32_t seq = static_cast<std::uint32_t>(std::stoul(v.substr(6)));
            EXPECT_EQ(v, "value-" + std::to_string(seq) + std::string(seq % 300, '.'));
            return seq;
        }
    }
}

// Runs in the forked child and leaves by _exit, so the test framework and the parent's copied
// objects are not torn down a second time. The exit codes 3 and 4 show up in the parent's failure
// message.
[[noreturn]] void writer_child(const fs::path& file, int ack_fd, std::uint32_t first_seq) {
    auto [store, warning] = PreferenceStore::open(file);
    if (!warning.empty()) _exit(3);
    // Bounded so an orphaned child ends on its own.
    for (std::uint32_t seq = first_seq; seq < first_seq + 2'000'000; ++seq) {
        write_seq(*store, seq);
        // The number is sent only after the store call has returned. Sent earlier, it would
        // acknowledge a write that the kill could still prevent.
        if (write(ack_fd, &seq, sizeof seq) != sizeof seq) _exit(4);
    }
    _exit(0);
}

// Ends the child when a failed assertion leaves the test early. The check for a positive pid
// matters, because kill with -1 would signal every process the user may signal.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Opens without the create flag, so a missing file yields "cannot open" and not a new empty
// database.
std::string integrity_check(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "null";
                // A nonzero return makes sqlite3_exec stop, so later rows cannot overwrite the
                // first.
                return 1;  // the first row says "ok" or names the first problem
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

TEST(PreferenceStoreCrash, AcknowledgedWritesSurviveSigkill) {
    prefs_test::TempDir dir;
    const fs::path file = dir / "prefs.db";
    // The fixed seed repeats the same delays in each run, though the write that a kill hits still
    // depends on timing.
    std::mt19937 rng(20240607);
    std::uniform_int_distribution<int> kill_delay_us(0, 30'000);

    std::array<std::optional<std::uint32_t>, key_count> expected{};
    std::uint32_t next_seq = 1;
    // CI kills ten writers; HC_PREFS_CRASH_ROUNDS=1000 is the long run (see the README).
    const char* rounds_env = std::getenv("HC_PREFS_CRASH_ROUNDS");
    // atoi gives 0 for text that is not a number, and the lower bound turns that into one round.
    const int rounds = rounds_env ? std::max(1, std::atoi(rounds_env)) : 10;
    // The long run's figures: writers killed, writes acknowledged before the kills, acknowledged
    // writes a reopened store no longer held, stores that failed SQLite's integrity check.
    int kills = 0, corrupt = 0;
    std::uint64_t acknowledged = 0, lost = 0;
    auto report = [&] {
        std::printf(
            "preference crash run: %d writers killed, %llu writes acknowledged, %llu lost, %d corrupt "
            "stores\n",
            kills, static_cast<unsigned long long>(acknowledged), static_cast<unsigned long long>(lost),
            corrupt);
    };
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Child child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            writer_child(file, fds[1], next_seq);
        }
        // The parent must give up its copy of the write end. Otherwise the pipe would never report
        // its end after the child's death, and the draining loop below would wait forever.
        close(fds[1]);

        std::optional<std::uint32_t> last_acked;
        std::string pending;
        // Returns false only when the pipe has ended or failed; a timeout is true, so callers can
        // go on polling.
        auto read_acks = [&](int timeout_ms) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) return true;
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            pending.append(buf, static_cast<size_t>(n));
            size_t used = 0;
            // Takes only whole numbers and keeps the rest for the next read: of 10 bytes, 8 give
            // two numbers and 2 stay pending.
            for (; pending.size() - used >= sizeof(std::uint32_t); used += sizeof(std::uint32_t)) {
                std::uint32_t seq;
                std::memcpy(&seq, pending.data() + used, sizeof seq);
                EXPECT_EQ(seq, last_acked ? *last_acked + 1 : next_seq);
                last_acked = seq;
                ++acknowledged;
                expected[seq % key_count] = seq;
            }
            pending.erase(0, used);
            return true;
        };

        // Kill only once the child is writing, at a random moment after its first acknowledgement.
        const auto give_up = Clock::now() + std::chrono::seconds(5);
        while (!last_acked && Clock::now() < give_up)
            if (!read_acks(50)) break;
        ASSERT_TRUE(last_acked) << "the writer never acknowledged a write";
        const auto kill_at = Clock::now() + std::chrono::microseconds(kill_delay_us(rng));
        while (Clock::now() < kill_at) read_acks(1);
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        // The child has been reaped, so its pid may be given to another process; clearing it keeps
        // the destructor from killing that one.
        child.pid = -1;
        ++kills;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself, status " << status;
        // Numbers sent before the kill stay in the pipe. They have to be read up to the end, or
        // the last acknowledged write would be taken for an earlier one.
        while (read_acks(-1)) {
        }
        close(fds[0]);
        ASSERT_TRUE(pending.empty());

        // Checked before the store opens the file, so the result describes what the kill left
        // behind.
        const std::string integrity = integrity_check(file);
        if (integrity != "ok") {
            ++corrupt;
            // The assertion below leaves the test on a corrupt store, so the figures are printed
            // here first.
            report();
        }
        ASSERT_EQ(integrity, "ok");
        auto [store, warning] = PreferenceStore::open(file);
        ASSERT_EQ(warning, "");
        // The write after the last acknowledged one may have committed before the kill.
        const std::uint32_t in_flight = *last_acked + 1;
        for (std::uint32_t k = 0; k < key_count; ++k) {
            const std::optional<std::uint32_t> actual = stored_seq(*store, k);
            const bool is_in_flight = k == in_flight % key_count && actual == in_flight;
            const bool kept = actual == expected[k] || is_in_flight;
            if (!kept) ++lost;
            EXPECT_TRUE(kept) << key_of(k) << " holds write " << (actual ? std::to_string(*actual) : "none")
                              << ", expected " << (expected[k] ? std::to_string(*expected[k]) : "none");
            // Goes on from what the file really holds, so one lost write is not counted again in
            // later rounds.
            expected[k] = actual;
        }
        // The number in flight is never used again, so a key holding it can only have got it from
        // the killed writer.
        next_seq = in_flight + 1;
    }
    report();
}

}  // namespace
