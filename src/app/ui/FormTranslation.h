#pragma once
// Form translation and the language menu: every form's texts come from its
// section of the language file (keys are the components' object names), and
// the language menu switches the language while the program runs.

#include <QString>

#include <functional>
#include <string>

#include "platform/ui/Translatable.h"

class QLocale;
class QMenu;
class QObject;
class QWidget;
class TIniFile32;

// The font every form uses ("Trebuchet MS"; drawn with its mapped family).
inline constexpr const char* FormFontName = "Trebuchet MS";

// Called with the index of a language entry when the user picks it.
using LanguageClickHandler = std::function<void(int index)>;

// False for the application's hint window and event multicaster.
bool IsTranslatableForm(const QString& className);

// Sets the texts of the components that container owns, and of what they own,
// from the section formName of the open language file.
//
// Components are found by object name. How Qt widgets stand for the kinds of
// component the language files name: QAction is a menu item or tool button (a separator gets only its
// hint); QMenu a menu item (its title); buttons, check boxes, radio buttons,
// labels and group boxes their caption (a TranslatableCaption through its
// setter); a page of a QTabWidget its tab text;
// a QGroupBox with the property "radioGroup" set also takes its QRadioButton
// children as items; QTextEdit and QPlainTextEdit (memo) their whole text;
// QListWidget, QTreeWidget and QComboBox their items; a QTableWidget with the
// property "valueListEditor" set its column titles; a TranslatableTips its
// texts and tips; a QFileDialog its title and its filter (kept in the language files'
// "description|pattern|..." form in the property "filter"). Widgets take
// "name.Hint" as their tool tip. A name beginning with "_" keeps the
// component's own texts (what it owns is translated); objects without a name (and Qt's
// own "qt_..." parts) are not translated themselves but what they own is.
void TranslateComponents(const TIniFile32& file, const QString& formName, QObject* container);

// Applies the language file of that base name to every form created at start,
// loads its message texts, chooses its help file and sets LangCode. Nothing
// happens when the file does not exist.
void ApplyLanguage(const std::string& name);

// Qt's own texts (the key names of menu shortcuts, standard buttons) in the
// locale's language: the system's at start, the program's once a language is
// applied. A locale without Qt's texts leaves them in English.
void LoadQtTexts(const QLocale& locale);

// Fills the menu with one radio item per language file and marks the current language.
void BuildLanguageMenu(QMenu* parent, LanguageClickHandler onClick);

// At the main window's first show: reads the language of the settings, builds
// the menu and applies the language.
void InitLanguage(QMenu* menu, LanguageClickHandler onClick);

// The frame's part of a click on a language item: false (nothing done) when
// the item is the current language; otherwise marks it, makes it current and
// applies it.
bool SwitchLanguage(int index);
// The entry marked in the language menu, -1 when none.
int CheckedLanguageIndex();

// Sets the font name of a form and of its text-bearing controls; only the
// family changes. A stored (Windows) font name is drawn with its mapped family.
void SetFormFontName(QWidget* form, const QString& fontName);
