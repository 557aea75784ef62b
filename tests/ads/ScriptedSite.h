#pragma once

#include <gtest/gtest.h>

#include <QTableView>

#include "AdList.h"
#include "AdService.h"
#include "HttpClient.h"
#include "MessageRecorder.h"
#include "Protocol.h"
#include "ScriptedHttpServer.h"

// The owner's site played by a scripted server, the ad service pointed at it, and the ad
// list with its view and message box, as the main window would hold them.
class ScriptedSite : public ::testing::Test {
  protected:
    ScriptedSite() {
        client.SetReadTimeout(5000);
        SetUpAdListView(view, list);
    }

    ScriptedHttpServer server;
    HttpClient client;
    AdService service{client, {server.Url(), protocol::kActionsScript, ""}};
    MessageRecorder messages;
    AdListModel list;
    QTableView view;
};
