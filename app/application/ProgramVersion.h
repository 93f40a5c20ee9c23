// What the program file tells of its version. A program file of this system
// carries no version resource of its own; the build gives these strings.
#pragma once

#include <string>

struct ProgramVersionResource {
    std::string FileVersion;
    std::string PrivateBuild;
    std::string Revision;
    std::string SpecialBuild;
};

inline ProgramVersionResource ReadProgramVersionResource() {
    return ProgramVersionResource{"10.1.1109.1", "10.1.1109", "1109", ""};
}
