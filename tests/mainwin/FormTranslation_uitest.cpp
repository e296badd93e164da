/*
 * Tests form translation. TranslateComponents fills a form's named widgets from one section of a
 * language file. ApplyLanguage translates every registered form and loads the constant texts and
 * the help file. InitLanguage builds the language menu, and SetFormFontName swaps a form's font
 * family. TestForm builds one dialog with a widget of each kind the translation handles.
 * kTestFormSection is that dialog's section: its keys are object names, optionally followed by a
 * dotted item index or ".Hint".
 */
#include "FrameUiTestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/FormTranslation.h"
#include "app/ui/HelpCommands.h"
#include "mainwin/ui/HostAdapters.h"
#include "mainwin/ui/MainForm.h"
#include "platform/IniFiles32.h"
#include "platform/ui/Fonts.h"

namespace {

using kgtest::FrameUiTest;

// Creates a W under parent and gives it the object name that the translation looks up as its key.
// It adds the widget to the parent's layout when there is one; Qt parenting makes the parent its
// owner.
template <class W>
W* Add(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if (parent->layout()) parent->layout()->addWidget(w);
    return w;
}

// Collects item texts in order, so a whole list can be compared in one expectation.
QStringList ItemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text());
    return out;
}

QStringList ItemsOf(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i));
    return out;
}

// One form with a component of every kind the translation knows.
struct TestForm {
    // The dialog owns every widget made below through Qt parenting. The raw pointers stay valid as
    // long as the dialog lives, including after RegisterAppForm takes it over.
    std::unique_ptr<QDialog> form = std::make_unique<QDialog>();
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QCheckBox* check = nullptr;
    QListWidget* list5 = nullptr;
    QListWidget* listMany = nullptr;
    QListWidget* listGap = nullptr;
    QListWidget* listProg = nullptr;
    QComboBox* comboEmpty = nullptr;
    QComboBox* comboSel = nullptr;
    QLabel* inner = nullptr;
    QGroupBox* hidden = nullptr;
    QLabel* nested = nullptr;
    QTabWidget* tabs = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTreeWidget* tree = nullptr;
    QAction* separator = nullptr;
    QAction* action = nullptr;
    QGroupBox* radio = nullptr;
    QTableWidget* values = nullptr;
    QLabel* progName = nullptr;

