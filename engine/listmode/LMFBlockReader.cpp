#include "engine/listmode/LMFBlockReader.h"

#include "engine/listmode/LMFEvent.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <unistd.h>

// The kernels are the inner loop of every file run: let the compiler
// vectorise them even where the build's optimisation level would not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O3", "tree-vectorize")
#endif

namespace {

template <class T>
inline T LoadAs(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <std::size_t StampBytes>
inline std::uint64_t StampAt(const std::uint8_t* record) {
    if constexpr (StampBytes == 4) return LoadAs<std::uint32_t>(record);
    if constexpr (StampBytes == 8) return LoadAs<std::uint64_t>(record);
    return 0;
}

// n consecutive values of type T (or of 24 bits) into doubles. The bodies are
// compiled twice, for the build's instruction set and for AVX2, which the
// kernels use when the processor has it.
template <class T>
[[gnu::always_inline]] inline void DecodeRun(const std::uint8_t* __restrict raw, std::size_t n,
                                             double* __restrict out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(LoadAs<T>(raw + i * sizeof(T)));
}

// A 24-bit value is read as the 32 bits that begin with it, the top byte
// dropped: every buffer the reader decodes from has room behind its end.
[[gnu::always_inline]] inline void DecodeInt24Run(const std::uint8_t* __restrict raw, std::size_t n,
                                                  double* __restrict out) {
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(LoadAs<std::uint32_t>(raw + i * 3) & 0xFFFFFFu);
}

struct Int24 {};

template <class T>
[[gnu::always_inline]] inline void DecodeValues(const std::uint8_t* raw, std::size_t n, double* out) {
    if constexpr (std::is_same_v<T, Int24>) {
        DecodeInt24Run(raw, n, out);
    } else {
        DecodeRun<T>(raw, n, out);
    }
}

template <class T>
constexpr std::size_t kWidth = sizeof(T);
template <>
constexpr std::size_t kWidth<Int24> = 3;

// One value type, one stamp width: records without a stamp are one run of
// values; with one, each record's values are a run behind its stamp.
template <class T, std::size_t StampBytes>
[[gnu::always_inline]] inline void DecodeBody(const std::uint8_t* __restrict raw, std::size_t count,
                                              std::size_t values, double* __restrict out,
                                              std::uint64_t* __restrict stamps) {
    if constexpr (StampBytes == 0) {
        DecodeValues<T>(raw, count * values, out);
        for (std::size_t r = 0; r < count; ++r) stamps[r] = 0;
    } else {
        const std::size_t recordBytes = StampBytes + values * kWidth<T>;
        for (std::size_t r = 0; r < count; ++r) {
            const std::uint8_t* record = raw + r * recordBytes;
            stamps[r] = StampAt<StampBytes>(record);
            DecodeValues<T>(record + StampBytes, values, out + r * values);
        }
    }
}

template <class T, std::size_t StampBytes>
void DecodeRecords(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                   std::uint64_t* stamps) {
    DecodeBody<T, StampBytes>(raw, count, values, out, stamps);
}

#if defined(__x86_64__) && defined(__GNUC__)
// 24-bit values eight at a time: the 24 bytes as two overlapping 16-byte
// halves, each spread into four 32-bit lanes.
[[gnu::target("avx2")]] inline void DecodeInt24RunAvx2(const std::uint8_t* __restrict raw, std::size_t n,
                                                       double* __restrict out) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint8_t* p = raw + i * 3;
        const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12),
                                                  reinterpret_cast<const __m128i*>(p));
        const __m256i words = _mm256_shuffle_epi8(bytes, spread);
        _mm256_storeu_pd(out + i, _mm256_cvtepi32_pd(_mm256_castsi256_si128(words)));
        _mm256_storeu_pd(out + i + 4, _mm256_cvtepi32_pd(_mm256_extracti128_si256(words, 1)));
    }
    for (; i < n; ++i) out[i] = static_cast<double>(LoadAs<std::uint32_t>(raw + i * 3) & 0xFFFFFFu);
}

template <class T, std::size_t StampBytes>
[[gnu::target("avx2")]] void DecodeBodyAvx2(const std::uint8_t* __restrict raw, std::size_t count,
                                            std::size_t values, double* __restrict out,
                                            std::uint64_t* __restrict stamps) {
    if constexpr (std::is_same_v<T, Int24>) {
        if constexpr (StampBytes == 0) {
            DecodeInt24RunAvx2(raw, count * values, out);
            for (std::size_t r = 0; r < count; ++r) stamps[r] = 0;
        } else {
            const std::size_t recordBytes = StampBytes + values * 3;
            for (std::size_t r = 0; r < count; ++r) {
                const std::uint8_t* record = raw + r * recordBytes;
                stamps[r] = StampAt<StampBytes>(record);
                DecodeInt24RunAvx2(record + StampBytes, values, out + r * values);
            }
        }
    } else {
        DecodeBody<T, StampBytes>(raw, count, values, out, stamps);
    }
}

template <class T, std::size_t StampBytes>
[[gnu::target("avx2")]] void DecodeRecordsAvx2(const std::uint8_t* raw, std::size_t count, std::size_t values,
                                               double* out, std::uint64_t* stamps) {
    DecodeBodyAvx2<T, StampBytes>(raw, count, values, out, stamps);
}
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#else
template <class T, std::size_t StampBytes>
void DecodeRecordsAvx2(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                       std::uint64_t* stamps) {
    DecodeBody<T, StampBytes>(raw, count, values, out, stamps);
}
const bool kHaveAvx2 = false;
#endif

