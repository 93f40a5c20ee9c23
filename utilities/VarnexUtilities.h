// The chief header of the utilities library: everything that the program, the
// parser library and the plug-in modules use of libVarnexUtilities.so.
#pragma once

#include "utilities/Bridge.h"
#include "utilities/SystemHelpers.h"
#include "utilities/XMLProfile.h"
#include "utilities/LocalSettingsStore.h"

#if __has_include("utilities/DoubleArray.h")
#include "utilities/DoubleArray.h"
#endif
#if __has_include("utilities/PreEventData.h")
#include "utilities/PreEventData.h"
#endif
#if __has_include("utilities/SourceCodeInformation.h")
#include "utilities/SourceCodeInformation.h"
#endif
#if __has_include("utilities/Conversions.h")
#include "utilities/Conversions.h"
#endif
#if __has_include("utilities/Compression.h")
#include "utilities/Compression.h"
#endif
#if __has_include("utilities/ColorTable.h")
#include "utilities/ColorTable.h"
#endif
#if __has_include("platform/DynamicLibrary.h")
#include "platform/DynamicLibrary.h"  // IsProcess64
#endif
