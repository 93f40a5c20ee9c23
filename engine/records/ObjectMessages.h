// Texts of the string table that the coordinate, condition and parameter
// commands show. "%1" and "%2" are filled by FillMessage.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kMsgCoordinateNotFound = "Coordinate \"%1\" not found";  // 5007
inline constexpr const char* kMsgConditionNotFound = "Condition \"%1\" not found";    // 5008
inline constexpr const char* kMsgParameterNumberRange =                               // 5041
    "Parameter number must be\nin the range of\n0 - 32767.";
inline constexpr const char* kMsgSetCoordinateNotFound =  // 5061
    "Coordinate \"%1\" for set \"%2\" not found";
inline constexpr const char* kMsgSetWeighParameterNotFound =  // 5062
    "WeighParameter \"%1\" for set \"%2\" not found";
inline constexpr const char* kMsgRedefiningLogicalCondition =  // 8010
    "Redifining condition is not allowed for\nlogical conditions!";
inline constexpr const char* kMsgNotImplemented = "Not Implemented yes!";

// Replaces every "%1" by first and every "%2" by second.
std::string FillMessage(std::string_view text, std::string_view first, std::string_view second = {});
