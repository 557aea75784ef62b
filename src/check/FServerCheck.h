#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "CheckLine.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// The sentence under the list: "Every check passed." when every line passed, else how many
// checks failed, how many warned and, after a check the owner gave up, how many were not made.
std::string CheckSummary(const std::vector<CheckLine>& lines);

// "Server Check": once the window shows, it runs the check and lists each line with its state,
// what was checked, what was found and what to do, above a summary; Copy puts the list on the
// clipboard as plain text for a mail to the host.
//
// The check waits for the server in nested event loops, with the program's usual wait
// (Escape or the wait box's Cancel gives the request up, which ends the check). Meanwhile the
// window cannot be closed, so that it outlives the check that fills it.
class TfrmServerCheck : public QDialog {
    Q_OBJECT
  public:
    using Runner = std::function<std::vector<CheckLine>()>;

    explicit TfrmServerCheck(Runner runner, QWidget* parent = nullptr);

    // Closes the window unless the check still runs.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Run();
    void ShowLines(const std::vector<CheckLine>& lines);

    Runner runner_;
    std::string copyText_;
    bool started_ = false;
    bool running_ = false;

    QLabel* lblSummary = nullptr;
    QTreeWidget* lstChecks = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnClose = nullptr;
};
