#include "app/document/Document.h"
#include "engine/records/Record.h"
#include "utilities/DoubleArray.h"
