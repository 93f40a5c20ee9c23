// The information box that tells the user what the system said about the
// last failed call of the calling thread.
#pragma once

#include <string>

// Shows the system's text for the calling thread's last error code (errno)
// in an information box with the caption.
void ShowLastErrorBox(const std::string& caption);
