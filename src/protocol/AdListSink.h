#pragma once

#include "ListText.h"

// Where the ad service hands the list reply's text: the ad list, which the service knows no
// more of.
class AdListSink {
  public:
    virtual ~AdListSink() = default;
    // Rebuilds the rows from the text of a whole list reply; false when a record is too short.
    virtual bool Fill(ListText text) = 0;
};
