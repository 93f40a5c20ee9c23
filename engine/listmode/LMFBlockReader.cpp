#include "engine/listmode/LMFBlockReader.h"

#include "engine/listmode/LMFEvent.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

// The kernels are the inner loop of every file run: let the compiler
// vectorise them even where the build's optimisation level would not. Their
// loops start on a cache line: where an unrelated change of the code around
// them put a loop elsewhere, a 16-bit kernel ran half as fast
// again (branches across a 32-byte boundary stall some processors).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O3", "tree-vectorize", "align-loops=64")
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
// values; with one, each record's values are a run behind its stamp. Run
// converts a run of values; the kernels below flatten it into themselves, so
// that it is compiled for their instruction set.
template <class T, std::size_t StampBytes, class Run>
inline void DecodeBody(const std::uint8_t* __restrict raw, std::size_t count, std::size_t values,
                       double* __restrict out, std::uint64_t* __restrict stamps) {
    if constexpr (StampBytes == 0) {
        Run::Values(raw, count * values, out);
        for (std::size_t r = 0; r < count; ++r) stamps[r] = 0;
    } else {
        const std::size_t recordBytes = StampBytes + values * kWidth<T>;
        for (std::size_t r = 0; r < count; ++r) {
            const std::uint8_t* record = raw + r * recordBytes;
            stamps[r] = StampAt<StampBytes>(record);
            Run::Values(record + StampBytes, values, out + r * values);
        }
    }
}

template <class T>
struct PlainRun {
    static void Values(const std::uint8_t* raw, std::size_t n, double* out) { DecodeValues<T>(raw, n, out); }
};

template <class T, std::size_t StampBytes>
[[gnu::flatten]] void DecodeRecords(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                                    std::uint64_t* stamps) {
    DecodeBody<T, StampBytes, PlainRun<T>>(raw, count, values, out, stamps);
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

// 16-bit values four at a time, without the shuffle unit that the 32-bit
// conversion keeps busy: each value is widened to a 64-bit lane and laid into
// the mantissa of 2^52 (signed ones added to 2^52 + 2^51), and that number is
// then subtracted again as a double. Exact for every 16-bit value.
template <bool Signed>
[[gnu::target("avx2"), gnu::always_inline]] inline void Decode16Four(const std::uint8_t* raw, double* out,
                                                                    __m256i bias) {
    const __m128i packed = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(raw));
    const __m256i lanes = Signed ? _mm256_add_epi64(_mm256_cvtepi16_epi64(packed), bias)
                                 : _mm256_or_si256(_mm256_cvtepu16_epi64(packed), bias);
    _mm256_storeu_pd(out, _mm256_sub_pd(_mm256_castsi256_pd(lanes), _mm256_castsi256_pd(bias)));
}

template <bool Signed>
[[gnu::target("avx2")]] inline void Decode16RunAvx2(const std::uint8_t* __restrict raw, std::size_t n,
                                                    double* __restrict out) {
    const __m256i bias = _mm256_set1_epi64x(Signed ? 0x4338000000000000LL : 0x4330000000000000LL);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Decode16Four<Signed>(raw + 2 * i, out + i, bias);
        Decode16Four<Signed>(raw + 2 * i + 8, out + i + 4, bias);
        Decode16Four<Signed>(raw + 2 * i + 16, out + i + 8, bias);
        Decode16Four<Signed>(raw + 2 * i + 24, out + i + 12, bias);
    }
    for (; i + 4 <= n; i += 4) Decode16Four<Signed>(raw + 2 * i, out + i, bias);
    using Value = std::conditional_t<Signed, std::int16_t, std::uint16_t>;
    for (; i < n; ++i) out[i] = static_cast<double>(LoadAs<Value>(raw + 2 * i));
}

template <class T>
[[gnu::target("avx2"), gnu::always_inline]] inline void DecodeValuesAvx2(const std::uint8_t* raw, std::size_t n,
                                                                        double* out) {
    if constexpr (std::is_same_v<T, Int24>) {
        DecodeInt24RunAvx2(raw, n, out);
    } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>) {
        Decode16RunAvx2<std::is_same_v<T, std::int16_t>>(raw, n, out);
    } else {
        DecodeRun<T>(raw, n, out);
    }
}

template <class T>
struct Avx2Run {
    [[gnu::target("avx2")]] static void Values(const std::uint8_t* raw, std::size_t n, double* out) {
        DecodeValuesAvx2<T>(raw, n, out);
    }
};

template <class T, std::size_t StampBytes>
[[gnu::target("avx2"), gnu::flatten]] void DecodeRecordsAvx2(const std::uint8_t* raw, std::size_t count,
                                                             std::size_t values, double* out,
                                                             std::uint64_t* stamps) {
    DecodeBody<T, StampBytes, Avx2Run<T>>(raw, count, values, out, stamps);
}
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

#else
template <class T, std::size_t StampBytes>
void DecodeRecordsAvx2(const std::uint8_t* raw, std::size_t count, std::size_t values, double* out,
                       std::uint64_t* stamps) {
    DecodeBody<T, StampBytes, PlainRun<T>>(raw, count, values, out, stamps);
}
const bool kHaveAvx2 = false;
#endif

