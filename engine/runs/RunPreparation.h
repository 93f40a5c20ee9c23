// Preparation of a hardware run: the DAq module is initialised and, when the
// request names a file, the recording's header and the module's user header
// are written. The file form (reading a list-mode file) is the list-mode
// object's ReadLMFHeader.
#pragma once

#include "engine/listmode/NewRunRequest.h"

class CDoubleArray;
class CVarnexListMode;
class IListModeHost;
class IListModeModules;

// Texts of the string table used by the preparation.
inline constexpr const char* kRunRawNoOnline = "RAWDAq Module is not supporting\nOnline (Hardware) functionalities!";
inline constexpr const char* kRunOneInstanceOnly =  // string 8000
    "Hardware acquisition only allowed\nif only one instance of\nVarnexPC program is running\nin %lx instances.";
inline constexpr const char* kRunCannotCreateFile = "Can't create list-mode-file.";  // string 5046
inline constexpr const char* kRunUserHeaderRefused =  // string 8001
    "DAqOnlineInitialize function indicates a problem. Please verify!";

// 1 prepared, 0 refused (after its message). host receives the command error.
int StartOnlineRun(CVarnexListMode& listMode, IListModeModules& modules, IListModeHost& host,
                   const NewRunRequest& request, CDoubleArray* parameters);
