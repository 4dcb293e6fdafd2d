#include "workbench/common/decimal_text.hpp"

#include <gtest/gtest.h>

namespace workbench {
namespace {

TEST(DecimalText, NearestAndExactHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    for (const auto& c : {
             Case{100.125, 2, "100.13"},  // an odd eighth: halfway between two cents
             Case{100.375, 2, "100.38"},
             Case{-100.125, 2, "-100.13"},
             Case{0.125, 2, "0.13"},
             Case{2.5, 0, "3"},
             Case{3.5, 0, "4"},
             Case{-2.5, 0, "-3"},
             Case{0.0625, 3, "0.063"},
             Case{100.12, 2, "100.12"},  // no tie: the nearest as ever
             Case{100.126, 2, "100.13"},
             Case{1.005, 2, "1.00"},  // 1.005 is a little below it in binary: no tie
             Case{1234567.0, 0, "1234567"},
             Case{0.0, 2, "0.00"},
         }) {
        EXPECT_EQ(fixedDecimals(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    }
}

}  // namespace
}  // namespace workbench