// No kernel of 512-bit vectors: processors that lower their clock while such
// instructions run (every block, so all the time during a run) slow the
// whole run, the conditions and the fill with it, by more than the wider
// decoding saves.
template <class T, std::size_t StampBytes>
CLMFBlockReader::Kernel Pick() {
    return kHaveAvx2 ? &DecodeRecordsAvx2<T, StampBytes> : &DecodeRecords<T, StampBytes>;
}

// Every kernel the processor can run for the layout, the one Pick chooses first.
template <class T, std::size_t StampBytes>
std::vector<CLMFBlockReader::Kernel> Variants() {
    std::vector<CLMFBlockReader::Kernel> all{Pick<T, StampBytes>()};
    auto add = [&](CLMFBlockReader::Kernel k) {
        if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
    };
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHaveAvx2) add(&DecodeRecordsAvx2<T, StampBytes>);
#endif
    add(&DecodeRecords<T, StampBytes>);
    return all;
}

template <std::size_t StampBytes>
std::vector<CLMFBlockReader::Kernel> VariantsWithStamp(std::int32_t format) {
    switch (format) {
    case LM_UINT16: return Variants<std::uint16_t, StampBytes>();
    case LM_INT16: return Variants<std::int16_t, StampBytes>();
    case LM_INT24: return Variants<Int24, StampBytes>();
    default: return {};
    }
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

std::vector<CLMFBlockReader::Kernel> CLMFBlockReader::KernelVariantsFor(std::int32_t format, std::size_t stampBytes) {
    switch (stampBytes) {
    case 0: return VariantsWithStamp<0>(format);
    case 4: return VariantsWithStamp<4>(format);
    case 8: return VariantsWithStamp<8>(format);
    default: return {};
    }
}

CLMFBlockReader::CLMFBlockReader(int fd, std::uint64_t start, std::int32_t format, std::size_t stampBytes,
                                 std::size_t values, std::size_t windowBytes)
    : m_fd(fd), m_start(start), m_stampBytes(stampBytes), m_values(values),
      m_recordBytes(stampBytes + values * LMFValueWidth(format)), m_kernel(KernelFor(format, stampBytes)),
      m_blockEvents(std::max<std::size_t>(1, kBlockDoubles / std::max<std::size_t>(values, 1))), m_format(format) {
    const std::size_t page = m_pageBytes;
    m_base = start / page * page;
    m_pos = start - m_base;
    // Each window reaches this far into the next one, so that a record that
    // begins in it lies wholly in it, with room for a kernel's overreach.
    m_overlapBytes = (m_recordBytes + kSlack + page - 1) / page * page;
    m_windowBytes = (std::max(windowBytes, m_overlapBytes) + page - 1) / page * page;
    // Whole cache lines: a vector store across two lines costs twice.
    m_block.resize(m_blockEvents * std::max<std::size_t>(values, 1) + 8);
    m_blockData = m_block.data() + (64 - reinterpret_cast<std::uintptr_t>(m_block.data()) % 64) % 64 / sizeof(double);
    m_stamps.resize(m_blockEvents);
    m_carry.resize(m_recordBytes + kSlack);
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

std::unique_ptr<CLMFBlockReader::Window> CLMFBlockReader::MakeWindow(std::size_t index) const {
    auto w = std::make_unique<Window>();
    w->index = index;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        w->error = std::strerror(errno);
        w->last = true;
        return w;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t offset = m_base + static_cast<std::uint64_t>(index) * m_windowBytes;
    if (offset >= size) {
        w->last = true;
        return w;
    }
    const std::uint64_t span = m_windowBytes + m_overlapBytes;
    w->last = size - offset <= span;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(span, size - offset));
    if (w->view.Map(m_fd, offset, length, true)) {
        w->data = w->view.Data();
        w->length = length;
        return w;
    }
    // A file that cannot be mapped is read into memory instead.
    w->copy.resize(length + kSlack);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, w->copy.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            w->error = std::strerror(errno);
            w->last = true;
            break;
        }
        if (n == 0) {
            w->last = true;  // shorter now than a moment ago
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    w->data = w->copy.data();
    w->length = done;
    return w;
}

void CLMFBlockReader::ReadAhead() {
    for (std::size_t index = 0;; ++index) {
        std::unique_ptr<Window> w = MakeWindow(index);
        const bool last = w->last;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_next; });
            if (m_stop) return;
            m_next = std::move(w);
            if (last) m_readerDone = true;
        }
        m_changed.notify_all();
        if (last) return;
    }
}

void CLMFBlockReader::TakeWindow(std::size_t index) {
    m_window.reset();  // unmapped before the next one is waited for
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_next || m_readerDone; });
            if (!m_next || m_next->index > index) break;
            std::unique_ptr<Window> next = std::move(m_next);
            m_changed.notify_all();
            if (next->index == index) {
                m_window = std::move(next);
                return;
            }
        }
    }
    // The reading thread has stopped at what was the end of the file.
    m_window = MakeWindow(index);
}

