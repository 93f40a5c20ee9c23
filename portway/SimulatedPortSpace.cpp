/*
 * Serves port reads and writes from attached devices, all under one lock. An access goes to the
 * first attached device that claims the port, and values are cut to the access width both ways;
 * any width but 1 and 2 counts as 32 bits.
 */
#include "portway/SimulatedPortSpace.h"

namespace {

std::uint32_t AllOnes(int width) {
    return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

}  // namespace

IPortDevice* CSimulatedPortSpace::DeviceAt(std::uint16_t port) const {
    for (const auto& device : m_devices)
        if (device->Claims(port)) return device.get();
    return nullptr;
}

std::uint32_t CSimulatedPortSpace::In(std::uint16_t port, int width) {
    std::lock_guard lock(m_mutex);
    IPortDevice* device = DeviceAt(port);
    return device ? device->Read(port, width) & AllOnes(width) : AllOnes(width);
}

void CSimulatedPortSpace::Out(std::uint16_t port, int width, std::uint32_t value) {
    std::lock_guard lock(m_mutex);
    value &= AllOnes(width);
    // Recorded already masked, before the device lookup, so unclaimed ports are logged too, and a
    // write issued from inside a device's Write is listed after the one that caused it.
    m_writes.push_back({port, width, value});
    if (IPortDevice* device = DeviceAt(port)) device->Write(port, width, value);
}

bool CSimulatedPortSpace::RequestAccess(std::uint16_t, std::uint16_t, std::string&) { return true; }

void CSimulatedPortSpace::Attach(std::shared_ptr<IPortDevice> device) {
    std::lock_guard lock(m_mutex);
    if (device) m_devices.push_back(std::move(device));
}

void CSimulatedPortSpace::DetachAll() {
    std::lock_guard lock(m_mutex);
    m_devices.clear();
}

std::vector<PortWrite> CSimulatedPortSpace::Writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
}

void CSimulatedPortSpace::ClearWrites() {
    std::lock_guard lock(m_mutex);
    m_writes.clear();
}
