// The files of a numbered series on disk: "<base>.NNNNN.<extension>", the
// number written with at least five digits ("%05d").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "<base>.%05d.<extension>".
std::string NumberedFileName(const std::string& base, std::int32_t number, const std::string& extension);

// The numbers from first to last (both included) whose file exists as a
// regular file, ascending. The base's folder is listed once, so the work is
// bounded by the files that are there, never by the width of the range (a
// last number of INT_MAX costs nothing). Names match exactly: they are the
// names the series opens and writes.
std::vector<std::int32_t> ExistingNumberedFiles(const std::string& base, const std::string& extension,
                                                std::int32_t first, std::int32_t last);
