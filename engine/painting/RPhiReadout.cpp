/*
 * Turns both page points into world values and expresses the step from centre to point as a radius
 * and an angle.
 */
#include "engine/painting/RPhiReadout.h"

#include "engine/painting/SpectrumScaling.h"
#include "utilities/Conversions.h"

#include <cmath>

void LogicalToRPhi(const CVarnexDocSpectrum& s, std::int32_t centreX, std::int32_t centreY, std::int32_t pointX,
                   std::int32_t pointY, double& dx, double& dy, double& r, double& phi) {
    constexpr std::int32_t x = LOGICAL_AXIS_X | LOGICAL_NO_SNAP;
    constexpr std::int32_t y = LOGICAL_AXIS_Y | LOGICAL_NO_SNAP;
    dx = LogicalToWorld(s, x, pointX) - LogicalToWorld(s, x, centreX);
    dy = LogicalToWorld(s, y, pointY) - LogicalToWorld(s, y, centreY);
    double degrees = 0.0;
    OrthogonalToRPhi(dx, dy, &r, &degrees);
    // asin(1) is half of pi, so 90 degrees become 90 * pi / 180, about 1.571.
    const double pi = 2.0 * std::asin(1.0);
    phi = degrees * pi / 180.0;
}
