/*
 * Makes a reference-counted item for an existing path and converts paths between bytes and wide
 * text. The factory narrows the wide path to ask the file system about it, then hands out an item
 * holding its own copy of the wide text. WidePath and NarrowPath have to stay mirror images: what
 * one does with a byte outside valid UTF-8, the other undoes.
 */
#include "platform/ShellItem.h"

#include <sys/stat.h>

namespace {

class CFileSystemItem final : public IShellItem {
public:
    explicit CFileSystemItem(std::wstring path) : m_path(std::move(path)) {}
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override {
        // The new count is kept in a local because the member is gone once the item has deleted
        // itself.
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetDisplayName(SIGDN form, std::wstring& name) override {
        if (form == SIGDN_FILESYSPATH) {
            name = m_path;
            return S_OK;
        }
        if (form == SIGDN_NORMALDISPLAY) {
            // Either kind of slash ends the folder part: "/tmp/a.txt" gives "a.txt", and a path
            // ending in a slash gives an empty name.
            const std::size_t slash = m_path.find_last_of(L"/\\");
            name = slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
            return S_OK;
        }
        return E_INVALIDARG;
    }

private:
    std::wstring m_path;
    std::atomic<std::uint32_t> m_references{1};
};

// The length of the UTF-8 sequence at text[i], 0 when the bytes there are
// no valid sequence (over-long forms and surrogates included).
std::size_t Utf8Sequence(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t n = 0;
    // least is the smallest code that needs n bytes. C0 AF decodes to 0x2F, below 0x80, and is
    // refused as over-long.
    char32_t c = 0, least = 0;
    if (b < 0x80) {
        code = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Tested before the loop reads on, so a sequence cut off at the end of the text counts as
    // invalid.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Surrogates must fail here: ED B3 A9 would decode to 0xDCE9, which NarrowPath turns into the
    // single byte E9 instead of the three.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    code = c;
    return n;
}

}  // namespace

std::wstring WidePath(std::string_view path) {
    std::wstring wide;
    for (std::size_t i = 0; i < path.size();) {
        char32_t code = 0;
        const std::size_t n = Utf8Sequence(path, i, code);
        if (n == 0) {
            // ASCII bytes are valid sequences, so a byte here is at least 0x80: a lone E9 becomes
            // 0xDCE9. Only this byte is consumed; the next may start a valid sequence.
            wide.push_back(static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(path[i])));
            ++i;
        } else {
            wide.push_back(static_cast<wchar_t>(code));
            i += n;
        }
    }
    return wide;
}

std::string NarrowPath(std::wstring_view path) {
    std::string bytes;
    for (wchar_t w : path) {
        const auto c = static_cast<char32_t>(w);
        // Has to come before the three-byte branch, which would otherwise encode these codes as
        // ordinary characters.
        if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes.push_back(static_cast<char>(c - 0xDC00));
        } else if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

// The caller receives the item's first reference and gives it up with Release. The bind context is
// ignored.
HRESULT SHCreateItemFromParsingName(const wchar_t* path, IBindCtx*, REFIID riid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!(riid == IID_IShellItem)) return E_NOINTERFACE;
    if (!path || !*path) return E_INVALIDARG;
    const std::wstring wide(path);
    struct stat st {};
    // Any failure of stat ends here, a forbidden folder or a dangling link as well as a missing
    // name.
    if (::stat(NarrowPath(wide).c_str(), &st) != 0) return SHELL_E_FILE_NOT_FOUND;
    *out = static_cast<IShellItem*>(new CFileSystemItem(wide));
    return S_OK;
}
