// The sample chartables as whole processes, the way the chart build runs them: a working
// directory with the level's settings, chart list and raw data, each compiled sample started
// in it with no arguments and waited for, its files in the page cache. Beside each one, the
// plain reference loop of chartables_reference.hpp, also a process of its own, over the same
// files; the table gives the steps per second of both and their ratio.
//
//   bench/chartables.sh [--years N] [--runs R] [--first-year Y] [--keep DIR]
//
// --keep copies the working directory to DIR at the end (a new directory), to run a sample in
// it again by hand, under a profiler for example.
//
// The market is generated: a random walk with a record on every 5-minute step 0935..1600 of
// every weekday but New Year's Day, years 1901..1999 by default (about 2 million steps).
// Every run of a sample is timed R times (after one untimed run that also checks that the
// sample's files and the reference's are byte for byte the same); the table shows medians.
//
// Each program runs from three copies of its file in turn, and the medians are taken over all
// of them. On the development machine about one copy in ten of the very same bytes ran a
// fifth slower than the others, run after run, until its pages left the page cache: where
// the system happens to put a program's pages is no part of what is measured here.
//
// Run by the benchmark itself as the reference process:
//   chartables_bench --reference NAME DIR FIRST_YEAR LAST_YEAR

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/chartables_reference.hpp"
#include "runtime/formats/level_settings.hpp"
#include "runtime/formats/names.hpp"
#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/typed_file.hpp"
#include "samples/tests/chart_workdir.hpp"
#include "samples/tests/sample_paths.hpp"
#include "tests/support/temp_dir.hpp"

extern char** environ;

namespace chartables_bench {

namespace {

struct Options {
    int firstYear = 1901;
    int years = 99;
    int runs = 5;
    std::string keep;  // where to copy the working directory at the end, for profiling
};

struct Sample {
    std::string name;      // as the reference knows it: SP_M, STOCAS, ...
    std::string listName;  // SP_M---P.05M, ...
    int slot = 0;          // its place in the chart list
    double goalRatio = 1.5;
    double goalMillionSteps = 0;  // 0: no goal of its own
};

// The samples in the order a rebuild of the whole chart runs them, then the profit samples
// that take TPROF's slot in turn.
std::vector<Sample> samples() {
    return {
        {"SP_M", "SP_M---P.05M", 19, 1.5, 25},  {"STOCAS", "STOCAS-P.05I", 1, 2.0, 20},
        {"VOLITL", "VOLITL-P.05I", 2, 1.5, 0},  {"EMV", "EMV----P.05I", 3, 1.5, 0},
        {"MACD", "MACD---P.05I", 4, 1.5, 40},   {"MOMETM", "MOMETM-P.05I", 5, 1.5, 0},
        {"MOVEAV", "MOVEAV-P.05I", 6, 1.5, 50}, {"TPROF", "TPROF--P.05P", 20, 1.5, 30},
        {"MPROF", "MPROF--P.05P", 20, 1.5, 0},  {"MOPROF", "MOPROF-P.05P", 20, 1.5, 0},
        {"MVPROF", "MVPROF-P.05P", 20, 1.5, 0}, {"VPROF", "VPROF--P.05P", 20, 1.5, 0},
        {"STPROF", "STPROF-P.05P", 20, 1.5, 0}, {"PROFIT", "PROFIT-P.05P", 20, 1.5, 0},
    };
}
constexpr std::size_t kRebuildSamples = 8;  // SP_M, the six indicators, TPROF
constexpr double kRebuildGoalSeconds = 0.4;

// A small, fixed random sequence: the same market on every run.
class Random {
  public:
    double uniform() {  // in [0, 1)
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1p-53;
    }

