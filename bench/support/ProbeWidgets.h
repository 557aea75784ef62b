#pragma once

// What the probes preloaded into the real program (see ProbedProgram.h) share: finding its
// widgets by their object names, waiting for its start-up list, and failing with what it
// tells the owner.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>

#include "ProbeReport.h"

template <typename T>
T* Find(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (T* found = top->findChild<T*>(name)) return found;
    return nullptr;
}

// Reports `why`, with the text of any message box the program shows (a failed request, say),
// and ends the program.
[[noreturn]] inline void Fail(const QByteArray& why) {
    QByteArray line = "error " + why;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            line += "; the program says: " + box->text().simplified().toUtf8();
    ReportAndExit(line + '\n');
}

// The rows of the main window's ad list.
inline int ListedAds() {
    auto* list = Find<QAbstractItemView>("lvwItems");
    return list && list->model() ? list->model()->rowCount() : 0;
}

// The button named `name` once the main window is idle, no longer waiting for the server,
// with at least `ads` ads listed; nullptr until then.
inline QAbstractButton* ReadyButton(const char* name, int ads) {
    auto* button = Find<QAbstractButton>(name);
    if (ListedAds() < ads || !button || !button->isVisible() || !button->isEnabled() ||
        QGuiApplication::overrideCursor())
        return nullptr;
    return button;
}
