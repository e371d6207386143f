#pragma once
// A scripted prompter for window tests: file dialogs and questions answer from queues the test fills,
// and every box shown is recorded. Nothing modal ever opens.
#include "app/Prompter.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TFakePrompter : public TPrompter {
public:
    struct TBox {
        std::string Kind; // "error", "information" or "question"
        std::string Title;
        std::string Text;
    };

    // The next file dialogs' answers: a name, or nothing for Cancel (also when the queue is empty).
    std::deque<std::optional<std::string>> FileAnswers;
    // The next questions' answers (No when the queue is empty).
    std::deque<bool> QuestionAnswers;
    std::vector<TBox> Boxes;
    // Runs as each box is shown, before it is recorded: a test can look at that moment.
    std::function<void(const TBox&)> OnBox;
    std::vector<TFileDialogSettings> Dialogs;
    std::vector<std::string> Urls;
    bool UrlsOpen = true;
    // The viewer's own dialogs shown modally (their window titles); OnDialog plays the user's part and
    // gives the dialog's result (Rejected when unset).
    std::vector<std::string> DialogsShown;
    std::function<int(QDialog&)> OnDialog;

    bool ExecuteFileDialog(TFileDialogSettings& Dialog) override
    {
        Dialogs.push_back(Dialog);
        std::optional<std::string> answer;
        if (!FileAnswers.empty()) {
            answer = FileAnswers.front();
            FileAnswers.pop_front();
        }
        if (answer)
            Dialog.FileName = *answer;
        return answer.has_value();
    }
    void ErrorBox(const std::string& Title, const std::string& Text) override
    {
        Show({"error", Title, Text});
    }
    void InformationBox(const std::string& Title, const std::string& Text) override
    {
        Show({"information", Title, Text});
    }
    bool QuestionBox(const std::string& Title, const std::string& Text) override
    {
        Show({"question", Title, Text});
        bool answer = false;
        if (!QuestionAnswers.empty()) {
            answer = QuestionAnswers.front();
            QuestionAnswers.pop_front();
        }
        return answer;
    }
    bool OpenUrl(const std::string& Url) override
    {
        Urls.push_back(Url);
        return UrlsOpen;
    }

    int ExecDialog(QDialog& Dialog) override
    {
        DialogsShown.push_back(Dialog.windowTitle().toStdString());
        return OnDialog ? OnDialog(Dialog) : int(QDialog::Rejected);
    }

    std::vector<std::string> ErrorTexts() const
    {
        std::vector<std::string> texts;
        for (const TBox& box : Boxes)
            if (box.Kind == "error")
                texts.push_back(box.Text);
        return texts;
    }

private:
    void Show(const TBox& Box)
    {
        if (OnBox)
            OnBox(Box);
        Boxes.push_back(Box);
    }
};
