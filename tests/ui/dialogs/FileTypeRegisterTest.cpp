// File-type registration in a temporary data folder: the MIME package, the
// desktop entry and the defaults are written there; the dialog opens with
// the boxes of the types that already open with the program (exact names);
// unchecked types change nothing; types that could not be registered are
// named; and the desktop's own query names the type of a document.
#include "support/QtDialogDriver.h"
#include "support/QtTestApplication.h"
#include "support/ScratchFolder.h"

#include "platform/Prompt.h"
#include "ui/dialogs/filetypes/FileTypeRegisterDialog.h"
#include "ui/dialogs/filetypes/FileTypeRegistration.h"
#include "ui/dialogs/forms/FieldDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, so searches in it simply find nothing and
// the calling check fails with its own message.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first and replaces any earlier content. The stream is a temporary, so
// the file is closed before the function returns and can be read at once.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Asks the shell whether it can find the tool, with the answer's text thrown away; exit status 0
// means found. Tests use it to leave out checks that depend on installed desktop tools.
bool OnPath(const char* tool) {
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Collects what the command writes to standard output and strips newlines and blanks from the end,
// so that the result can be compared with a plain string. It is empty when the command cannot be
// started.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Looks a type up by its extension, with the dot and in exact case. Callers take the address of
// the result to pass it to Register. An unknown extension throws, so a typing error in a test
// shows at once.
const VarnexFileType& TypeOf(const char* extension) {
    for (const VarnexFileType& type : VarnexFileTypes())
        if (std::string(type.Extension) == extension) return type;
    throw std::runtime_error(extension);
}

class FileTypeRegisterTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, so folder must stay before data
    // and data before registration. The program path contains a blank on purpose, which makes
    // quoting necessary in the desktop entry.
    FileTypeRegisterTest() : data(folder.File("data")), registration(data, "/opt/Varnex PC/VarnexPC") {
        std::filesystem::create_directories(data);
    }

    QApplication& qt = TestApplication();
    ScratchFolder folder{"varnex-filetypes"};
    ScriptedPrompter prompts;
    std::string data;
    CFileTypeRegistration registration;
};

TEST_F(FileTypeRegisterTest, RegisteringWritesTheTypesTheEntryAndTheChosenDefaults) {
    const auto result = registration.Register({&TypeOf(".qdf"), &TypeOf(".lmf")});
    const std::string package = Read(registration.PackagePath());
    // The package describes every type, although only two were chosen; the choice affects the
    // defaults file alone.
    for (const VarnexFileType& type : VarnexFileTypes()) {
        EXPECT_NE(package.find(std::string("<mime-type type=\"") + type.MimeType + "\">"), std::string::npos);
        EXPECT_NE(package.find(std::string("<glob pattern=\"*") + type.Extension + "\"/>"), std::string::npos);
    }
    const std::string entry = Read(registration.DesktopEntryPath());
    // The program path is quoted because of its blank; %f, which the desktop replaces with the
    // document's path, stays outside the quotes.
    EXPECT_NE(entry.find("Exec=\"/opt/Varnex PC/VarnexPC\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-varnex-document;"), std::string::npos);
    const std::string defaults = Read(registration.DefaultsPath());
    EXPECT_NE(defaults.find("application/x-varnex-document=varnexpc.desktop;"), std::string::npos);
    EXPECT_NE(defaults.find("application/x-varnex-listmode=varnexpc.desktop;"), std::string::npos);
    EXPECT_EQ(defaults.find("text/x-varnex-command="), std::string::npos);  // not chosen
    EXPECT_TRUE(registration.PointsToProgram(TypeOf(".qdf")));
    EXPECT_FALSE(registration.PointsToProgram(TypeOf(".qcm")));
    // Without this tool the chosen types are reported as not registered, so these two checks hold
    // only where it is installed.
    if (OnPath("update-mime-database")) {
        EXPECT_TRUE(result.NotRegistered.empty());
        EXPECT_TRUE(std::filesystem::exists(data + "/mime/mime.cache"));
    }
}

