#include "utilities/PreEventData.h"

// Out of line, so the class's virtual table lives in the library.
LMFPreEventData::~LMFPreEventData() = default;
