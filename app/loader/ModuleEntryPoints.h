// The table of the plug-in modules' entry points that the program calls.
// The loader fills it when a module loads and clears a module's part when the
// module is unloaded, so a call after an unload meets a null pointer (a
// missing module) instead of freed code. The engine calls the modules only
// through this table, which lets its tests bind fakes.
#pragma once

#include "modules/include/VarnexModuleInterface.h"

struct DAqEntryPoints {
    DAqIsRAWFunction DAqIsRAW = nullptr;
    DAqGetInformationStringFunction DAqGetInformationString = nullptr;
    DAqGetLastLMFNameFunction DAqGetLastLMFName = nullptr;
    DAqGetParametersFunction DAqGetParameters = nullptr;
    DAqSetLMHeaderVersionFunction DAqSetLMHeaderVersion = nullptr;
    DAqInitializeFunction DAqInitialize = nullptr;
    DAqFinalizeFunction DAqFinalize = nullptr;
    DAqLMFWriteUserHeaderFunction DAqLMFWriteUserHeader = nullptr;
    DAqLMFReadUserHeaderFunction DAqLMFReadUserHeader = nullptr;
    DAqOnlineFinalizeFunction DAqOnlineFinalize = nullptr;
    DAqOfflineFinalizeFunction DAqOfflineFinalize = nullptr;
    DAqOnlineReadEventFunction DAqOnlineReadEvent = nullptr;
    DAqOfflineReadEventFunction DAqOfflineReadEvent = nullptr;
    DAqGetLastStartTimeFunction DAqGetLastStartTime = nullptr;
    DAqGetSourceCodeInformationFunction DAqGetSourceCodeInformation = nullptr;
};

struct DAnEntryPoints {
    AnalysisGetInformationStringFunction AnalysisGetInformationString = nullptr;
    AnalysisInitializeFunction AnalysisInitialize = nullptr;
    AnalysisFinalizeFunction AnalysisFinalize = nullptr;
    AnalysisProcessEventFunction AnalysisProcessEvent = nullptr;
    DAnGetSourceCodeInformationFunction DAnGetSourceCodeInformation = nullptr;
};

struct ModuleEntryPoints {
    DAqEntryPoints DAq;
    DAnEntryPoints DAn;
    DoFunctionFunction DoFunction = nullptr;              // Bremid
    DoMathFunctionFunction DoMathFunction = nullptr;      // parser library
    GetCVarnexParserFunction GetCVarnexParser = nullptr;  // parser library
};
