#pragma once
// Shared set-up of the frame's form tests: the application object, a program
// folder and per-user folder of their own, scripted UI services (message
// boxes, dialogs, recorded help requests; the rest goes to the program's own
// services), the settings globals put back, and no form left behind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTextLayout>
#include <QUrl>

#include <string>
#include <vector>

#include "ScopedState.h"
#include "SettingsSnapshot.h"
#include "TestEnvironment.h"
#include "app/DataFolders.h"
#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/Settings.h"
#include "app/ui/AppForms.h"
#include "app/ui/FormTranslation.h"
#include "app/ui/QtUiServices.h"
#include "platform/IniFiles32.h"
#include "platform/MessageBox.h"
#include "platform/ProfileIni.h"
#include "platform/ui/ModalDialogs.h"

namespace kgtest {

// Ends the application object after the last test, so the libraries below it clean up.
class UiAppEnvironment : public ::testing::Environment {
public:
    explicit UiAppEnvironment(QApplication* app) : app_(app) {}
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_;
};

// Where the cursor before the character at position stands on a line laid
// out in the given paragraph direction (Auto: from its first strong letter,
// as text edits do).
inline qreal VisualX(const QString& line, int position, Qt::LayoutDirection direction = Qt::LeftToRight) {
    QTextLayout layout(line, QApplication::font());
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine l = layout.createLine();
    l.setLineWidth(10000);
    layout.endLayout();
    return l.cursorToX(position);
}

inline QApplication& UiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "uitest";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiAppEnvironment(app));
    return *app;
}

class FrameUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiApp();
        QApplication::setQuitOnLastWindowClosed(false);
        std::filesystem::create_directories(tmp_ / "prog");
        SetUserLanguageForTesting("en_US.UTF-8");
        InitLanguageUnit();
        CurrentLangName.clear();
        CurrentLangID = 1033;
        LangCode = "en";
        ApplicationHelpFile = DefaultHelpFileName;
    }
    void TearDown() override {
        DestroyAppForms();
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        FinalizeLanguageUnit();
        SetUserLanguageForTesting("");
        // Qt's own texts as a test starts them: none of a language.
        LoadQtTexts(QLocale::c());
    }

    void WriteLang(const std::string& name, const std::string& body) {
        WriteFileBytes(tmp_ / "prog" / (name + ".lng"), body);
    }
    void WriteHelpPages() {
        std::filesystem::create_directories(tmp_ / "prog" / "help");
        WriteFileBytes(tmp_ / "prog" / "help" / "kinsgrove.htm", "<p>help</p>");
        WriteFileBytes(tmp_ / "prog" / "help" / "kinsgrove_de.htm", "<p>Hilfe</p>");
    }
    void WriteSetting(const char* section, const char* key, const std::string& value) {
        ProfileIniFile settings(GetSettingsFilePath(true));
        ASSERT_TRUE(settings.WriteString(section, key, value));
    }
    // The shipped language file of that name (from the source tree).
    void CopyShippedLang(const std::string& name) {
        std::filesystem::path root = SourceDir();
        if (root.empty()) root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
        std::filesystem::copy_file(root / "lang" / (name + ".lng"), tmp_ / "prog" / (name + ".lng"),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Applies the shipped language and checks that every key of the form's
    // section names one of its components.
    void ExpectSectionNamesComponents(const QObject& form, const std::string& language, const char* section) {
        CopyShippedLang(language);
        ApplyLanguage(language);
        TIniFile32 file((tmp_ / "prog" / (language + ".lng")).string());
        std::vector<WideString> keys;
        ReadIniSectionW(file, section, keys);
        ASSERT_FALSE(keys.empty());
        for (const WideString& line : keys) {
            QString key = QString::fromStdU16String(line.substr(0, line.find(u'=')));
            if (key == "$CAPTION") continue;
            key = key.section(QLatin1Char('.'), 0, 0);
            EXPECT_NE(form.findChild<QObject*>(key), nullptr) << key.toStdString();
        }
    }

    ScopedLanguageState language_;
    ScopedSettings settings_;
    TempDir tmp_;
    ScopedEnvVar config_{"XDG_CONFIG_HOME", (tmp_ / "config").string()};
    ScopedPlatformFolders folders_{(tmp_ / "prog").string()};
    QtUiServices programUi_;
    ScriptedFormsUi ui_{&programUi_};

    // The help addresses opened so far.
    std::vector<QUrl> HelpOpened() const {
        std::vector<QUrl> out;
        for (const std::string& url : ui_.HelpOpened()) out.push_back(QUrl::fromEncoded(QByteArray::fromStdString(url)));
        return out;
    }
};

} // namespace kgtest
