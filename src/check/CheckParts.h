#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CheckLine.h"

// The parts of the owner's site that the server check tries, in the order the list shows them.
enum class Part {
    kAnswers,
    kScript,
    kSettings,
    kKey,
    kClock,
    kDatabase,
    kSchema,
    kWrite,
    kPictures,
    kGuard,
    kLimits,
    kUpload,
    kPageCode,
    kVersion,
    kCount
};

// What the check has found of each part so far.
class CheckParts {
  public:
    void Set(Part part, CheckLine::State state, std::string found, std::string remedy = "");
    // Every part not found yet gets `state` and `found`: the parts that a failure or the
    // owner's Cancel left untried.
    void SetOthers(CheckLine::State state, const std::string& found);
    bool IsSet(Part part) const { return found_[Index(part)].has_value(); }
    // A line for every part, in order; a part never found is not checked.
    std::vector<CheckLine> Lines() const;

  private:
    static size_t Index(Part part) { return static_cast<size_t>(part); }
    std::array<std::optional<CheckLine>, static_cast<size_t>(Part::kCount)> found_;
};
