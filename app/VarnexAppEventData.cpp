// The document's event-data array, which the list-mode object holds.
#include "VarnexDoc.h"

CDoubleArray* DocumentEventDataArray(CVarnexDoc* document) {
    // Until the list-mode object is part of the document, one array per
    // process stands in for it.
    static CDoubleArray standIn;
    (void)document;
    return &standIn;
}
