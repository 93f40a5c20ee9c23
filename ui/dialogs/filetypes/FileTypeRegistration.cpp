/*
 * Registers the program's file types by writing a MIME package, a desktop entry and
 * default-application lines below the user's data folder, then running update-mime-database.
 * Register builds the texts with the helpers at the top and writes each file through WriteFile.
 * PointsToProgram reads the package and the defaults back and looks for the same strings, so a
 * change to the written format must be made in both places. Nothing is cached between calls; the
 * files hold the state.
 */
#include "ui/dialogs/filetypes/FileTypeRegistration.h"

#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened gives an empty string, which the callers treat like
// an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the whole file or leaves the old one as it was.
bool WriteFile(const std::string& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    CReplacingFile file(path);
    if (!file.Created()) return false;
    {
        // The inner block closes the stream before Commit. The flush makes a late write error,
        // such as a full disk, visible in the stream state, and the early return then skips the
        // Commit.
        std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) return false;
    }
    return file.Commit();
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A program path as one argument of a desktop entry's Exec key: quoted, with
// the characters the key reserves escaped, then the string-level escape of
// the backslash.
std::string ExecArgument(const std::string& path) {
    // First pass: quote the argument and put a backslash before reserved characters. The second
    // pass doubles every backslash, including those just added. For example, /opt/a$b becomes
    // "/opt/a\$b" and then "/opt/a\\$b", while one backslash in the path ends up as four.
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string PackageText() {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // The package declares the whole type list, whatever was checked in the dialog; the choice
    // affects only the default applications.
    for (const VarnexFileType& type : VarnexFileTypes()) {
        text += std::string("  <mime-type type=\"") + type.MimeType + "\">\n";
        text += "    <comment>" + XmlEscaped(type.Comment) + "</comment>\n";
        // PointsToProgram searches for this glob element and the mime-type tag above character by
        // character, so spacing and quotes must match there.
        text += std::string("    <glob pattern=\"*") + type.Extension + "\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

std::string DesktopEntryText(const std::string& program) {
    std::string types;
    for (const VarnexFileType& type : VarnexFileTypes()) types += std::string(type.MimeType) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VarnexPC\n"
           "Comment=Record and analyse list-mode data\n"
           "Exec=" +
           ExecArgument(program) +
           " %f\n"
           "Terminal=false\n"
           "Categories=Science;Physics;\n"
           "MimeType=" +
           types + "\n";
}

// The lines of a mimeapps.list with the default of mimeType set to entry,
// every other line kept as it was.
std::string WithDefault(const std::string& list, const std::string& mimeType, const std::string& entry) {
    std::istringstream in(list);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::string section = "[Default Applications]";
    auto start = std::find(lines.begin(), lines.end(), section);
    if (start == lines.end()) {
        // A new section goes at the end of the file, set off by a blank line unless the file is
        // empty or already ends with one. The push_back may move the vector's storage, so start is
        // taken again afterwards.
        if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
        lines.push_back(section);
        start = lines.end() - 1;
    }
    // The section runs to the next line that begins with a bracket, or to the end of the file.
    // Limiting the search to it leaves the same key in other sections, such as added associations,
    // untouched.
    auto end = std::find_if(start + 1, lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '['; });
    // The equals sign belongs to the key so that application/x-varnex-document does not match the
    // line of application/x-varnex-document-zipped.
    const std::string key = mimeType + "=";
    auto found = std::find_if(start + 1, end, [&key](const std::string& l) { return l.rfind(key, 0) == 0; });
    // An existing line is replaced whole, including any further applications it listed. Without
    // one, the new line goes in at the end of the section, just before the next header.
    if (found != end)
        *found = key + entry + ";";
    else
        lines.insert(end, key + entry + ";");
    std::string text;
    // getline removed the line ends, so each line gets one back; a last line that had none gains
    // one.
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The first default application of mimeType in a mimeapps.list.
std::string DefaultOf(const std::string& list, const std::string& mimeType) {
    std::istringstream in(list);
    bool inDefaults = false;
    const std::string key = mimeType + "=";
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == "[Default Applications]";
            continue;
        }
        if (inDefaults && line.rfind(key, 0) == 0) {
            const std::string value = line.substr(key.size());
            // For "text/x-varnex-command=varnexpc.desktop;other.desktop;" this gives
            // "varnexpc.desktop". Without a semicolon, find returns npos and the whole value is
            // taken.
            return value.substr(0, value.find(';'));
        }
    }
    return {};
}

// Runs update-mime-database on folder; false when it is missing or failed.
bool UpdateMimeDatabase(const std::string& folder) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Its notes about search paths are for a terminal, not for our user.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // The program is looked up in PATH and started without a shell, so spaces in the folder
        // name need no quoting. execlp returns only on failure.
        execlp("update-mime-database", "update-mime-database", folder.c_str(), static_cast<char*>(nullptr));
        // _exit ends the child without running the exit handlers or flushing the stdio buffers
        // copied from the parent. The status 127 reaches the parent as a failure.
        _exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, in which case it is repeated; other errors count as
    // failure.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

const std::vector<VarnexFileType>& VarnexFileTypes() {
    // Built once and kept until the program ends, so pointers to its elements may be held. The
    // order is also that of the dialog's boxes.
    static const std::vector<VarnexFileType> types = {
        {"*.QDF (Varnex Document)", ".qdf", "application/x-varnex-document", "Varnex document"},
        {"*.QDFZ (Zipped Varnex Document)", ".qdfz", "application/x-varnex-document-zipped",
         "Zipped Varnex document"},
        {"*.QDFD (Deflated Varnex Document)", ".qdfd", "application/x-varnex-document-deflated",
         "Deflated Varnex document"},
        {"*.QCM (Varnex Command)", ".qcm", "text/x-varnex-command", "Varnex command file"},
        {"*.LMF (Varnex ListMode)", ".lmf", "application/x-varnex-listmode", "Varnex list-mode file"},
        {"*.CIF (Varnex - CAMAC Information)", ".cif", "text/x-varnex-camac-information",
         "Varnex CAMAC information"},
        {"*.QDT (Varnex Data)", ".qdt", "application/x-varnex-data", "Varnex data file"},
    };
    return types;
}

CFileTypeRegistration::CFileTypeRegistration(std::string dataFolder, std::string program)
    : m_data(std::move(dataFolder)), m_program(std::move(program)) {}

std::string CFileTypeRegistration::UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A value that does not begin with a slash, such as a relative path, is ignored in favour of
    // HOME. If HOME is unset or empty too, the result is /tmp/.local/share.
    if (data && *data == '/') return data;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share";
}

