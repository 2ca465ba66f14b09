#include <gtest/gtest.h>

#include "engine/prefs/prefs.hpp"
#include "tests/engine/prefs/test_files.hpp"
#include "tests/support/counted_new.hpp"

// Counts heap allocations made while `counting` is set; the whole test program uses this allocator.
namespace {
bool counting = false;
int allocations = 0;
}  // namespace

void test_support::on_allocation() {
    if (counting) ++allocations;
}

namespace {

// Reads happen every frame from pollers; a lookup that built a std::string from the key would
// allocate for any key longer than the small-string buffer.
TEST(PreferenceStoreReads, IntAndFloatReadsDoNotAllocate) {
    prefs_test::TempDir dir;
    auto [store, warning] = engine::PreferenceStore::open(dir / "prefs.db");
    ASSERT_EQ(warning, "");
    const char* long_int_key = "adss_rewardVideo_with_a_long_suffix";
    const char* long_float_key = "SliderValue_with_a_long_suffix_too";
    store->set_int(long_int_key, 1);
    store->set_float(long_float_key, 0.05f);

    int sum = 0;
    float fsum = 0;
    allocations = 0;
    counting = true;
    for (int i = 0; i < 100; ++i) {
        sum += store->get_int(long_int_key);
        sum += store->get_int("an_absent_key_longer_than_sixteen_chars", 2);
        fsum += store->get_float(long_float_key);
        sum += store->has_key("another_absent_key_longer_than_sixteen") ? 1 : 0;
        store->set_int(long_int_key, 1);  // unchanged: neither SQL nor a new map node
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(sum, 300);
    EXPECT_FLOAT_EQ(fsum, 5.f);
}

}  // namespace
