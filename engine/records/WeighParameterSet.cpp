/*
 * Sets up serialization for the weigh parameter set class, built on CIndexSetRecord.
 */
#include "engine/records/WeighParameterSet.h"

VARNEX_IMPLEMENT_SERIAL(CWeighParameterSet, CObject, 1)
