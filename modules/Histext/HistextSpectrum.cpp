/*
 * Forwards name look-ups and spectrum fills to the bridge functions. tInitialize stores the
 * document in one process-wide atomic pointer, which the objects read afresh on each call through
 * Document(), so a newly stored document takes effect for existing objects too. Without a
 * document, fills do nothing and look-ups give -1.
 */
#include "HistextSpectrum.h"

#include <atomic>

#include "utilities/Bridge.h"

namespace {
std::atomic<CVarnexDoc*> g_document{nullptr};
}

VARNEX_MODULE_EXPORT void tInitialize(CVarnexDoc* document) { g_document.store(document); }

CVarnexDoc* HistextDocument() { return g_document.load(); }

CHistextSpectrum::CHistextSpectrum() = default;
CHistextSpectrum::~CHistextSpectrum() = default;

CVarnexDoc* CHistextSpectrum::Document() const {
    CVarnexDoc* document = g_document.load();
    // Storing nullptr brings back this fallback; HistextDocument() lacks it and may return null
    // while fills still work.
    return document ? document : GetDocumentPointer();
}

int CHistextSpectrum::GetCoordinateIndexByName(char* name) {
    CVarnexDoc* document = Document();
    if (!document || !name) return -1;
    return BridgeFindCoordinate(document, name);
}

int CHistextSpectrum::FindSpectrum(char* title) {
    CVarnexDoc* document = Document();
    if (!document || !title) return -1;
    return BridgeFindSpectrum(document, title);
}

void CHistextSpectrum::AddValueAt(int spectrum, double x, double weight) {
    CVarnexDoc* document = Document();
    // Lets callers pass on FindSpectrum's -1 unchecked.
    if (!document || spectrum < 0) return;
    BridgeAddSpectrumValue(document, spectrum, x, weight);
}

void CHistextSpectrum::AddValueAt(int spectrum, double x, double y, double weight) {
    CVarnexDoc* document = Document();
    if (!document || spectrum < 0) return;
    BridgeAddSpectrumValue2D(document, spectrum, x, y, weight);
}

bool CHistextSpectrum::BeginDirectFills(std::uint64_t& stamp) {
    CVarnexDoc* document = Document();
    return document && BridgeBeginDirectFills(document, stamp);
}

BridgeDirectFillGate CHistextSpectrum::DirectFillGate() {
    CVarnexDoc* document = Document();
    return document ? BridgeGetDirectFillGate(document) : BridgeDirectFillGate{};
}

void CHistextSpectrum::ResolveSpectrum(int spectrum, int dimensions, BridgeSpectrumSink& sink) {
    CVarnexDoc* document = Document();
    // Assigned even without a document, so a sink resolved earlier does not linger in the caller's
    // variable.
    sink = document ? BridgeResolveSpectrumSink(document, spectrum, dimensions) : BridgeSpectrumSink{};
}
