#include "platform/MappedFileView.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr std::size_t kSlots = 128;  // views alive at once
CMappedFileView::Slot g_slots[kSlots];
std::atomic<bool> g_slotTaken[kSlots];

struct sigaction g_previous;
std::once_flag g_installed;

void ForwardToPrevious(int sig, siginfo_t* info, void* context) {
    // sa_handler and sa_sigaction share their storage, and SIG_IGN and SIG_DFL
    // keep their meaning with SA_SIGINFO set: only a real function is called.
    const auto handler = g_previous.sa_handler;
    if (handler == SIG_IGN) {
        if (info->si_code <= 0) return;  // a sent signal that was ignored before
    } else if (handler != SIG_DFL) {
        if (g_previous.sa_flags & SA_SIGINFO)
            g_previous.sa_sigaction(sig, info, context);
        else
            handler(sig);
        return;
    }
    // The default action, as without us: the signal is delivered again once
    // this handler returns (a fault would also recur).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

void OnBusError(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    // Only a fault of an access has an address; a bus error sent by a
    // process (kill, raise) is passed on as it came.
    if (info->si_code <= 0) {
        ForwardToPrevious(sig, info, context);
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const std::uintptr_t page = static_cast<std::uintptr_t>(CMappedFileView::PageSize());
    for (CMappedFileView::Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
        const std::uintptr_t pageStart = address & ~(page - 1);
        // A private page of zeros over the file page; the raw system call,
        // since a handler must not go through wrappers that may lock.
        const long mapped = syscall(SYS_mmap, pageStart, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mapped == static_cast<long>(pageStart)) {
            std::uintptr_t seen = slot.firstFault.load(std::memory_order_relaxed);
            while (pageStart < seen &&
                   !slot.firstFault.compare_exchange_weak(seen, pageStart, std::memory_order_release))
                ;
            errno = savedErrno;
            return;
        }
        break;
    }
    errno = savedErrno;
    ForwardToPrevious(sig, info, context);
}

void InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = &OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

std::size_t CMappedFileView::PageSize() {
    static const std::size_t size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

bool CMappedFileView::Map(int fd, std::uint64_t offset, std::size_t length, bool populate) {
    Unmap();
    m_error.clear();
    if (length == 0) return true;
    if (offset % PageSize() != 0) {
        m_error = "the offset is not on a page";
        return false;
    }
    std::call_once(g_installed, InstallHandler);
    std::size_t s = 0;
    for (; s < kSlots; ++s) {
        bool expected = false;
        if (g_slotTaken[s].compare_exchange_strong(expected, true, std::memory_order_acq_rel)) break;
    }
    if (s == kSlots) {
        m_error = "too many file views";
        return false;
    }
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd,
                     static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        m_error = std::strerror(errno);
        g_slotTaken[s].store(false, std::memory_order_release);
        return false;
    }
    ::madvise(p, length, MADV_SEQUENTIAL);
    m_data = static_cast<const std::uint8_t*>(p);
    m_length = length;
    m_slot = &g_slots[s];
    m_slot->firstFault.store(UINTPTR_MAX, std::memory_order_relaxed);
    m_slot->end.store(reinterpret_cast<std::uintptr_t>(p) + length, std::memory_order_release);
    m_slot->begin.store(reinterpret_cast<std::uintptr_t>(p), std::memory_order_release);
    return true;
}

void CMappedFileView::Unmap() {
    if (!m_data) return;
    m_slot->begin.store(0, std::memory_order_release);
    m_slot->end.store(0, std::memory_order_release);
    ::munmap(const_cast<std::uint8_t*>(m_data), m_length);
    g_slotTaken[m_slot - g_slots].store(false, std::memory_order_release);
    m_slot = nullptr;
    m_data = nullptr;
    m_length = 0;
}

std::size_t CMappedFileView::FirstFault() const {
    if (!m_slot) return m_length;
    const std::uintptr_t fault = m_slot->firstFault.load(std::memory_order_acquire);
    if (fault == UINTPTR_MAX) return m_length;
    return std::min<std::size_t>(m_length, fault - reinterpret_cast<std::uintptr_t>(m_data));
}
