// Where the program's socket lives. Only the user's own programs may reach
// it: it lies in a folder that no one else can enter, the user's runtime
// folder ($XDG_RUNTIME_DIR) or else a folder of the user's own under /tmp
// (mode 0700). VARNEX_REMOTE_SOCKET names another socket file, for tests
// and for a second program that is to answer on its own socket.
#pragma once

#include <string>

// The socket's file name, from the registered message's name: "VarnexPC 10,
// 1" gives "VarnexPC-10-1.socket".
std::string RemoteSocketFileName(const std::string& registeredMessageName);

// The socket path the program and its peers use by default.
std::string DefaultRemoteSocketPath(const std::string& registeredMessageName);

// True when folder is a real folder (no symbolic link) owned by the calling
// user that nobody else may enter or list; otherwise false with the reason.
bool IsPrivateFolder(const std::string& folder, std::string* reason = nullptr);

// Makes the socket's folder when it is missing (mode 0700; its parent must
// exist) and checks it is private. False with the reason otherwise.
bool PrepareRemoteSocketFolder(const std::string& socketPath, std::string* reason = nullptr);
