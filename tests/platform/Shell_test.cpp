// The desktop's file types written below temporary XDG folders; other programs
// are recorded, never run.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedState.h"
#include "TestEnvironment.h"
#include "platform/Shell.h"

using namespace kgtest;

namespace {

// Every test gets its own temporary folder, with XDG_DATA_HOME and XDG_CONFIG_HOME pointing at its
// "data" and "config" subfolders, and a program recorder for the tools the code tries to start.
// tmp_ is declared before data_ and config_, so its path exists when they are built. Members are
// destroyed in reverse order, so the environment variables go back before the folder goes.
class ShellTest : public ::testing::Test {
protected:
    // Only "config" is made here, because tests write mimeapps.list into it before registering.
    // "data" is left to the code under test; the recent-documents test creates it itself.
    ShellTest() { std::filesystem::create_directories(tmp_ / "config"); }
    // Only the extension and the type name vary between calls. The program path has a space in it,
    // so every registration also goes through the Exec quoting.
    DesktopFileType Type(const std::string& ext, const std::string& name) {
        DesktopFileType t;
        t.extension = ext;
        t.typeName = name;
        t.description = "Familie";
        t.icon = "kinsgrove";
        t.programPath = "/opt/kins grove/kinsgrove";
        t.entryName = "kinsgrove.desktop";
        t.appName = "kinsgrove";
        return t;
    }
    // Reads a file back from below the temporary XDG data folder.
    std::string Data(const std::string& rel) { return ReadFileBytes(tmp_ / "data" / rel); }
    // Reads a file back from below the temporary XDG config folder.
    std::string Config(const std::string& rel) { return ReadFileBytes(tmp_ / "config" / rel); }

    TempDir tmp_;
    ScopedEnvVar data_{"XDG_DATA_HOME", (tmp_ / "data").string()};
    ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    // Tests fill installed and answers to decide which programs count as present and what they
    // print; calls and CallLines() show what was started.
    ScopedProgramRecorder programs_;
};

// Each row pairs a program path with its Exec line. The path is wrapped in double quotes and
// followed by " %f". A double quote, a $ or a backtick gets two backslashes in front, so "/a\"b"
// gives "/a\\\"b". A backslash becomes four backslashes, and % is doubled to %%.
TEST_F(ShellTest, ExecLineQuotesThePathByTheDesktopEntryRules) {
    const struct {
        const char* path;
        const char* exec;
    } rows[] = {
        {"/usr/bin/kinsgrove", "\"/usr/bin/kinsgrove\" %f"},
        {"/opt/my progs/kinsgrove", "\"/opt/my progs/kinsgrove\" %f"},
        {"/a\"b/$x`y", "\"/a\\\\\"b/\\\\$x\\\\`y\" %f"},
        {"/a\\b", "\"/a\\\\\\\\b\" %f"},
        {"/100%/k", "\"/100%%/k\" %f"},
    };
    for (const auto& row : rows) {
        // Names the failing row in the test output.
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DesktopExecLine(row.path), row.exec);
    }
}

TEST_F(ShellTest, ExtensionAndTypeNames) {
    // The extension always comes out with one leading dot. "..a.hn" gives ".ahn", so every dot
    // inside is dropped and a single dot is put in front.
    EXPECT_EQ(NormalizeExtension("ahn"), ".ahn");
    EXPECT_EQ(NormalizeExtension(".ahn"), ".ahn");
    EXPECT_EQ(NormalizeExtension("..a.hn"), ".ahn");
    // Without a type name, the name is built from the extension plus "_auto_file". With a type
    // name it is "application/x-" plus that name, and the dot of ".ahn" plays no part.
    EXPECT_EQ(OwnMimeTypeName(Type("xyz", "")), "application/x-xyz_auto_file");
    EXPECT_EQ(OwnMimeTypeName(Type(".ahn", "ahnendatei")), "application/x-ahnendatei");
}

TEST_F(ShellTest, RegistrationWritesPackageEntryAndDefaultOnceAndKeepsOthersEntries) {
    // Entries of other programs sit in both sections, and each one must survive registration.
    WriteFileBytes(tmp_ / "config" / "mimeapps.list",
                   "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\nimage/png=viewer.desktop;\n");
    // Both refresh tools count as installed, so registering calls each of them.
    programs_.installed = {"update-mime-database", "update-desktop-database"};
    // "ahn" and ".ahn" are one type.
    ASSERT_TRUE(RegisterDesktopFileType(Type("ahn", "ahnendatei")));
    // The package file is named from the app name and the type name.
    const std::string package = Data("mime/packages/kinsgrove-ahnendatei.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-ahnendatei\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.ahn\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>Familie</comment>"), std::string::npos);
    const std::string entry = Data("applications/kinsgrove.desktop");
    EXPECT_NE(entry.find("Exec=\"/opt/kins grove/kinsgrove\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-ahnendatei;\n"), std::string::npos);
    EXPECT_NE(entry.find("Icon=kinsgrove\n"), std::string::npos);
    const std::string apps = Config("mimeapps.list");
    EXPECT_NE(apps.find("text/plain=editor.desktop;"), std::string::npos);
    EXPECT_NE(apps.find("application/x-ahnendatei=kinsgrove.desktop;"), std::string::npos);
    EXPECT_NE(apps.find("image/png=viewer.desktop;"), std::string::npos);
    EXPECT_TRUE(DesktopFileTypeRegistered(Type(".ahn", "ahnendatei")));
    // Each refresh tool is called once, with its own folder as the only argument.
    const std::vector<std::string> refresh = {"update-mime-database " + (tmp_ / "data" / "mime").string(),
                                              "update-desktop-database " + (tmp_ / "data" / "applications").string()};
    EXPECT_EQ(programs_.CallLines(), refresh);

    // Unchanged: nothing is written and nothing refreshed.
    const auto stamp = std::filesystem::last_write_time(tmp_ / "data" / "applications" / "kinsgrove.desktop");
    programs_.calls.clear();
    ASSERT_TRUE(RegisterDesktopFileType(Type(".ahn", "ahnendatei")));
    EXPECT_TRUE(programs_.calls.empty());
    EXPECT_EQ(std::filesystem::last_write_time(tmp_ / "data" / "applications" / "kinsgrove.desktop"), stamp);

    // The second type joins the same entry; undoing the first leaves the second and the others'.
    ASSERT_TRUE(RegisterDesktopFileType(Type("xyz", "")));
    ASSERT_TRUE(UnregisterDesktopFileType(Type("ahn", "ahnendatei")));
    // Unregistering deletes that type's own package file.
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "data" / "mime" / "packages" / "kinsgrove-ahnendatei.xml"));
    EXPECT_NE(Data("applications/kinsgrove.desktop").find("MimeType=application/x-xyz_auto_file;\n"),
              std::string::npos);
    const std::string after = Config("mimeapps.list");
    EXPECT_EQ(after.find("application/x-ahnendatei"), std::string::npos);
    EXPECT_NE(after.find("application/x-xyz_auto_file=kinsgrove.desktop;"), std::string::npos);
    EXPECT_NE(after.find("text/plain=editor.desktop;"), std::string::npos);
    EXPECT_FALSE(DesktopFileTypeRegistered(Type("ahn", "ahnendatei")));
}

