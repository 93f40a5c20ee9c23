// A read-only mapping of part of a file that survives the file being cut
// short, or a page failing to read, while it is mapped.
//
// Touching a mapped page that no longer has file bytes behind it would stop
// the process with SIGBUS. A view registers its address range with a SIGBUS
// handler of its own: a fault inside a live view puts a page of zeros where
// the file page was, notes the lowest faulting address and lets the reader
// go on; the reader asks FirstFault() after its reads and keeps only the
// bytes in front of it. Faults anywhere else go to the handler that was
// installed before.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class CMappedFileView {
public:
    static std::size_t PageSize();

    CMappedFileView() = default;
    ~CMappedFileView() { Unmap(); }
    CMappedFileView(const CMappedFileView&) = delete;
    CMappedFileView& operator=(const CMappedFileView&) = delete;

    // Maps length bytes of the file fd (which stays the caller's) from offset
    // on, which must be a multiple of PageSize(). populate also reads the
    // pages in and fills the page tables now, so that a reader on another
    // thread finds them ready. False (Error() says why) when the file cannot
    // be mapped; the view is then empty.
    bool Map(int fd, std::uint64_t offset, std::size_t length, bool populate);
    void Unmap();

    const std::uint8_t* Data() const { return m_data; }
    std::size_t Length() const { return m_length; }
    const std::string& Error() const { return m_error; }

    // The offset into the view of the first byte of the lowest page that
    // faulted, or Length() while none did.
    std::size_t FirstFault() const;

    // Used by the fault handler.
    struct Slot {
        std::atomic<std::uintptr_t> begin{0};
        std::atomic<std::uintptr_t> end{0};
        std::atomic<std::uintptr_t> firstFault{UINTPTR_MAX};
    };

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_length = 0;
    Slot* m_slot = nullptr;
    std::string m_error;
};
