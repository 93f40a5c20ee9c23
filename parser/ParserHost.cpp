/*
 * Gives hosts a default that keeps fills on AddValueAt, and forwards the library host's look-ups
 * and fills to the one Histext object it owns. Command lines bypass that object and go to the
 * bridge.
 */
#include "ParserHost.h"

#include <vector>

#include "HistextSpectrum.h"
#include "utilities/Bridge.h"

CParserHost::~CParserHost() = default;

// Leaves the stamp unwritten, so it means nothing after this answer.
CParserHost::FillRoute CParserHost::BeginDirectFills(std::uint64_t&) { return FillRoute::AlwaysThroughHost; }

BridgeSpectrumSink CParserHost::ResolveSpectrum(int, int) { return {}; }

BridgeDirectFillGate CParserHost::DirectFillGate() { return {}; }

namespace {
// The Histext operations take writable character buffers.
std::vector<char> Buffer(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    // The callee gets only a pointer, so the text must end in a zero; an empty name becomes a
    // one-byte buffer.
    buffer.push_back('\0');
    return buffer;
}
}  // namespace

CHistextParserHost::CHistextParserHost() : pCPHistext(new CHistextSpectrum()) {}

CHistextParserHost::~CHistextParserHost() { delete pCPHistext; }

int CHistextParserHost::GetCoordinateIndexByName(const std::string& name) {
    std::vector<char> buffer = Buffer(name);
    return pCPHistext->GetCoordinateIndexByName(buffer.data());
}

int CHistextParserHost::FindSpectrum(const std::string& title) {
    std::vector<char> buffer = Buffer(title);
    return pCPHistext->FindSpectrum(buffer.data());
}

void CHistextParserHost::AddValueAt(int spectrum, double x, double weight) {
    pCPHistext->AddValueAt(spectrum, x, weight);
}

void CHistextParserHost::AddValueAt(int spectrum, double x, double y, double weight) {
    pCPHistext->AddValueAt(spectrum, x, y, weight);
}

// Without the leading :: the call would find this member and recurse endlessly.
void CHistextParserHost::ExecuteCommand(const std::string& line) { ::ExecuteCommand(line); }

CParserHost::FillRoute CHistextParserHost::BeginDirectFills(std::uint64_t& stamp) {
    // A refusal is ThroughHost, not AlwaysThroughHost, so later runs ask again and can still go
    // direct.
    return pCPHistext->BeginDirectFills(stamp) ? FillRoute::Direct : FillRoute::ThroughHost;
}

BridgeSpectrumSink CHistextParserHost::ResolveSpectrum(int spectrum, int dimensions) {
    BridgeSpectrumSink sink;
    pCPHistext->ResolveSpectrum(spectrum, dimensions, sink);
    return sink;
}

BridgeDirectFillGate CHistextParserHost::DirectFillGate() { return pCPHistext->DirectFillGate(); }
