// The document's list-mode object (list-mode area).
#include "VarnexDoc.h"

void CVarnexDoc::InitListModeContents() {}

void CVarnexDoc::ResetListModeContents() {}

bool CVarnexDoc::IsRunPrepared() const { return false; }
