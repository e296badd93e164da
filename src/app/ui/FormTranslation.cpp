/*
 * Reads form texts from a language file into Qt widgets, keeps the language menu and sets form
 * fonts. ApplyLanguage opens the file and walks AppForms(). Each translatable form gets its
 * caption from key "$CAPTION" and is handed to a Translator, which descends the object tree by
 * object name within the form's section and sets texts by widget kind. After that it loads message
 * constants, the help file and Qt's own translations. One static state, shared by the menu
 * functions, holds the menu's action group and checked index. SetFormFontName walks the same tree
 * to change only font families.
 */
#include "app/ui/FormTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

#include <vector>

#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/ui/AppForms.h"
#include "app/ui/HelpCommands.h"
#include "platform/IniFiles32.h"
#include "platform/StoredText.h"
#include "platform/FileOps.h"
#include "platform/QtStrings.h"
#include "platform/ui/Fonts.h"
#include "platform/UiServices.h"

namespace {


// Translate sets the object's own texts and descends into it. Skip and Transparent read no key for
// the object and only descend.
enum class NameKind { Translate, Transparent, Skip };

// Checked in this order: "_x" gives Skip, "" or "qt_x" gives Transparent, and any other name, e.g.
// "OKButton", gives Translate.
NameKind KindOfName(const QString& name) {
    if (name.startsWith(QLatin1Char('_'))) return NameKind::Skip;
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return NameKind::Transparent;
    return NameKind::Translate;
}

// Reads one section of an open TIniFile32, named after the form. It holds only a reference to the
// file, so the file must outlive it.
class Translator {
public:
    Translator(const TIniFile32& file, const QString& formName) : file_(file), section_(formName.toStdString()) {}

    // One text: the current text is the default, so a missing key keeps it
    // (after escape decoding and the product name replacement).
    QString Text(const QString& key, const QString& current) const {
        // The current text, stored-encoded, is the default, so a missing key gives back the
        // current text. The result is then decoded and unescaped.
        const std::string value = file_.ReadString(section_, key.toStdString(), EncodeStoredText(ToWide(current)));
        return ToQString(UnescapeLangText(DecodeStoredText(value)));
    }

    // As read, without escape decoding (the tips component's texts).
    QString RawText(const QString& key, const QString& current) const {
        // The same read as Text, but without UnescapeLangText.
        return ToQString(DecodeStoredText(file_.ReadString(section_, key.toStdString(), EncodeStoredText(ToWide(current)))));
    }

    // "name.0", "name.1", ... up to the first missing or empty one.
    QStringList Items(const QString& name) const {
        QStringList items;
        // There is no upper bound: reading stops at the first empty value, so an empty "name.1"
        // hides "name.2" and every later key.
        for (int i = 0;; ++i) {
            const std::string key = (name + QLatin1Char('.') + QString::number(i)).toStdString();
            const QString text = ToQString(UnescapeLangText(DecodeStoredText(file_.ReadString(section_, key, ""))));
            if (text.isEmpty()) break;
            items.push_back(text);
        }
        return items;
    }

    void Component(QObject* object);
    void Children(QObject* container);

private:
    bool Kind(QObject* object, const QString& name);

