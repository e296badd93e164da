/*
 * Routes F1 and the help menu commands to the help file. An application-wide event filter catches
 * a plain F1, asks the active item of an open popup menu and then the focused widget or active
 * window for a help request, and shows it. Requests are found by walking up the parents for the
 * properties "helpType", "helpKeyword" and "helpContext". Every display ends in ShowHelpContext,
 * which opens ApplicationHelpFile as a local URL, optionally with a fragment.
 * CheckApplicationHelpFile enables or disables the help commands by whether that file exists.
 */
#include "app/ui/HelpCommands.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QUrl>
#include <QWidget>

#include "app/Language.h"
#include "app/LanguageMenu.h"
#include "app/ui/InfoForm.h"
#include "app/ui/MainWindowAccess.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/ui/HelpViewer.h"

namespace {

class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Only F1 with no modifier is handled; every other key passes on.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return QObject::eventFilter(watched, event);
        HelpRequest request;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->activeAction())
            request = HelpRequestOf(menu->activeAction());
        // When the menu item yields neither context nor keyword, the focused widget is asked, or
        // the active window when nothing has focus.
        if (request.context == 0 && request.keyword.isEmpty()) {
            QWidget* start = QApplication::focusWidget();
            if (!start) start = QApplication::activeWindow();
            request = HelpRequestOf(start);
        }
        ShowHelpRequest(request);
        // Returning true swallows the key, so the focused widget never sees F1.
        return true;
    }
};

void SetHelpCommandsEnabled(bool enabled) {
    QWidget* main = MainWindowWidget();
    if (!main) return;
    // Looks up these object names anywhere under the main window; each may be an action or a
    // widget.
    for (const char* name : {"TBHilfe", "MenuItemInhalt", "TippszurEingabe"}) {
        for (QObject* o : main->findChildren<QObject*>(QLatin1String(name))) {
            if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(enabled);
            else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(enabled);
        }
    }
}

} // namespace

bool CheckApplicationHelpFile() {
    const bool found = FileExists(ApplicationHelpFile);
    if (!found) ShowInfoMessage(GetLangText("HelpFileNotFound") + u"\n" + Utf8ToWide(ApplicationHelpFile));
    SetHelpCommandsEnabled(found);
    return found;
}

int HelpContextOf(const QObject* object) {
    // Returns the first nonzero "helpContext" from the object up its parents, or 0. Keyword
    // settings are ignored here.
    for (const QObject* o = object; o; o = o->parent()) {
        const int context = o->property("helpContext").toInt();
        if (context != 0) return context;
    }
    return 0;
}

HelpRequest HelpRequestOf(const QObject* object) {
    HelpRequest request;
    // The nearest deciding ancestor wins. A "keyword" object with an empty keyword is skipped,
    // even its context. With nothing found, the request stays empty and ShowHelpRequest shows
    // context 0.
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property("helpType").toString() == QLatin1String("keyword")) {
            const QString keyword = o->property("helpKeyword").toString();
            if (!keyword.isEmpty()) {
                request.keyword = keyword;
                return request;
            }
            continue;
        }
        const int context = o->property("helpContext").toInt();
        if (context != 0) {
            request.context = context;
            return request;
        }
    }
    return request;
}

void ShowHelpRequest(const HelpRequest& request) {
    if (!request.keyword.isEmpty()) ShowHelpKeyword(request.keyword);
    else ShowHelpContext(request.context);
}

void ShowHelpContents() { ShowHelpContext(0); }

// The help pages have no keyword index: a keyword opens the page at its beginning.
void ShowHelpKeyword(const QString&) { ShowHelpContext(0); }

void ShowHelpTopic(const QString& topic) { ShowHelpKeyword(topic + QLatin1String("zzz")); }

void ShowHelpContext(int context) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(ApplicationHelpFile));
    // A context of 0 or less opens the file at its start; 510, for example, gives the fragment
    // "hc510".
    if (context > 0) url.setFragment(QStringLiteral("hc%1").arg(context));
    OpenHelpUrl(url);
}

QObject* InstallHelpKeyFilter(QApplication& app) {
    // The application owns the filter, which lives as long as the application does.
    auto* filter = new HelpKeyFilter(&app);
    app.installEventFilter(filter);
    return filter;
}

MenuCommandRows HelpMenuCommands() {
    return {
        {"MenuItemInhalt", [] { ShowHelpContext(100); }},
        {"TippszurEingabe", [] { ShowHelpContext(510); }},
        {"TBHilfe", [] { ShowHelpContext(100); }},
        {"MenuItem1berWurzelhain",
         [] {
             if (InfoForm) InfoForm->ShowModal();
         }},
    };
}
