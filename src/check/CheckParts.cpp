/*
 * Keeps at most one line per part, indexed by the Part's number. Set builds the line with the
 * part's fixed subject. SetOthers fills only the parts still empty. Lines reads every part back in
 * Part order.
 */
#include "CheckParts.h"

namespace {

constexpr const char* kSubjects[] = {
    "The site answers",
    "The actions script is there",
    "The scripts read their settings",
    "The owner key matches",
    "The clocks agree",
    "The database connects",
    "The database's tables are current",
    "The database takes a write",
    "The Pictures folder is writable",
    "The Pictures folder runs no scripts",
    "PHP's limits allow an upload",
    "A picture of 5 MB uploads",
    "The page code can work",
    "The scripts' version matches",
};
// Keeps the subjects and the Part values in step, so a part added without its subject stops the
// build.
static_assert(std::size(kSubjects) == static_cast<size_t>(Part::kCount));

}  // namespace

void CheckParts::Set(Part part, CheckLine::State state, std::string found, std::string remedy) {
    found_[Index(part)] =
        CheckLine{state, kSubjects[Index(part)], std::move(found), std::move(remedy)};
}

void CheckParts::SetOthers(CheckLine::State state, const std::string& found) {
    // A part already set keeps its line, so the first of several calls decides what an untried
    // part says.
    for (size_t i = 0; i < found_.size(); ++i)
        if (!found_[i]) Set(static_cast<Part>(i), state, found);
}

std::vector<CheckLine> CheckParts::Lines() const {
    std::vector<CheckLine> lines;
    for (size_t i = 0; i < found_.size(); ++i)
        lines.push_back(found_[i] ? *found_[i]
                                  : CheckLine{CheckLine::State::kNotChecked, kSubjects[i], "", ""});
    return lines;
}
