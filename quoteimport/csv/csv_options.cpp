/*
 * Turns the program's arguments into one Options value, or into a text saying what is wrong, and
 * holds the help text. The arguments are read once from left to right and each value is checked as
 * it is met, so the first bad one ends the parse. Column lists and date formats go to
 * columnsFromOption and dateFormatFromName, which hold the rules for them. Whether file, stock and
 * increment are present is checked only after the loop, since options may come in any order.
 */
#include "quoteimport/csv/csv_options.hpp"

#include <cctype>

namespace csvimport {

// The ranges and defaults told here are written out by hand, so a change in parseOptions or in the
// defaults of Options needs the same change in this text.
const char* const kHelp =
    "Usage: csvimport --stock NAME --increment CODE [options] FILE.csv\n"
    "\n"
    "Merges the bars of a CSV file into the raw data files of one stock, one file per\n"
    "calendar year (NAME filled with '-' to six characters, two year digits, \".\" CODE\n"
    "\"R\", e.g. SPY---19.05R). Records are kept in time order; a bar whose time stamp is\n"
    "already in a file leaves the record there as it is. The previous version of each file\n"
    "is kept as NAME + YY + \".OLD\"; a file to which no bar is new stays as it is, and so\n"
    "does its backup. Every line is checked before any file is touched.\n"
    "\n"
    "  --stock NAME          stock name, 1 to 6 of A-Z 0-9 _ -\n"
    "  --increment CODE      05, 15, 30, 60 (minutes per bar) or CL (one close a day)\n"
    "  --dir DIR             directory of the raw data files (default: the current one)\n"
    "  --window HHMM-HHMM    keep only bars whose end lies inside this daily window, both\n"
    "                        ends included (default: all)\n"
    "  --stamps start|end    the file stamps each bar by its start (default) or its end;\n"
    "                        records carry the time their last price applies, so bars\n"
    "                        stamped by their start move on by their length (the shortest\n"
    "                        time between two bars of a day)\n"
    "  --volume bar|running  the volume column holds each bar's own volume (default), which\n"
    "                        is summed up into the day's running volume, or already the\n"
    "                        running volume; a day_cum_volume column is always running\n"
    "  --columns LIST        the column order, when the file has no header line or its\n"
    "                        names are not known: datetime or date,time, open, high, low,\n"
    "                        close, volume or day_cum_volume, and - for a column to skip\n"
    "  --date-format FMT     YYYY-MM-DD, YYYYMMDD, YYYY/MM/DD, MM/DD/YYYY or DD/MM/YYYY\n"
    "                        (default: detected from the first bar; slashes with the year\n"
    "                        last are taken as MM/DD/YYYY)\n"
    "  --help                this text\n"
    "\n"
    "The header line names the columns: datetime (date and time in one field, blank or T\n"
    "between) or date and time, then open, high, low, close (or last), volume and\n"
    "day_cum_volume, in any order; other columns are skipped. With CL a bar may carry a\n"
    "date only; its record is stamped 16:00.\n"
    "\n"
    "Bars shorter than the increment are combined into bars of the increment (high the\n"
    "highest, low the lowest, last price and running volume those of the last bar), each\n"
    "stamped with the end of its last bar; with CL one bar a day. Bars longer than the\n"
    "increment are refused.\n"
    "\n"
    "Example: csvimport --stock SPY --increment 05 --window 0935-1600 SPY_5min.csv\n";

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, and a plain char above 127 can be negative.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Once all four characters are known to be digits, comparing the two halves as text gives their
// numeric order: "0935" passes, "0960" fails on its minutes.
bool isTime(const std::string& t) {
    return t.size() == 4 && std::isdigit(static_cast<unsigned char>(t[0])) &&
           std::isdigit(static_cast<unsigned char>(t[1])) &&
           std::isdigit(static_cast<unsigned char>(t[2])) &&
           std::isdigit(static_cast<unsigned char>(t[3])) && t.substr(0, 2) <= "24" &&
           t.substr(2, 2) <= "59";
}

// Expects a name already in upper case: isalnum would let lower-case letters through, so
// parseOptions runs upper() first.
bool validStock(const std::string& name) {
    if (name.empty() || name.size() > 6) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

}  // namespace

// CL has no length in minutes, so its 0 must not be used as one. stoi reads "05" as decimal 5 and
// throws on text without a number, such as the empty increment that Options can hold after --help.
int incrementMinutes(const std::string& increment) {
    return increment == "CL" ? 0 : std::stoi(increment);
}

// A repeated option overwrites its earlier value, while a second file name is an error.
std::expected<Options, std::string> parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns before the checks for required options, so the other members may be unset when
        // help is true. A bad argument further left is still reported first, and --help standing
        // where a value is expected is taken as that value.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        // rfind from position 0 can match only at the very start, which makes this a prefix test.
        // A word with a single dash, other than -h, counts as the file name.
        if (a.rfind("--", 0) != 0) {
            if (!o.csvPath.empty()) {
                return std::unexpected("more than one CSV file given: " + a);
            }
            o.csvPath = a;
            continue;
        }
        if (i + 1 >= args.size()) {
            return std::unexpected(a + " needs a value");
        }
        // Moves i on to the value, so that the loop does not meet it again as an argument of its
        // own.
        const std::string v = args[++i];
        if (a == "--stock") {
            o.stock = upper(v);
            if (!validStock(o.stock)) {
                return std::unexpected("--stock takes 1 to 6 of A-Z 0-9 _ -, not \"" + v + "\"");
            }
        } else if (a == "--increment") {
            o.increment = upper(v);
            if (o.increment != "05" && o.increment != "15" && o.increment != "30" &&
                o.increment != "60" && o.increment != "CL") {
                return std::unexpected("--increment takes 05, 15, 30, 60 or CL, not \"" + v + "\"");
            }
        } else if (a == "--dir") {
            // Kept as a prefix for file names, so "data" becomes "data/". An empty value stays
            // empty, because a lone slash would mean the root directory.
            o.directory = v.empty() || v.back() == '/' ? v : v + "/";
        } else if (a == "--window") {
            // Without a dash, start takes the whole text and end stays empty, which isTime
            // refuses. Both times have four digits, so text order is time order: "0935-1600"
            // passes, "1600-0935" does not, and equal times are allowed.
            const auto dash = v.find('-');
            const std::string start = v.substr(0, dash);
            const std::string end = dash == std::string::npos ? "" : v.substr(dash + 1);
            if (!isTime(start) || !isTime(end) || end < start) {
                return std::unexpected("--window takes HHMM-HHMM, not \"" + v + "\"");
            }
            // The false clears the everything flag; while that is set, TimeWindow::contains
            // ignores both bounds.
            o.window = {false, start, end};
        } else if (a == "--stamps") {
            if (v != "start" && v != "end") {
                return std::unexpected("--stamps takes start or end, not \"" + v + "\"");
            }
            o.stampedAtStart = v == "start";
        } else if (a == "--volume") {
            if (v != "bar" && v != "running") {
                return std::unexpected("--volume takes bar or running, not \"" + v + "\"");
            }
            o.volumeIsRunning = v == "running";
        } else if (a == "--columns") {
            auto columns = columnsFromOption(v);
            if (!columns) {
                return std::unexpected("--columns: " + columns.error());
            }
            o.columns = *columns;
        } else if (a == "--date-format") {
            const auto format = dateFormatFromName(upper(v));
            if (!format) {
                return std::unexpected(
                    "--date-format takes YYYY-MM-DD, YYYYMMDD, YYYY/MM/DD, "
                    "MM/DD/YYYY or DD/MM/YYYY, not \"" +
                    v + "\"");
            }
            o.dateFormat = *format;
        } else {
            return std::unexpected("unknown option " + a);
        }
    }
    if (o.csvPath.empty()) {
        return std::unexpected("no CSV file given");
    }
    if (o.stock.empty()) {
        return std::unexpected("--stock is needed");
    }
    if (o.increment.empty()) {
        return std::unexpected("--increment is needed");
    }
    return o;
}

}  // namespace csvimport
