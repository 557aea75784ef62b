#include "FServerCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "DialogLayout.h"
#include "ErrorReport.h"
#include "ShownText.h"
#include "Text.h"

namespace {

// What a server said may be quoted in a finding; the list shows a few kilobytes of it, the
// copy takes it whole.
constexpr std::size_t kMaxShownBytes = 4096;
constexpr std::size_t kMaxShownLine = 1000;

enum Column { kColumnState, kColumnSubject, kColumnFound };

std::string Count(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

long Counted(const std::vector<CheckLine>& lines, CheckLine::State state) {
    return std::count_if(lines.begin(), lines.end(),
                         [state](const CheckLine& line) { return line.state == state; });
}

QIcon StateIcon(const QStyle& style, CheckLine::State state) {
    switch (state) {
        case CheckLine::State::kPassed:
            return style.standardIcon(QStyle::SP_DialogApplyButton);
        case CheckLine::State::kWarning:
            return style.standardIcon(QStyle::SP_MessageBoxWarning);
        case CheckLine::State::kFailed:
            return style.standardIcon(QStyle::SP_MessageBoxCritical);
        case CheckLine::State::kNotChecked:
            break;
    }
    // Room for an icon all the same, so the words of every state start in one column.
    const int size = style.pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap blank(size, size);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// The row of one line. The item views draw their text as plain text, never as markup.
QTreeWidgetItem* LineItem(const QStyle& style, const CheckLine& line) {
    std::string found = line.found;
    if (!line.remedy.empty()) found += (found.empty() ? "" : "\n") + line.remedy;
    auto* item =
        new QTreeWidgetItem(QStringList{StateWord(line.state), ToQ(ShownCaption(line.subject)),
                                        ToQ(ShownText(found, kMaxShownBytes, kMaxShownLine))});
    item->setIcon(kColumnState, StateIcon(style, line.state));
    if (line.state == CheckLine::State::kFailed) {
        QFont bold = item->font(kColumnState);
        bold.setBold(true);
        item->setFont(kColumnState, bold);
    }
    return item;
}

// Measures a row as high as its text needs wrapped at its column's width of the moment: the
// tree by itself measures text as one unwrapped line, and cuts what the wrap pushes below it.
class WrappingDelegate : public QStyledItemDelegate {
  public:
    explicit WrappingDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem wrapped = option;
        wrapped.rect.setSize(QSize(view_->columnWidth(index.column()), QWIDGETSIZE_MAX));
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

  private:
    QTreeView* view_;
};

QPushButton* Button(const char* name, const char* caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

}  // namespace

std::string CheckSummary(const std::vector<CheckLine>& lines) {
    if (lines.empty()) return "No check was made.";
    const long failed = Counted(lines, CheckLine::State::kFailed);
    const long warnings = Counted(lines, CheckLine::State::kWarning);
    const long notChecked = Counted(lines, CheckLine::State::kNotChecked);
    if (failed + warnings + notChecked == 0) return "Every check passed.";
    std::string summary = Count(failed, "check failed", "checks failed") + ", " +
                          Count(warnings, "warning", "warnings") + ".";
    if (notChecked > 0)
        summary += " " + Count(notChecked, "check was not made.", "checks were not made.");
    return summary;
}

TfrmServerCheck::TfrmServerCheck(Runner runner, QWidget* parent)
    : QDialog(parent), runner_(std::move(runner)) {
    setObjectName("frmServerCheck");
    setWindowTitle("Server Check");

    lblSummary = new QLabel;
    lblSummary->setObjectName("lblSummary");
    lblSummary->setTextFormat(Qt::PlainText);
    lblSummary->setWordWrap(true);
    lblSummary->setText("Checking the server...");
    lstChecks = new QTreeWidget;
    lstChecks->setObjectName("lstChecks");
    lstChecks->setHeaderLabels({"State", "Check", "Found"});
    lstChecks->setRootIsDecorated(false);
    lstChecks->setWordWrap(true);
    lstChecks->setAlternatingRowColors(true);
    QHeaderView* header = lstChecks->header();
    header->setSectionResizeMode(kColumnState, QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->resizeSection(kColumnSubject, fontMetrics().averageCharWidth() * 30);
    for (const int column : {kColumnSubject, kColumnFound})
        lstChecks->setItemDelegateForColumn(column, new WrappingDelegate(lstChecks));
    // A wrapped row's height follows its column's width only when the rows are laid out anew.
    connect(header, &QHeaderView::sectionResized, lstChecks, &QTreeWidget::doItemsLayout,
            Qt::QueuedConnection);

    btnCopy = Button("btnCopy", "Copy");
    btnCopy->setAutoDefault(false);
    btnCopy->setEnabled(false);
    btnClose = Button("btnClose", "Close");
    btnClose->setDefault(true);
    connect(btnCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(ToQ(copyText_)); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmServerCheck::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstChecks, 1);
    layout->addWidget(lblSummary);
    layout->addLayout(CentredButtons({btnCopy, btnClose}));

    // Sizes in characters and lines, so that the window fits the owner's font.
    const QFontMetrics metrics = fontMetrics();
    setMinimumSize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * 16);
    resize(metrics.averageCharWidth() * 110, metrics.lineSpacing() * 28);
    CenterOnScreen(*this);
}

void TfrmServerCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Run once the window shows, so the owner sees what is waited for.
    if (!std::exchange(started_, true))
        QMetaObject::invokeMethod(this, &TfrmServerCheck::Run, Qt::QueuedConnection);
}

void TfrmServerCheck::reject() {
    if (!running_) QDialog::reject();
}

void TfrmServerCheck::Run() {
    running_ = true;
    btnClose->setEnabled(false);
    std::optional<std::vector<CheckLine>> lines;
    Guarded([&] { lines = runner_(); });
    running_ = false;
    btnClose->setEnabled(true);
    btnClose->setFocus();
    if (lines)
        ShowLines(*lines);
    else
        lblSummary->setText("The check could not be made.");
}

void TfrmServerCheck::ShowLines(const std::vector<CheckLine>& lines) {
    for (const CheckLine& line : lines) lstChecks->addTopLevelItem(LineItem(*style(), line));
    lblSummary->setText(ToQ(CheckSummary(lines)));
    copyText_ = CheckListText(lines);
    btnCopy->setEnabled(!lines.empty());
}
