// The preview of the classic list-mode file dialog: besides the two header
// layouts with a header word it reads the oldest list-mode files (a block of
// fixed fields without a header word), and it words some values otherwise
// than the new-style preview (time stamps as "32 Bit TimeInfo", only the
// unsigned integer formats, doubles and floats named).
#pragma once

#include <string>

struct LMFClassicPreview {
    // False: the file cannot be opened, is no list-mode file or cannot be
    // read as far as the preview needs; every text is then empty.
    bool Shown = false;
    std::string StartTime;
    std::string StopTime;
    std::string DataFormat;
    std::string Coordinates;
    std::string Events;
    std::string Version;
    std::string TimeStamp;
    std::string HeaderLength;
    std::string UserHeaderLength;        // as the header states it
    std::string StatedUserHeaderLength;  // as the user header states it
    std::string DAqInformation;
    std::string Comment;
    // A CAMAC user header was read: its information text is in CifText.
    bool CamacFile = false;
    std::string CifText;
};

// Reads the preview of path. A file without a header word is read as an
// oldest header only when its name holds ".lmf" (in any case) and its second
// text is not empty.
LMFClassicPreview ReadLMFClassicPreview(const std::string& path);

// The data format as the classic preview names it.
std::string LMFClassicDataFormatText(int dataFormat);
