// wbsettings: writes one level's settings and chart list in the working directory, for
// setting up a working directory without going through the screens. Missing settings and
// list files are made first, with their defaults.
//
//   wbsettings --level 1 --days 20190102 20191231 --market 0935 1600 --indicator 0935 1555
//              --raw DATA/ --dest BUILT/ --chartables CHARTS/ --increment 05
//              --compiler ./TPC.EXE --market-chartable SP_M---P.05M
//              --indicator-chartable MACD---P.05I --profit-chartable MPROF--P.05P

#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbench/chartables/chart_list_edits.hpp"
#include "workbench/chartables/chart_list_file.hpp"
#include "workbench/shell/settings_files.hpp"

namespace {

// Lets the workbench functions that report through Notices run without a screen: the text goes to
// standard output as a plain line, the other arguments are dropped and the beep is silent. Errors
// do not come this way; main hands those to workbench::report.
class PrintedNotices : public workbench::Notices {
  public:
    void centred(int, std::string_view text, formats::Color, formats::Color) override {
        std::cout << text << '\n';
    }
    void beep() override {}
};

constexpr std::string_view kUsage =
    "usage: wbsettings [--level N] [--description TEXT] [--days START END]\n"
    "                  [--market START END] [--indicator START END] [--raw DIR/]\n"
    "                  [--dest DIR/] [--chartables DIR/] [--increment 05|15|30|60|CL]\n"
    "                  [--compiler PATH] [--market-chartable NAME]\n"
    "                  [--indicator-chartable NAME]... [--profit-chartable NAME]\n"
    "Writes the level's settings and chart list in the working directory and makes the\n"
    "level current (level 1 unless given). Dates are YYYYMMDD, times HHMM, directories end in "
    "\"/\".\n";

// Returns the exit code 1, so that a caller can print and leave in one statement. The usage goes
// to standard error here, but to standard output for --help, which is no failure.
int fail(const std::string& message) {
    std::cerr << "wbsettings: " << message << "\n" << kUsage;
    return 1;
}

// How many values each option takes.
int valuesOf(std::string_view option) {
    // The table and the chain of branches in main must name the same options. One added only here
    // passes the check and is then refused by main as unknown; one added only there is refused by
    // checkOptions.
    for (const auto& [name, count] :
         std::initializer_list<std::pair<std::string_view, int>>{{"--help", 0},
                                                                 {"--level", 1},
                                                                 {"--description", 1},
                                                                 {"--days", 2},
                                                                 {"--market", 2},
                                                                 {"--indicator", 2},
                                                                 {"--raw", 1},
                                                                 {"--dest", 1},
                                                                 {"--chartables", 1},
                                                                 {"--increment", 1},
                                                                 {"--compiler", 1},
                                                                 {"--market-chartable", 1},
                                                                 {"--profit-chartable", 1},
                                                                 {"--indicator-chartable", 1}}) {
        if (option == name) {
            return count;
        }
    }
    // Unknown has to differ from 0, which is the true count for --help.
    return -1;
}

// The whole command line is looked at before any file is read or made: --help, an unknown
// option or a missing value leaves the working directory as it was.
std::optional<int> checkOptions(const std::vector<std::string>& args) {
    // Steps from option to option and passes over the values unread, so a value may look like an
    // option. For "--days 20190102 20191231" at index 0 the count is 2, i moves to 2 and the
    // loop's own step takes it to 3.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int values = valuesOf(args[i]);
        if (values < 0) {
            return fail("unknown option " + args[i]);
        }
        // Help counts only when the walk reaches it: a mistake earlier on the line is reported
        // first.
        if (args[i] == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // The last value stands at i + values, which must be a valid index: "--days 20190102"
        // alone gives 0 + 2 >= 2 and fails.
        if (i + static_cast<std::size_t>(values) >= args.size()) {
            return fail("option " + args[i] + " needs its value");
        }
        i += static_cast<std::size_t>(values);
    }
    // No value means carry on; a plain int would not do, because 0 is already the exit code after
    // --help.
    return std::nullopt;
}

}  // namespace

