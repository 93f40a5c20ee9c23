// Shell items: a file-system object named by a wide-character path, as the
// list-mode file dialog hands its start folder to the dialog. Only
// file-system paths are parsing names here; an item knows its path.
//
// Paths are wide text here and 8-bit bytes everywhere else. The conversion
// reads the bytes as UTF-8 and keeps each byte that is no part of valid UTF-8
// as a code of its own (U+DC80 + byte), so that a path converts back to
// exactly the bytes it came from.
#pragma once

#include "utilities/ComError.h"  // HRESULT and the status codes

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND): the path names nothing.
constexpr HRESULT SHELL_E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

struct IID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
constexpr bool operator==(const IID& a, const IID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
using REFIID = const IID&;

// {43826D1E-E718-42EE-BC55-A1E261C37BFE}
inline constexpr IID IID_IShellItem = {0x43826D1E, 0xE718, 0x42EE, {0xBC, 0x55, 0xA1, 0xE2, 0x61, 0xC3, 0x7B, 0xFE}};

// A bind context; none is ever passed here.
class IBindCtx;

enum SIGDN : std::int32_t {
    SIGDN_NORMALDISPLAY = 0,
    SIGDN_FILESYSPATH = static_cast<std::int32_t>(0x80058000u),
};

class IShellItem {
public:
    // The reference count starts at 1; Release frees the item at 0.
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    // SIGDN_FILESYSPATH: the file-system path; SIGDN_NORMALDISPLAY: the
    // file name part. E_INVALIDARG for any other form.
    virtual HRESULT GetDisplayName(SIGDN form, std::wstring& name) = 0;

protected:
    virtual ~IShellItem() = default;
};

// Creates the item of an existing file or folder: S_OK with *out set;
// E_INVALIDARG for a null or empty path or a null out, E_NOINTERFACE for an
// interface other than IID_IShellItem, SHELL_E_FILE_NOT_FOUND when the path
// names nothing (*out is then null).
HRESULT SHCreateItemFromParsingName(const wchar_t* path, IBindCtx* bindContext, REFIID riid, void** out);

std::wstring WidePath(std::string_view path);
std::string NarrowPath(std::wstring_view path);