std::string CFileTypeRegistration::MimeFolder() const { return m_data + "/mime"; }
std::string CFileTypeRegistration::PackagePath() const { return MimeFolder() + "/packages/" + kMimePackageName; }
std::string CFileTypeRegistration::DesktopEntryPath() const { return m_data + "/applications/" + kDesktopEntryName; }
std::string CFileTypeRegistration::DefaultsPath() const { return m_data + "/applications/mimeapps.list"; }

bool CFileTypeRegistration::PointsToProgram(const VarnexFileType& type) const {
    const std::string package = ReadFile(PackagePath());
    // The closing quote is part of the search text, so a type name that merely begins with this
    // one is not taken for it.
    const std::string declared = std::string("<mime-type type=\"") + type.MimeType + "\">";
    const std::size_t at = package.find(declared);
    if (at == std::string::npos) return false;
    const std::size_t close = package.find("</mime-type>", at);
    const std::string glob = std::string("<glob pattern=\"*") + type.Extension + "\"/>";
    const std::size_t globAt = package.find(glob, at);
    // A glob found after the closing tag belongs to a later type in the package and does not
    // count.
    if (globAt == std::string::npos || globAt > close) return false;
    return DefaultOf(ReadFile(DefaultsPath()), type.MimeType) == kDesktopEntryName;
}

CFileTypeRegistration::Result CFileTypeRegistration::Register(const std::vector<const VarnexFileType*>& chosen) {
    Result result;
    if (chosen.empty()) return result;
    // Marks each chosen type as not registered with the same reason, since the files are shared by
    // all of them and one failed write affects the whole choice.
    auto refuseAll = [&](const std::string& reason) {
        for (const VarnexFileType* type : chosen) result.NotRegistered.push_back(std::string(type->CheckBox) + ": " + reason);
        result.WriteFailed = true;
        return result;
    };
    // The package and the desktop entry are written before the defaults, so mimeapps.list is not
    // pointed at an entry that could not be written.
    if (!WriteFile(PackagePath(), PackageText())) return refuseAll("cannot write " + PackagePath());
    if (!WriteFile(DesktopEntryPath(), DesktopEntryText(m_program)))
        return refuseAll("cannot write " + DesktopEntryPath());
    // Decides the order in which new lines are added; lines already present keep their place. With
    // .lmf and .qdt chosen, .qdt is added first although the dialog lists .lmf first. An extension
    // absent from this array gets no default, so a new type has to be entered here as well as in
    // VarnexFileTypes().
    static const char* const order[] = {".qdf", ".qdfz", ".qdfd", ".qcm", ".qdt", ".cif", ".lmf"};
    // The changes for all chosen types are gathered in this string and written once, so the file
    // is not left with only some of them.
    std::string defaults = ReadFile(DefaultsPath());
    for (const char* extension : order)
        for (const VarnexFileType* type : chosen)
            if (std::string(type->Extension) == extension) defaults = WithDefault(defaults, type->MimeType, kDesktopEntryName);
    if (!WriteFile(DefaultsPath(), defaults)) return refuseAll("cannot write " + DefaultsPath());
    // A failed rebuild is reported for each chosen type but leaves WriteFailed false, because the
    // files are already in place. The dialog uses that difference to pick its message.
    if (!UpdateMimeDatabase(MimeFolder()))
        for (const VarnexFileType* type : chosen)
            result.NotRegistered.push_back(std::string(type->CheckBox) +
                                           ": the desktop's MIME database was not rebuilt (update-mime-database)");
    return result;
}