// Works in four stages: check the command line, find the level, read that level's settings and
// list, then apply the options in memory and write the results. The options' values reach the disk
// only after all of them have been taken.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = checkOptions(args)) {
        return *code;
    }
    PrintedNotices notices;

    // The level decides which files are read, so it is picked out before the other options,
    // wherever it stands on the line; if it is given twice, the later one wins.
    int level = 1;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--level") {
            level = std::atoi(args[i + 1].c_str());
        }
    }
    // Text that is not a number becomes 0 in atoi and is refused here too. The range also makes
    // the later cast to std::uint8_t lossless.
    if (level < 1 || level > 6) {
        return fail("the level is 1..6");
    }
    auto settings = workbench::readLevelSettings(level, notices);
    if (!settings) {
        return workbench::report(settings.error());
    }
    auto list = workbench::readChartList(level);
    if (!list) {
        return workbench::report(list.error());
    }
    // Counts the indicator chartables given on this command line, not those already in the list.
    int indicators = 0;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Gives the k-th argument after the option, or null past the end. It sees i by reference,
        // so values must be fetched before i moves.
        auto value = [&](std::size_t k) -> const std::string* {
            return i + k < args.size() ? &args[i + k] : nullptr;
        };
        // Generic because it fills both settings fields and entries of the chart list. It moves i
        // onto the value it used, and the loop's step then reaches the next option.
        auto takeOne = [&](auto& field) {
            if (!value(1)) {
                return false;
            }
            field = *value(1);
            i += 1;
            return true;
        };
        // Looking for the second value is enough, as the first stands before it; neither field
        // changes unless both are there.
        auto takeTwo = [&](auto& first, auto& second) {
            if (!value(2)) {
                return false;
            }
            first = *value(1);
            second = *value(2);
            i += 2;
            return true;
        };
        bool ok = true;
        if (option == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (option == "--level") {
            // The value was used in the first pass and is only stepped over here.
            ++i;
        } else if (option == "--description") {
            ok = takeOne(settings->description);
        } else if (option == "--days") {
            ok = takeTwo(settings->backTestDayStart, settings->backTestDayEnd);
        } else if (option == "--market") {
            ok = takeTwo(settings->marketTimeStart, settings->marketTimeEnd);
        } else if (option == "--indicator") {
            ok = takeTwo(settings->indicatorTimeStart, settings->indicatorTimeEnd);
        } else if (option == "--raw") {
            ok = takeOne(settings->rawDataSourcePath);
        } else if (option == "--dest") {
            ok = takeOne(settings->rawDataDestinationPath);
        } else if (option == "--chartables") {
            ok = takeOne(settings->chartablesPath);
        } else if (option == "--increment") {
            ok = takeOne(settings->timeIncrement);
        } else if (option == "--compiler") {
            ok = takeOne(settings->compilerName);
        } else if (option == "--market-chartable") {
            // The entry is taken by reference, so the assignment changes the list itself, which is
            // written further down.
            ok = takeOne(list->entry(formats::ChartListRecord::kMarketSlot));
        } else if (option == "--profit-chartable") {
            ok = takeOne(list->entry(formats::ChartListRecord::kProfitSlot));
        } else if (option == "--indicator-chartable") {
            // The first one given is inserted at position 1, the second at 2 and so on, which
            // keeps the order of the command line. More than kIndicatorSlots of them end the run
            // before anything is written.
            if (value(1) && indicators < formats::ChartListRecord::kIndicatorSlots) {
                ++indicators;
                workbench::insertIndicator(*list, *value(1), indicators);
                ++i;
            } else {
                ok = false;
            }
        } else {
            return fail("unknown option " + option);
        }
        if (!ok) {
            return fail("option " + option + " needs its value");
        }
    }

    // The order of the three writes matters: settings, then list, then current level. A failure
    // returns at once, so the level becomes current only after both of its files have been
    // written.
    if (auto written = workbench::writeLevelSettings(level, *settings, notices); !written) {
        return workbench::report(written.error());
    }
    // Saving the settings marked the list for rebuild; keep that mark with the new entries.
    list->status() = formats::kStatusRedoList;
    // The list was read before the settings were saved, so its status in memory has to be set by
    // hand, or this write would put the old one back.
    if (auto written = workbench::writeChartList(level, *list); !written) {
        return workbench::report(written.error());
    }
    // The level set up is the one the workbench and the chartables work on next.
    if (auto written = workbench::writeCurrentLevel(static_cast<std::uint8_t>(level), notices);
        !written) {
        return workbench::report(written.error());
    }
    return 0;
}
