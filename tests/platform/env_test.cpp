// Environment switches: each kind of switch and what junk values give.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/env.h"

namespace {

constexpr const char* kVar = "CORVANE_TEST_SWITCH";

struct Case {
    const char* value;  // nullptr = unset
    bool unless_zero, if_one, if_set;
    long long number;   // host_env_int with fallback 7
};

class EnvSwitch : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (GetParam().value) setenv(kVar, GetParam().value, 1);
        else unsetenv(kVar);
    }
    void TearDown() override { unsetenv(kVar); }
};

TEST_P(EnvSwitch, ReadsTheValueOrFallsBack) {
    const Case& c = GetParam();
    EXPECT_EQ(host_env_on_unless_zero(kVar), c.unless_zero);
    EXPECT_EQ(host_env_on_if_one(kVar), c.if_one);
    EXPECT_EQ(host_env_on_if_set(kVar), c.if_set);
    EXPECT_EQ(host_env_int(kVar, 7), c.number);
}

INSTANTIATE_TEST_SUITE_P(Values, EnvSwitch,
                         ::testing::Values(Case{nullptr, true, false, false, 7},
                                           Case{"", true, false, false, 7},
                                           Case{"0", false, false, false, 0},
                                           Case{"1", true, true, true, 1},
                                           Case{"yes", true, false, true, 7},
                                           Case{"12abc", true, true, true, 7},
                                           Case{"-40", true, false, true, -40},
                                           Case{"99999999999999999999999", true, false, true, 7},
                                           Case{"0x10", false, false, false, 7}));

TEST(EnvNumberC, AcceptsCNotationAndRefusesJunk) {
    unsigned long long v = 0;
    setenv(kVar, "0x1F800", 1);
    EXPECT_TRUE(host_env_uint_c(kVar, &v));
    EXPECT_EQ(v, 0x1F800u);
    setenv(kVar, "010", 1);
    EXPECT_TRUE(host_env_uint_c(kVar, &v));
    EXPECT_EQ(v, 8u);
    setenv(kVar, "0x1G", 1);
    EXPECT_FALSE(host_env_uint_c(kVar, &v));
    unsetenv(kVar);
    EXPECT_FALSE(host_env_uint_c(kVar, &v));
}

}  // namespace
