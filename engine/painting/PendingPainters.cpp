// Steps of the paint sequence that are not drawn yet. Whoever builds one
// deletes it here and defines it in its own file.
#include "engine/painting/SpectrumPainter.h"

void PaintConditionLimits(CVarnexDocSpectrum&, const PaintingHost&, CDeviceContext&) {}
void PaintIntegrationBox(CVarnexDocSpectrum&, CDeviceContext&) {}
