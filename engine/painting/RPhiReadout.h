// The radius and angle of a page point around a centre point, in world units
// of a spectrum's last scaling (the R/Phi read-out of the cursor and marker
// tools).
#pragma once

#include <cstdint>

class CVarnexDocSpectrum;

// dx, dy: the unsnapped world values of the point less those of the centre;
// r = sqrt(dx^2 + dy^2); phi in radians, 0 ... below 2 pi (0 for r = 0).
void LogicalToRPhi(const CVarnexDocSpectrum& spectrum, std::int32_t centreX, std::int32_t centreY,
                   std::int32_t pointX, std::int32_t pointY, double& dx, double& dy, double& r, double& phi);
