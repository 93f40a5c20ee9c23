/*
 * Checks the path helpers in two groups: text work that needs no disk, and lookups that depend on
 * the environment, the running executable or real files. The second group changes state shared by
 * the whole process. ScopedEnv puts environment variables back when its block ends, while the
 * program folder override and the working folder are put back by hand at the end of their tests.
 * ResolvePathTest builds a small tree for each test and removes it afterwards.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned. A null value removes the variable, which is a different case from setting
    // it to an empty one.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    // Holds nothing when the variable did not exist, so that the destructor removes it instead of
    // leaving an empty one.
    std::optional<std::string> m_old;
};

TEST(Paths, BothSeparatorsMeanAFolder) {
    EXPECT_EQ(NormalizeSeparators("C:\\data\\run 1/file.lmf"), "C:/data/run 1/file.lmf");
    EXPECT_EQ(NormalizeSeparators("plain"), "plain");
    EXPECT_TRUE(IsPathSeparator('\\'));
    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_FALSE(IsPathSeparator(':'));
}

TEST(Paths, JoinPutsOneSeparatorBetween) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a", "b", "a/b"},       {"a/", "b", "a/b"},   {"a\\", "b", "a\\b"}, {"", "b", "b"},
        {"a", "", "a"},          {"a", "/abs", "/abs"}, {"/x/y", "z/w.txt", "/x/y/z/w.txt"},
    };
    for (const auto& [a, b, expected] : cases) EXPECT_EQ(JoinPath(a, b), expected) << a << " + " << b;
}

TEST(Paths, CaseFoldingTouchesOnlyAsciiLetters) {
    // The bytes C4 and E4 are a case pair in Latin-1 but must pass unchanged, or text in other
    // encodings would be damaged.
    EXPECT_EQ(ToLowerAscii("AbC-Z09\xC4\xE4"), "abc-z09\xC4\xE4");
    EXPECT_EQ(ToUpperAscii("aBc-z09\xC4\xE4"), "ABC-Z09\xC4\xE4");
    EXPECT_TRUE(EqualsNoCase("SpEcTrum.SPE", "spectrum.spe"));
    EXPECT_FALSE(EqualsNoCase("spectrum", "spectra"));
    EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4"));
    EXPECT_TRUE(StartsWithNoCase("APPLICATIONPATH", "app"));
    EXPECT_FALSE(StartsWithNoCase("ap", "app"));
    EXPECT_TRUE(EndsWithNoCase("Module.DLL", ".dll"));
    EXPECT_EQ(FindNoCase("C:\\Users\\x\\AppData\\Local\\f", "\\appdata\\local"), 10u);
    EXPECT_EQ(FindNoCase("short", "longer text"), std::string::npos);
}

TEST(Paths, FileNameParts) {
    struct Case {
        const char* path;
        const char* extension;
        const char* withoutExtension;
        const char* name;
        const char* folder;
    };
    // In every row folder plus name gives the path back, and so does withoutExtension plus
    // extension. A dot in a folder name starts no extension, so /a.b/file has none; of several
    // dots the last one counts.
    const Case cases[] = {
        {"run.lmf", ".lmf", "run", "run.lmf", ""},
        {"C:\\data\\Run.LMF", ".LMF", "C:\\data\\Run", "Run.LMF", "C:\\data\\"},
        {"/a.b/file", "", "/a.b/file", "file", "/a.b/"},
        {"a.b\\file", "", "a.b\\file", "file", "a.b\\"},
        {"archive.tar.gz", ".gz", "archive.tar", "archive.tar.gz", ""},
        {"name.", ".", "name", "name.", ""},
        {"folder/", "", "folder/", "", "folder/"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(RemoveFileExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(GetFolderPart(c.path), c.folder) << c.path;
    }
    EXPECT_TRUE(IsAbsolutePath("/usr"));
    EXPECT_TRUE(IsAbsolutePath("\\data"));
    EXPECT_FALSE(IsAbsolutePath("data/x"));
    EXPECT_FALSE(IsAbsolutePath(""));
}

TEST(Paths, ProgramFolderIsTheExecutablesFolderUnlessOverridden) {
    const std::string real = ProgramFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    // glibc takes this name from argv[0]; finding it there ties the folder to the executable, not
    // to the working folder.
    EXPECT_TRUE(fs::exists(real + program_invocation_short_name)) << real;

    SetProgramFolder("/opt/varnex");
    EXPECT_EQ(ProgramFolder(), "/opt/varnex/");
    SetProgramFolder("/opt/other/");
    EXPECT_EQ(ProgramFolder(), "/opt/other/");
    SetProgramFolder("");
    EXPECT_EQ(ProgramFolder(), real);
}

TEST(Paths, ApplicationDataAndTemporaryFolders) {
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/conf");
        EXPECT_EQ(ApplicationDataFolder(), "/xdg/conf/");
    }
    {
        ScopedEnv home("HOME", "/home/someone");
        // Each of these stacked objects saves what the one before it set. They are destroyed in
        // reverse order, so the variable steps back to its original state.
        ScopedEnv unset("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(ApplicationDataFolder(), "/home/someone/.config/");
        ScopedEnv empty("XDG_CONFIG_HOME", "");
        EXPECT_EQ(ApplicationDataFolder(), "/home/someone/.config/");
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/conf");  // not a full path: ignored
        EXPECT_EQ(ApplicationDataFolder(), "/home/someone/.config/");
    }
    {
        ScopedEnv tmp("TMPDIR", "/scratch/");
        EXPECT_EQ(TemporaryFolder(), "/scratch/");
    }
    {
        ScopedEnv tmp("TMPDIR", nullptr);
        EXPECT_EQ(TemporaryFolder(), "/tmp/");
    }
}

class ResolvePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char pattern[] = "/tmp/varnex-paths-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "Macros");
        std::ofstream(m_root / "Macros" / "Start.QCM") << "x";
        std::ofstream(m_root / "twin.txt") << "1";
        // Needs a case-sensitive file system; elsewhere this would overwrite twin.txt.
        std::ofstream(m_root / "TWIN.txt") << "2";
    }
    void TearDown() override { fs::remove_all(m_root); }
    fs::path m_root;
};

TEST_F(ResolvePathTest, FindsFilesWhateverTheCaseAndSeparators) {
    const std::string root = m_root.string();
    const std::string exact = root + "/Macros/Start.QCM";
    EXPECT_EQ(ResolvePath(exact), exact);
    EXPECT_EQ(ResolvePath(root + "\\macros\\start.qcm"), exact);
    EXPECT_EQ(ResolvePath(root + "/MACROS/"), root + "/Macros/");
    // A missing file keeps the normalised name the user gave, for the error.
    EXPECT_EQ(ResolvePath(root + "\\macros\\missing.qcm"), root + "/macros/missing.qcm");
    // Two entries that differ only in case: the exact one, else none chosen.
    EXPECT_EQ(ResolvePath(root + "/TWIN.txt"), root + "/TWIN.txt");
    EXPECT_EQ(ResolvePath(root + "/Twin.txt"), root + "/Twin.txt");
    EXPECT_EQ(ResolvePath(""), "");
}

TEST_F(ResolvePathTest, RelativePathsResolveFromTheWorkingFolder) {
    // The working folder must be put back before TearDown deletes the tree. The check is an
    // EXPECT, so a mismatch still reaches that step.
    const fs::path previous = fs::current_path();
    fs::current_path(m_root);
    EXPECT_EQ(ResolvePath("macros\\START.qcm"), "Macros/Start.QCM");
    fs::current_path(previous);
}

}  // namespace
