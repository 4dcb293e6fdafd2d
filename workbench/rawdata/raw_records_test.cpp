/*
 * Checks the editor's screenless rules, and the text of its list rows and edit fields, against
 * values worked out by hand. The larger sets of inputs stand in local tables run through one loop
 * that prints the input on failure, so a new case is one more table entry. Tests that need level
 * settings get fresh ones from level(), and no state passes from one test to another.
 */
#include "workbench/rawdata/raw_records.hpp"

#include <gtest/gtest.h>

#include "runtime/formats/real6.hpp"
#include "workbench/rawdata/record_text.hpp"

namespace workbench::rawdata {
namespace {

// The market hours, 06:30 to 13:15, and the day start are built into the expected time stamps
// below; changing them here changes those results.
formats::LevelSettings level(std::string_view increment = "05") {
    formats::LevelSettings s;
    s.backTestDayStart = "19910612";
    s.backTestDayEnd = "19910912";
    s.marketTimeStart = "0630";
    s.marketTimeEnd = "1315";
    s.timeIncrement = increment;
    return s;
}

// Six characters is the limit: "stocas" passes, the seven of "toolong" do not. A byte beyond ASCII
// does not count as a letter.
TEST(StockName, UpperCasedPlainNamesOnly) {
    const struct {
        const char* typed;
        std::optional<std::string> name;
    } cases[] = {
        {"sp_m", "SP_M"},      {"stocas", "STOCAS"},      {"x", "X"},
        {"Ab9_", "AB9_"},      {"", std::nullopt},        {"../x", std::nullopt},
        {"a/b", std::nullopt}, {"a.b", std::nullopt},     {"a b", std::nullopt},
        {"*", std::nullopt},   {"toolong", std::nullopt}, {"\xC9", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stockName(c.typed), c.name) << "'" << c.typed << "'";
    }
}

TEST(FirstRecord, YearThenDayStartMonthAndDayThenMarketStartAllZero) {
    const auto record = firstRecord(1991, level());
    EXPECT_EQ(record.timestamp, "199106120630");
    EXPECT_EQ(record.last, 0);
    EXPECT_EQ(record.volume, 0);
    const auto bytes = *record.encode();
    // Zeros are demanded from byte 13 on, so the twelve characters of the time stamp have to lie
    // within the first thirteen bytes.
    for (std::size_t i = 13; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], 0) << "byte " << i;
    }
    // The year comes from the argument, not from the 1991 in the day start.
    EXPECT_EQ(firstRecord(1990, level()).timestamp, "199006120630");
}

// Minutes carry into the hour: 06:55 plus 5 is 07:00. Only the market end is a limit: 13:00 plus
// 60 is 14:00, past 13:15, and restarts at 06:30, while a stamp without a time counts from 00:00
// and gives 00:05, though that is before the market start.
TEST(AppendedTimestamp, OneIncrementLaterOrTheMarketStartOnTheSameDate) {
    const struct {
        const char* increment;
        const char* previous;
        const char* next;
        bool restarted;
    } cases[] = {
        {"05", "199106120630", "199106120635", false},
        {"05", "199106120655", "199106120700", false},
        {"15", "199106120950", "199106121005", false},
        {"30", "199106121245", "199106121315", false},  // the market end itself is in
        {"05", "199106121315", "199106120630", true},
        {"60", "199106121300", "199106120630", true},
        {"05", "199106122355", "199106120630", true},   // midnight is past any end
        {"CL", "199106121315", "199106121315", false},  // the user types the new date
        {"??", "199106121000", "199106121000", false},
        {"05", "1991061209xx", "199106120905", false},  // what is not digits counts 0
        {"05", "19910612", "199106120005", false},
    };
    for (const auto& c : cases) {
        const auto next = appendedTimestamp(c.previous, level(c.increment));
        EXPECT_EQ(next.timestamp, c.next) << c.increment << " after " << c.previous;
        EXPECT_EQ(next.restarted, c.restarted) << c.increment << " after " << c.previous;
    }
}

