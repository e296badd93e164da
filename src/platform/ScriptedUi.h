#pragma once
// UI services for tests and command-line tools, installed for the object's
// lifetime (what was installed before comes back at its end). Message boxes
// are answered from a queue, then with the default button, and recorded;
// file dialogs from their own queue (cancelled when it is empty); help
// addresses and the main progress bar's calls are recorded. The progress
// window, the wait cursor, the screen, the placement, the tips switch and
// modal dialogs go to the fallback services when one is given (the real
// windows of a form test), else to the headless defaults; a test sets its own
// where it needs one.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/UiServices.h"

class ScriptedUi : public UiServices {
public:
    explicit ScriptedUi(UiServices* fallback = nullptr);
    ~ScriptedUi() override;

    // Message boxes.
    void Answer(int button) { answers_.push_back(button); }
    const std::vector<MessageBoxRequest>& Asked() const { return asked_; }
    std::vector<std::string> AskedTexts() const; // UTF-8
    // Forgets the boxes asked and every answer not yet given.
    void Clear();
    // When set, answers message boxes in place of the queue (they are still recorded).
    std::function<int(const MessageBoxRequest&)> messageBoxes;
    // When set, answers notices; else they become plain boxes answered as above.
    std::function<NoticeAnswer(const NoticeRequest&)> notices;

    // When set, these replace the fallback's.
    ProgressSink* progress = nullptr;
    std::function<ScreenSize()> screenSize;
    std::function<bool(MainWindowPlacement&)> placement;

    // File dialogs: each answer is used once, in order.
    void AnswerFileDialog(FileDialogResult result) { fileAnswers_.push_back(std::move(result)); }
    const std::vector<FileDialogRequest>& FileDialogsAsked() const { return fileAsked_; }

    // Folder dialogs: each answer is used once (empty: cancelled); asked as
    // "title|initial folder".
    void AnswerFolder(std::string folder) { folderAnswers_.push_back(std::move(folder)); }
    const std::vector<std::string>& FoldersAsked() const { return foldersAsked_; }
    // Files opened in their program, and the answer to give (default false).
    const std::vector<std::string>& DocumentsOpened() const { return documentsOpened_; }
    bool openDocumentResult = false;
    bool shiftHeld = false; // what ShiftHeld answers
    // Recorded: help addresses; the main progress bar as "max N", "pos N",
    // "show" and "hide"; the wait cursor's depth (calls still go to the fallback).
    const std::vector<std::string>& HelpOpened() const { return helpOpened_; }
    const std::vector<std::string>& MainBar() const { return mainBar_; }
    int WaitCursorDepth() const { return waitDepth_; }

    int MessageBox(const MessageBoxRequest& request) override;
    NoticeAnswer Notice(const NoticeRequest& request) override;
    int RunModal(QDialog& dialog) override;
    ProgressSink* Progress() override;
    void SetWaitCursor(bool busy) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    // Answered from its own queue when it holds an answer, else as OpenFileDialog.
    std::vector<std::string> OpenFilesDialog(const FileDialogRequest& request) override;
    void AnswerFilesDialog(std::vector<std::string> files) { filesAnswers_.push_back(std::move(files)); }
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    void OpenHelp(const std::string& url) override;
    std::string BrowseForFolder(const WideString& title, const std::string& initialFolder) override;
    bool OpenDocument(const std::string& path) override;
    ScreenSize PrimaryScreenSize() override;
    bool GetMainWindowPlacement(MainWindowPlacement& placement) override;
    void MainProgressBarSetMaximum(int maximum) override;
    void MainProgressBarSetPosition(int position) override;
    void MainProgressBarSetVisible(bool visible) override;
    bool TipsShowOnStartUp() override { return Fallback().TipsShowOnStartUp(); }
    void SetTipsShowOnStartUp(bool show) override { Fallback().SetTipsShowOnStartUp(show); }
    bool ShiftHeld() override { return shiftHeld; }

protected:
    UiServices& Fallback() { return fallback_ ? *fallback_ : defaults_; }

private:
    FileDialogResult NextFileAnswer(const FileDialogRequest& request);

    UiServices* fallback_;
    UiServices defaults_;
    std::vector<int> answers_;
    std::vector<MessageBoxRequest> asked_;
    std::deque<FileDialogResult> fileAnswers_;
    std::deque<std::vector<std::string>> filesAnswers_;
    std::vector<FileDialogRequest> fileAsked_;
    std::vector<std::string> helpOpened_;
    std::deque<std::string> folderAnswers_;
    std::vector<std::string> foldersAsked_;
    std::vector<std::string> documentsOpened_;
    std::vector<std::string> mainBar_;
    int waitDepth_ = 0;
    ScopedUiServices installed_{*this};
};