    TestForm() {
        QDialog* f = form.get();
        f->setObjectName("TestForm");
        f->setWindowTitle("Built in");
        new QVBoxLayout(f);
        label = Add<QLabel>(f, "Label1");
        label->setText("Label");
        button = Add<QPushButton>(f, "Button1");
        button->setText("&Button");
        button->setToolTip("built-in hint");
        check = Add<QCheckBox>(f, "Check1");
        check->setText("Check");
        list5 = Add<QListWidget>(f, "List5");
        list5->addItems({"d0", "d1", "d2", "d3", "d4"});
        listMany = Add<QListWidget>(f, "ListMany");
        listMany->addItems({"m0", "m1"});
        listGap = Add<QListWidget>(f, "ListGap");
        listGap->addItems({"x0", "x1", "x2"});
        listProg = Add<QListWidget>(f, "ListProg");
        listProg->addItems({"%programname%"});
        comboEmpty = Add<QComboBox>(f, "ComboEmpty");
        comboEmpty->addItems({"a", "b", "c"});
        // The selection set here shows that clearing the combo box also removes its current item.
        comboEmpty->setCurrentIndex(1);
        comboSel = Add<QComboBox>(f, "ComboSel");
        comboSel->addItems({"a", "b", "c", "d", "e", "f"});
        // Index 4 lies beyond the three items the section gives, so after translation the
        // selection falls back to the last new item, index 2.
        comboSel->setCurrentIndex(4);
        // The leading "_" makes this group box keep its own title and font, while its child Inner
        // is still translated.
        hidden = Add<QGroupBox>(f, "_Hidden");
        hidden->setTitle("hidden");
        inner = new QLabel("inner", hidden);
        inner->setObjectName("Inner");
        // This container has no object name, yet its child Nested must still be found and
        // translated.
        auto* unnamed = new QWidget(f);
        nested = new QLabel("nested", unnamed);
        nested->setObjectName("Nested");
        tabs = Add<QTabWidget>(f, "Tabs");
        // The tab text is looked up by the page's object name, not the tab widget's.
        auto* page = new QWidget;
        page->setObjectName("Page1");
        tabs->addTab(page, "P1");
        memo = Add<QPlainTextEdit>(f, "Memo1");
        memo->setPlainText("memo");
        tree = Add<QTreeWidget>(f, "Tree1");
        auto* r0 = new QTreeWidgetItem(tree, QStringList{"r0"});
        new QTreeWidgetItem(r0, QStringList{"c1"});
        new QTreeWidgetItem(tree, QStringList{"r2"});
        auto* bar = Add<QToolBar>(f, "Bar");
        separator = bar->addSeparator();
        separator->setObjectName("Sep1");
        action = bar->addAction("act");
        action->setObjectName("Act1");
        radio = Add<QGroupBox>(f, "Radio1");
        // The radioGroup property makes numbered keys go to the group's radio buttons in the order
        // they were added.
        radio->setProperty("radioGroup", true);
        radio->setTitle("radio");
        new QRadioButton("one", radio);
        new QRadioButton("two", radio);
        values = Add<QTableWidget>(f, "Values");
        // The valueListEditor property makes numbered keys set the horizontal header texts.
        values->setProperty("valueListEditor", true);
        values->setColumnCount(2);
        values->setHorizontalHeaderLabels({"A", "B"});
        progName = Add<QLabel>(f, "ProgName");
        // A caption has %programname% replaced, unlike the built-in list item above.
        progName->setText("Title of %programname%");
    }
};

// Lines end in CRLF. Memo1 holds a literal backslash-n that must become a line break. The "never"
// values of _Hidden and Sep1 must not appear. ListGap has no key 1, and ListMany has more keys
// than built-in items.
const char* const kTestFormSection =
    "[TestForm]\r\n"
    "$CAPTION=Form caption\r\n"
    "Label1=Label text\r\n"
    "Button1=&Knopf\r\n"
    "Button1.Hint=Knopf hint\r\n"
    "List5.0=e0\r\nList5.1=e1\r\nList5.2=e2\r\n"
    "ListMany.0=n0\r\nListMany.1=n1\r\nListMany.2=n2\r\nListMany.3=n3\r\nListMany.4=n4\r\nListMany.5=n5\r\n"
    "ListMany.6=n6\r\n"
    "ListGap.0=g0\r\nListGap.2=g2\r\n"
    "ComboSel.0=c0\r\nComboSel.1=c1\r\nComboSel.2=c2\r\n"
    "Inner=inner text\r\n"
    "_Hidden=never\r\n"
    "Nested=nested text\r\n"
    "Page1=Seite\r\n"
    "Memo1=Line1\\nLine2\r\n"
    "Tree1.0=t0\r\nTree1.1=t1\r\nTree1.2=t2\r\nTree1.3=t3\r\n"
    "Sep1=never\r\n"
    "Sep1.Hint=Separator hint\r\n"
    "Act1=Action\r\n"
    "Radio1=Choice\r\nRadio1.0=first\r\nRadio1.1=second\r\n"
    "Values.0=Key\r\n";

class FormTranslationTest : public FrameUiTest {
protected:
    // The main window as the program's entry makes it reachable.
    MainFormAccess mainWindow_;
    // Installs the main window access for the fixture's lifetime, so the language commands can
    // reach the main window.
    ScopedMainWindowAccess mainWindowInstalled_{mainWindow_};
};

