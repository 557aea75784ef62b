#pragma once

#include <string>

// Where the ad service hands the list reply: the ad list, which the service knows no more of.
class AdListSink {
  public:
    virtual ~AdListSink() = default;
    // Rebuilds the rows from the list reply; false when a record is too short.
    virtual bool Fill(std::string reply) = 0;
};
