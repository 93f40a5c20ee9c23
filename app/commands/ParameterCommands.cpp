// PARAMETER, WEIGHPARAMETER and WEIGHPARAMETERSET.
#include "app/interpreter/CommandHandlers.h"
#include "app/commands/IndexSetCommand.h"
#include "app/ports/ObjectDialogs.h"
#include "engine/records/ObjectMessages.h"
#include "engine/records/Parameter.h"
#include "app/document/VarnexDoc.h"
#include "engine/records/WeighParameterSet.h"
#include "platform/Compat.h"
#include "platform/Prompt.h"
#include "utilities/Conversions.h"

namespace {

// Both ends are valid numbers.
bool IsParameterNumber(int number) { return number >= 0 && number <= kMaxParameterNumber; }

// The callers still return CMDRESULT_DONE after this; the refusal reaches a command file through
// the command error alone.
void RefuseParameterNumber(CommandCall& call) {
    AfxMessageBox(kMsgParameterNumberRange, MB_ICONERROR);
    call.Fail();
}

// The value arrays are read in place by the modules and the parser during a
// run: growing them takes the lock.
void StoreParameter(CVarnexDoc& doc, CParameter& table, int number, double value, const std::string& text) {
    {
        // The inner block releases the lock before the document is marked as modified.
        auto guard = doc.Lock();
        table.SetParameter(number, value, text);
    }
    doc.SetModifiedFlag(true);
}

// Exactly two parameters, number and value, are stored directly; any other count opens the dialog.
// Cancelling it changes nothing and sets no command error.
int SetParameterCommand(CommandCall& call, CParameter& table, const char* caption) {
    CVarnexDoc& doc = *call.Document;
    if (call.ParameterCount() == 2) {
        // The clamping atoi: "4294967296" is far out of range, not 0.
        const int number = CompatAtoi(call.Token(1).c_str());
        if (!IsParameterNumber(number)) {
            RefuseParameterNumber(call);
            return CMDRESULT_DONE;
        }
        // The line's own comment becomes the parameter's text; the dialog route takes the text
        // from its input instead.
        StoreParameter(doc, table, number, GetCStringNumber(call.Token(2)), call.LineComment);
        return CMDRESULT_DONE;
    }
    ParameterDialogInput input;
    if (!GetObjectDialogs().EditParameter(caption, input)) return CMDRESULT_DONE;
    // The dialog's number passes the same range test as a typed one before it reaches the table.
    if (!IsParameterNumber(input.Number)) {
        RefuseParameterNumber(call);
        return CMDRESULT_DONE;
    }
    StoreParameter(doc, table, input.Number, input.Value, input.Comment);
    return CMDRESULT_DONE;
}

}  // namespace

int HandleParameter(CommandCall& call) {
    return SetParameterCommand(call, call.Document->Parameters, "Set Parameter");
}

int HandleWeighParameter(CommandCall& call) {
    return SetParameterCommand(call, call.Document->WeighParameters, "Set Weigh Parameter");
}

// Supplies the two rules that DefineIndexSet needs: memberOf runs before the document lock is
// taken, createSet while it is held.
int HandleWeighParameterSet(CommandCall& call) {
    CVarnexDoc& doc = *call.Document;
    const std::string& setName = call.Token(1);
    auto memberOf = [&](const std::string& token) -> std::optional<std::uint32_t> {
        const int k = CompatAtoi(token.c_str());
        // The limit is the present size of the value array: with 5 values, 0 to 4 are accepted and
        // 5 is reported. A refused token is left out and sets the command error, but the other
        // members still go in.
        if (k >= 0 && k < doc.WeighParameters.Values.GetSize()) return static_cast<std::uint32_t>(k);
        // Shown also in try mode.
        AfxMessageBox(FillMessage(kMsgSetWeighParameterNotFound, token, setName), MB_OK);
        return std::nullopt;
    };
    auto createSet = [&] {
        CWeighParameterSet* set = doc.CreateWeighParameterSet();
        // Read after the creation, so numbering starts at 1: the third set gets Index 3.
        set->Index = static_cast<std::int32_t>(doc.WeighParameterSets.size());  // the new set counted
        return set;
    };
    return DefineIndexSet(call, doc.WeighParameterSets, kWeighParameterSetKind, memberOf, createSet);
}
