// How a search run ended, told to its view after the last row: what a front end needs to say
// why a list is empty or where a run broke off.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "web/weboutcome.h"

namespace lq {

enum class RunEnd {
    kRowsListed,  // at least one row was listed and every result page answered
    kNoHits,      // every result page answered and no row was listed (the site found nothing,
                  // or every hit was dropped: see goPagesFailed)
    kFailed,      // a result page's request failed (see failedPage, address, web); rows
                  // listed before (or from what that page delivered) stay
    kStopped,     // superseded or stopped: such a run is never told to its view
};

struct RunOutcome {
    RunEnd end = RunEnd::kNoHits;
    int rows = 0;                 // rows this run listed
    std::int64_t failedPage = 0;  // from 1, with kFailed: the first page whose request failed
    std::string address;          // GBK: the address whose request failed, with kFailed
    WebOutcome web;               // how that request ended, with kFailed
    // With kFailed: the profile's links tried before address that gave no answer at all.
    std::vector<std::pair<std::string, WebOutcome>> unanswered;
    int goPagesFailed = 0;  // go pages that failed while resolving (their rows kept the rule)
    std::string keyword;    // GBK: the keyword the run searched, for the words that name it
};

}  // namespace lq
