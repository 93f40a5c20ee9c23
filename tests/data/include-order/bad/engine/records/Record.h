#pragma once
#include "engine/spectra/Spectrum.h"
