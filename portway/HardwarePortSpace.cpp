// The machine's own I/O ports. User-mode port access needs the permission
// that ioperm grants to root or to a process with CAP_SYS_RAWIO; an
// instruction on a port without it would end the process, so every access
// first makes sure its ports are granted and leaves the port alone when the
// permission is refused.
#include "portway/PortSpace.h"

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VARNEX_HAVE_PORT_IO 1
#else
#define VARNEX_HAVE_PORT_IO 0
#endif

namespace {

std::uint32_t AllOnes(int width) { return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu; }

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

class CHardwarePortSpace : public IPortSpace {
public:
    std::uint32_t In(std::uint16_t port, int width) override {
        std::string error;
        if (!RequestAccess(port, static_cast<std::uint16_t>(width), error)) return AllOnes(width);
#if VARNEX_HAVE_PORT_IO
        switch (width) {
            case 1: return inb(port);
            case 2: return inw(port);
            default: return inl(port);
        }
#else
        return AllOnes(width);
#endif
    }

    void Out(std::uint16_t port, int width, std::uint32_t value) override {
        std::string error;
        if (!RequestAccess(port, static_cast<std::uint16_t>(width), error)) return;
#if VARNEX_HAVE_PORT_IO
        switch (width) {
            case 1: outb(static_cast<unsigned char>(value), port); break;
            case 2: outw(static_cast<unsigned short>(value), port); break;
            default: outl(value, port); break;
        }
#else
        (void)value;
#endif
    }

    bool RequestAccess(std::uint16_t first, std::uint16_t count, std::string& error) override {
        const unsigned last = static_cast<unsigned>(first) + (count ? count : 1u) - 1u;
        if (last > 0xFFFFu) {
            error = "The ports " + Hex(first) + " to " + Hex(last) + " lie outside the port space.";
            NotePortAccessRefusal(error);
            return false;
        }
        bool granted = true;
        for (unsigned port = first; port <= last; ++port) granted = granted && Granted()[port];
        if (granted) return true;
#if VARNEX_HAVE_PORT_IO
        if (ioperm(first, last - first + 1u, 1) == 0) {
            for (unsigned port = first; port <= last; ++port) Granted()[port] = true;
            return true;
        }
        const int reason = errno;
        error = "No permission for the I/O ports " + Hex(first) + " to " + Hex(last) + " (" + std::strerror(reason) +
                ").\nPort access needs root or the capability CAP_SYS_RAWIO.";
#else
        error = "This processor has no I/O ports.";
#endif
        NotePortAccessRefusal(error);
        return false;
    }

private:
    // ioperm grants ports to the calling thread only.
    static std::bitset<65536>& Granted() {
        thread_local std::bitset<65536> granted;
        return granted;
    }
};

}  // namespace

IPortSpace& HardwarePortSpace() {
    static CHardwarePortSpace space;
    return space;
}
