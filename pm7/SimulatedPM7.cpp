/*
 * Models the module as a set of registers at even offsets from its base. Index writes choose where
 * later data reads and writes go, while the control register drives two small state machines, one
 * for memory initialisation and one for the reset sequence. Their results stay in public members
 * for inspection.
 */
#include "pm7/SimulatedPM7.h"

namespace {

// A present module reads 0x7FF in the low 11 bits of its check word, and its
// status word has the bits 0xF880 set.
constexpr std::uint16_t kCheckWord = 0x07FF;
constexpr std::uint16_t kStatusWord = 0xF880;
constexpr std::uint16_t kStatusInitializing = 0x0001;

}  // namespace

CSimulatedPM7::CSimulatedPM7(std::uint16_t base, std::uint16_t identifier)
    : m_base(base), m_identifier(static_cast<std::uint16_t>(identifier & 0x7FF)) {}

bool CSimulatedPM7::Claims(std::uint16_t port) const { return port >= m_base && port < m_base + 14; }

std::uint32_t CSimulatedPM7::Read(std::uint16_t port, int) {
    // The modulo keeps an index beyond the bank inside the array, so reading with index 0x220
    // returns register 0. Offsets without a register, the odd ones included, read 0xFFFF.
    switch (port - m_base) {
        case 0: return m_identifier;
        case 2: return kCheckWord;
        case 4: return 0;
        case 6: return BankA[m_indexA % BankA.size()];
        case 8: return kStatusWord | (m_initializing ? kStatusInitializing : 0);
        case 10: return BankB[m_indexB % BankB.size()];
        case 12: return Control;
        default: return 0xFFFF;
    }
}

void CSimulatedPM7::Write(std::uint16_t port, int, std::uint32_t value) {
    const auto word = static_cast<std::uint16_t>(value);
    switch (port - m_base) {
        case 0: m_indexA = word; break;
        case 2: SelectedMemoryBank = word; break;
        // Keyed by the full index, so 0x220 and 0x240 stay separate here although both wrap to
        // register 0 in BankA.
        case 4: SetupPairs[m_indexA] = word; break;
        case 6: BankA[m_indexA % BankA.size()] = word; break;
        case 8: m_indexB = word; break;
        case 10: BankB[m_indexB % BankB.size()] = word; break;
        case 12:
            Control = word;
            // A bank counts as initialised only when 0 follows 0x202; the bank recorded is the one
            // selected at that moment.
            if (word == 0x202) {
                m_initializing = true;
            } else if (word == 0 && m_initializing) {
                m_initializing = false;
                InitializedBanks.push_back(SelectedMemoryBank);
            }
            // The reset sequence 0, 0x101, 0.
            if (word == 0x101)
                m_resetStep = m_resetStep == 1 ? 2 : 0;
            else if (word == 0 && m_resetStep == 2) {
                // The step is 1 after a 0 and 2 after a following 0x101. It returns to 1 here
                // because the closing 0 may also open the next sequence: 0, 0x101, 0, 0x101, 0
                // counts two resets.
                ++Resets;
                m_resetStep = 1;
            } else
                m_resetStep = word == 0 ? 1 : 0;
            break;
        default: break;
    }
}
