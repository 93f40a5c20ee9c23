// One record of the parser's command stack: a three-address command with an
// operator code, up to three operands, an optional target and an optional
// spectrum reference. The compiler fills the records from the program text;
// running the stack only reads the resolved kinds, indices and values.
#pragma once

#include <memory>
#include <string>

#if defined(__GNUC__)
#define VARNEX_PARSER_API __attribute__((visibility("default")))
#define VARNEX_PARSER_LOCAL __attribute__((visibility("hidden")))
#else
#define VARNEX_PARSER_API
#define VARNEX_PARSER_LOCAL
#endif

// Kinds of an operand, of a target and of a spectrum reference.
enum MathOperandKind : int {
    MATH_KIND_NONE = 0,
    MATH_KIND_NUMBER = 1,
    MATH_KIND_COORDINATE = 2,
    MATH_KIND_PARAMETER = 3,
    MATH_KIND_TEMPORARY = 4,
    MATH_KIND_COMMAND_TEXT = 5,   // operand: the text of varnex_command
    MATH_KIND_SPECTRUM_TITLE = 5, // spectrum reference: found by title
};

// Operator codes carried by the records.
enum MathOperatorCode : int {
    MATH_OP_NONE = 0,
    MATH_OP_ADD = 1,
    MATH_OP_SUBTRACT = 2,
    MATH_OP_MULTIPLY = 3,
    MATH_OP_DIVIDE = 4,
    MATH_OP_ABS = 5,
    MATH_OP_NEGATE = 6,
    MATH_OP_ATAN2 = 7,
    MATH_OP_SQRT = 8,
    MATH_OP_MOD = 9,
    MATH_OP_INT = 10,
    MATH_OP_POW = 11,
    MATH_OP_SIN = 12,
    MATH_OP_COS = 13,
    MATH_OP_TAN = 14,
    MATH_OP_VALUE = 15,
    MATH_OP_LOG = 16,
    MATH_OP_LOG10 = 17,
    MATH_OP_ACOS = 18,
    MATH_OP_ASIN = 19,
    MATH_OP_ATAN = 20,
    MATH_OP_EXP = 21,
    MATH_OP_GREATER = 22,
    MATH_OP_LESS = 23,
    MATH_OP_EQUAL = 24,
    MATH_OP_GREATER_EQUAL = 25,
    MATH_OP_LESS_EQUAL = 26,
    MATH_OP_NOT_EQUAL = 27,
    MATH_OP_AND = 28,
    MATH_OP_OR = 29,
    MATH_OP_GOTO = 30,
    MATH_OP_LABEL = 31,
    MATH_OP_ENDIF = 32,
    MATH_OP_FILL_1D = 33,
    MATH_OP_FILL_2D = 34,
    MATH_OP_COMMAND = 35,
    MATH_OP_RANDOM = 36,
};

// The source line of a record. Every record compiled from one line names the
// same line in its messages: they share one copy of its text, so a long line
// that becomes thousands of records is held once, not once per record.
class VARNEX_PARSER_API CSourceLine {
public:
    CSourceLine() = default;
    CSourceLine(std::string text) : m_text(std::make_shared<const std::string>(std::move(text))) {}
    CSourceLine(const char* text) : CSourceLine(std::string(text)) {}

    const std::string& str() const { return m_text ? *m_text : Empty(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }

    friend bool operator==(const CSourceLine& a, const CSourceLine& b) { return a.str() == b.str(); }
    friend bool operator==(const CSourceLine& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const CSourceLine& a, const char* b) { return a.str() == b; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> m_text;
};

class VARNEX_PARSER_API CCoordinatesMathCommand {
public:
    CCoordinatesMathCommand();
    virtual ~CCoordinatesMathCommand();

    // Clears the operands' kinds and values, the indices, the operator, the
    // depth, the target and the texts (not the third operand, the spectrum
    // reference or the mother line).
    void reset();
    // Copies every field of the other record.
    void clone(const CCoordinatesMathCommand& other);

    int iTypeof_LeftOperand = 0;
    int iTypeof_RightOperand = 0;
    int iTypeof_Operand3 = 0;
    double dValueofLeftOperand = 0.0;
    double dValueofRightOperand = 0.0;
    double dValueofOperand3 = 0.0;
    int iIndexofLeftOperand = -1;
    int iIndexofRightOperand = -1;
    int iIndexofOperand3 = -1;
    int iTypeofOperator = 0;
    bool bAllowScopeLevelRaise = false;  // the record is the condition of an if
    int iScopeLevel = 0;                 // block depth at which the record stands
    int iJumptoIndex = -1;               // a jump's label position
    std::string csLeftOperand;
    std::string csRightOperand;
    std::string csOperand3;
    std::string csOperator;
    std::string csTargetName;
    CSourceLine csMotherCommandString;   // the source line, named in messages
    std::string csNameofHistogram;
    int iIndexofHistogram = -1;
    int iIndexTypeofHistogram = -1;
    int iIndexofTarget = -1;
    int iTypeof_Target = 0;
    std::string command_string;          // the record's text, rewritten while compiling
};
