/*
 * Turns check lines into the words and plain text the owner sees. StateWord names a state, and
 * CheckListText builds each line of its text with it.
 */
#include "CheckLine.h"

const char* StateWord(CheckLine::State state) {
    switch (state) {
        case CheckLine::State::kPassed:
            return "Passed";
        case CheckLine::State::kWarning:
            return "Warning";
        case CheckLine::State::kFailed:
            return "Failed";
        case CheckLine::State::kNotChecked:
            break;
    }
    // Reached for kNotChecked, and for any value that is none of the three named states above.
    return "Not checked";
}

std::string CheckListText(const std::vector<CheckLine>& lines) {
    std::string text;
    for (const CheckLine& line : lines) {
        // A failed line with a finding and a remedy comes out as "Failed: subject: found remedy".
        // An empty finding or remedy drops its separator with it.
        text += std::string(StateWord(line.state)) + ": " + line.subject;
        if (!line.found.empty()) text += ": " + line.found;
        if (!line.remedy.empty()) text += " " + line.remedy;
        text += "\n";
    }
    return text;
}
