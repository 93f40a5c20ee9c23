// What a compile leaves behind, written out as a text: the state of the
// parser, every field of every record, the error text and the message boxes.
// Two compiles compare as texts, and a difference shows where it is.
#pragma once

#include <sstream>
#include <string>

#include "FakeParserHost.h"

inline std::string CompileOutcome(ParserBench& bench) {
    std::ostringstream out;
    out.precision(17);
    CVarnexParser& p = *bench.parser;
    out << "compiled " << p.IsCompiled() << " error " << p.IsInErrorState() << " records "
        << p.GetNumberOfCommands() << " capacity " << p.size_of_command_stack << " temporaries "
        << p.iHighestInternalStackIndex << "/" << p.GetInternalStack().GetSize() << " coordinates "
        << p.iHighestCoordinatesIndex << " depth " << p.iScopeLevel << "\n";
    for (int i = 0; i < p.GetNumberOfCommands(); ++i) {
        const CCoordinatesMathCommand& r = *p.GetCommand(i);
        out << i << " [" << r.command_string << "] from [" << r.csMotherCommandString.str() << "] op "
            << r.iTypeofOperator << " '" << r.csOperator << "' target " << r.iTypeof_Target << ":"
            << r.iIndexofTarget << " '" << r.csTargetName << "' a " << r.iTypeof_LeftOperand << ":"
            << r.iIndexofLeftOperand << ":" << r.dValueofLeftOperand << " '" << r.csLeftOperand << "' b "
            << r.iTypeof_RightOperand << ":" << r.iIndexofRightOperand << ":" << r.dValueofRightOperand << " '"
            << r.csRightOperand << "' c " << r.iTypeof_Operand3 << ":" << r.iIndexofOperand3 << ":"
            << r.dValueofOperand3 << " '" << r.csOperand3 << "' spectrum " << r.iIndexTypeofHistogram << ":"
            << r.iIndexofHistogram << " '" << r.csNameofHistogram << "' scope " << r.iScopeLevel << "/"
            << r.bAllowScopeLevelRaise << " jump " << r.iJumptoIndex << "\n";
    }
    for (int i = 0; i < p.size_of_command_stack; ++i) {
        if (i >= p.GetNumberOfCommands() && p.command_stack[i] != nullptr) out << "slot " << i << " in use\n";
    }
    out << "messages:\n" << p.get_error_message() << "\n";
    for (const std::string& text : bench.prompter.Texts()) out << "box: " << text << "\n";
    return out.str();
}
