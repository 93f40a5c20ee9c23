#include "app/application/LastErrorBox.h"

#include "platform/Prompt.h"

#include <cerrno>
#include <cstring>

void ShowLastErrorBox(const std::string& caption) {
    // Read first: building the texts may itself change errno.
    const int code = errno;
    MessageBox(std::strerror(code), caption, MB_OK | MB_ICONINFORMATION);
}
