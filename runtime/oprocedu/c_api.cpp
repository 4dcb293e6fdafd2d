// The C interface of the runtime: one runtime per process, statuses instead of exits.
//
// This library is linked into programs whose start-up code does not run C++ constructors of
// namespace-scope objects, so all state lives in function-local statics, built on first use,
// and in plain pointers that need no constructor.

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

#include "runtime/oprocedu/oprocedu.h"
#include "runtime/oprocedu/runtime.hpp"

namespace {

[[gnu::noinline]] oprocedu::Runtime* makeRuntime() {
    // A run opens its files anew for every year, and their buffers are larger than the heap
    // takes by default: they would be mapped from the system for each year and given back,
    // and every page of them would fault again the next year. Kept in the heap instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    static oprocedu::Runtime instance;
    return &instance;
}

// Set on the first call, zero before: constant initialisation, no start-up code. Inline, so
// that a call of every step costs one load here, not a call and a guard check.
oprocedu::Runtime* theRuntime = nullptr;

oprocedu::Runtime& runtime() {
    if (theRuntime == nullptr) [[unlikely]] {
        theRuntime = makeRuntime();
    }
    return *theRuntime;
}

// The caller's copy of the completion flag, if it keeps one (oprocedu_bind_alldone).
unsigned char* alldoneCopy = nullptr;

// Where the caller keeps the address of the step's stamp (oprocedu_bind_clock), for its lane.
const unsigned char** clockHolder = nullptr;

// The runtime, with what the caller did in its lane taken over: every call but the lane's own
// ones begins with it.
oprocedu::Runtime& outOfLane() {
    oprocedu::Runtime& rt = runtime();
    if (rt.inLane()) {
        rt.leaveLane();
    }
    return rt;
}

// After a call that may have ended the run's steps (the general paths of Howtochart,
// Readrawstockfile and Nexttime; the in-place paths never end them).
void noteAlldone(const oprocedu::Runtime& rt) {
    if (alldoneCopy != nullptr) {
        *alldoneCopy = rt.alldone() ? 1 : 0;
    }
}

std::string& exitText() {
    static std::string text;
    return text;
}

std::string_view text(const char* data, int length) {
    return data == nullptr || length <= 0
               ? std::string_view{}
               : std::string_view(data, static_cast<std::size_t>(length));
}

// Turns the outcome of a call into a status, keeping what the caller has to print.
int status(const oprocedu::Outcome& outcome) {
    if (!outcome) {
        return OPROCEDU_CONTINUE;
    }
    // The program is about to end: whatever was written must be on disk.
    runtime().flushAll();
    exitText() = outcome->exitCode == oprocedu::kExitFailure
                     ? oprocedu::failureText(outcome->message)
                     : outcome->message;
    return outcome->exitCode;
}

template <typename Call>
int guarded(Call call) noexcept {
    try {
        return status(call());
    } catch (const std::exception& error) {
        return status(oprocedu::runError(217, error.what()));
    } catch (...) {
        return status(oprocedu::runError(217, "unexpected error in the chartable runtime"));
    }
}

// The general paths of the calls of every step (below), apart from their in-place paths so
// that those save and restore no registers for them. They also take over the caller's lane,
// which the in-place paths leave alone: they do their work only when there is none.

[[gnu::noinline]] int readrawstockfileInFull(unsigned char n) {
    oprocedu::Runtime& rt = outOfLane();
    const int status = guarded([&] { return rt.readrawstockfile(n); });
    noteAlldone(rt);
    return status;
}

[[gnu::noinline]] int readmarketfileInFull() {
    return guarded([] { return outOfLane().readmarketfile(); });
}

[[gnu::noinline]] int readindicatorfileInFull(unsigned char n) {
    // The input's part of the lane, filled in from this step on, if the lane goes on.
    if (runtime().readLaneInput(n)) {
        return OPROCEDU_CONTINUE;
    }
    return guarded([&] { return outOfLane().readindicatorfile(n); });
}

[[gnu::noinline]] int writechartdatafileInFull() {
    return guarded([] { return outOfLane().writechartdatafile(); });
}

// A lane from the step just taken on, for the steps that follow it (none in a market run).
[[gnu::noinline]] int enterLane(oprocedu::Runtime& rt) {
    if (rt.chartType() != oprocedu::ChartType::Market) {
        rt.enterLane();
    }
    return OPROCEDU_CONTINUE;
}

// Also the usual step of an indicator or profit run without a lane: the lane's first one.
[[gnu::noinline]] int nexttimeInFull() {
    oprocedu::Runtime& rt = outOfLane();
    const int status = guarded([&] { return rt.nexttime(); });
    noteAlldone(rt);
    return status == OPROCEDU_CONTINUE ? enterLane(rt) : status;
}

}  // namespace

