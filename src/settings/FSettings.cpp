#include "FSettings.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <stdexcept>

#include "DialogLayout.h"
#include "ErrorReport.h"
#include "OwnerKey.h"
#include "ReplaceAll.h"
#include "ServerScript.h"
#include "SiteTimeZone.h"
#include "Text.h"
#include "WholeNumber.h"
#include "WholeNumberEdit.h"

namespace {

constexpr std::int32_t kDefaultWidth = 500;
constexpr int kDesignWidth = 409;
constexpr const char* kSqliteHostExample = "sqlite:/absolute/path/outside/the/site";

QLineEdit* Box(QWidget* parent, const char* name, const std::string& value) {
    auto* box = new QLineEdit(ToQ(value), parent);
    box->setObjectName(name);
    RemoveLengthLimit(*box);
    return box;
}

// The zone names to pick from, or to type with completion on any part of the name ("berlin"
// offers Europe/Berlin), showing `zone`. A name typed stays out of the list, Enter included,
// so that Ok can refuse it.
QComboBox* TimeZoneBox(QWidget* parent, const std::string& zone) {
    auto* box = new QComboBox(parent);
    box->setObjectName("cbxTimeZone");
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    RemoveLengthLimit(*box->lineEdit());
    box->addItems(SiteTimeZoneNames());
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setFilterMode(Qt::MatchContains);
    box->setCurrentIndex(box->findText(ToQ(zone)));
    box->setEditText(ToQ(zone));
    return box;
}

}  // namespace

AdsWidthParts ReadAdsWidth(const std::string& adswidth) {
    const std::string rest = ReplaceAll(ReplaceAll(adswidth, "%", ""), "px", "");
    return {ParseInt32(rest).value_or(kDefaultWidth), adswidth.find('%') != std::string::npos};
}

TfrmSettings::TfrmSettings(SiteSettings& settings, QWidget* parent, ServerChecker checkServer)
    : QDialog(parent, kTitleOnlyDialog), settings_(settings), checkServer_(std::move(checkServer)) {
    setObjectName("frmSettings");
    setWindowTitle("Settings");

    edtSite = Box(this, "edtSite", settings.webserver);
    edtHostname = Box(this, "edtHostname", settings.dbhostname);
    edtDatabase = Box(this, "edtDatabase", settings.dbdatabase);
    edtUsername = Box(this, "edtUsername", settings.dbusername);
    edtPassword = Box(this, "edtPassword", settings.dbpassword);
    edtAdsWidth = new WholeNumberEdit(this);
    edtAdsWidth->setObjectName("edtAdsWidth");
    RemoveLengthLimit(*edtAdsWidth);
    cbxAdsUnits = new QComboBox(this);
    cbxAdsUnits->setObjectName("cbxAdsUnits");
    cbxAdsUnits->addItems({"px", "%"});
    const AdsWidthParts width = ReadAdsWidth(settings.adswidth);
    edtAdsWidth->setText(QString::number(width.number));
    cbxAdsUnits->setCurrentIndex(width.percent ? 1 : 0);
    cbxTimeZone = TimeZoneBox(this, SiteTimeZoneOrSystem(settings.timezone));

    btnOk = new QPushButton("Ok", this);
    btnOk->setObjectName("btnOk");
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    // Enter presses Ok, or the button that has the focus.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { Guarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::btnCancelClick);
    btnCheckServer = new QPushButton("Check Server", this);
    btnCheckServer->setObjectName("btnCheckServer");
    btnCheckServer->setVisible(static_cast<bool>(checkServer_));
    connect(btnCheckServer, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnCheckServerClick(); }); });

    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(edtAdsWidth);
    widthRow->addWidget(cbxAdsUnits);
    widthRow->addStretch(1);
    auto* form = new QFormLayout(this);
    form->addRow("Site URL:", edtSite);
    form->addRow("MYSQL Host:", edtHostname);
    // The scripts also take an SQLite database file; its place is no host name.
    auto* hostHint = new QLabel(ToQ(std::string("For SQLite: ") + kSqliteHostExample), this);
    hostHint->setObjectName("lblHostHint");
    hostHint->setTextFormat(Qt::PlainText);
    form->addRow(QString(), hostHint);
    form->addRow("Database Name:", edtDatabase);
    form->addRow("Database User:", edtUsername);
    form->addRow("User Password:", edtPassword);
    form->addRow("Ads Width:", widthRow);
    form->addRow("Time Zone:", cbxTimeZone);
    form->addRow(CentredButtons({btnOk, btnCancel, btnCheckServer}));
    // At least the width it was designed for, wider where the owner's font needs it, and as
    // high as its rows need; the owner may widen it for a long site URL.
    setMinimumWidth(std::max(kDesignWidth, form->totalMinimumSize().width()));
    setFixedHeight(sizeHint().height());
    CenterOnScreen(*this);
}

void TfrmSettings::btnOkClick() {
    // Only a name PHP knows may go into the script: the server refuses any other.
    const QString zone = cbxTimeZone->currentText().trimmed();
    const int listed = cbxTimeZone->findText(zone, Qt::MatchFixedString);
    if (listed < 0) {
        cbxTimeZone->setFocus();
        throw std::runtime_error("Unknown time zone \"" + FromQ(zone) +
                                 "\". Choose the site's time zone from the Time Zone list, "
                                 "such as Europe/Berlin or UTC.");
    }
    SiteSettings values = settings_;
    values.timezone = FromQ(cbxTimeZone->itemText(listed));
    values.webserver = FromQ(edtSite->text());
    values.dbhostname = FromQ(edtHostname->text());
    values.dbdatabase = FromQ(edtDatabase->text());
    values.dbusername = FromQ(edtUsername->text());
    values.dbpassword = FromQ(edtPassword->text());
    values.adswidth = FromQ(edtAdsWidth->text() + cbxAdsUnits->currentText());
    // The key is made once and kept: a new one would lock the program out until the owner
    // uploads the script again.
    if (!IsOwnerKey(values.ownerkey)) values.ownerkey = NewOwnerKey();
    // The values are kept only once the script that carries them to the server is written.
    WriteServerSettingsScript(values);
    settings_ = values;
    accept();
}

void TfrmSettings::btnCancelClick() { reject(); }

void TfrmSettings::btnCheckServerClick() {
    // The site as typed, to try it before Ok; the key is the one the uploaded script holds.
    SiteSettings typed = settings_;
    typed.webserver = FromQ(edtSite->text());
    checkServer_(SiteAccessOf(typed));
}
