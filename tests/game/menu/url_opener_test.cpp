/*
 * Runs the desktop opener against a substitute script and checks what reaches it, what is refused
 * and what is logged. The script's record file, or its absence, is the evidence. PATH belongs to
 * the whole process, so the fixture puts it back after each test.
 */
#include "app/url_opener.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "tests/support/read_file.hpp"

namespace {

namespace fs = std::filesystem;

// Puts a stand-in xdg-open first on PATH that writes its argument count and arguments to a file.
class UrlOpener : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hc-url-opener-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        record_ = dir_ / "record.txt";
        const fs::path script = dir_ / "xdg-open";
        // The script writes a .part file and renames it, so a reader that finds record.txt never
        // gets half a record.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record_.string()
                              << ".part'\nmv '" << record_.string() << ".part' '" << record_.string()
                              << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv gives null for an unset variable, which a std::string must not be built from.
        saved_path_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", saved_path_.c_str(), 1);
        fs::remove_all(dir_);
    }
    std::string wait_for_record() const {
        // Polls for at most 200 x 10 ms, about 2 s, so an opener that never runs cannot hang the
        // test.
        for (int i = 0; i < 200 && !fs::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return test_support::read_file(record_);
    }

    fs::path dir_;
    fs::path record_;
    std::string saved_path_;
};

// The address reaches the opener as one argument, untouched: no shell ever reads it.
TEST_F(UrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    engine::Log log;
    const std::string url = "https://x.example/a?q=$(touch pwned)&b='c d';e|f";
    app::desktop_url_opener(log)(url);
    EXPECT_EQ(wait_for_record(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(UrlOpener, RefusesOtherAddressesWithoutStartingTheOpener) {
    engine::Log log;
    app::desktop_url_opener(log)("file:///etc/passwd");
    // Absence cannot be polled for, so a fixed wait gives a wrongly started script time to leave
    // its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_EQ(log.count_containing("not opening file:///etc/passwd"), 1u);
}

TEST_F(UrlOpener, LogsWhenNoOpenerIsInstalled) {
    ::setenv("PATH", dir_.string().c_str(), 1);
    // PATH now holds this directory alone, so with the script gone an xdg-open installed on the
    // machine is not found either.
    fs::remove(dir_ / "xdg-open");
    engine::Log log;
    app::desktop_url_opener(log)("https://x.example/");
    EXPECT_EQ(log.count_containing("could not start xdg-open"), 1u);
}

}  // namespace
