// The check of a run's files against the disk before the run is prepared:
// a run that reads needs its file (or one file of its numbered series), a
// run that records asks before it replaces any existing one. NEWACQUISITION
// calls it with the names its run will use; the new-acquisition wizard's
// Browse buttons call it with the names they chose.
//
// The overwrite questions are boxes whose unattended answer is No: without a
// person to answer, nothing is overwritten (the headless prompter writes the
// question and its answer to standard error).
#pragma once

#include <cstdint>
#include <string>

class CNumberedFileCheck {
public:
    // path: one file (with or without extension), or the base of a series
    // (folder and base name, without number and extension; a trailing
    // ".<extension>" is dropped, any other dotted part is kept). extension
    // without its dot. writing: the files are to be written (ask before
    // overwriting); else read (they must exist). True when the caller may go
    // on: the files to read exist, nothing would be overwritten, or the user
    // agreed to overwrite. A series file found makes its folder the default
    // list-mode folder.
    static bool ConfirmOverwrite(std::string path, std::string extension, bool multiFile, std::int32_t startNumber,
                                 std::int32_t endNumber, bool writing);
    // The same, telling whether the user was asked and agreed (a series with
    // a Yes may overwrite its files without asking again).
    static bool ConfirmOverwrite(std::string path, std::string extension, bool multiFile, std::int32_t startNumber,
                                 std::int32_t endNumber, bool writing, bool& overwriteAgreed);
};
