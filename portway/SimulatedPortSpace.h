// A port space without hardware: devices attached to it answer the ports
// they claim, every other port reads all ones as an empty bus does, and every
// write is recorded in order, so that a test can compare the writes with the
// sequence a device expects.
#pragma once

#include "portway/PortSpace.h"

#include <memory>
#include <mutex>
#include <vector>

struct PortWrite {
    std::uint16_t Port = 0;
    int Width = 2;
    std::uint32_t Value = 0;
    bool operator==(const PortWrite&) const = default;
};

class IPortDevice {
public:
    virtual ~IPortDevice() = default;
    virtual bool Claims(std::uint16_t port) const = 0;
    virtual std::uint32_t Read(std::uint16_t port, int width) = 0;
    virtual void Write(std::uint16_t port, int width, std::uint32_t value) = 0;
};

class CSimulatedPortSpace : public IPortSpace {
public:
    std::uint32_t In(std::uint16_t port, int width) override;
    void Out(std::uint16_t port, int width, std::uint32_t value) override;
    // Always granted.
    bool RequestAccess(std::uint16_t first, std::uint16_t count, std::string& error) override;

    void Attach(std::shared_ptr<IPortDevice> device);
    void DetachAll();
    // The writes since the last ClearWrites, oldest first.
    std::vector<PortWrite> Writes() const;
    void ClearWrites();

private:
    IPortDevice* DeviceAt(std::uint16_t port) const;

    mutable std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<IPortDevice>> m_devices;
    std::vector<PortWrite> m_writes;
};
