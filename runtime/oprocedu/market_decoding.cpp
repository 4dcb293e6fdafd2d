#include "runtime/oprocedu/market_decoding.hpp"

#include <immintrin.h>

#include <cstddef>

#include "runtime/formats/quote_record.hpp"
#include "runtime/formats/real6.hpp"
#include "runtime/oprocedu/records.hpp"

namespace oprocedu {

namespace {

using formats::QuoteRecord;

// The four values lie back to back in the caller's record, as the file has them.
static_assert(offsetof(oprocedu_market, high) == offsetof(oprocedu_market, last) + 8);
static_assert(offsetof(oprocedu_market, low) == offsetof(oprocedu_market, last) + 16);
static_assert(offsetof(oprocedu_market, volume) == offsetof(oprocedu_market, last) + 24);
static_assert(QuoteRecord::kHigh == QuoteRecord::kLast + 6 && QuoteRecord::kVolume == QuoteRecord::kLast + 18);

// Record i of a run.
oprocedu_market& marketAt(const DecodedRun& out, std::size_t i) {
    return *reinterpret_cast<oprocedu_market*>(reinterpret_cast<char*>(out.market) + i * out.stride);
}
Stamp& stampAt(const DecodedRun& out, std::size_t i) {
    return *reinterpret_cast<Stamp*>(reinterpret_cast<char*>(out.stamp) + i * out.stride);
}

// Record i's stamp, made from its bytes one field at a time, and its time in the span.
void decodeStamp(const std::uint8_t* bytes, const DecodedRun& out, std::size_t i) {
    const Stamp stamp = stampOfRecord(bytes);
    stampAt(out, i) = stamp;
    if (out.times != nullptr) {
        out.times->add(stamp.timeKey());
    }
}

void decodeOne(const std::uint8_t* bytes, const DecodedRun& out, std::size_t i) {
    decodeMarket(bytes, marketAt(out, i));
    decodeStamp(bytes, out, i);
}

// The values of one record: each Real6 on top of a 64-bit lane (as decodeReal6AfterTwo
// loads it), then its exponent, sign and fraction moved to their places in the double, a
// zero exponent making the whole double zero.
[[gnu::target("avx2")]] inline void decodeValuesAvx2(const std::uint8_t* bytes, double* out) {
    using namespace formats::real6_detail;
    // Bytes 11..26 hold last and high, 23..38 low and volume (two bytes of the next record,
    // which the caller guarantees are there); in each half, bytes 0..7 and 6..13 are the
    // two words.
    const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + QuoteRecord::kLast - 2));
    const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + QuoteRecord::kLow - 2));
    const __m256i both = _mm256_set_m128i(back, front);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 8, 9, 10, 11, 12, 13,
                                            0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 8, 9, 10, 11, 12, 13);
    const __m256i words = _mm256_shuffle_epi8(both, spread);
    const __m256i exponent = _mm256_and_si256(_mm256_srli_epi64(words, 16), _mm256_set1_epi64x(0xFF));
    const __m256i sign = _mm256_and_si256(words, _mm256_set1_epi64x(static_cast<long long>(~kMagnitude)));
    const __m256i fraction = _mm256_and_si256(_mm256_srli_epi64(words, 11),
                                              _mm256_set1_epi64x(static_cast<long long>(kFraction << 13)));
    const __m256i biased = _mm256_slli_epi64(
        _mm256_add_epi64(exponent, _mm256_set1_epi64x(static_cast<long long>(kBiasDifference))), 52);
    const __m256i bits = _mm256_or_si256(_mm256_or_si256(sign, biased), fraction);
    const __m256i zero = _mm256_cmpeq_epi64(exponent, _mm256_setzero_si256());
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_andnot_si256(zero, bits));
}

using RunDecoder = void (*)(const std::uint8_t*, std::size_t, DecodedRun) noexcept;

// Chosen on the first run decoded (no start-up code runs in a chartable's library).
RunDecoder chosen = nullptr;

// The run's records, and with kTimes the span of their times (out.times).
template <bool kTimes>
[[gnu::target("avx2")]] void decodeRunAvx2(const std::uint8_t* bytes, std::size_t n,
                                           DecodedRun out) noexcept {
    if (n == 0) {
        return;
    }
    // The timestamp field as one word of 16 bytes: the count, the characters and three bytes
    // of the first value, which go to the padding behind the caller's field. A whole stamp's
    // characters move to the front of the clock's form, with its length behind them.
    const __m128i characters =
        _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1, -1, -1);
    const __m128i length =
        _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Stamp::kLength, 0, 0, 0);
    // A whole stamp's time key in the third 32-bit lane: characters 9 to 12, the first on
    // top. The span of the run's keys is kept in that lane, the smallest and the largest.
    const __m128i timeKey =
        _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 12, 11, 10, 9, -1, -1, -1, -1);
    __m128i earliest = _mm_set1_epi32(-1), latest = _mm_setzero_si128();
    static_assert(offsetof(oprocedu_market, last) >= sizeof(__m128i));
    // The last record has no next one to read over into: it goes the portable way.
    for (std::size_t i = 0; i + 1 < n; ++i, bytes += QuoteRecord::kSize) {
        oprocedu_market& market = marketAt(out, i);
        const __m128i field =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + QuoteRecord::kTimestamp));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(market.timestamp), field);
        decodeValuesAvx2(bytes, &market.last);
        if (bytes[QuoteRecord::kTimestamp] >= Stamp::kLength) [[likely]] {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&stampAt(out, i)),
                             _mm_or_si128(_mm_shuffle_epi8(field, characters), length));
            if constexpr (kTimes) {
                const __m128i key = _mm_shuffle_epi8(field, timeKey);
                earliest = _mm_min_epu32(earliest, key);
                latest = _mm_max_epu32(latest, key);
            }
        } else {
            decodeStamp(bytes, out, i);
        }
    }
    // The upper halves of the wide registers are cleared before any code without AVX runs:
    // the compiler leaves them in use, and a chartable's code, which mixes the older SSE
    // encoding with the newer, then ran the whole of MACD fifteen times slower.
    _mm256_zeroupper();
    if constexpr (kTimes) {
        out.times->join(static_cast<std::uint32_t>(_mm_extract_epi32(earliest, 2)),
                        static_cast<std::uint32_t>(_mm_extract_epi32(latest, 2)));
    }
    decodeOne(bytes, out, n - 1);
}

}  // namespace

bool hasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

void decodeMarketRunPortable(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept {
    for (std::size_t i = 0; i < n; ++i, bytes += QuoteRecord::kSize) {
        decodeOne(bytes, out, i);
    }
}

void decodeMarketRunAvx2(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept {
    if (out.times != nullptr) {
        decodeRunAvx2<true>(bytes, n, out);
    } else {
        decodeRunAvx2<false>(bytes, n, out);
    }
}

void decodeMarketRun(const std::uint8_t* bytes, std::size_t n, DecodedRun out) noexcept {
    if (chosen == nullptr) [[unlikely]] {
        chosen = hasAvx2() ? decodeMarketRunAvx2 : decodeMarketRunPortable;
    }
    chosen(bytes, n, out);
}

}  // namespace oprocedu
