// The settings of one run preparation, collected by NEWACQUISITION from the
// new-acquisition wizard or from its parameters, and read by the list-mode
// header reader, the online start and the multi-file object.
#pragma once

#include <cstdint>
#include <string>

struct NewRunRequest {
    bool Hardware = false;          // true: hardware run; false: read a list-mode file
    std::string FileName;           // file to read, or file to record ("" = no recording)
    std::string CommandFileBase;    // numbered command files of a multi-file run
    bool Analysis = true;           // false sets LM_NOANALYSIS
    std::uint64_t StartEvent = 0;   // events counted but not analysed at the start
    std::uint64_t EventCount = 0;   // events to process (unlimited: all ones)
    std::string Comment;            // comment of a recorded file
    std::int32_t FirstNumber = -1;  // range of a multi-file run
    std::int32_t LastNumber = -1;
    bool FlagA = false;             // multi-file run: clear all spectra between files
    bool FlagB = false;             // multi-file run: save the document after each file
    std::string LMFBase;            // base name of the numbered list-mode files
    bool MultiFile = false;
    // The wizard asked about these very names and the user agreed to
    // overwrite them: NEWACQUISITION does not ask again.
    bool OverwriteConfirmed = false;
};
