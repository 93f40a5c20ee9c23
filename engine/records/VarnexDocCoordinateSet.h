// A coordinate set: a named list of coordinates, so that one spectrum
// definition is filled once per member.
#pragma once

#include "engine/records/IndexSetRecord.h"

class CVarnexDocCoordinateSet : public CIndexSetRecord {
    VARNEX_DECLARE_SERIAL(CVarnexDocCoordinateSet)
};
