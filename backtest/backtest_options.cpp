/*
 * Turns the command line into an Options value or into one error text that names the option at
 * fault. parseOptions walks the arguments once from left to right: switches set a flag, the other
 * options take the argument after them, and integer() converts those that are numbers. Rules that
 * tie two options together are checked after the walk, so their order on the command line does not
 * matter. Nothing is opened or written here.
 */
#include "backtest/backtest_options.hpp"

#include <charconv>

namespace backtest {

// Printed for --help only; a bad option gives just its own error line. The level range, the sizes
// and the defaults stand here as plain text and must be changed together with parseOptions and
// Options.
const char* const kUsage =
    "usage: backtest [options]   (run in a working directory of the workbench)\n"
    "Builds what changed for a level, draws its chart headless to a PNG and prints the\n"
    "profit statistics.\n"
    "  --level N          level 1..6 (default: the level stored in ORLESET.SET)\n"
    "  --start P          start position P (default 0)\n"
    "  --end              the last screenful of the data\n"
    "  --size WxH         640x480 (default) or 640x350\n"
    "  --png FILE         where the chart goes (default chart.png)\n"
    "  --no-chart         no PNG\n"
    "  --json             the report as one JSON object on standard output\n"
    "  --trades FILE      the trade list as CSV\n"
    "  --script \"EVENTS\"  browse the chart with these events before the PNG is written:\n"
    "                     key names (PgUp PgDn Left Right Up Down CtrlLeft CtrlRight Home End\n"
    "                     Enter Esc F1..F10), single characters, move:X,Y, buttons:N\n"
    "  --texts FILE       the texts standing on the screen at the end\n"
    "  --tones FILE       every tone sounded\n"
    "  --raw NAME         the raw view of a raw data file instead of the chart\n"
    "  --built            with --raw: the file is a built market file\n"
    "  --help             this text\n";

namespace {

// Accepts the text only if all of it is one number that fits the type. "12x" stops at the x, short
// of the end, and is refused; so are an empty text, a leading blank or plus sign, and a value that
// overflows. "-5" is accepted.
template <typename Int>
std::optional<Int> integer(const std::string& text) {
    Int value{};
    const auto* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// An option given twice keeps its last value: "--level 2 --level 3" gives level 3. The first error
// ends the walk.
std::expected<Options, std::string> parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Bound to the element and not to the index, so it still names the option after value()
        // has moved i on.
        const std::string& option = arguments[i];
        // Takes the next argument and moves i onto it, so that the loop goes on behind it; call it
        // once per option. The argument is taken whatever it looks like: "--png --json" names a
        // file "--json".
        const auto value = [&]() -> std::expected<std::string, std::string> {
            if (i + 1 >= arguments.size()) {
                return std::unexpected("backtest: " + option + " needs a value");
            }
            return arguments[++i];
        };
        const auto bad = [&](const std::string& v) {
            return std::unexpected("backtest: bad value for " + option + ": " + v);
        };
        if (option == "--help" || option == "-h") {
            // The walk goes on, so "--help --bogus" is still an error.
            options.help = true;
        } else if (option == "--end") {
            options.end = true;
        } else if (option == "--no-chart") {
            options.chart = false;
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--built") {
            options.built = true;
        } else if (option == "--level" || option == "--start" || option == "--size" ||
                   option == "--png" || option == "--trades" || option == "--script" ||
                   option == "--texts" || option == "--tones" || option == "--raw") {
            auto v = value();
            if (!v) {
                return std::unexpected(v.error());
            }
            if (option == "--level") {
                auto n = integer<int>(*v);
                if (!n || *n < 1 || *n > 6) {
                    return bad(*v);
                }
                options.level = *n;
            } else if (option == "--start") {
                auto n = integer<std::int32_t>(*v);
                if (!n) {
                    return bad(*v);
                }
                options.start = *n;
            } else if (option == "--size") {
                if (*v == "640x480") {
                    options.size = graphics::ScreenMode::Vga640x480;
                } else if (*v == "640x350") {
                    options.size = graphics::ScreenMode::Ega640x350;
                } else {
                    return bad(*v);
                }
            } else if (v->empty()) {
                // Reached by the options that take a file name or a script, for a value such as
                // --png "". The number and size options above refuse an empty value by their own
                // checks.
                return bad(*v);
            } else if (option == "--png") {
                options.png = *v;
            } else if (option == "--trades") {
                options.trades = *v;
            } else if (option == "--script") {
                options.script = *v;
            } else if (option == "--texts") {
                options.texts = *v;
            } else if (option == "--tones") {
                options.tones = *v;
            } else {
                // Only --raw is left here. An option added to the list above without a branch of
                // its own would end up as the raw file name.
                options.raw = *v;
            }
        } else {
            return std::unexpected("backtest: unknown option " + option);
        }
    }
    // Both options set the start position, so neither could win without dropping the other
    // silently.
    if (options.start && options.end) {
        return std::unexpected("backtest: --start and --end exclude each other");
    }
    if (options.built && !options.raw) {
        return std::unexpected("backtest: --built needs --raw");
    }
    return options;
}

}  // namespace backtest