extern "C" {

void oprocedu_bind(oprocedu_market* marketdata, oprocedu_indicator* indicatordata) {
    outOfLane().bind(marketdata, indicatordata);
}

void oprocedu_bind_alldone(unsigned char* alldone) {
    alldoneCopy = alldone;
    noteAlldone(runtime());
}

void oprocedu_bind_clock(const unsigned char** clock) {
    static_assert(sizeof(oprocedu::Stamp) == 16 && std::is_standard_layout_v<oprocedu::Stamp>);
    clockHolder = clock;
    *clock = outOfLane().clockBytes();
}

void oprocedu_bind_lane(oprocedu_lane* lane) {
    outOfLane().bindLane(lane, clockHolder);
}

int oprocedu_howtochart(unsigned char style, unsigned char chartadjust, const char* datafilename,
                        int length) {
    const int status = guarded(
        [&] { return outOfLane().howtochart(style, chartadjust, text(datafilename, length)); });
    noteAlldone(runtime());
    return status;
}

int oprocedu_openrawstockfile(unsigned char n, const char* name, int length) {
    return guarded([&] { return outOfLane().openrawstockfile(n, text(name, length)); });
}

int oprocedu_openindicatorfile(unsigned char n, const char* name, int length) {
    return guarded([&] { return outOfLane().openindicatorfile(n, text(name, length)); });
}

int oprocedu_openmarketfile(void) {
    return guarded([] { return outOfLane().openmarketfile(); });
}

// The calls of every step try the runtime's in-place path first: a plain status, no
// Outcome and no exception guard where nothing can fail; the general call, guarded,
// otherwise. A caller with a lane makes them when the lane cannot do the work.

int oprocedu_readrawstockfile(unsigned char n) {
    if (theRuntime != nullptr && !theRuntime->inLane() &&
        theRuntime->readrawstockfileInPlace(n)) [[likely]] {
        return OPROCEDU_CONTINUE;
    }
    return readrawstockfileInFull(n);
}

int oprocedu_readmarketfile(void) {
    if (theRuntime != nullptr && !theRuntime->inLane() && theRuntime->readmarketfileInPlace())
        [[likely]] {
        return OPROCEDU_CONTINUE;
    }
    return readmarketfileInFull();
}

int oprocedu_readindicatorfile(unsigned char n) {
    if (theRuntime != nullptr && !theRuntime->inLane() &&
        theRuntime->readindicatorfileInPlace(n)) [[likely]] {
        return OPROCEDU_CONTINUE;
    }
    return readindicatorfileInFull(n);
}

int oprocedu_currentdate(char out[8]) {
    const std::string_view date = outOfLane().currentdate();
    std::copy(date.begin(), date.end(), out);
    return static_cast<int>(date.size());
}

int oprocedu_writechartdatafile(void) {
    if (theRuntime != nullptr && !theRuntime->inLane() &&
        theRuntime->writechartdatafileInPlace()) [[likely]] {
        return OPROCEDU_CONTINUE;
    }
    return writechartdatafileInFull();
}

int oprocedu_nexttime(void) {
    // Indicator and profit runs take their usual steps in the lane: what is left here is the
    // market run's, at the end of its lane or where it has none.
    if (theRuntime != nullptr && theRuntime->chartType() == oprocedu::ChartType::Market)
        [[likely]] {
        oprocedu::Runtime& rt = outOfLane();
        if (rt.nexttimeInPlace()) [[likely]] {
            rt.enterMarketLane();
            return OPROCEDU_CONTINUE;
        }
    }
    return nexttimeInFull();
}

int oprocedu_alldone(void) {
    return outOfLane().alldone() ? 1 : 0;
}

int oprocedu_done(void) {
    return guarded([] { return oprocedu::Outcome(outOfLane().done()); });
}

void oprocedu_flush(void) {
    outOfLane().flushAll();
}

const char* oprocedu_exit_text(void) {
    return exitText().c_str();
}

}  // extern "C"
