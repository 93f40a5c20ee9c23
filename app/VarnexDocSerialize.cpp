// The document file (file-format area). Until the file format is built the
// document stores and loads nothing of its own.
#include "VarnexDoc.h"

void CVarnexDoc::Serialize(CArchive& ar) {}