std::size_t CLMFBlockReader::PageBehind(std::size_t from, std::size_t bytes) const {
    return ((from + bytes - 1) & ~(m_pageBytes - 1)) + m_pageBytes;
}

bool CLMFBlockReader::FaultIn(std::size_t from, std::size_t bytes) {
    if (!m_window->view.Data()) return false;  // read into memory: nothing can fault
    const std::uint64_t windowStart = static_cast<std::uint64_t>(m_window->index) * m_windowBytes;
    struct stat st {};
    // A cut inside the bytes' last page faults on none of their pages, but
    // on the page behind it: one load of that page, after the bytes were
    // read, tells whether they are still the file's.
    const std::size_t behind = PageBehind(from, bytes);
    const bool behindMapped = behind < m_window->length;
    if (behindMapped) (void)*static_cast<const volatile std::uint8_t*>(m_window->data + behind);
    std::size_t fault = m_window->view.FirstFault();
    if (fault >= m_window->length) {
        if (behindMapped) return false;
        // Nothing faulted, and no page behind the bytes is mapped: the file's
        // size says whether it still holds them.
        if (::fstat(m_fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) >= m_base + windowStart + from + bytes)
            return false;
        fault = from + bytes;
    }
    // A page that faulted reads as zeros, and so do the bytes behind a new
    // end of the file on its last page: the data ends in front of both.
    std::uint64_t end = windowStart + fault;
    const bool shorter = ::fstat(m_fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= m_base + end;
    if (shorter) {
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        end = size > m_base ? size - m_base : 0;
    }
    m_endAt = std::min(m_endAt, end);
    m_endError = shorter ? "the file became shorter while it was read" : std::strerror(EIO);
    return true;
}

bool CLMFBlockReader::DecodeBlock() {
    m_row = m_rows = 0;
    if (m_ended) return false;
    std::size_t rows = 0;
    while (rows < m_blockEvents) {
        if (!m_window) TakeWindow(m_pos / m_windowBytes);
        Window& w = *m_window;
        const std::uint64_t windowStart = static_cast<std::uint64_t>(w.index) * m_windowBytes;
        const std::size_t local = static_cast<std::size_t>(m_pos - windowStart);
        std::size_t avail = w.length > local ? w.length - local : 0;
        // Room behind the records for a kernel's overreach: the window's own
        // bytes, even behind an end that a fault has set.
        const bool room = avail >= m_recordBytes + kSlack;
        bool endsHere = w.last;
        if (m_endAt <= windowStart + w.length) {
            avail = static_cast<std::size_t>(std::min<std::uint64_t>(avail, m_endAt > m_pos ? m_endAt - m_pos : 0));
            endsHere = true;
        }
        if (room && avail >= m_recordBytes) {
            // Records with room behind them are decoded where they lie.
            const std::size_t n = std::min({(w.length - local - kSlack) / m_recordBytes, avail / m_recordBytes,
                                            m_blockEvents - rows});
            const std::uint8_t* from = w.data + local;
            const std::size_t bytes = n * m_recordBytes;
            // Every line of the block is asked for before the kernel reads
            // it, so that the loads from memory run side by side; the
            // processor's own prefetching stops at each page.
            for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(from + line);
            m_kernel(from, n, m_values, m_blockData + rows * m_values, m_stamps.data() + rows);
            // After a fault only the records in front of the new end count;
            // those behind it are decoded again from where it left off.
            const std::size_t taken = FaultIn(local, bytes) ? std::min<std::uint64_t>(n, m_endAt > m_pos ? (m_endAt - m_pos) / m_recordBytes : 0) : n;
            m_pos += taken * m_recordBytes;
            rows += taken;
            continue;
        }
        if (!endsHere) {
            // Every record that begins in this window had room in it: the
            // rest begin in the next one.
            m_window.reset();
            continue;
        }
        if (avail >= m_recordBytes) {
            // The last records of the data, without room behind them.
            std::memcpy(m_carry.data(), w.data + local, m_recordBytes);
            if (FaultIn(local, m_recordBytes) && m_endAt < m_pos + m_recordBytes) continue;
            m_kernel(m_carry.data(), 1, m_values, m_blockData + rows * m_values, m_stamps.data() + rows);
            m_pos += m_recordBytes;
            ++rows;
            continue;
        }
        m_ended = true;
        if (!m_endError.empty()) {
            m_readError = m_endError;
            break;
        }
        if (!w.error.empty()) {
            m_readError = w.error;
            break;
        }
        // The end of the file as it was when the window was made: it may
        // have grown since, or become shorter, when the last records read
        // could not all be the file's.
        struct stat st {};
        const bool known = ::fstat(m_fd, &st) == 0;
        const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
        if (known && size > m_base + windowStart + w.length) {
            m_ended = false;
            m_window.reset();
            m_window = MakeWindow(static_cast<std::size_t>(windowStart / m_windowBytes));
            continue;
        }
        if (known && size < m_base + windowStart + w.length)
            m_readError = "the file became shorter while it was read";
        else
            m_cutBytes = avail;
        break;
    }
    m_rows = rows;
    return rows > 0;
}
