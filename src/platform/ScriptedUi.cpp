/*
 * Stands in for the UI services in tests. Message boxes and the file, files and folder dialogs are
 * answered from queues the test fills, and the requests are recorded. The progress window, wait
 * cursor, screen, placement and modal dialogs go to the fallback, or to the default services when
 * none was given. A public callback, when set, takes precedence over both.
 */
#include "platform/ScriptedUi.h"

ScriptedUi::ScriptedUi(UiServices* fallback) : fallback_(fallback) {}

ScriptedUi::~ScriptedUi() {
    // A test that ends inside a busy section still leaves the cursor as it was.
    while (waitDepth_ > 0) SetWaitCursor(false);
}

std::vector<std::string> ScriptedUi::AskedTexts() const {
    std::vector<std::string> out;
    for (const auto& r : asked_) out.push_back(WideToUtf8(r.text));
    return out;
}

void ScriptedUi::Clear() {
    asked_.clear();
    answers_.clear();
}

// The request is recorded before the callback, the queue or the default button answers, so Asked()
// lists every box in the order it was shown.
int ScriptedUi::MessageBox(const MessageBoxRequest& request) {
    asked_.push_back(request);
    if (messageBoxes) return messageBoxes(request);
    if (!answers_.empty()) {
        const int a = answers_.front();
        answers_.erase(answers_.begin());
        return a;
    }
    return DefaultButtonFor(request.flags);
}

NoticeAnswer ScriptedUi::Notice(const NoticeRequest& request) {
    if (notices) return notices(request);
    return UiServices::Notice(request);
}

int ScriptedUi::RunModal(QDialog& dialog) { return Fallback().RunModal(dialog); }

ProgressSink* ScriptedUi::Progress() { return progress ? progress : Fallback().Progress(); }

// Only calls that change the depth reach the fallback: a release without a matching busy call is
// dropped, so the destructor's loop undoes exactly the depth it finds.
void ScriptedUi::SetWaitCursor(bool busy) {
    if (busy) {
        ++waitDepth_;
    } else if (waitDepth_ > 0) {
        --waitDepth_;
    } else {
        return;
    }
    Fallback().SetWaitCursor(busy);
}

FileDialogResult ScriptedUi::NextFileAnswer(const FileDialogRequest& request) {
    fileAsked_.push_back(request);
    // An empty queue counts as cancelled and hands back the request's own path and filter row
    // unchanged.
    if (fileAnswers_.empty()) return FileDialogResult{false, request.path, request.filterRow};
    FileDialogResult a = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return a;
}

FileDialogResult ScriptedUi::OpenFileDialog(const FileDialogRequest& request) { return NextFileAnswer(request); }
std::vector<std::string> ScriptedUi::OpenFilesDialog(const FileDialogRequest& request) {
    // With no queued list the base answers and nothing is recorded here; otherwise the request is
    // recorded like the other file dialogs.
    if (filesAnswers_.empty()) return UiServices::OpenFilesDialog(request);
    fileAsked_.push_back(request);
    std::vector<std::string> files = std::move(filesAnswers_.front());
    filesAnswers_.pop_front();
    return files;
}

FileDialogResult ScriptedUi::SaveFileDialog(const FileDialogRequest& request) { return NextFileAnswer(request); }

void ScriptedUi::OpenHelp(const std::string& url) { helpOpened_.push_back(url); }

std::string ScriptedUi::BrowseForFolder(const WideString& title, const std::string& initialFolder) {
    // Recorded even when no answer is queued; the empty string returned then stands for a
    // cancelled dialog.
    foldersAsked_.push_back(WideToUtf8(title) + "|" + initialFolder);
    if (folderAnswers_.empty()) return std::string();
    std::string folder = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    return folder;
}

bool ScriptedUi::OpenDocument(const std::string& path) {
    documentsOpened_.push_back(path);
    return openDocumentResult;
}

ScreenSize ScriptedUi::PrimaryScreenSize() { return screenSize ? screenSize() : Fallback().PrimaryScreenSize(); }

bool ScriptedUi::GetMainWindowPlacement(MainWindowPlacement& p) {
    return placement ? placement(p) : Fallback().GetMainWindowPlacement(p);
}

// Each main bar call is recorded in order and still reaches the fallback.
void ScriptedUi::MainProgressBarSetMaximum(int maximum) {
    mainBar_.push_back("max " + std::to_string(maximum));
    Fallback().MainProgressBarSetMaximum(maximum);
}

void ScriptedUi::MainProgressBarSetPosition(int position) {
    mainBar_.push_back("pos " + std::to_string(position));
    Fallback().MainProgressBarSetPosition(position);
}

void ScriptedUi::MainProgressBarSetVisible(bool visible) {
    mainBar_.push_back(visible ? "show" : "hide");
    Fallback().MainProgressBarSetVisible(visible);
}
