#pragma once

#include <string>
#include <vector>

// One line of the server check: what was checked, what it found and, when something is
// wrong, the one thing the owner can do about it.
struct CheckLine {
    enum class State { kPassed, kWarning, kFailed, kNotChecked };
    State state = State::kNotChecked;
    std::string subject;  // what was checked, such as "The actions script is there"
    std::string found;    // what the check found, in the owner's words
    std::string remedy;   // the one thing to do; empty when there is nothing to do
};

// The word for a line's state, as the list and the copied text show it.
const char* StateWord(CheckLine::State state);

// The whole list as plain text, a check per line with its finding and remedy, as the owner
// copies it into a mail to the host.
std::string CheckListText(const std::vector<CheckLine>& lines);
