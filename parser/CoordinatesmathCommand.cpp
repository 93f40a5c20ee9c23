/*
 * Puts a command record into its unset state or makes it a copy of another. The constructor runs
 * reset() over the in-class initialisers, which alone set the fields that reset() leaves as they
 * are.
 */
#include "CoordinatesmathCommand.h"

CCoordinatesMathCommand::CCoordinatesMathCommand() { reset(); }

CCoordinatesMathCommand::~CCoordinatesMathCommand() = default;

void CCoordinatesMathCommand::reset() {
    iTypeof_LeftOperand = 0;
    iTypeof_RightOperand = 0;
    dValueofLeftOperand = 0.0;
    dValueofRightOperand = 0.0;
    // Here -1 means "none", since 0 is a usable index; the flat command stack drops a jump whose
    // label position is negative.
    iIndexofLeftOperand = -1;
    iIndexofRightOperand = -1;
    iIndexofTarget = -1;
    iJumptoIndex = -1;
    iTypeofOperator = 0;
    iScopeLevel = 0;
    iTypeof_Target = 0;
    bAllowScopeLevelRaise = false;
    csOperator.clear();
    csLeftOperand.clear();
    csRightOperand.clear();
    csTargetName.clear();
    command_string.clear();
}

// The fields are listed by hand, so a new one has to be added here too or copies will lack it.
void CCoordinatesMathCommand::clone(const CCoordinatesMathCommand& other) {
    if (&other == this) return;
    iTypeof_LeftOperand = other.iTypeof_LeftOperand;
    iTypeof_RightOperand = other.iTypeof_RightOperand;
    iTypeof_Operand3 = other.iTypeof_Operand3;
    dValueofLeftOperand = other.dValueofLeftOperand;
    dValueofRightOperand = other.dValueofRightOperand;
    dValueofOperand3 = other.dValueofOperand3;
    iIndexofLeftOperand = other.iIndexofLeftOperand;
    iIndexofRightOperand = other.iIndexofRightOperand;
    iIndexofOperand3 = other.iIndexofOperand3;
    iTypeofOperator = other.iTypeofOperator;
    bAllowScopeLevelRaise = other.bAllowScopeLevelRaise;
    iScopeLevel = other.iScopeLevel;
    iJumptoIndex = other.iJumptoIndex;
    csLeftOperand = other.csLeftOperand;
    csRightOperand = other.csRightOperand;
    csOperand3 = other.csOperand3;
    csOperator = other.csOperator;
    csTargetName = other.csTargetName;
    // Copies a shared pointer, not the characters, so both records name the same stored line.
    csMotherCommandString = other.csMotherCommandString;
    csNameofHistogram = other.csNameofHistogram;
    iIndexofHistogram = other.iIndexofHistogram;
    iIndexTypeofHistogram = other.iIndexTypeofHistogram;
    iIndexofTarget = other.iIndexofTarget;
    iTypeof_Target = other.iTypeof_Target;
    command_string = other.command_string;
}