TEST_F(FormTranslationTest, ComponentsTakeTheirTextsByName) {
    TestForm t;
    WriteLang("Test", std::string("[General]\r\nLangName=Test\r\n\r\n") + kTestFormSection);
    TIniFile32 file((tmp_ / "prog" / "Test.lng").string());
    // Only components are translated here; $CAPTION is left for ApplyLanguage, as the last check
    // shows.
    TranslateComponents(file, "TestForm", t.form.get());

    EXPECT_EQ(t.label->text(), "Label text");
    EXPECT_EQ(t.button->text(), "&Knopf");
    EXPECT_EQ(t.button->toolTip(), "Knopf hint");
    EXPECT_EQ(t.check->text(), "Check"); // no key: the built-in text
    // Five built-in items, keys 0 to 2: three translated, two built in.
    EXPECT_EQ(ItemsOf(t.list5), (QStringList{"e0", "e1", "e2", "d3", "d4"}));
    // Two built-in items, keys 0 to 6: seven items.
    EXPECT_EQ(ItemsOf(t.listMany), (QStringList{"n0", "n1", "n2", "n3", "n4", "n5", "n6"}));
    // Keys 0 and 2 without 1: only item 0.
    EXPECT_EQ(ItemsOf(t.listGap), (QStringList{"g0", "x1", "x2"}));
    // A built-in item keeps "%programname%" unless the file gives it; a built-in caption does not.
    EXPECT_EQ(ItemsOf(t.listProg), (QStringList{"%programname%"}));
    EXPECT_EQ(t.progName->text(), "Title of kinsgrove - Home Edition");
    // Combo boxes are cleared first: no keys leave them empty with no selection.
    EXPECT_EQ(t.comboEmpty->count(), 0);
    // An index of -1 is Qt's value for no current item.
    EXPECT_EQ(t.comboEmpty->currentIndex(), -1);
    // The selected index 4 is beyond the three new items: the last one is selected.
    EXPECT_EQ(ItemsOf(t.comboSel), (QStringList{"c0", "c1", "c2"}));
    EXPECT_EQ(t.comboSel->currentIndex(), 2);
    // "_" keeps only the component's own texts; unnamed containers do not hide theirs.
    EXPECT_EQ(t.inner->text(), "inner text");
    EXPECT_EQ(t.hidden->title(), "hidden");
    EXPECT_EQ(t.nested->text(), "nested text");
    EXPECT_EQ(t.tabs->tabText(0), "Seite");
    EXPECT_EQ(t.memo->toPlainText(), "Line1\nLine2");
    // Tree keys count nodes in depth-first order: r0 is 0, its child c1 is 1, and r2 is 2. Key 3
    // has no node, so it becomes a new fourth node at the top level, which makes three top-level
    // items.
    ASSERT_EQ(t.tree->topLevelItemCount(), 3);
    EXPECT_EQ(t.tree->topLevelItem(0)->text(0), "t0");
    EXPECT_EQ(t.tree->topLevelItem(0)->child(0)->text(0), "t1"); // index order of the whole tree
    EXPECT_EQ(t.tree->topLevelItem(1)->text(0), "t2");
    EXPECT_EQ(t.tree->topLevelItem(2)->text(0), "t3"); // appended as a top-level node
    // A separator gets its hint but no caption.
    EXPECT_EQ(t.separator->text(), "");
    EXPECT_EQ(t.separator->toolTip(), "Separator hint");
    EXPECT_EQ(t.action->text(), "Action");
    EXPECT_EQ(t.radio->title(), "Choice");
    const auto radios = t.radio->findChildren<QRadioButton*>();
    EXPECT_EQ(radios[0]->text(), "first");
    EXPECT_EQ(radios[1]->text(), "second");
    EXPECT_EQ(t.values->horizontalHeaderItem(0)->text(), "Key");
    // Column B had a built-in header but no key, and the headers are cleared before filling.
    EXPECT_EQ(t.values->horizontalHeaderItem(1)->text(), ""); // cleared first
    EXPECT_EQ(t.form->windowTitle(), "Built in"); // the caption is the language's business
}