    const TIniFile32& file_;
    std::string section_;
};

// A page of a tab widget: the tab sheet.
QTabWidget* TabWidgetOfPage(QWidget* w) {
    // A tab page's parent is the tab widget's internal QStackedWidget, whose parent is the tab
    // widget; anything else gives null.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

void CollectTreeItems(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i) CollectTreeItems(item->child(i), out);
}

// A language file's filter "desc|pattern|desc|pattern" as Qt name filters "desc (pattern)".
QStringList NameFiltersOf(const QString& filter) {
    // Example: "Text|*.txt;*.log|All|*" gives "Text (*.txt *.log)" and "All (*)"; a trailing
    // description without a pattern is dropped by the i + 1 test.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.push_back(parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}

// Sets the component's texts by its kind; true when the kind was recognised.
bool Translator::Kind(QObject* object, const QString& name) {
    // Non-widget kinds come first and return early. QMenu and QFileDialog are widgets, so testing
    // them here keeps them out of the chain below and its common hint step.
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A separator keeps its text but can still take a hint.
        if (!action->isSeparator()) action->setText(Text(name, action->text()));
        // The default is empty, so a missing or empty ".Hint" leaves the existing tool tip.
        const QString hint = Text(name + QLatin1String(".Hint"), QString());
        if (!hint.isEmpty()) action->setToolTip(hint);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(Text(name, menu->title()));
        return true;
    }
    // Tips are read raw, and the tip list is rebuilt from "name.0", "name.1" and so on. With no
    // items, the list ends up empty.
    if (auto* tips = dynamic_cast<TranslatableTips*>(object)) {
        tips->SetTipsCaption(RawText(name + QLatin1String(".Caption"), tips->TipsCaption()));
        tips->SetTipsHeadline(RawText(name + QLatin1String(".Headline"), tips->TipsHeadline()));
        tips->SetTipsStartinfo(RawText(name + QLatin1String(".Startinfo"), tips->TipsStartinfo()));
        tips->SetTipsNext(RawText(name + QLatin1String(".Next"), tips->TipsNext()));
        tips->SetTipsClose(RawText(name + QLatin1String(".Close"), tips->TipsClose()));
        tips->ClearTips();
        for (const QString& tip : Items(name)) tips->AddTip(tip);
        return true;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(object)) {
        dialog->setWindowTitle(Text(name, dialog->windowTitle()));
        // The filter is written back to the "filter" property in the language-file form, so the
        // next pass reads it as the default. An empty filter leaves the name filters untouched.
        const QString filter = Text(name + QLatin1String(".Filter"), dialog->property("filter").toString());
        dialog->setProperty("filter", filter);
        if (!filter.isEmpty()) dialog->setNameFilters(NameFiltersOf(filter));
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return false;
    // Only the first matching branch sets texts, so a TranslatableCaption that is also a button
    // changes only through its setter.
    if (auto* captioned = dynamic_cast<TranslatableCaption*>(widget)) {
        captioned->SetCaptionText(Text(name, captioned->CaptionText()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        auto* tool = qobject_cast<QToolButton*>(button);
        // A tool button showing a default action gets its text from that action, so its own text
        // is left alone.
        if (!(tool && tool->defaultAction())) button->setText(Text(name, button->text()));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(Text(name, label->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(Text(name, group->title()));
        // Radio buttons take items in direct-child order; surplus items or surplus buttons are
        // ignored.
        if (group->property("radioGroup").toBool()) {
            const QList<QRadioButton*> radios = group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
            const QStringList items = Items(name);
            for (int i = 0; i < items.size() && i < radios.size(); ++i) radios[i]->setText(items[i]);
        }
    } else if (QTabWidget* tabs = TabWidgetOfPage(widget)) {
        const int index = tabs->indexOf(widget);
        tabs->setTabText(index, Text(name, tabs->tabText(index)));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        memo->setPlainText(Text(name, memo->toPlainText()));
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setPlainText(Text(name, rich->toPlainText()));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // Signals are blocked while items change. Existing items are renamed in order and missing
        // ones appended; items beyond the language list keep their texts.
        const QSignalBlocker block(list);
        const QStringList items = Items(name);
        for (int i = 0; i < items.size(); ++i) {
            if (i < list->count()) list->item(i)->setText(items[i]);
            else list->addItem(items[i]);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        const QSignalBlocker block(tree);
        // Items map onto nodes in depth-first pre-order, each parent before its children. Extra
        // language items become new top-level nodes.
        std::vector<QTreeWidgetItem*> nodes;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectTreeItems(tree->topLevelItem(i), nodes);
        const QStringList items = Items(name);
        for (int i = 0; i < items.size(); ++i) {
            if (std::size_t(i) < nodes.size()) nodes[i]->setText(0, items[i]);
            else tree->addTopLevelItem(new QTreeWidgetItem(QStringList{items[i]}));
        }
    } else if (auto* table = qobject_cast<QTableWidget*>(widget); table && table->property("valueListEditor").toBool()) {
        // Only tables marked "valueListEditor" come here. Every column gets a new header item,
        // empty where the list runs short. Other tables fall through and get only the hint.
        const QStringList titles = Items(name);
        for (int c = 0; c < table->columnCount(); ++c)
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(c < titles.size() ? titles[c] : QString()));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QSignalBlocker block(combo);
        // Items are replaced wholesale. The old index stays if still in range, else the last item
        // is selected: index 5 with 3 new items selects 2, and with no items -1.
        const int selected = combo->currentIndex();
        combo->clear();
        combo->addItems(Items(name));
        combo->setCurrentIndex(selected < combo->count() ? selected : combo->count() - 1);
    }
    // Every control takes its hint.
    const QString hint = Text(name + QLatin1String(".Hint"), widget->toolTip());
    // The default is the current tool tip, so a missing key leaves it unchanged.
    if (hint != widget->toolTip()) widget->setToolTip(hint);
    // Any QWidget counts as recognised, even when no branch above matched it.
    return true;
}

void Translator::Component(QObject* object) {
    const QString name = object->objectName();
    switch (KindOfName(name)) {
    case NameKind::Skip: Children(object); return; // only its own texts stay
    case NameKind::Transparent: Children(object); return;
    case NameKind::Translate: break;
    }
    Kind(object, name);
    // A file dialog's children are not descended into.
    if (!qobject_cast<QFileDialog*>(object)) Children(object);
}

void Translator::Children(QObject* container) {
    // Children are copied into QPointers first, because processEvents below can delete objects; a
    // deleted child is skipped.
    std::vector<QPointer<QObject>> children;
    for (QObject* c : container->children()) children.emplace_back(c);
    for (const QPointer<QObject>& child : children) {
        if (!child) continue;
        auto* w = qobject_cast<QWidget*>(child.data());
        // Other windows are forms of their own; menus and file dialogs belong to this one.
        const bool ownWindow = w && w->isWindow() && !qobject_cast<QMenu*>(w) && !qobject_cast<QFileDialog*>(w);
        // A separate top-level window is left to its own form's pass. Menus and file dialogs are
        // windows too, but are translated here with this section.
        if (!ownWindow) Component(child);
        // Windows repaint while a language is applied.
        QCoreApplication::processEvents();
    }
}

// The menu's exclusive action group, which is null once deleted, and the index of the checked
// entry, -1 for none.
struct LanguageMenuState {
    QPointer<QActionGroup> group;
    int checked = -1;
};

LanguageMenuState& MenuState() {
    static LanguageMenuState s;
    return s;
}

} // namespace

bool IsTranslatableForm(const QString& className) {
    return className != QLatin1String("THintWindow") && className != QLatin1String("TMultiCaster");
}

void TranslateComponents(const TIniFile32& file, const QString& formName, QObject* container) {
    if (!container) return;
    // Starts with the container's children, so the container's own texts are not set here;
    // ApplyLanguage sets the form caption itself.
    Translator(file, formName).Children(container);
}

void LoadQtTexts(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // One translator per application, which owns it.
    static QPointer<QTranslator> texts;
    // On a later call the earlier translator is removed and reloaded in place. If loading for the
    // new locale fails, it stays uninstalled and Qt shows its built-in English texts.
    if (!texts) texts = new QTranslator(app);
    else QCoreApplication::removeTranslator(texts);
    if (texts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
}

void ApplyLanguage(const std::string& name) {
    const std::string path = GetLangFilePath(name);
    // An empty path or a missing file leaves every form and setting as it is.
    if (path.empty() || !FileExists(path)) return;
    ScopedWaitCursor wait;
    {
        // The file lives only for the form pass; the Translators hold references into it.
        TIniFile32 file(path);
        // QPointer copies let a form deleted while events are processed be detected. Forms with no
        // children, no name or a non-translatable class are passed over.
        for (QPointer<QWidget> form : AppForms()) {
            if (!form || !IsTranslatableForm(QString::fromLatin1(form->metaObject()->className())) ||
                form->children().isEmpty() || form->objectName().isEmpty())
                continue;
            // Only forms that already have a title get a caption, with the current title as the
            // default.
            if (!form->windowTitle().isEmpty()) {
                const std::string caption =
                    file.ReadString(form->objectName().toStdString(), "$CAPTION", EncodeStoredText(ToWide(form->windowTitle())));
                form->setWindowTitle(ToQString(UnescapeLangText(DecodeStoredText(caption))));
            }
            if (form) TranslateComponents(file, form->objectName(), form);
        }
    }
    LoadLangConstants(name);
    ApplicationHelpFile = HelpFilePathForLangID(CurrentLangID);
    CheckApplicationHelpFile();
    LangCode = LangCodeForLangID(CurrentLangID);
    // Key names in the menus and Qt's own buttons speak the program's language too.
    LoadQtTexts(QLocale(QString::fromStdString(LangCode.empty() ? std::string("en") : LangCode)));
}

void BuildLanguageMenu(QMenu* parent, LanguageClickHandler onClick) {
    LanguageMenuState& state = MenuState();
    // The actions are parented to the menu, not the group, so they are deleted one by one;
    // deleting only the group would leave them in the menu.
    if (state.group) {
        // Built once per main window; a new build replaces the old items.
        for (QAction* a : state.group->actions()) delete a;
        delete state.group;
    }
    state.checked = -1;
    const LanguageMenuPlan plan = PlanLanguageMenu(UserDefaultLangID());
    // A null parent returns after the old items are removed and the checked index is reset to -1.
    if (!parent) return;
    auto* group = new QActionGroup(parent);
    group->setExclusive(true);
    state.group = group;
    // Each item takes the menu's "helpContext" property, or 475 when the menu has none, so that F1
    // on an item finds a context.
    const QVariant helpContext = parent->property("helpContext").isValid() ? parent->property("helpContext") : QVariant(475);
    for (std::size_t i = 0; i < plan.captions.size(); ++i) {
        auto* item = new QAction(ToQString(plan.captions[i]), parent);
        item->setCheckable(true);
        item->setData(int(i));
        item->setProperty("helpContext", helpContext);
        group->addAction(item);
        parent->addAction(item);
        const int index = int(i);
        // The index is captured by value. A given handler replaces the default SwitchLanguage
        // call, and the connection ends with the menu.
        QObject::connect(item, &QAction::triggered, parent, [onClick, index] {
            if (onClick) onClick(index);
            else SwitchLanguage(index);
        });
    }
    if (plan.checked >= 0) {
        // plan.checked indexes the group's actions, which were added in caption order.
        group->actions().at(plan.checked)->setChecked(true);
        state.checked = plan.checked;
    }
}

void InitLanguage(QMenu* menu, LanguageClickHandler onClick) {
    ReadLanguageSettings();
    BuildLanguageMenu(menu, std::move(onClick));
    ApplyLanguage(CurrentLangName);
}

bool SwitchLanguage(int index) {
    LanguageMenuState& state = MenuState();
    // Rejects out-of-range indices and the already-checked entry before anything changes; with
    // three languages, -1 and 3 both return false.
    if (index < 0 || std::size_t(index) >= LangMenuNames.size() || index == state.checked) return false;
    state.checked = index;
    // The group may be missing or shorter, for example after a build with no menu, so the check
    // mark is set only when the action exists.
    if (state.group && index < state.group->actions().size()) state.group->actions().at(index)->setChecked(true);
    SelectLanguageEntry(index);
    ApplyLanguage(CurrentLangName);
    return true;
}

int CheckedLanguageIndex() { return MenuState().checked; }

namespace {

// These are buttons, frames (which include QLabel and many Qt input widgets), tool bars, group
// boxes, line edits and tab pages.
bool TakesFormFont(QWidget* w) {
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QFrame*>(w) || qobject_cast<QToolBar*>(w) ||
        qobject_cast<QGroupBox*>(w) || qobject_cast<QLineEdit*>(w))
        return true;
    return TabWidgetOfPage(w) != nullptr;
}

void SetFontFamily(QWidget* w, const QString& family) {
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

void SetChildrenFont(QWidget* container, const QString& family) {
    for (QObject* c : container->children()) {
        auto* w = qobject_cast<QWidget*>(c);
        // Other top-level windows are skipped together with everything they own, but menus are
        // descended into.
        if (!w || (w->isWindow() && !qobject_cast<QMenu*>(w))) continue;
        const NameKind kind = KindOfName(w->objectName());
        // A "_" component keeps its own font; what it owns takes the form's.
        if (kind == NameKind::Translate && TakesFormFont(w)) SetFontFamily(w, family);
        SetChildrenFont(w, family);
    }
}

} // namespace

void SetFormFontName(QWidget* form, const QString& fontName) {
    if (!form) return;
    // Only the family changes, so sizes and styles set on single widgets survive; the form itself
    // changes only when it is a top-level window.
    const QString family = MapFontFamily(fontName);
    if (form->isWindow()) SetFontFamily(form, family);
    SetChildrenFont(form, family);
}