TEST(ClampToFile, NumbersOutsideTheFileComeToItsEnds) {
    EXPECT_EQ(clampToFile(-5, 10), 0);
    EXPECT_EQ(clampToFile(4, 10), 4);
    EXPECT_EQ(clampToFile(10, 10), 9);
    // The low 32 bits of this number are zero, so narrowing it before clamping would give record 0
    // instead of 9.
    EXPECT_EQ(clampToFile(std::int64_t{1} << 40, 10), 9);
    EXPECT_EQ(clampToFile(3, 0), 0);
}

// The place of the dash decides, not its presence: SP_M--91.05M is padded with dashes but has a 9
// in seventh place. A.05M is not twelve characters long, so the rule does not apply.
TEST(YearFileRule, ChartableNamesAreRefusedYearFilesAdmitted) {
    EXPECT_TRUE(isNotAYearFile("SP_M---P.05M"));
    EXPECT_TRUE(isNotAYearFile("SP_M---C.05M"));
    EXPECT_FALSE(isNotAYearFile("SP_M--91.05M"));
    EXPECT_FALSE(isNotAYearFile("STOCAS91.05M"));
    EXPECT_FALSE(isNotAYearFile("A.05M"));
}

TEST(ListRow, DateTimeAndValuesInTheirColumns) {
    formats::QuoteRecord r;
    r.timestamp = "199106120635";
    r.last = 385.25;
    r.high = 386;
    r.low = 384.125;
    r.volume = 123456.6;
    const std::string row = listRow(r);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row.substr(0, 22), "1991/06/12       06:35");
    EXPECT_EQ(row.substr(22, 10), std::string(10, ' '));
    EXPECT_EQ(row.substr(32, 10), "385.25    ");
    EXPECT_EQ(row.substr(42, 10), "386.00    ");
    EXPECT_EQ(row.substr(52, 10), "384.13    ") << "halfway between two cents: away from zero";
    EXPECT_EQ(row.substr(62), "123457" + std::string(12, ' '));

    // A short time stamp leaves its places blank; a long value runs under the next column.
    r.timestamp = "1991";
    r.last = 123456789012.0;
    const std::string odd = listRow(r);
    EXPECT_EQ(odd.substr(0, 22), "1991/  /           :  ");
    // The value takes 15 characters from offset 32, but the next column writes 386.00 at offset
    // 42, so only its first ten digits stay visible.
    EXPECT_EQ(odd.substr(32, 16), "1234567890386.00");
}

// The decimals asked for are a minimum, and 384.125 gets a third one to stay exact. Where the full
// number does not fit, the exponent form is cut to the width: -1.2346E08 fills all ten places.
TEST(FieldText, ShowsWhatIsStoredExactlyWhereTheFieldHasRoom) {
    const struct {
        double value;
        int decimals, width;
        const char* text;
    } cases[] = {
        {0, 2, 10, "0.00"},
        {385.25, 2, 10, "385.25"},
        {384.125, 2, 10, "384.125"},  // two decimals would write it back as 384.12
        {123456, 0, 11, "123456"},
        {-3.5, 2, 10, "-3.50"},
        {1e15, 2, 10, "1E15"},  // too large for the field in full
        {-123456789.125, 2, 10, "-1.2346E08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldText(c.value, c.decimals, c.width), c.text) << c.value;
    }
    // A third is stored to about twelve digits: as many decimals as the field has room for.
    const double third = formats::decodeReal6(*formats::encodeReal6(1.0 / 3));
    EXPECT_EQ(fieldText(third, 2, 10), "0.33333333");
}

// Blanks around a number are accepted, blanks inside it are not. Exponent forms have to be read
// because fieldText produces them for large values; 1E99 is well formed but too large to store.
TEST(FieldNumber, NumbersOnlyAndOnlyWhatAStoredValueHolds) {
    EXPECT_EQ(fieldNumber("385.25"), 385.25);
    EXPECT_EQ(fieldNumber(" 12 "), 12);
    EXPECT_EQ(fieldNumber("-.5"), -0.5);
    EXPECT_EQ(fieldNumber("1E3"), 1000);
    EXPECT_EQ(fieldNumber("1.0000E15"), 1e15);
    for (const char* bad : {"", "   ", "-", ".", "E5", "1-2", "1.2.3", "12 3", "1E99", "--1"}) {
        EXPECT_EQ(fieldNumber(bad), std::nullopt) << "'" << bad << "'";
    }
}

}  // namespace
}  // namespace workbench::rawdata
