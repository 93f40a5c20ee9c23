// The dialogs that the coordinate, condition and parameter commands open when
// a line gives no (or not the expected) parameters, and the replace question
// of a set defined twice. The Qt program installs real dialogs; without them
// the input dialogs answer Cancel and the replace question goes through the
// message-box layer (its default button is Replace).
#pragma once

#include <string>

// "Define Condition": kind 0 "by Channel" (a window), 1 "by Logic".
struct ConditionDialogInput {
    static constexpr int kByChannel = 0;
    static constexpr int kByLogic = 1;
    int Kind = kByChannel;
    double FromChannel = 0.0;
    double ToChannel = 0.0;
    std::string OnCoordinate;
    std::string ConditionA;
    std::string ConditionB;
    int Operator = 1;  // And 1, Or 2, XOr 3, Not 4, NAnd 5
    std::string Name;
};

// "Set Parameter" / "Set Weigh Parameter".
struct ParameterDialogInput {
    int Number = 0;
    double Value = 0.0;
    std::string Comment;
};

class IObjectDialogs {
public:
    virtual ~IObjectDialogs() = default;
    // "Define Coordinate" with the fields Name and Comment (both empty at
    // start); true on OK.
    virtual bool DefineCoordinate(std::string& name, std::string& comment);
    // "Define Condition"; true on OK.
    virtual bool DefineCondition(ConditionDialogInput& input);
    // The parameter dialog with the given caption; true on OK.
    virtual bool EditParameter(const std::string& caption, ParameterDialogInput& input);
    // "Double definition of <kind>" showing kind, name and "already
    // defined!": IDOK for Replace, IDCANCEL for Cancel.
    virtual int AskReplaceSet(const std::string& kind, const std::string& name);
};

// The installed dialogs (never nullptr).
IObjectDialogs& GetObjectDialogs();
// Installs dialogs (nullptr: the defaults); returns the previous ones.
IObjectDialogs* SetObjectDialogs(IObjectDialogs* dialogs);

// Kinds shown by AskReplaceSet.
inline constexpr const char* kCoordinateSetKind = "CoordinateSet";
inline constexpr const char* kWeighParameterSetKind = "WeighParameterSet";