TEST_F(FormTranslationTest, ApplyLanguageTranslatesRegisteredFormsAndLoadsTheTexts) {
    WriteHelpPages();
    auto owned = std::make_unique<TestForm>();
    TestForm& t = *owned;
    // RegisterAppForm takes the dialog; t keeps only raw pointers into it, and owned keeps the
    // struct itself alive.
    RegisterAppForm(std::move(t.form));
    WriteLang("Test", std::string("[General]\r\nLangName=Test\r\nLangID=1031\r\n\r\n[$CONSTANTS]\r\nHello=Hallo\r\n\r\n") +
                          kTestFormSection);
    CurrentLangID = 1031;
    ApplyLanguage("Test");
    QWidget* form = AppForms().back();
    // Unlike TranslateComponents, ApplyLanguage also sets the window title from $CAPTION.
    EXPECT_EQ(form->windowTitle(), "Form caption");
    EXPECT_EQ(t.label->text(), "Label text");
    EXPECT_EQ(WideToUtf8(GetLangText("Hello")), "Hallo");
    EXPECT_EQ(LangCode, "de");
    // The help file sits in the program folder's help subfolder, with the language code in its
    // name. WriteHelpPages created it, so nothing is reported.
    EXPECT_EQ(ApplicationHelpFile, (tmp_ / "prog" / "help" / "kinsgrove_de.htm").string());
    EXPECT_TRUE(ui_.Asked().empty());

    // A language whose file is missing changes nothing.
    CurrentLangID = 1034;
    // The ID was changed to 1034, yet the code stays "de". A missing file therefore stops the
    // switch before the ID is used, and no message is shown.
    ApplyLanguage("Missing");
    EXPECT_EQ(LangCode, "de");
    EXPECT_EQ(WideToUtf8(GetLangText("Hello")), "Hallo");
    EXPECT_TRUE(ui_.Asked().empty());
}

TEST_F(FormTranslationTest, MissingHelpFileIsReportedAndDisablesTheHelpCommands) {
    // Creating the main form already reports the missing help page; that is the single question
    // counted below.
    CreateAppForm(MainForm); // its own check finds no help page either
    MainForm->SetCommands(HelpMenuCommands()); // an item without a command is hidden and so disabled
    ASSERT_EQ(ui_.Asked().size(), 1u);
    EXPECT_FALSE(MainForm->MenuItemInhalt->isEnabled());
    // Clears that first report, so only the language's own report is counted.
    ui_.Clear();
    // A file with neither LangName nor form sections. Its HelpFileNotFound text starts the report,
    // followed by a newline and the full help path.
    WriteLang("Test", "[General]\r\nLangID=1036\r\n[$CONSTANTS]\r\nHelpFileNotFound=No help:\r\n");
    CurrentLangID = 1036;
    ApplyLanguage("Test");
    ASSERT_EQ(ui_.AskedTexts().size(), 1u);
    EXPECT_EQ(ui_.AskedTexts()[0], "No help:\n" + (tmp_ / "prog" / "help" / "kinsgrove_fr.htm").string());
    // Flags 0 is MB_OK, a plain message with only an OK button.
    EXPECT_EQ(ui_.Asked()[0].flags, 0u);
    EXPECT_EQ(LangCode, "fr");
    EXPECT_FALSE(MainForm->MenuItemInhalt->isEnabled());
    EXPECT_FALSE(MainForm->TippszurEingabe->isEnabled());
    // A language that finds its help file enables them again.
    WriteHelpPages();
    // The file still says LangID=1036, but CurrentLangID 1033 yields "en". The language code
    // therefore follows CurrentLangID, not the file's LangID.
    CurrentLangID = 1033;
    ui_.Clear();
    ApplyLanguage("Test");
    EXPECT_TRUE(ui_.Asked().empty());
    EXPECT_TRUE(MainForm->MenuItemInhalt->isEnabled());
    EXPECT_TRUE(MainForm->TippszurEingabe->isEnabled());
    EXPECT_EQ(LangCode, "en");
}

