// The profile in force and the link that serves the session.
#include "search/siteinforce.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "search/profileloader.h"
#include "web/proxychoice.h"

namespace lq {
namespace {

struct SiteState {
    SiteProfile profile = BuiltInProfile();
    // Guards answered: start-up work and a run may ask the site at the same time.
    std::mutex mutex;
    std::optional<std::size_t> answered;  // the link that gave an HTTP answer
};

// Written at start-up (UseSiteProfile, UseSiteBase) before any thread starts; afterwards only
// answered changes, under its mutex.
SiteState& State() {
    static SiteState state;
    return state;
}

// No HTTP answer at all: the link may be down or moved, so the next one is worth a try.
bool GaveNoAnswer(const WebOutcome& outcome) {
    return outcome.status == 0 && outcome.failure != WebFailure::kNone &&
           outcome.failure != WebFailure::kStopped;
}

}  // namespace

const SiteProfile& SiteInForce() { return State().profile; }

void UseSiteProfile(SiteProfile profile) {
    SiteState& state = State();
    std::lock_guard lock(state.mutex);
    state.profile = std::move(profile);
    state.answered.reset();
}

void UseSiteBase(std::string base) {
    SiteState& state = State();
    std::lock_guard lock(state.mutex);
    state.profile.links = {std::move(base)};
    state.answered.reset();
}

std::string SiteBase() {
    SiteState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.profile.links.empty()) return {};
    return state.profile.links[state.answered.value_or(0)];
}

// The token is taken by value as the header declares; it is a cheap shared handle.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
SiteFetch FetchFromSite(const std::function<std::string(std::string_view base)>& addressFor,
                        std::stop_token stop) {
    SiteState& state = State();
    std::size_t first = 0;
    std::size_t last = 0;
    {
        std::lock_guard lock(state.mutex);
        if (state.answered) {
            first = last = *state.answered;
        } else if (!state.profile.links.empty()) {
            last = state.profile.links.size() - 1;
        }
    }
    const std::vector<std::string>& links = state.profile.links;
    SiteFetch fetch;
    for (std::size_t i = first; i <= last; ++i) {
        WebRequest request;
        request.address = addressFor(links.empty() ? std::string_view{} : links[i]);
        request.proxyChoice = &ProxyChoiceInForce();
        fetch.response = WebExchange(request, stop);
        fetch.address = request.address;
        if (!GaveNoAnswer(fetch.response.outcome)) {
            if (fetch.response.outcome.failure != WebFailure::kStopped) {
                std::lock_guard lock(state.mutex);
                if (!state.answered) state.answered = i;
            }
            break;
        }
        if (i == last || stop.stop_requested()) break;
        fetch.unanswered.emplace_back(fetch.address, fetch.response.outcome);
    }
    return fetch;
}

std::string ExpandTemplate(
    std::string_view pattern,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string expanded;
    expanded.reserve(pattern.size() + 64);
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const auto* value = std::find_if(values.begin(), values.end(),
                                         [&](const auto& pair) { return pair.first == name; });
        expanded.append(pattern.substr(at, open - at));
        if (value != values.end()) {
            expanded.append(value->second);
        } else {
            expanded.append(pattern.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    expanded.append(pattern.substr(at));
    return expanded;
}

}  // namespace lq