  private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

double cents(double price) {
    return static_cast<double>(static_cast<std::int64_t>(price * 100 + 0.5)) / 100;
}

// Writes the raw year files of SP_M--; returns how many records they hold.
std::int64_t generateMarket(const samples_test::ChartWorkdir& work, const Options& options) {
    Random random;
    double price = 100;
    std::int64_t records = 0;
    int weekday = 2;  // 1 January 1901 was a Tuesday (0 Sunday .. 6 Saturday)
    for (int year = options.firstYear; year < options.firstYear + options.years; ++year) {
        const int lengths[] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::vector<formats::QuoteRecord> quotes;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= lengths[month - 1]; ++day, weekday = (weekday + 1) % 7) {
                if (weekday == 0 || weekday == 6 || (month == 1 && day == 1)) {
                    continue;
                }
                double volume = 0;
                for (int minutes = 9 * 60 + 35; minutes <= 16 * 60; minutes += 5) {
                    const double open = price;
                    // Steps of up to a quarter per cent either way, kept between 20 and 2000.
                    price = cents(
                        std::clamp(price * (1 + (random.uniform() - 0.5) * 0.005), 20.0, 2000.0));
                    char stamp[48];
                    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", year, month, day,
                                  minutes / 60, minutes % 60);
                    volume += 1000 + static_cast<int>(random.uniform() * 50000);
                    formats::QuoteRecord quote;
                    quote.timestamp = std::string(stamp);
                    quote.last = price;
                    quote.high = cents(std::max(open, price) + random.uniform() * 0.2);
                    quote.low = cents(std::min(open, price) - random.uniform() * 0.2);
                    quote.volume = volume;
                    quotes.push_back(quote);
                }
            }
        }
        records += static_cast<std::int64_t>(quotes.size());
        work.writeRaw("SP_M--", quotes);
    }
    return records;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds a run took: on the clock, and on the processor (user and system time of the
// child), which other work on a busy machine inflates less.
struct Seconds {
    double wall = 0;
    double cpu = 0;
};

// A program run in the working directory, its output in run.log there; nothing if it did not
// end with the expected exit code.
std::optional<Seconds> timedRun(const std::vector<std::string>& argv,
                                const samples_test::ChartWorkdir& work, int expectedExit) {
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work.dir().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "run.log",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid) {
        std::fprintf(stderr, "cannot run %s\n", args[0]);
        return std::nullopt;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
        const auto log = readFile(work.dir().string() + "/run.log");
        std::fprintf(stderr, "%s ended with status %d: %.*s\n", args[0], status,
                     static_cast<int>(log.size()), reinterpret_cast<const char*>(log.data()));
        return std::nullopt;
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return Seconds{elapsed.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The level settings of a copied working directory name its own directory.
bool pointSettingsAt(const std::string& dir) {
    const std::string path = dir + "/OSYSSET.SET";
    auto file = formats::TypedFile<formats::LevelSettings>::open(path);
    if (!file) {
        std::fprintf(stderr, "%s\n", file.error().message().c_str());
        return false;
    }
    const std::string prefix = std::filesystem::absolute(dir).string() + "/";
    for (std::int64_t k = 0; k < file->count(); ++k) {
        auto settings = file->read(k);
        if (!settings || prefix.size() > 41) {
            std::fprintf(stderr, "cannot point the settings at %s\n", prefix.c_str());
            return false;
        }
        settings->rawDataSourcePath = prefix;
        settings->rawDataDestinationPath = prefix;
        settings->chartablesPath = prefix;
        if (!file->write(k, *settings)) {
            return false;
        }
    }
    return file->close().has_value();
}

std::string selfPath() {
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : "chartables_bench";
}

struct Timing {
    std::vector<Seconds> sample, reference;
    bool same = true;
};

// Copies of program files, made once, taken in turn.
class ProgramCopies {
  public:
    static constexpr int kCopies = 3;

    // Copy `round` of the program (a round past the copies starts again at the first); empty
    // if the copies cannot be made.
    std::string path(const std::string& program, int round) {
        auto& copies = copies_[program];
        if (copies.empty()) {
            const std::string name = std::filesystem::path(program).filename().string();
            for (int k = 0; k < kCopies; ++k) {
                const std::string copy = dir_.file(std::to_string(copies_.size()) + "-" +
                                                   std::to_string(k) + "-" + name);
                std::error_code error;
                std::filesystem::copy_file(program, copy, error);
                if (error) {
                    std::fprintf(stderr, "cannot copy %s: %s\n", program.c_str(),
                                 error.message().c_str());
                    return {};
                }
                copies.push_back(copy);
            }
        }
        return copies[static_cast<std::size_t>(round % kCopies)];
    }

  private:
    testsupport::TempDir dir_;
    std::map<std::string, std::vector<std::string>> copies_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Bench {
  public:
    explicit Bench(const Options& options)
        : options_(options),
          work_({.startDate = std::to_string(options.firstYear) + "0101",
                 .endDate = std::to_string(options.firstYear + options.years - 1) + "1231"}) {}

    bool run() {
        std::printf("generating %d years of 5-minute raw data (%d..%d) in %s\n", options_.years,
                    options_.firstYear, lastYear(), work_.dir().c_str());
        std::fflush(stdout);
        generateMarket(work_, options_);
        loadAtStart_ = readLoad();
        // Round 0 is untimed: it fills the page cache and compares the files.
        for (int round = 0; round <= options_.runs; ++round) {
            for (const auto& sample : samples()) {
                if (!runPair(sample, round)) {
                    return false;
                }
            }
        }
        report();
        std::fflush(stdout);
        if (!options_.keep.empty()) {
            std::error_code error;
            std::filesystem::copy(work_.dir(), options_.keep,
                                  std::filesystem::copy_options::recursive, error);
            if (error) {
                std::fprintf(stderr, "cannot copy the working directory to %s: %s\n",
                             options_.keep.c_str(), error.message().c_str());
                return false;
            }
            if (!pointSettingsAt(options_.keep)) {
                return false;
            }
            std::printf("working directory copied to %s\n", options_.keep.c_str());
        }
        return true;
    }

  private:
    int lastYear() const { return options_.firstYear + options_.years - 1; }

    std::vector<std::string> outputFiles(const Sample& sample) const {
        std::vector<std::string> files;
        for (int year = options_.firstYear; year <= lastYear(); ++year) {
            files.push_back(work_.dir().string() + "/" +
                            formats::yearFileName(sample.listName, year));
        }
        return files;
    }

    bool runPair(const Sample& sample, int round) {
        auto slots = samples_test::sampleIndicatorSlots();
        slots[19] = samples_test::kMarketList;
        slots[20] = sample.slot == 20 ? sample.listName : "TPROF--P.05P";
        work_.setChartList(slots);

        const std::string self = copies_.path(selfPath(), round);
        const std::string program = copies_.path(samples_test::builtProgram(sample.listName), round);
        if (self.empty() || program.empty()) {
            return false;
        }
        const auto reference =
            timedRun({self, "--reference", sample.name, work_.prefix(),
                      std::to_string(options_.firstYear), std::to_string(lastYear())},
                     work_, 0);
        std::vector<std::vector<std::uint8_t>> referenceFiles;
        if (round == 0) {
            for (const auto& file : outputFiles(sample)) {
                referenceFiles.push_back(readFile(file));
            }
        }
        const auto chartable =
            reference ? timedRun({program}, work_, 4) : std::nullopt;
        if (!chartable) {
            return false;
        }
        Timing& timing = timings_[sample.name];
        if (round == 0) {
            const auto files = outputFiles(sample);
            for (std::size_t i = 0; i < files.size(); ++i) {
                timing.same = timing.same && readFile(files[i]) == referenceFiles[i];
            }
            if (sample.name == "SP_M") {
                steps_ = 0;
                for (const auto& file : files) {
                    steps_ += static_cast<std::int64_t>(readFile(file).size() /
                                                        formats::QuoteRecord::kSize);
                }
            }
            return true;
        }
        timing.sample.push_back(*chartable);
        timing.reference.push_back(*reference);
        return true;
    }

    void report() const {
        const auto steps = static_cast<double>(steps_);
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        const int cpuCount = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
        std::printf(
            "\n%lld market steps, %d years; %d timed runs each, medians; %d CPU(s) "
            "allowed; load average %s\n",
            static_cast<long long>(steps_), options_.years, options_.runs, cpuCount,
            loadAtStart_.c_str());
        std::printf("ms: processor time of the process (user + system); wall: on the clock\n\n");
        std::printf("%-8s %8s %8s %9s  %8s %8s %9s  %6s %5s %6s  %s\n", "sample", "ms", "wall",
                    "M steps/s", "ref ms", "wall", "M steps/s", "ratio", "goal", "M goal", "files");
        const auto all = samples();
        const std::size_t runs = static_cast<std::size_t>(options_.runs);
        std::vector<Seconds> rebuild(runs), rebuildReference(runs);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Sample& sample = all[i];
            const Timing& timing = timings_.at(sample.name);
            const Seconds own = medians(timing.sample), reference = medians(timing.reference);
            const double rate = steps / own.cpu / 1e6;
            const double ratio = own.cpu / reference.cpu;
            const bool met = ratio <= sample.goalRatio &&
                             (sample.goalMillionSteps == 0 || rate >= sample.goalMillionSteps);
            const std::string goal = sample.goalMillionSteps > 0
                                         ? std::to_string(static_cast<int>(sample.goalMillionSteps))
                                         : "";
            std::printf("%-8s %8.1f %8.1f %9.1f  %8.1f %8.1f %9.1f  %6.2f %5.1f %6s  %s%s\n",
                        sample.name.c_str(), own.cpu * 1000, own.wall * 1000, rate,
                        reference.cpu * 1000, reference.wall * 1000, steps / reference.cpu / 1e6,
                        ratio, sample.goalRatio, goal.c_str(), timing.same ? "same" : "DIFFER",
                        met ? "" : "  (goal missed)");
            if (i < kRebuildSamples) {
                for (std::size_t r = 0; r < runs; ++r) {
                    rebuild[r].cpu += timing.sample[r].cpu;
                    rebuild[r].wall += timing.sample[r].wall;
                    rebuildReference[r].cpu += timing.reference[r].cpu;
                    rebuildReference[r].wall += timing.reference[r].wall;
                }
            }
        }
        const Seconds whole = medians(rebuild), wholeReference = medians(rebuildReference);
        std::printf(
            "\nrebuild (SP_M, six indicators, TPROF): %.3f s (wall %.3f s), reference "
            "%.3f s (wall %.3f s), ratio %.2f; goal under %.1f s%s\n",
            whole.cpu, whole.wall, wholeReference.cpu, wholeReference.wall,
            whole.cpu / wholeReference.cpu, kRebuildGoalSeconds,
            whole.cpu < kRebuildGoalSeconds ? "" : "  (goal missed)");
        std::printf("load average at the end %s\n", readLoad().c_str());
    }

    static Seconds medians(const std::vector<Seconds>& runs) {
        std::vector<double> wall, cpu;
        for (const auto& run : runs) {
            wall.push_back(run.wall);
            cpu.push_back(run.cpu);
        }
        return {median(wall), median(cpu)};
    }

    static std::string readLoad() {
        std::ifstream in("/proc/loadavg");
        std::string one, five, fifteen;
        in >> one >> five >> fifteen;
        return one + " " + five + " " + fifteen;
    }

    Options options_;
    samples_test::ChartWorkdir work_;
    ProgramCopies copies_;
    std::map<std::string, Timing> timings_;
    std::int64_t steps_ = 0;
    std::string loadAtStart_;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        if (arg == "--keep") {
            options.keep = argv[++i];
            continue;
        }
        const int value = std::atoi(argv[++i]);
        if (arg == "--years" && value >= 1 && value <= 99) {
            options.years = value;
        } else if (arg == "--runs" && value >= 1) {
            options.runs = value;
        } else if (arg == "--first-year" && value >= 1901 && value <= 2099) {
            options.firstYear = value;
        } else {
            return std::nullopt;
        }
    }
    if (options.firstYear + options.years - 1 > 2099) {
        return std::nullopt;
    }
    return options;
}

}  // namespace

}  // namespace chartables_bench

int main(int argc, char** argv) {
    using namespace chartables_bench;
    if (argc == 6 && std::string(argv[1]) == "--reference") {
        auto ok = runReference({argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5])});
        if (!ok) {
            std::fprintf(stderr, "reference %s: %s\n", argv[2], ok.error().c_str());
            return 1;
        }
        return 0;
    }
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: chartables_bench [--years 1..99] [--runs N] [--first-year 1901..] "
                     "[--keep DIR]\n");
        return 2;
    }
    if (!options->keep.empty() && std::filesystem::exists(options->keep)) {
        // Checked before the long run, which would otherwise end without the copy.
        std::fprintf(stderr, "chartables_bench: %s exists; --keep takes a new directory\n",
                     options->keep.c_str());
        return 2;
    }
    Bench bench(*options);
    return bench.run() ? 0 : 1;
}
