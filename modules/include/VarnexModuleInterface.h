// The calling interface of the plug-in modules: the DAq module (acquisition),
// the DAn module (analysis), the user-spectrum module Histext, the
// user-function module Bremid, the shared-memory module Tarvo and the parser
// library. Every entry point is an extern "C" function exported under its plain
// name; the program finds it by that exact name.
//
// All objects are passed by pointer and stay owned by the program: a module
// reads and writes them in place and never frees them. The record classes come
// from libVarnexUtilities.so, which the program and every module link, so there
// is one compiler, one standard library and one copy of each class.
//
// "bool" is a one-byte truth value; "int" a signed 32-bit result.
#pragma once

#include <cstdint>
#include <string>

class CArchive;
class CDoubleArray;
class CSourceCodeInformation;
class CVarnexDoc;
class LMFPreEventData;

#if defined(__GNUC__)
#define VARNEX_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define VARNEX_MODULE_EXPORT extern "C"
#endif

// Highest token index a library may touch in the interpreter's token array
// (which holds 1024 strings: the command word and up to 1023 parameters).
constexpr int VARNEX_TOKEN_CAPACITY = 1023;

extern "C" {

// ---- DAq module ----------------------------------------------------------
// True for a module that only reads data files of its own format and cannot
// acquire online. Optional; called once at load.
typedef bool (*DAqIsRAWFunction)();
// Text describing the module, zero-terminated, owned by the module.
typedef const char* (*DAqGetInformationStringFunction)();
// Bound and never called.
typedef const char* (*DAqGetLastLMFNameFunction)();
// The list-mode file's 32-bit header word, before the user header is written
// or read. The result is not used.
typedef bool (*DAqSetLMHeaderVersionFunction)(std::uint32_t headerWord);
// Parameters; out: data format (-1 = the module's own event format);
// requested number of events. Result: values per event, -1 for failure.
typedef int (*DAqInitializeFunction)(CDoubleArray* parameters, std::int32_t* dataFormat,
                                     std::uint64_t requestedEvents);
typedef void (*DAqFinalizeFunction)(CDoubleArray* parameters);
// Storing archive (nullptr when the run records no file); parameters; out: the
// size of the user header in bytes. False refuses the online start.
typedef bool (*DAqLMFWriteUserHeaderFunction)(CArchive* archive, CDoubleArray* parameters,
                                              std::uint64_t* userHeaderSize);
// Loading archive positioned at the user header (for a RAW module at the start
// of the data file); parameters; user-header size. False refuses the file.
typedef bool (*DAqLMFReadUserHeaderFunction)(CArchive* archive, CDoubleArray* parameters,
                                             std::uint64_t userHeaderSize);
typedef void (*DAqOnlineFinalizeFunction)(CArchive* archive, CDoubleArray* parameters);
typedef void (*DAqOfflineFinalizeFunction)(CArchive* archive, CDoubleArray* parameters);
// Storing archive while recording, else nullptr. Result: -1 no event ready
// yet, 0 read error (the run stops), n > 0 an event was read (n is counted).
// While recording the module writes the event's record into the archive.
typedef int (*DAqOnlineReadEventFunction)(CArchive* archive, CDoubleArray* eventData,
                                          CDoubleArray* parameters, LMFPreEventData* preEventData);
// Loading archive. Result: 0 the event could not be read (end of data).
typedef int (*DAqOfflineReadEventFunction)(CArchive* archive, CDoubleArray* eventData,
                                           CDoubleArray* parameters, LMFPreEventData* preEventData);
// Seconds since 1970 at which the module started its acquisition. Optional.
typedef std::int64_t* (*DAqGetLastStartTimeFunction)();
// Archive (nullptr online; loading at the user header for a file);
// parameters; header word (0 online); user-header size (0 online).
// Online: false (zero) is success. Optional.
typedef bool (*DAqGetParametersFunction)(CArchive* archive, CDoubleArray* parameters,
                                         std::uint32_t headerWord, std::uint64_t userHeaderSize);
// Bound and never called. Optional.
typedef CSourceCodeInformation* (*DAqGetSourceCodeInformationFunction)();

// ---- DAn module ----------------------------------------------------------
typedef const char* (*AnalysisGetInformationStringFunction)();
// Result 0: the analysis cannot run.
typedef int (*AnalysisInitializeFunction)(CDoubleArray* eventData, CDoubleArray* parameters,
                                          CDoubleArray* weighParameters);
typedef void (*AnalysisFinalizeFunction)(CDoubleArray* eventData, CDoubleArray* parameters,
                                         CDoubleArray* weighParameters);
// Turns the raw values of the event into coordinate values, in place.
typedef void (*AnalysisProcessEventFunction)(CDoubleArray* eventData, CDoubleArray* parameters,
                                             CDoubleArray* weighParameters,
                                             LMFPreEventData* preEventData);
// Owned by the module; the program reads it and never frees it. Optional.
typedef CSourceCodeInformation* (*DAnGetSourceCodeInformationFunction)();

// ---- Histext -------------------------------------------------------------
// Called once with the document, right after the document loaded Histext.
typedef void (*tInitializeFunction)(CVarnexDoc* document);

// ---- Bremid --------------------------------------------------------------
// The command's token array; 1023; the number of used tokens (parameters + 1).
typedef bool (*DoFunctionFunction)(std::string* tokens, int capacity, unsigned count);

// ---- Parser library ------------------------------------------------------
// The command's token array; 1023; the number of parameters.
typedef bool (*DoMathFunctionFunction)(std::string* tokens, int capacity, unsigned count);
// The library's one parser object; bound at load and never called.
//
// The object has no lock of its own: the program serialises it with the
// document lock. Every PARSEMATHCOMMAND runs under that lock, and so does
// AnalysisProcessEvent, so a DAn module may call GetCVarnexParser and drive
// the object (add lines, execute, reset) only inside AnalysisProcessEvent,
// never from a thread of its own or from another entry. While the program's
// own math program hands a line to the program (varnex_command) or shows a
// box, the lock is given up; a module's execute then finds the object
// running and is refused with a message.
typedef void* (*GetCVarnexParserFunction)();

}  // extern "C"
