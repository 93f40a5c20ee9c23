// The document's event-data array, which the list-mode object holds.
#include "app/document/VarnexDoc.h"

CDoubleArray* DocumentEventDataArray(CVarnexDoc* document) {
    return document ? &document->ListMode.EventData : nullptr;
}