TEST_F(FileTypeRegisterTest, TheDesktopEntryQuotesAProgramPathAsOneArgument) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // Two rounds of escaping apply. Quoting puts a backslash before $, a double quote or a
    // backslash, and the entry's string format then doubles each backslash. So a$b becomes a\$b
    // and then a\\$b in the file, and a single backslash ends up as four. The C++ literals double
    // them once more.
    for (const Case& c : {Case{"/usr/bin/VarnexPC", "Exec=\"/usr/bin/VarnexPC\" %f\n"},
                          Case{"/home/a$b/Varnex\"PC", "Exec=\"/home/a\\\\$b/Varnex\\\\\"PC\" %f\n"},
                          Case{"/opt/back\\slash/VarnexPC", "Exec=\"/opt/back\\\\\\\\slash/VarnexPC\" %f\n"}}) {
        SCOPED_TRACE(c.program);
        CFileTypeRegistration program(data, c.program);
        program.Register({&TypeOf(".qdf")});
        EXPECT_NE(Read(program.DesktopEntryPath()).find(c.exec), std::string::npos) << Read(program.DesktopEntryPath());
    }
}

TEST_F(FileTypeRegisterTest, OtherDefaultsStayAndAnEmptyChoiceChangesNothing) {
    // A defaults file as other programs might have left it, with a second section and one of this
    // program's own types assigned to an editor.
    Write(registration.DefaultsPath(),
          "[Added Associations]\ntext/plain=editor.desktop;\n\n[Default Applications]\n"
          "text/x-varnex-command=editor.desktop;\nimage/png=viewer.desktop;\n");
    const std::string before = Read(registration.DefaultsPath());
    // Registering nothing counts as success and must not even write the package.
    EXPECT_TRUE(registration.Register({}).NotRegistered.empty());
    EXPECT_EQ(Read(registration.DefaultsPath()), before);
    EXPECT_FALSE(std::filesystem::exists(registration.PackagePath()));

    registration.Register({&TypeOf(".qdfz")});
    const std::string after = Read(registration.DefaultsPath());
    // Searching for the header together with its entry shows that the entry is still directly
    // below its own section.
    EXPECT_NE(after.find("[Added Associations]\ntext/plain=editor.desktop;\n"), std::string::npos);
    EXPECT_NE(after.find("text/x-varnex-command=editor.desktop;\n"), std::string::npos);  // never taken away
    EXPECT_NE(after.find("image/png=viewer.desktop;\n"), std::string::npos);
    EXPECT_NE(after.find("application/x-varnex-document-zipped=varnexpc.desktop;\n"), std::string::npos);
}

