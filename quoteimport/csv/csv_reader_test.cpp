/*
 * Feeds short CSV texts to readBars through a string stream and checks either the resulting bars
 * or the exact wording of the error. The cases cover how columns are found, which volume column is
 * used, which lines are refused and when a date without a time passes.
 */
#include "quoteimport/csv/csv_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace csvimport {
namespace {

std::expected<BarFile, CsvError> read(const std::string& text, ReadOptions options = {}) {
    std::istringstream in(text);
    return readBars(in, options);
}

TEST(CsvReader, HeaderInAnyOrderWithUnknownColumns) {
    const auto file = read(
        "Volume,Close,trades,Low,High,Date,Time,Open\n"
        "100,10.5,7,10,11,2019-01-02,09:30,10.2\n"
        "\n"
        "50,10.75,3,10.5,11.5,2019-01-02,09:35,10.5\r\n");
    ASSERT_TRUE(file) << file.error().describe();
    ASSERT_EQ(file->bars.size(), 2u);
    const Bar& b = file->bars[1];
    EXPECT_EQ(b.date.day, 2);
    EXPECT_EQ(b.minutes, 9 * 60 + 35);
    // 10.75, 11.5 and 10.5 have exact binary forms, so plain equality works for these doubles.
    EXPECT_EQ(b.close, 10.75);
    EXPECT_EQ(b.high, 11.5);
    EXPECT_EQ(b.low, 10.5);
    EXPECT_EQ(b.volume, 50);
    EXPECT_EQ(b.line, 4u);
    EXPECT_FALSE(file->runningVolume);
}

TEST(CsvReader, ByteOrderMarkBeforeTheHeaderIsSkipped) {
    // The mark is a literal of its own because a hex escape takes in every hex digit that follows:
    // joined together, \xBF and the d of datetime would be read as one escape.
    const auto file = read(
        "\xEF\xBB\xBF"
        "datetime,high,low,close,volume\n"
        "2019-01-02 09:30:00,2,1,1.5,10\n");
    ASSERT_TRUE(file) << file.error().describe();
    EXPECT_EQ(file->bars.size(), 1u);
}

TEST(CsvReader, RunningVolumeColumnIsPreferred) {
    const auto file = read(
        "datetime,high,low,close,volume,day_cum_volume\n"
        "2019-01-02 09:30:00,2,1,1.5,10,10\n"
        "2019-01-02 09:35:00,2,1,1.5,5,15\n");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->runningVolume);
    // Only the second bar can tell the columns apart: it has 5 in volume and 15 in day_cum_volume,
    // while the first has 10 in both.
    EXPECT_EQ(file->bars[1].volume, 15);
}

TEST(CsvReader, ColumnsGivenForAFileWithoutHeader) {
    ReadOptions options;
    options.columns = columnsFromOption("date,time,-,high,low,close,volume").value();
    // 02/01/2019 fits both slash orders. Day first makes it 2 January; month first would give
    // month 2 and day 1.
    options.dateFormat = DateFormat::DayFirst;
    const auto file = read("02/01/2019,0930,x,2,1,1.5,10\n", options);
    ASSERT_TRUE(file) << file.error().describe();
    EXPECT_EQ(file->bars[0].date.month, 1);
    EXPECT_EQ(file->bars[0].date.day, 2);
    EXPECT_FALSE(read("02/01/2019,0930,x,2,1,1.5,10\n"));  // without them: no header
}

TEST(CsvReader, ErrorsNameTheLineAndTheColumn) {
    const std::string head = "datetime,open,high,low,close,volume\n";
    const std::string good = "2019-01-02 09:30:00,1,2,1,1.5,10\n";
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : {
             Case{head + good + "2019-01-02 09:35:00,1,abc,1,1.5,10\n",
                  "line 3, column 3 (high): \"abc\" is not a number"},
             Case{head + good + "2019-01-32 09:35:00,1,2,1,1.5,10\n",
                  "line 3, column 1 (datetime): \"2019-01-32\" is not a date (YYYY-MM-DD)"},
             Case{head + good + "2019-01-02 9h35,1,2,1,1.5,10\n",
                  "line 3, column 1 (datetime): \"9h35\" is not a time of day (HH:MM)"},
             Case{head + good + "2019-01-02 09:35:00,1,2,1\n",
                  "line 3, column 5 (close): the line has only 4 fields"},
             Case{head + good + "2019-01-02 09:35:00,1,2,1,1.5,-10\n",
                  "line 3, column 6 (volume): \"-10\" is not a volume"},
             Case{head + good + "2019-01-02 09:35:00,1,2,2.5,2,10\n",
                  "line 3, column 4 (low): \"2.5\" is above the high \"2\""},
             Case{head + good + "2019-01-02 09:35:00,1,2,1,2.25,10\n",
                  "line 3, column 5 (close): \"2.25\" is not between the low \"1\" and the "
                  "high \"2\""},
             Case{head + good + "2019-01-02 09:35:00,1,2,1,0.5,10\n",
                  "line 3, column 5 (close): \"0.5\" is not between the low \"1\" and the "
                  "high \"2\""},
             Case{head + good + good, "line 3: 2019-01-02 09:30 is not later than line 2"},
             Case{"datetime,open,high,close,volume\n" + good, "line 1: no low column"},
             Case{"datetime,open,high,low,close\n" + good, "line 1: no volume column"},
         }) {
        const auto file = read(c.text);
        // This must be an ASSERT: calling error() on a result that holds bars is undefined
        // behaviour.
        ASSERT_FALSE(file) << c.message;
        EXPECT_EQ(file.error().describe(), c.message);
    }
}

// The same text is read twice, so the option alone makes the difference: with it the bar gets -1
// for its minutes, without it the file is refused.
TEST(CsvReader, DateOnlyBarsForClosingValues) {
    ReadOptions options;
    options.dateOnlyAllowed = true;
    const auto file = read("date,high,low,close,volume\n2019-01-02,2,1,1.5,10\n", options);
    ASSERT_TRUE(file) << file.error().describe();
    EXPECT_EQ(file->bars[0].minutes, -1);
    EXPECT_FALSE(read("date,high,low,close,volume\n2019-01-02,2,1,1.5,10\n"));
}

}  // namespace
}  // namespace csvimport
