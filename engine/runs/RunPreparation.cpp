/*
 * Takes a hardware run from request to prepared state, or refuses it with a command error. The
 * checks that need no module start come first and leave the list-mode object untouched. Then the
 * module is initialised, which yields the event layout, and only after that are the file headers
 * written. RunPrepared becomes 1 as the last step.
 */
#include "engine/runs/RunPreparation.h"

#include "engine/listmode/ListModeFlags.h"
#include "engine/listmode/VarnexListMode.h"
#include "engine/runs/ProgramInstances.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/SystemHelpers.h"

int StartOnlineRun(CVarnexListMode& lm, IListModeModules& modules, IListModeHost& host, const NewRunRequest& request,
                   CDoubleArray* parameters) {
    if (modules.IsDAqModuleRAW()) {
        MessageBox(kRunRawNoOnline, "", MB_OK | MB_ICONSTOP);
        host.SetCommandError();
        return 0;
    }
    const int instances = CountProgramInstances();
    // A count of 0 or 1 passes; 2 is the first that refuses.
    if (instances > 1) {
        MessageBox(FormatString(kRunOneInstanceOnly, static_cast<long>(instances)), "", MB_OK);
        host.SetCommandError();
        return 0;
    }
    lm.EventCount = request.EventCount;
    lm.StartEvent = request.StartEvent;
    std::int64_t start = 0;
    if (modules.DAqGetLastStartTime(start)) lm.StartTime = start;

    std::int32_t format = 0;
    const int values = modules.DAqInitialize(parameters, &format, lm.EventCount);
    // -1 is the module's refusal; other results go into the run layout as the value count.
    if (values == -1) {
        host.SetCommandError();
        return 0;
    }
    lm.SetRunLayout(format, static_cast<std::uint64_t>(static_cast<std::int64_t>(values)));

    if (!request.FileName.empty()) {
        std::int32_t flags = lm.ListModeFlags;
        flags = request.Analysis ? (flags & ~LM_NOANALYSIS) : (flags | LM_NOANALYSIS);
        lm.ListModeFlags = flags | LM_WRITEFILE;
        if (lm.WriteLMFHeader(request.FileName, request) != 1) {
            MessageBox(kRunCannotCreateFile, "", MB_OK | MB_ICONSTOP);
            lm.RunPrepared = 0;
            host.SetCommandError();
            return 0;
        }
        if (!lm.WriteDAqUserHeader()) {
            // The header is already written here, so the begun file is aborted before the message
            // box opens.
            lm.LMFFile.Abort();
            lm.RunPrepared = 0;
            MessageBox(kRunUserHeaderRefused, "", MB_OK | MB_ICONSTOP);
            host.SetCommandError();
            return 0;
        }
    }
    lm.HeaderFileName = request.FileName;
    lm.Comment = request.Comment;
    lm.ListModeFlags = lm.ListModeFlags | LM_HARDWARE;
    lm.RunPrepared = 1;
    return 1;
}
