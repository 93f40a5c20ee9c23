// The shell item library: one export that makes a shell item from a path by
// the system's SHCreateItemFromParsingName, with its arguments passed on
// untouched and its result returned unchanged.
#include "platform/ShellItem.h"

extern "C" __attribute__((visibility("default"))) HRESULT callSHCreateItemFromParsingName(const wchar_t* path,
                                                                                        IBindCtx* bindContext,
                                                                                        REFIID riid, void** out) {
    return SHCreateItemFromParsingName(path, bindContext, riid, out);
}
