// The user-spectrum module Histext: name look-ups and spectrum fills on the
// program's document. The parser library links the module (target "Histext",
// file Histext_x64.so / Histext.so) and uses exactly these operations.
//
// The object works on the document that the program handed to tInitialize,
// or, before that, on the document registered with the utilities library
// (GetDocumentPointer). It owns nothing of the document.
#pragma once

#include <cstdint>

#include "VarnexModuleInterface.h"

struct BridgeSpectrumSink;
struct BridgeDirectFillGate;

#if defined(__GNUC__)
#define VARNEX_HISTEXT_API __attribute__((visibility("default")))
#else
#define VARNEX_HISTEXT_API
#endif

class VARNEX_HISTEXT_API CHistextSpectrum {
public:
    CHistextSpectrum();
    virtual ~CHistextSpectrum();

    // Index of the document's coordinate of that name (the index of its value
    // in the event-data array); -1 when there is none or no document exists.
    // The newest of equal names wins.
    int GetCoordinateIndexByName(char* name);
    // Index of the spectrum with that title; -1 when there is none.
    int FindSpectrum(char* title);
    // Adds the weight at x to a one-dimensional spectrum. An index that names
    // no spectrum, or a spectrum of another kind, fills nothing.
    void AddValueAt(int spectrum, double x, double weight);
    // Adds the weight at (x, y) to a two-dimensional spectrum.
    void AddValueAt(int spectrum, double x, double y, double weight);
    // Fills without a look-up and a lock per value, for a thread that holds
    // the document's lock (utilities/Bridge.h, BridgeSpectrumSink): false when
    // the calling thread does not; stamp changes whenever sinks resolved
    // before may have become invalid.
    bool BeginDirectFills(std::uint64_t& stamp);
    // The sink of a spectrum for fills of the given dimensions (1 or 2).
    void ResolveSpectrum(int spectrum, int dimensions, BridgeSpectrumSink& sink);
    // The gate of the direct fills of the document the fills go to.
    BridgeDirectFillGate DirectFillGate();

private:
    CVarnexDoc* Document() const;
};

// The document handed to tInitialize (nullptr before the first call).
extern "C" VARNEX_HISTEXT_API CVarnexDoc* HistextDocument();

// Exported entry point: remembers the document.
VARNEX_MODULE_EXPORT void tInitialize(CVarnexDoc* document);
