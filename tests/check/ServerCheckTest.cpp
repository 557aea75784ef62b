// The server check's own course against a scripted server: what stops it, and what the lines
// then say.
#include <gtest/gtest.h>

#include <QTimer>

#include "CheckParts.h"
#include "HttpClient.h"
#include "OwnerKey.h"
#include "Protocol.h"
#include "ScriptedHttpServer.h"
#include "ServerCheck.h"

namespace {

using State = CheckLine::State;
using Reply = ScriptedHttpServer::Reply;

Reply Answer(int status, const std::string& body, int delayMs = 0) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.delayMs = delayMs;
    return reply;
}

TEST(ServerCheck, AGiveUpARedirectOrOldScriptsStopItAndSaySo) {
    const struct {
        const char* name;
        std::vector<Reply> replies;
        bool giveUp;
        std::vector<State> states;  // of the first lines; every later one is not checked
        std::string found;          // in the last of those
    } cases[] = {
        {"given up while the scripts check",
         {Answer(200, "OK"), Answer(200, "OK", 5000)},
         true,
         {State::kPassed, State::kPassed},
         "The actions script answers"},
        {"sent elsewhere",
         {ScriptedHttpServer::Redirect("http://elsewhere.example/ads/qlspactions.php", 301)},
         false,
         {State::kFailed},
         "on to http://elsewhere.example/ads/qlspactions.php"},
        {"scripts older than the check",
         {Answer(200, "OK"), Answer(400, protocol::kUnknownAction)},
         false,
         {State::kPassed, State::kPassed, State::kPassed, State::kPassed},
         "accept the program's owner key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        for (const Reply& reply : c.replies) server.Push(reply);
        HttpClient client;
        if (c.giveUp) QTimer::singleShot(500, &client, &HttpClient::Cancel);
        const std::vector<CheckLine> lines =
            CheckServer(client, {server.Url(), protocol::kActionsScript, NewOwnerKey()});
        ASSERT_EQ(lines.size(), size_t(Part::kCount));
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(CheckListText({lines[i]}));
            // Old scripts are named as such; every other line past the first is not checked.
            const bool old = !c.giveUp && i == size_t(Part::kVersion) && c.states.size() > 1;
            EXPECT_EQ(lines[i].state, i < c.states.size() ? c.states[i]
                                      : old               ? State::kFailed
                                                          : State::kNotChecked);
        }
        EXPECT_NE(lines[c.states.size() - 1].found.find(c.found), std::string::npos);
        if (c.giveUp) {
            EXPECT_EQ(lines.back().found, "The check was given up.");
        }
    }
}

}  // namespace
