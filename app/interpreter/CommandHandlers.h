// One handler per keyword of the command language, in the order of the
// keyword table. A handler receives the line being run (tokens, parameter
// count, comment, document, try state) and returns its own result, which the
// dispatcher uses only for the keywords that pass one on (see DispatchKind in
// VarnexCommand.h): CALLMYFUNCTION (-5894/-5895), SHOW (0/1), NEWACQUISITION
// (true: a run was prepared), ENDBATCH/EXECUTECOMMANDFILE/EXIT (passed on as
// they are), WAIT (the new WaitMode). A failing handler calls call.Fail().
#pragma once

#include "app/interpreter/VarnexCommand.h"

int HandleAddConstant(CommandCall& call);  // ADDCONSTANT
int HandleAddSpectrum(CommandCall& call);  // ADDSPECTRUM
int HandleBinomialSmooth(CommandCall& call);  // BINOMIALSMOOTH
int HandleCalibrateSpectrum(CommandCall& call);  // CALIBRATESPECTRUM
int HandleCallMyFunction(CommandCall& call);  // CALLMYFUNCTION
int HandleClearSpectrum(CommandCall& call);  // CLEARSPECTRUM
int HandleCondition(CommandCall& call);  // CONDITION
int HandleContourSmooth(CommandCall& call);  // CONTOURSMOOTH
int HandleCoordinate(CommandCall& call);  // COORDINATE
int HandleCoordinateSet(CommandCall& call);  // COORDINATESET
int HandleCopyGraphicsPrint(CommandCall& call);  // COPYGRAPHICSPRINT
int HandleCopyGraphicsScreen(CommandCall& call);  // COPYGRAPHICSSCREEN
int HandleCopyAscii(CommandCall& call);  // COPYASCII
int HandleCopyIntegrationData(CommandCall& call);  // COPYINTEGRATIONDATA
int HandleCopySpectrum(CommandCall& call);  // COPYSPECTRUM
int HandleCursor(CommandCall& call);  // CURSOR
int HandleCutOffNegativeValues(CommandCall& call);  // CUTOFFNEGATIVEVALUES
int HandleDefine1DimensionalSpectrum(CommandCall& call);  // DEFINE1DIMENSIONALSPECTRUM
int HandleDefine2DimensionalSpectrum(CommandCall& call);  // DEFINE2DIMENSIONALSPECTRUM
int HandleDefineMultiViewSpectrum(CommandCall& call);  // DEFINEMULTIVIEWSPECTRUM
int HandleDefineExperiment(CommandCall& call);  // DEFINEEXPERIMENT
int HandleDelete(CommandCall& call);  // DELETE
int HandleDifferentiateSpectrum(CommandCall& call);  // DIFFERENTIATESPECTRUM
int HandleDistortionFlag(CommandCall& call);  // DISTORTIONFLAG
int HandleDivideConstant(CommandCall& call);  // DIVIDECONSTANT
int HandleDivideFunctionQ(CommandCall& call);  // DIVIDEFUNCTIONQ
int HandleDivideSpectrum(CommandCall& call);  // DIVIDESPECTRUM
int HandleEndBatch(CommandCall& call);  // ENDBATCH
int HandleExecuteCommandFile(CommandCall& call);  // EXECUTECOMMANDFILE
int HandleExit(CommandCall& call);  // EXIT
int HandleExpandSpectrum(CommandCall& call);  // EXPANDSPECTRUM
int HandleExportAscii(CommandCall& call);  // EXPORTASCII
int HandleExportCommandHistory(CommandCall& call);  // EXPORTCOMMANDHISTORY
int HandleFitSpectrum(CommandCall& call);  // FITSPECTRUM
int HandleForceLMFFlushAfterEvent(CommandCall& call);  // FORCELMFFLUSHAFTEREVENT
int HandleGaussSmooth(CommandCall& call);  // GAUSSSMOOTH
int HandleGetDAqParameters(CommandCall& call);  // GETDAQPARAMETERS
int HandleGP1Correct(CommandCall& call);  // GP1CORRECT
int HandleGrid(CommandCall& call);  // GRID
int HandleHelp(CommandCall& call);  // HELP
int HandleImportAscii(CommandCall& call);  // IMPORTASCII
int HandleIntegrateSpectrum(CommandCall& call);  // INTEGRATESPECTRUM
int HandleLoadDAqModule(CommandCall& call);  // LOADDAQMODULE
int HandleLoadDAnModule(CommandCall& call);  // LOADDANMODULE
int HandleMarker(CommandCall& call);  // MARKER
int HandleMeanSmooth(CommandCall& call);  // MEANSMOOTH
int HandleMode(CommandCall& call);  // MODE
int HandleMode2D(CommandCall& call);  // MODE2D
int HandleMultiplyConstant(CommandCall& call);  // MULTIPLYCONSTANT
int HandleMultiplyFunctionQ(CommandCall& call);  // MULTIPLYFUNCTIONQ
int HandleMultiplySpectrum(CommandCall& call);  // MULTIPLYSPECTRUM
int HandleNewAcquisition(CommandCall& call);  // NEWACQUISITION
int HandleNextSpectrum(CommandCall& call);  // NEXTSPECTRUM
int HandleNoDisplay(CommandCall& call);  // NODISPLAY
int HandleOpen(CommandCall& call);  // OPEN
int HandleOverlaySpectrum(CommandCall& call);  // OVERLAYSPECTRUM
int HandlePauseAcquisition(CommandCall& call);  // PAUSEACQUISITION
int HandleParameter(CommandCall& call);  // PARAMETER
int HandleParseMathCommand(CommandCall& call);  // PARSEMATHCOMMAND
int HandlePasteAscii(CommandCall& call);  // PASTEASCII
int HandlePreviousSpectrum(CommandCall& call);  // PREVIOUSSPECTRUM
int HandlePrint(CommandCall& call);  // PRINT
int HandleProjectSpectrum(CommandCall& call);  // PROJECTSPECTRUM
int HandleRemove(CommandCall& call);  // REMOVE
int HandleRestart(CommandCall& call);  // RESTART
int HandleRewindListModeFile(CommandCall& call);  // REWINDLISTMODEFILE
int HandleRotateSpectrum(CommandCall& call);  // ROTATESPECTRUM
int HandleSave(CommandCall& call);  // SAVE
int HandleSetSpectrumTitle(CommandCall& call);  // SETSPECTRUMTITLE
int HandleSetAxisText(CommandCall& call);  // SETAXISTEXT
int HandleSetChannelToValue(CommandCall& call);  // SETCHANNELTOVALUE
int HandleSetPath(CommandCall& call);  // SETPATH
int HandleShellCommand(CommandCall& call);  // SHELLCOMMAND
int HandleShiftSpectrum(CommandCall& call);  // SHIFTSPECTRUM
int HandleShow(CommandCall& call);  // SHOW
int HandleSleep(CommandCall& call);  // SLEEP
int HandleStartAcquisition(CommandCall& call);  // STARTACQUISITION
int HandleStopAcquisition(CommandCall& call);  // STOPACQUISITION
int HandleSubtractConstant(CommandCall& call);  // SUBTRACTCONSTANT
int HandleSubtractFit(CommandCall& call);  // SUBTRACTFIT
int HandleSubtractSpectrum(CommandCall& call);  // SUBTRACTSPECTRUM
int HandleSummateSpectrum(CommandCall& call);  // SUMMATESPECTRUM
int HandleUpdateSpectrum(CommandCall& call);  // UPDATESPECTRUM
int HandleViewSpectrum(CommandCall& call);  // VIEWSPECTRUM
int HandleWait(CommandCall& call);  // WAIT
int HandleWeighParameter(CommandCall& call);  // WEIGHPARAMETER
int HandleWeighParameterSet(CommandCall& call);  // WEIGHPARAMETERSET
int HandleXMax(CommandCall& call);  // XMAX
int HandleXMin(CommandCall& call);  // XMIN
int HandleYMax(CommandCall& call);  // YMAX
int HandleYMin(CommandCall& call);  // YMIN
int HandleZeroSpectrum(CommandCall& call);  // ZEROSPECTRUM
int HandleZMax(CommandCall& call);  // ZMAX
int HandleZMin(CommandCall& call);  // ZMIN
