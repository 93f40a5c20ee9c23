/*
 * Sets up serialization for the coordinate set class, whose content comes from CIndexSetRecord.
 */
#include "engine/records/VarnexDocCoordinateSet.h"

VARNEX_IMPLEMENT_SERIAL(CVarnexDocCoordinateSet, CObject, 1)