template <class T, std::size_t StampBytes>
CLMFBlockReader::Kernel Pick() {
    return kHaveAvx2 ? &DecodeRecordsAvx2<T, StampBytes> : &DecodeRecords<T, StampBytes>;
}

template <std::size_t StampBytes>
CLMFBlockReader::Kernel KernelWithStamp(std::int32_t format) {
    switch (format) {
    case LM_UINT8: return Pick<std::uint8_t, StampBytes>();
    case LM_UINT16: return Pick<std::uint16_t, StampBytes>();
    case LM_UINT32: return Pick<std::uint32_t, StampBytes>();
    case LM_FLOAT: return Pick<float, StampBytes>();
    case LM_DOUBLE: return Pick<double, StampBytes>();
    case LM_INT24: return Pick<Int24, StampBytes>();
    case LM_UINT64: return Pick<std::uint64_t, StampBytes>();
    case LM_INT8: return Pick<std::int8_t, StampBytes>();
    case LM_INT16: return Pick<std::int16_t, StampBytes>();
    case LM_INT32: return Pick<std::int32_t, StampBytes>();
    case LM_INT64: return Pick<std::int64_t, StampBytes>();
    default: return nullptr;
    }
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

CLMFBlockReader::Kernel CLMFBlockReader::KernelFor(std::int32_t format, std::size_t stampBytes) {
    switch (stampBytes) {
    case 0: return KernelWithStamp<0>(format);
    case 4: return KernelWithStamp<4>(format);
    case 8: return KernelWithStamp<8>(format);
    default: return nullptr;
    }
}

CLMFBlockReader::CLMFBlockReader(int fd, std::uint64_t start, std::int32_t format, std::size_t stampBytes,
                                 std::size_t values)
    : m_fd(fd), m_start(start), m_stampBytes(stampBytes), m_values(values),
      m_recordBytes(stampBytes + values * LMFValueWidth(format)), m_kernel(KernelFor(format, stampBytes)),
      m_blockEvents(std::max<std::size_t>(1, kBlockDoubles / std::max<std::size_t>(values, 1))) {
    m_block.resize(m_blockEvents * std::max<std::size_t>(values, 1));
    m_stamps.resize(m_blockEvents);
    // Room behind the data: a kernel may read a few bytes past a value.
    m_carry.resize(m_recordBytes + kSlack);
    for (Piece& p : m_ring) p.bytes.resize(kPieceBytes + kSlack);
    if (!m_kernel || m_recordBytes == 0) {
        m_ended = true;
        return;
    }
    m_thread = std::thread([this] { ReadAhead(); });
}

CLMFBlockReader::~CLMFBlockReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CLMFBlockReader::ReadAhead() {
    std::uint64_t offset = m_start;
    for (;;) {
        Piece* piece = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_produced - m_consumed < kPieces; });
            if (m_stop) return;
            piece = &m_ring[m_produced % kPieces];
        }
        // The read itself runs outside the lock, on a piece the caller does
        // not use until it is published.
        std::size_t done = 0;
        bool failed = false;
        std::string why;
        while (done < kPieceBytes) {
            const ssize_t n = ::pread(m_fd, piece->bytes.data() + done, kPieceBytes - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                failed = true;
                why = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        offset += done;
        piece->size = done;
        piece->failed = failed;
        piece->last = failed || done < kPieceBytes;
        {
            std::lock_guard lock(m_mutex);
            if (failed) m_errorText = why;
            ++m_produced;
        }
        m_changed.notify_all();
        if (piece->last) return;
    }
}

bool CLMFBlockReader::NextPiece() {
    std::unique_lock lock(m_mutex);
    if (m_current) {
        ++m_consumed;
        m_current = nullptr;
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return m_produced > m_consumed; });
    m_current = &m_ring[m_consumed % kPieces];
    m_offset = 0;
    if (m_current->failed) m_readError = m_errorText;
    return true;
}

bool CLMFBlockReader::DecodeBlock() {
    m_row = m_rows = 0;
    if (m_ended) return false;
    std::size_t rows = 0;
    while (rows < m_blockEvents) {
        if (!m_current || (m_offset == m_current->size && !m_current->last)) NextPiece();
        Piece& piece = *m_current;
        const std::size_t whole = (piece.size - m_offset) / m_recordBytes;
        const std::size_t n = std::min(whole, m_blockEvents - rows);
        if (n > 0) {
            m_kernel(piece.bytes.data() + m_offset, n, m_values, m_block.data() + rows * m_values,
                     m_stamps.data() + rows);
            m_offset += n * m_recordBytes;
            rows += n;
            continue;
        }
        const std::size_t rest = piece.size - m_offset;
        if (piece.last) {
            // The data ends here: a rest shorter than a record is a record cut short.
            if (!piece.failed) m_cutBytes = rest;
            m_ended = true;
            break;
        }
        // A record across two pieces: its head from this one, its tail from the next.
        std::memcpy(m_carry.data(), piece.bytes.data() + m_offset, rest);
        std::size_t have = rest;
        m_offset = piece.size;
        bool cut = false;
        while (have < m_recordBytes) {
            NextPiece();
            Piece& next = *m_current;
            const std::size_t take = std::min(m_recordBytes - have, next.size);
            std::memcpy(m_carry.data() + have, next.bytes.data(), take);
            have += take;
            m_offset = take;
            if (have < m_recordBytes && next.last) {
                cut = true;
                break;
            }
        }
        if (cut) {
            if (!m_current->failed) m_cutBytes = have;
            m_ended = true;
            break;
        }
        m_kernel(m_carry.data(), 1, m_values, m_block.data() + rows * m_values, m_stamps.data() + rows);
        ++rows;
    }
    m_rows = rows;
    return rows > 0;
}