TEST_F(ShellTest, AKnownTypeIsReusedAndAnotherProgramsDefaultSurvivesUndo) {
    // Asks the desktop's real MIME database; the test is skipped where it has no type for .ged.
    const std::string known = MimeTypeOfExtension(".ged");
    if (known.empty()) GTEST_SKIP() << "this desktop knows no type for .ged";
    ASSERT_TRUE(RegisterDesktopFileType(Type("ged", "gedcomfile")));
    // For a type the desktop already knows, no package of our own is written; only the default is
    // set.
    EXPECT_FALSE(std::filesystem::exists(tmp_ / "data" / "mime" / "packages" / "kinsgrove-gedcomfile.xml"));
    EXPECT_NE(Config("mimeapps.list").find(known + "=kinsgrove.desktop;"), std::string::npos);
    // Another program takes the type over; undoing ours leaves its choice.
    WriteFileBytes(tmp_ / "config" / "mimeapps.list", "[Default Applications]\n" + known + "=other.desktop;\n");
    ASSERT_TRUE(UnregisterDesktopFileType(Type("ged", "gedcomfile")));
    EXPECT_NE(Config("mimeapps.list").find(known + "=other.desktop;"), std::string::npos);
}

// The trailing newline of the xdg-mime answer is dropped. A nonzero exit code, an empty type name
// or a missing xdg-mime each give an empty string.
TEST_F(ShellTest, DefaultApplicationAsksXdgMimeAndIsEmptyOnFailure) {
    programs_.installed = {"xdg-mime"};
    programs_.answers.push_back({"xdg-mime", ProgramRun{true, 0, "viewer.desktop\n"}});
    EXPECT_EQ(DefaultApplicationOf("image/png"), "viewer.desktop");
    EXPECT_EQ(programs_.CallLines().back(), "xdg-mime query default image/png");
    programs_.answers.clear();
    programs_.answers.push_back({"xdg-mime", ProgramRun{true, 4, ""}});
    EXPECT_EQ(DefaultApplicationOf("image/png"), "");
    EXPECT_EQ(DefaultApplicationOf(""), "");
    programs_.answers.clear();
    programs_.installed.clear();
    EXPECT_EQ(DefaultApplicationOf("image/png"), ""); // not installed
}

} // namespace

namespace {

// The existing bookmark must come back byte for byte. Adding the same file twice leaves one
// bookmark for it.
TEST_F(ShellTest, RecentDocumentsReplaceTheFilesOldEntryAndKeepOthers) {
    const std::string others = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
                               "  <bookmark href=\"file:///home/u/other.txt\" added=\"x\">\n  </bookmark>\n"
                               "</xbel>\n";
    std::filesystem::create_directories(tmp_ / "data");
    WriteFileBytes(tmp_ / "data" / "recently-used.xbel", others);
    const std::string file = (tmp_ / "Meine Familie.ahn").string();
    ASSERT_TRUE(AddToRecentDocuments(file, "kinsgrove", "\"/usr/bin/kinsgrove\" %f"));
    ASSERT_TRUE(AddToRecentDocuments(file, "kinsgrove", "\"/usr/bin/kinsgrove\" %f"));
    const std::string list = Data("recently-used.xbel");
    EXPECT_NE(list.find("<bookmark href=\"file:///home/u/other.txt\" added=\"x\">\n  </bookmark>\n"), std::string::npos);
    const std::string href = "href=\"file://" + (tmp_ / "Meine%20Familie.ahn").string() + "\"";
    const auto first = list.find(href);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(list.find(href, first + 1), std::string::npos); // once
    // The double quotes of the Exec line are written as &quot; inside the exec attribute.
    EXPECT_NE(list.find("name=\"kinsgrove\" exec=\"&quot;/usr/bin/kinsgrove&quot; %f\""), std::string::npos);
    // A list that is not one is left alone.
    WriteFileBytes(tmp_ / "data" / "recently-used.xbel", "garbage");
    EXPECT_FALSE(AddToRecentDocuments(file, "kinsgrove", "k"));
    EXPECT_EQ(Data("recently-used.xbel"), "garbage");
}

} // namespace
