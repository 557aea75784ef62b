// The scripts' answer to the server check comes from a server, perhaps not the scripts':
// only a reply in their exact form is read.
#include <gtest/gtest.h>

#include "ServerCheckReply.h"

namespace {

TEST(ServerCheckReply, OnlyTheScriptsFormIsRead) {
    const struct {
        std::string reply;
        bool read;
    } cases[] = {
        {"version=2\nmemory_limit=-1\ndatabase=DATABASE ERROR 42000\nOK\n", true},
        {"OK", true},
        {"version=2\n", false},                 // cut short: no closing OK
        {"version=2\nvirtual host OK", false},  // a page that ends in OK
        {"version\nOK", false},
        {"Version=2\nOK", false},
        {"version=2\nversion=3\nOK", false},
        {"php=8.2\r\nOK", false},
        {"php=" + std::string(201, 'x') + "\nOK", false},
        {"php=\xC3\xA9\nOK", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadServerCheckReply(c.reply).has_value(), c.read) << c.reply;

    const ServerCheckReply read = *ReadServerCheckReply(cases[0].reply);
    EXPECT_EQ(read.Number("version"), 2);
    EXPECT_EQ(read.Number("memory_limit"), -1);
    EXPECT_EQ(read.Part("database"), "DATABASE ERROR 42000");
    EXPECT_EQ(read.Number("database"), std::nullopt);
    EXPECT_EQ(read.Part("schema"), std::nullopt);
}

}  // namespace