TEST_F(FormTranslationTest, LanguageMenuSwitchesAndRetranslates) {
    WriteHelpPages();
    WriteLang("English", "[General]\r\nLangName=English\r\nLangID=1033\r\n[$CONSTANTS]\r\nHello=Hello\r\n"
                         "[TestForm]\r\nLabel1=Label\r\n");
    WriteLang("Deutsch", "[General]\r\nLangName=Deutsch\r\nLangID=1031\r\n[$CONSTANTS]\r\nHello=Hallo\r\n"
                         "[TestForm]\r\nLabel1=Beschriftung\r\n");
    // The saved settings choose Deutsch, so InitLanguage applies it at once and checks its entry.
    WriteSetting("Allgemein", "LangName", "Deutsch");
    WriteSetting("Allgemein", "LangID", "1031");
    auto owned = std::make_unique<TestForm>();
    QLabel* label = owned->label;
    RegisterAppForm(std::move(owned->form));
    QMenu menu;
    // The menu's help context is copied to each language entry, as checked below.
    menu.setProperty("helpContext", 475);
    std::vector<int> clicks;
    // The callback receives the index of the triggered entry.
    InitLanguage(&menu, [&clicks](int index) {
        clicks.push_back(index);
        SwitchLanguage(index);
    });
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Deutsch");
    EXPECT_EQ(menu.actions()[1]->text(), "English");
    EXPECT_TRUE(menu.actions()[0]->isChecked());
    EXPECT_EQ(menu.actions()[1]->property("helpContext").toInt(), 475);
    EXPECT_EQ(label->text(), "Beschriftung");
    EXPECT_EQ(WideToUtf8(GetLangText("Hello")), "Hallo");

    // The checked language again: nothing happens.
    label->setText("changed");
    // Switching to the already checked index returns false and translates nothing, as the
    // untouched label shows.
    EXPECT_FALSE(SwitchLanguage(0));
    EXPECT_EQ(label->text(), "changed");

    // Triggering the entry runs the callback with index 1. SwitchLanguage then moves the check,
    // takes the name and ID from the English file, and retranslates forms and constants.
    menu.actions()[1]->trigger();
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_TRUE(menu.actions()[1]->isChecked());
    EXPECT_FALSE(menu.actions()[0]->isChecked());
    EXPECT_EQ(CurrentLangName, "English");
    EXPECT_EQ(CurrentLangID, 1033);
    EXPECT_EQ(label->text(), "Label");
    EXPECT_EQ(WideToUtf8(GetLangText("Hello")), "Hello");
    EXPECT_EQ(CheckedLanguageIndex(), 1);
}

TEST_F(FormTranslationTest, FormFontChangesOnlyTheFamily) {
    TestForm t;
    QFont big = t.label->font();
    big.setPixelSize(23);
    big.setBold(true);
    t.label->setFont(big);
    // Only the family changes: the label keeps its pixel size of 23 and its bold weight.
    SetFormFontName(t.form.get(), "Trebuchet MS");
    EXPECT_EQ(t.form->font().family(), MapFontFamily("Trebuchet MS"));
    EXPECT_EQ(t.label->font().family(), "DejaVu Sans");
    EXPECT_EQ(t.label->font().pixelSize(), 23);
    EXPECT_TRUE(t.label->font().bold());
    EXPECT_EQ(t.button->font().family(), "DejaVu Sans");
    // A "_" component keeps its own font; what it owns takes the form's.
    QFont mono("Liberation Mono");
    t.hidden->setFont(mono);
    t.inner->setFont(mono);
    // The second call shows that a "_" widget keeps its own font, while its child, though set to
    // the same font, takes the form's.
    SetFormFontName(t.form.get(), "Arial");
    EXPECT_EQ(t.hidden->font().family(), "Liberation Mono");
    EXPECT_EQ(t.inner->font().family(), "Liberation Sans");
    EXPECT_EQ(t.label->font().family(), "Liberation Sans");
    // A null form is ignored.
    SetFormFontName(nullptr, "Arial"); // nothing happens
    // IsTranslatableForm decides by class name; two of these classes are excluded.
    EXPECT_TRUE(IsTranslatableForm("TMsgBoxForm"));
    EXPECT_FALSE(IsTranslatableForm("THintWindow"));
    EXPECT_FALSE(IsTranslatableForm("TMultiCaster"));
}

} // namespace
