/*
 * Checks how a preference store keeps int, float and string values under text keys, both in memory
 * and in a file. Several tests hand on_every_store one function that writes and one that reads,
 * and the same expectations must then hold for a memory store, a file store and that file opened
 * again. Tests that need several sessions, many values or a missing directory open the file
 * themselves. Each store is destroyed before its file is opened again, so later reads depend on
 * what reached the file.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/prefs.hpp"
#include "tests/engine/prefs/test_files.hpp"

namespace {

using engine::PreferenceStore;
using prefs_test::TempDir;

// A warning marks the test as failed but does not stop it, so the caller still gets the store.
std::unique_ptr<PreferenceStore> open_clean(const std::filesystem::path& file) {
    auto [store, warning] = PreferenceStore::open(file);
    EXPECT_EQ(warning, "") << file;
    // A structured binding is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(store);
}

// Runs a check on a memory-only store and on a file store, then again on the file store reopened.
void on_every_store(const std::function<void(PreferenceStore&)>& fill,
                    const std::function<void(const PreferenceStore&)>& check) {
    {
        SCOPED_TRACE("in memory");
        auto mem = PreferenceStore::in_memory();
        fill(*mem);
        check(*mem);
    }
    // Declared before the file stores so that it is destroyed after them; the directory has to
    // outlast them.
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        SCOPED_TRACE("file");
        auto store = open_clean(file);
        // Only this store is filled; the reopened one below sees the values only if they were
        // saved.
        fill(*store);
        check(*store);
    }
    SCOPED_TRACE("file reopened");
    check(*open_clean(file));
}

TEST(PreferenceStore, EmptyStoreReadsDefaults) {
    on_every_store([](PreferenceStore&) {},
                   [](const PreferenceStore& s) {
                       EXPECT_FALSE(s.has_key("cash"));
                       EXPECT_EQ(s.get_int("cash"), 0);
                       EXPECT_EQ(s.get_int("cash", -3), -3);
                       EXPECT_EQ(s.get_float("SliderValue"), 0.f);
                       EXPECT_EQ(s.get_float("SliderValue", 0.05f), 0.05f);
                       EXPECT_EQ(s.get_string("path"), "");
                       EXPECT_EQ(s.get_string("path", "none"), "none");
                   });
}

using Stored = std::variant<std::int32_t, float, std::string>;

// The variant's alternative picks the setter: get_if is null for the two kinds not held, so
// exactly one write is made.
void put(PreferenceStore& s, const std::string& key, const Stored& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) s.set_int(key, *i);
    if (const auto* f = std::get_if<float>(&v)) s.set_float(key, *f);
    if (const auto* str = std::get_if<std::string>(&v)) s.set_string(key, *str);
}

// Reads use the defaults 7, 2.5f and "def", so a value that came back as a default is recognisable.
struct KindCase {
    const char* name;
    std::vector<Stored> writes;  // to key "k", in order
    // What reading "k" returns after the last write; in each case only the kind written last
    // differs from its default.
    int as_int;
    float as_float;
    std::string as_string;
};

TEST(PreferenceStore, KeyHoldsOneKindAndOtherKindsReadDefault) {
    using namespace std::string_literals;
    const std::vector<KindCase> cases = {
        {"int", {42}, 42, 2.5f, "def"},
        {"float", {1.25f}, 7, 1.25f, "def"},
        {"string", {"hi"s}, 7, 2.5f, "hi"},
        {"int replaced by string", {42, "hi"s}, 7, 2.5f, "hi"},
        {"string replaced by float", {"hi"s, -4.f}, 7, -4.f, "def"},
        {"float replaced by int", {9.f, 9}, 9, 2.5f, "def"},
        // An earlier value of the same kind must not make the final write look unchanged.
        {"int, string, same int again", {5, "x"s, 5}, 5, 2.5f, "def"},
        {"int changed and changed back", {1, 2, 1}, 1, 2.5f, "def"},
        {"float 0 then -0", {0.f, -0.f}, 7, -0.f, "def"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        on_every_store(
            [&c](PreferenceStore& s) {
                for (const Stored& v : c.writes) put(s, "k", v);
            },
            [&c](const PreferenceStore& s) {
                EXPECT_TRUE(s.has_key("k"));
                EXPECT_EQ(s.get_int("k", 7), c.as_int);
                // Compared as bits because 0.f == -0.f is true: a store that skipped the write of
                // -0.f as unchanged would keep 0x00000000 where 0x80000000 is expected.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("k", 2.5f)),
                          std::bit_cast<std::uint32_t>(c.as_float));
                EXPECT_EQ(s.get_string("k", "def"), c.as_string);
            });
    }
}

TEST(PreferenceStore, StoredZeroAndEmptyAreKeysNotDefaults) {
    on_every_store(
        [](PreferenceStore& s) {
            s.set_int("first", 0);
            s.set_float("SliderValue", 0.f);
            s.set_string("path", "");
        },
        [](const PreferenceStore& s) {
            EXPECT_TRUE(s.has_key("first"));
            EXPECT_TRUE(s.has_key("SliderValue"));
            EXPECT_TRUE(s.has_key("path"));
            EXPECT_FALSE(s.has_key("firstTime"));
            // The defaults are non-zero and non-empty, so treating a stored 0 or "" as absent
            // would return 5 or "x" and fail.
            EXPECT_EQ(s.get_int("first", 5), 0);
            EXPECT_EQ(s.get_float("SliderValue", 5.f), 0.f);
            EXPECT_EQ(s.get_string("path", "x"), "");
        });
}

TEST(PreferenceStore, KeysAreCaseSensitiveAndExact) {
    on_every_store(
        [](PreferenceStore& s) {
            s.set_int("cash", 1);
            s.set_int("Cash", 2);
            s.set_int("openMeleeWeapon12", 3);
        },
        [](const PreferenceStore& s) {
            EXPECT_EQ(s.get_int("cash"), 1);
            EXPECT_EQ(s.get_int("Cash"), 2);
            EXPECT_FALSE(s.has_key("CASH"));
            EXPECT_EQ(s.get_int("openMeleeWeapon12"), 3);
            EXPECT_FALSE(s.has_key("openMeleeWeapon012"));
            EXPECT_FALSE(s.has_key("cash "));
        });
}

TEST(PreferenceStore, DeleteAllRemovesEveryKeyAndStoreStaysUsable) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto s = open_clean(file);
        s->set_int("cash", 100);
        s->set_float("SliderValue", 0.05f);
        s->set_string("path", "Level3");
        s->delete_all();
        EXPECT_FALSE(s->has_key("cash"));
        EXPECT_FALSE(s->has_key("SliderValue"));
        EXPECT_FALSE(s->has_key("path"));
    }
    {
        // The second session shows that the delete reached the file and was not just applied in
        // memory.
        auto s = open_clean(file);
        EXPECT_FALSE(s->has_key("cash"));
        EXPECT_FALSE(s->has_key("path"));
        // A value equal to one held before the delete must still be written.
        s->set_int("cash", 100);
        s->set_int("gold", 5);
    }
    // Shows that writes made after the delete were saved, while a deleted key that was not set
    // again stays gone.
    auto s = open_clean(file);
    EXPECT_EQ(s->get_int("cash"), 100);
    EXPECT_EQ(s->get_int("gold"), 5);
    EXPECT_FALSE(s->has_key("SliderValue"));
}

TEST(PreferenceStore, ValuesRoundTripExactlyThroughTheFile) {
    using lim_i = std::numeric_limits<std::int32_t>;
    using lim_f = std::numeric_limits<float>;
    // The first member is both key and label, and all values share one file. Explicit lengths keep
    // the bytes after a NUL, which the plain const char* constructor would drop. The UTF-8 value
    // is split before "e" because a hex escape takes every hex digit that follows it. The last
    // three entries test unusual keys.
    const std::vector<std::pair<std::string, Stored>> cases = {
        {"int min", lim_i::min()},
        {"int max", lim_i::max()},
        {"int minus one", -1},
        {"float tenth", 0.1f},
        {"float negative zero", -0.f},
        {"float smallest denormal", lim_f::denorm_min()},
        {"float max", lim_f::max()},
        {"float -inf", -lim_f::infinity()},
        {"float nan with payload", std::bit_cast<float>(0x7fc12345u)},
        {"float negative nan", std::bit_cast<float>(0xffc00001u)},
        {"string empty", std::string()},
        {"string with nul", std::string("a\0b", 3)},
        {"string utf-8", std::string("Gr\xc3\xb6\xc3\x9f"
                                     "e \xe2\x9c\x93")},
        {"string not utf-8", std::string("\xff\xfe\x80")},
        {"string long", std::string(20000, 'x')},
        {"", 17},
        {std::string("key\0nul", 7), 18},
        {"k\xc3\xbc"
         "nstler",
         19},
    };
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        auto s = open_clean(file);
        for (const auto& [key, v] : cases) put(*s, key, v);
    }
    auto s = open_clean(file);
    for (const auto& [key, v] : cases) {
        SCOPED_TRACE(testing::PrintToString(key));
        ASSERT_TRUE(s->has_key(key));
        if (const auto* i = std::get_if<std::int32_t>(&v)) {
            // None of the cases holds 3, 3.f or "?", so a default cannot pass for a stored value.
            EXPECT_EQ(s->get_int(key, 3), *i);
        } else if (const auto* f = std::get_if<float>(&v)) {
            // NaN never equals itself, so a float comparison would fail even on a perfect copy;
            // the bits also cover the NaN payload and the sign of -0.f.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(s->get_float(key, 3.f)), std::bit_cast<std::uint32_t>(*f));
        } else {
            EXPECT_EQ(s->get_string(key, "?"), std::get<std::string>(v));
        }
    }
    EXPECT_FALSE(s->has_key("key"));  // the key with a NUL is not cut short
}

TEST(PreferenceStore, OpenCreatesMissingDirectories) {
    TempDir dir;
    const auto file = dir.path() / "a" / "b" / "prefs.db";
    // The temporary store is destroyed at the end of this statement, before the file is looked at
    // and opened again.
    open_clean(file)->set_int("LoadGame", 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(open_clean(file)->get_int("LoadGame"), 2);
}

TEST(PreferenceStore, MemoryOnlyStoreKeepsNothingBetweenInstances) {
    PreferenceStore::in_memory()->set_int("cash", 4);
    EXPECT_FALSE(PreferenceStore::in_memory()->has_key("cash"));
}

}  // namespace
