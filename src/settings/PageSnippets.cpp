#include "PageSnippets.h"

#include <QUrl>
#include <initializer_list>

#include "PhpText.h"
#include "Protocol.h"
#include "Text.h"

using protocol::kDisplayScript;
using protocol::kNextAdScript;
using protocol::kPageScript;

namespace {

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string Quoted(const std::string& text) { return "\"" + PhpDoubleQuoted(text) + "\""; }

}  // namespace

std::string SiteFolder(const std::string& webserver) {
    std::string path = FromQ(QUrl(ToQ(webserver)).path(QUrl::FullyDecoded));
    while (path.ends_with('/')) path.pop_back();
    return path;
}

std::string IncludeHeaderSnippet(const std::string& webserver) {
    // A missing file is only logged: require would end the page. A file that cannot be
    // compiled (an older PHP) throws, and is caught like every other failure.
    return Lines({
        "<?php",
        "// Where the ads' scripts are on this server's disk: change the path if they are "
        "elsewhere.",
        "$qlsp_page = $_SERVER[\"DOCUMENT_ROOT\"] . " +
            Quoted(SiteFolder(webserver) + "/" + kPageScript) + ";",
        "$qlsp_ad_id = 0;",
        "try {",
        "    if (!is_readable($qlsp_page))",
        "        throw new Exception(\"cannot read $qlsp_page\");",
        "    include_once $qlsp_page;",
        "    $qlsp_ad_id = qlsp_page_ad_id();",
        "} catch (Throwable $qlsp_error) {",
        "    error_log(\"qlsp: no ad on this page: \" . $qlsp_error->getMessage());",
        "}",
        "?>",
    });
}

std::string IncludeDisplaySnippet(const std::string& webserver) {
    // The links go to the scripts' folder as the site URL names it, not to the page's own.
    return Lines({
        "<?php",
        "if (!empty($qlsp_ad_id))",
        "    qlsp_page_show_ad($qlsp_ad_id, " + Quoted(SiteFolder(webserver)) + ");",
        "?>",
    });
}

std::string HeaderSnippet(const std::string& webserver) {
    // The fetch is a function, defined once however often the snippet is pasted, so that its
    // variables never meet the page's own. It passes on the visitor's user agent and prefetch
    // headers, by which the scripts tell people from robots; line breaks, which would start
    // headers of their own, are dropped.
    return Lines({
        "<?php",
        "if (!function_exists(\"qlsp_fetch\")) {",
        "    function qlsp_fetch($url) {",
        "        if (!function_exists(\"curl_init\")) {",
        "            error_log(\"qlsp: no ad on this page: PHP's curl extension is missing\");",
        "            return false;",
        "        }",
        "        $headers = array();",
        "        foreach (array(\"User-Agent\", \"Purpose\", \"Sec-Purpose\", \"X-Purpose\", "
        "\"X-Moz\") as $name) {",
        "            $key = \"HTTP_\" . strtoupper(str_replace(\"-\", \"_\", $name));",
        "            if (isset($_SERVER[$key]) && is_string($_SERVER[$key]))",
        "                $headers[] = $name . \": \" . str_replace(array(\"\\r\", \"\\n\"), \"\", "
        "$_SERVER[$key]);",
        "        }",
        "        $curl = curl_init($url);",
        "        curl_setopt_array($curl, array(CURLOPT_RETURNTRANSFER => true,",
        "            CURLOPT_CONNECTTIMEOUT_MS => 2000, CURLOPT_TIMEOUT_MS => 3000,",
        "            CURLOPT_HTTPHEADER => $headers));",
        "        $answer = curl_exec($curl);",
        "        $status = curl_getinfo($curl, CURLINFO_RESPONSE_CODE);",
        "        $why = $answer === false ? curl_error($curl) : \"status $status\";",
        "        curl_close($curl);",
        "        if ($answer !== false && $status == 200)",
        "            return $answer;",
        "        error_log(\"qlsp: no ad on this page: $url: $why\");",
        "        return false;",
        "    }",
        "}",
        "$qlsp_answer = qlsp_fetch(" + Quoted(webserver + "/" + kNextAdScript) + ");",
        "$qlsp_ad_id = $qlsp_answer !== false ? (int)$qlsp_answer : 0;",
        "?>",
    });
}

std::string DisplaySnippet(const std::string& webserver) {
    return Lines({
        "<?php",
        "if (!empty($qlsp_ad_id) && ($qlsp_ad = qlsp_fetch(" +
            Quoted(webserver + "/" + kDisplayScript + "?ad_id=") + " . $qlsp_ad_id)) !== false)",
        "    echo $qlsp_ad;",
        "?>",
    });
}
