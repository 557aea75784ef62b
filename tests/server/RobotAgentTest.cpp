// qlsprobots.php's verdicts, in a php process that turns every warning into an exception as
// the scripts do: every sample agent of its list is a robot's, real browsers' agents are
// people's, and agents no browser sends are robots', with no warning whatever their bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <string>

#include "Php.h"
#include "TestDir.h"

namespace {

// Classes each line of the file $argv[2], an agent in base64, printing R (robot) or P (person)
// for each; then, given $argv[3], prints its number of lines and each of them classed as a
// person's, one a line.
constexpr const char* kClassify = R"php(
error_reporting(E_ALL);
set_error_handler(function (int $severity, string $message): bool {
    throw new ErrorException($message, 0, $severity);
});
require $argv[1];
foreach (file($argv[2], FILE_IGNORE_NEW_LINES) as $agent) {
    echo qlsp_is_robot_agent(base64_decode($agent, true)) ? 'R' : 'P';
}
echo "\n";
if ($argc > 3) {
    $samples = file($argv[3], FILE_IGNORE_NEW_LINES);
    echo count($samples), "\n";
    foreach ($samples as $sample) {
        if (!qlsp_is_robot_agent($sample)) {
            echo $sample, "\n";
        }
    }
}
)php";

const std::string kChrome =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/131.0.0.0 Safari/537.36";

// `agent` repeated until it holds at least `bytes` bytes.
std::string Repeated(const std::string& agent, size_t bytes) {
    std::string repeated;
    while (repeated.size() < bytes) repeated += agent;
    return repeated;
}

std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

TEST(RobotAgents, TheListsRobotsAreRobotsAndBrowsersArePeople) {
    const struct {
        const char* what;
        std::string agent;
        bool robot;
    } cases[] = {
        {"Chrome on Windows", kChrome, false},
        {"Chrome on Android",
         "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/131.0.0.0 Mobile Safari/537.36",
         false},
        {"Edge on Blink",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/131.0.0.0 Safari/537.36 Edg/131.0.0.0",
         false},
        {"Firefox on Windows",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:133.0) Gecko/20100101 Firefox/133.0", false},
        {"Firefox on Android",
         "Mozilla/5.0 (Android 14; Mobile; rv:133.0) Gecko/133.0 Firefox/133.0", false},
        {"Safari on macOS",
         "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "Version/18.1 Safari/605.1.15",
         false},
        {"Safari on an iPhone",
         "Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
         "Gecko) Version/18.1 Mobile/15E148 Safari/604.1",
         false},
        {"Chrome on an iPad",
         "Mozilla/5.0 (iPad; CPU OS 17_7 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "CriOS/131.0.6778.73 Mobile/15E148 Safari/604.1",
         false},
        {"Edge on EdgeHTML",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/70.0.3538.102 Safari/537.36 Edge/18.19045",
         false},
        {"Internet Explorer 11",
         "Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; SLCC2; .NET CLR 2.0.50727; .NET CLR "
         "3.5.30729; .NET CLR 3.0.30729; Media Center PC 6.0; .NET4.0C; .NET4.0E; rv:11.0) like "
         "Gecko",
         false},
        {"Samsung Internet",
         "Mozilla/5.0 (Linux; Android 14; SAMSUNG SM-S918B) AppleWebKit/537.36 (KHTML, like Gecko) "
         "SamsungBrowser/26.0 Chrome/122.0.0.0 Mobile Safari/537.36",
         false},
        {"Opera",
         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/130.0.0.0 Safari/537.36 OPR/115.0.0.0",
         false},
        {"an Android browser naming its device in UTF-8",
         "Mozilla/5.0 (Linux; U; Android 4.4.2; zh-cn; \xe7\xba\xa2\xe7\xb1\xb3Note Build/KVT49L) "
         "AppleWebKit/534.30 (KHTML, like Gecko) Version/4.0 Mobile Safari/534.30",
         false},
        {"a browser's agent as long as any may be",
         kChrome + std::string(1000 - kChrome.size(), ' '), false},
        {"a byte longer", kChrome + std::string(1001 - kChrome.size(), ' '), true},
        {"no agent", "", true},
        {"100 kB", Repeated(kChrome, 100000), true},
        {"every byte value", AllBytes(), true},
        {"a NUL byte", kChrome + std::string(1, '\0'), true},
        {"a byte that is never UTF-8", kChrome + "\xff", true},
        {"a UTF-8 sequence cut short", kChrome + "\xe2\x82", true},
        {"a surrogate in UTF-8", kChrome + "\xed\xa0\x80", true},
    };
    TestDir dir;
    std::string lines;
    for (const auto& c : cases)
        lines += QByteArray::fromStdString(c.agent).toBase64().toStdString() + "\n";
    dir.Write("agents.txt", lines);
    const QStringList classify = {"-r", kClassify, "--", QUILLSPOT_SERVER_DIR "/qlsprobots.php",
                                  QString::fromStdString(dir.Path("agents.txt"))};

    const std::string printed = RunPhp(classify + QStringList{QUILLSPOT_ROBOT_SAMPLES});
    const size_t verdicts = printed.find('\n');
    ASSERT_EQ(verdicts, std::size(cases)) << printed;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(printed[i] == 'R', cases[i].robot) << cases[i].what;
    const size_t count = printed.find('\n', verdicts + 1);
    ASSERT_NE(count, std::string::npos) << printed;
    // The list holds thousands of samples: a file cut short must not pass unnoticed.
    EXPECT_GT(std::stoi(printed.substr(verdicts + 1, count - verdicts - 1)), 1000);
    EXPECT_EQ(printed.substr(count + 1), "") << "sample agents taken for people's";

    // A match that PCRE gives up (here at once: JIT, which counts its steps otherwise, off)
    // makes a robot of any agent, browsers' too, and still no warning.
    EXPECT_EQ(RunPhp(QStringList{"-d", "pcre.jit=0", "-d", "pcre.backtrack_limit=1"} + classify),
              std::string(std::size(cases), 'R') + "\n");
}

}  // namespace
