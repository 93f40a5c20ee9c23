// A weigh parameter set: a named list of weigh-parameter numbers, so that one
// spectrum definition can be filled with several weights. Its Index is the
// number of sets after it was appended (its position plus 1).
#pragma once

#include "engine/records/IndexSetRecord.h"

class CWeighParameterSet : public CIndexSetRecord {
    VARNEX_DECLARE_SERIAL(CWeighParameterSet)
};