TEST_F(FileTypeRegisterTest, DialogChecksExactlyTheTypesThatOpenWithTheProgram) {
    registration.Register({&TypeOf(".qdf"), &TypeOf(".cif")});
    // Another case is another name: that type does not point here.
    std::string defaults = Read(registration.DefaultsPath());
    // The entry is rewritten in place with a name that differs only in case. If Register had not
    // written it, find would yield npos and replace would throw, so the test cannot pass by
    // accident.
    defaults.replace(defaults.find("text/x-varnex-camac-information=varnexpc.desktop"),
                     std::string("text/x-varnex-camac-information=varnexpc.desktop").size(),
                     "text/x-varnex-camac-information=VarnexPC.desktop");
    Write(registration.DefaultsPath(), defaults);
    // Built only after the file has been changed, because the boxes get their state during
    // construction and are checked below before the dialog runs.
    CDFileTypeRegister dialog(registration);
    for (const VarnexFileType& type : VarnexFileTypes()) {
        // Gives object names such as TypeQcm, the form used by the clicks further down.
        const QString name = QStringLiteral("Type%1").arg(ControlName(QString::fromLatin1(type.Extension)));
        auto* box = dialog.findChild<QCheckBox*>(name);
        ASSERT_NE(box, nullptr) << type.Extension;
        EXPECT_EQ(box->text(), QString::fromLatin1(type.CheckBox));
        EXPECT_EQ(box->isChecked(), std::string(type.Extension) == ".qdf") << type.Extension;
    }
    WhenModal(QStringLiteral("CDFileTypeRegister"), [](QDialog& d) {
        // Ticks one more type. The box for .cif stays unticked, so OK must leave that type with
        // the other entry.
        Click(d, "TypeQcm");
        PressOK(d);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(registration.PointsToProgram(TypeOf(".qcm")));
    EXPECT_FALSE(registration.PointsToProgram(TypeOf(".cif")));

    // Cancel touches nothing.
    const std::string before = Read(registration.DefaultsPath());
    CDFileTypeRegister cancelled(registration);
    WhenModal(QStringLiteral("CDFileTypeRegister"), [](QDialog& d) {
        Click(d, "TypeLmf");
        PressCancel(d);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(Read(registration.DefaultsPath()), before);
}

TEST_F(FileTypeRegisterTest, TypesThatCouldNotBeRegisteredAreNamed) {
    // A data folder that is a file: nothing can be written below it.
    Write(folder.File("blocked"), "a file, not a folder");
    CFileTypeRegistration blocked(folder.File("blocked"), "/usr/bin/VarnexPC");
    CDFileTypeRegister dialog(blocked);
    WhenModal(QStringLiteral("CDFileTypeRegister"), [](QDialog& d) {
        Click(d, "TypeQdf");
        Click(d, "TypeQdt");
        PressOK(d);
    });
    // A failed registration still closes the dialog with OK; the user learns of it through the
    // message.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Two types failed, yet one message names both.
    ASSERT_EQ(prompts.Count(), 1u);
    const std::string message = prompts.Texts()[0];
    // rfind with start position 0 can match only at the beginning, so this checks that the message
    // starts with that text.
    EXPECT_EQ(message.rfind(kReinstallMessage, 0), 0u);
    EXPECT_NE(message.find("*.QDF (Varnex Document)"), std::string::npos);
    EXPECT_NE(message.find("*.QDT (Varnex Data)"), std::string::npos);
    EXPECT_EQ(message.find("*.LMF"), std::string::npos);

    // Without the tool that rebuilds the MIME database the desktop does not
    // know the types yet: they are named too.
    prompts.Clear();
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.File("no-tools").c_str(), 1);
    const auto result = registration.Register({&TypeOf(".qcm")});
    // Put back before the assertions, since a fatal one would leave the test with the tools still
    // out of reach.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(result.NotRegistered.size(), 1u);
    EXPECT_NE(result.NotRegistered[0].find("*.QCM (Varnex Command)"), std::string::npos);
    // The files themselves were written; this flag is what tells a missing tool from a folder that
    // cannot be written.
    EXPECT_FALSE(result.WriteFailed);
}

TEST_F(FileTypeRegisterTest, TheDesktopNamesTheTypeOfADocument) {
    if (!OnPath("xdg-mime") || !OnPath("update-mime-database")) GTEST_SKIP() << "xdg-utils are not installed";
    registration.Register({&TypeOf(".qdf")});
    const std::string document = folder.File("run.qdf");
    // The content gives no hint of the type, so the answer has to come from the extension. The
    // explicit length of 20 covers 3 control bytes, 16 characters of text and the closing null.
    Write(document, std::string("\x01\x02\x03 binary document", 20));
    // xdg-mime asks GLib's database (which reads the user's data folder) on
    // a GNOME desktop; the generic form asks file(1), which knows no types.
    const std::string query = "env XDG_DATA_HOME='" + data + "' XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype '" +
                              document + "' 2>/dev/null";
    EXPECT_EQ(Output(query), "application/x-varnex-document");
}

}  // namespace
