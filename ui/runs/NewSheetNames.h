// The names that the new-acquisition wizard's Browse buttons put into their
// edits. A path that a file dialog returned becomes the name of one file (its
// extension added when it has another or none) or the base of a numbered
// series (extension, five-digit number and dot taken off), the form that
// CNumberedFileCheck and the multi-file run expect. Only the file name's own
// extension counts: a folder such as "runs.lmf.d" changes nothing.
#pragma once

#include <string>

// extension without its dot ("lmf", "qcm").
std::string SingleFileName(const std::string& path, const std::string& extension);
std::string SeriesBaseName(const std::string& path, const std::string& extension);
