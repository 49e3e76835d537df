// The search run: one thread per run fetches the result pages and fills the view, holding the
// SearchLock so that the rows of two runs never mix. A superseded run stops where it stands.
#include "search/searchrun.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "regex/regexobject.h"
#include "search/requestpause.h"
#include "search/runoutcome.h"
#include "search/searchview.h"
#include "search/sharesite.h"
#include "search/siteinforce.h"
#include "text/codepage.h"
#include "web/proxychoice.h"
#include "web/webexchange.h"

namespace lq {

// The token is taken by value as the header declares; it is a cheap shared handle.
bool SearchLock::Acquire(std::stop_token stop) {  // NOLINT(performance-unnecessary-value-param)
    std::unique_lock lock(mutex_);
    // A run that was superseded before it got here must not take the lock from its successor.
    if (stop.stop_requested()) return false;
    if (!freed_.wait(lock, stop, [this] { return !held_; })) return false;
    if (stop.stop_requested()) return false;
    held_ = true;
    return true;
}

void SearchLock::Release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    freed_.notify_all();
}

bool SearchLock::IsHeld() const {
    std::lock_guard lock(mutex_);
    return held_;
}

namespace {

// Holds the SearchLock from the moment it was taken until the run leaves, on every way out.
class LockHold {
public:
    explicit LockHold(SearchLock& lock) : lock_(lock) {}
    ~LockHold() { lock_.Release(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    SearchLock& lock_;
};

}  // namespace

void SearchWorker(std::stop_token stop, SearchView& view, SearchLock& lock, const RunInput& input) {
    // Every view call and every request is preceded by a look at the stop request: once a run
    // has been superseded it changes nothing more in the view.
    const auto stopped = [&stop] { return stop.stop_requested(); };

    // Declared before the lock hold, so the lock is released before the regex objects go.
    RegexObject regex;
    RegexObject goRegex;
    if (!lock.Acquire(stop)) return;
    LockHold hold(lock);

    const SiteProfile& profile = SiteInForce();
    RequestPause pause(profile.requestDelayMs);
    RunOutcome outcome;
    outcome.keyword = input.keyword;
    const auto speedOptionTicked = [&input] {
        return input.speedOption == nullptr || input.speedOption->load(std::memory_order_relaxed);
    };
    std::string encodedKeyword;
    // One result page's request; the first page that fails is the one the outcome names.
    const auto fetchPage = [&](std::int64_t page) {
        SiteFetch fetch = FetchFromSite(
            [&](std::string_view base) { return SearchPageAddress(base, encodedKeyword, page); },
            stop);
        if (IsFailedExchange(fetch.response.outcome) && outcome.end != RunEnd::kFailed) {
            outcome.end = RunEnd::kFailed;
            outcome.failedPage = page;
            outcome.address = std::move(fetch.address);
            outcome.web = fetch.response.outcome;
            outcome.unanswered = std::move(fetch.unanswered);
        }
        return ReadSitePage(std::move(fetch.response.body));
    };
    // After the last row: how the run ended, unless it was stopped.
    const auto tell = [&] {
        if (stopped()) return;
        if (outcome.end != RunEnd::kFailed) {
            outcome.end = outcome.rows > 0 ? RunEnd::kRowsListed : RunEnd::kNoHits;
        }
        view.ShowRunOutcome(outcome);
    };

    if (stopped()) return;
    view.ClearRows();
    encodedKeyword = EncodeKeyword(input.keyword);

    if (!pause.BeforeRequest(stop)) return;
    SitePage pageText = fetchPage(1);
    if (stopped()) return;  // a request cut short by the stop may have read half a page
    // A site without a pager is read page after page until one has no hits.
    int pageCount = 1;
    if (profile.ReadsPages()) {
        pageCount = profile.pageCount ? ExtractPageCount(regex, pageText) : profile.maxPages;
    }

    if (stopped()) return;
    // Without a pager the bar's end moves one page ahead of the pages read, and comes to the
    // last page with hits when the run ends.
    const bool pagerless = profile.ReadsPages() && !profile.pageCount;
    // The position keeps its old value until the first page with hits is done.
    view.SetProgressRange(1, pagerless ? std::min(2, pageCount) : pageCount);

    // 64-bit so that a page count of INT_MAX cannot overflow the loop.
    for (std::int64_t page = 1; page <= pageCount; ++page) {
        if (page > 1) {
            if (!pause.BeforeRequest(stop)) return;
            pageText = fetchPage(page);
            if (stopped()) return;
        }
        const std::vector<SearchResult> hits = ExtractResults(regex, pageText);
        // The first page without hits ends the run; the pager may promise more than there is.
        if (hits.empty()) {
            if (pagerless && page > 1) {
                if (stopped()) return;
                view.SetProgressRange(1, static_cast<int>(page - 1));
            }
            return tell();
        }

        for (const SearchResult& hit : hits) {
            // A profile that takes the hit's own address opens it as it is.
            std::string address =
                profile.addressGroup > 0 ? hit.address : GoPageAddress(hit.shareId);
            if (stopped()) return;
            // Read afresh for every hit: ticking the box mid-run applies from the next hit.
            if (profile.addressGroup == 0 && profile.goTarget && !speedOptionTicked()) {
                if (!pause.BeforeRequest(stop)) return;
                WebRequest request;
                request.address = address;
                request.proxyChoice = &ProxyChoiceInForce();
                const WebResponse goPage = WebExchange(request, stop);
                if (stopped()) return;
                // The hit is dropped as before when its go page fails; the run counts it.
                if (IsFailedExchange(goPage.outcome)) ++outcome.goPagesFailed;
                address = ExtractGoTarget(goRegex, SitePageText(goPage.body));
            }
            if (address.empty() || hit.utf8ResourceName.empty()) continue;  // rows opening nothing

            // The list was cleared by this run, so its row count is the run's own.
            ++outcome.rows;
            const ResultRow row{{std::to_string(outcome.rows), hit.utf8ResourceName,
                                 hit.utf8FileSize, hit.utf8DownloadCount, GbkToUtf8(address)}};
            if (stopped()) return;
            view.AddRow(row);
        }
        if (pagerless && page > 1 && page < pageCount) {
            if (stopped()) return;
            view.SetProgressRange(1, static_cast<int>(page + 1));
        }
        if (stopped()) return;
        view.SetProgressPosition(static_cast<int>(page));
    }
    tell();
}

SearchRuns::SearchRuns(SearchView& view) : view_(view) {}

SearchRuns::~SearchRuns() { StopAndJoinAll(); }

void SearchRuns::StartSearch(RunInput input) {
    std::lock_guard lock(runsMutex_);
    ReapFinished();
    // Never waits: the superseded run notices the request and lets the lock go on its own.
    current_.request_stop();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([&view = view_, &searchLock = lock_, finished,
                         input = std::move(input)](std::stop_token stop) {
        try {
            SearchWorker(std::move(stop), view, searchLock, input);
        } catch (...) {
            // A run that fails (out of memory, a view that throws) ends like a stopped one;
            // its lock was let go on the way out. Nothing is reported, as with every failure.
        }
        finished->store(true, std::memory_order_release);
    });
    current_ = thread.get_stop_source();
    runs_.push_back(Run{std::move(finished), std::move(thread)});
}

std::stop_source SearchRuns::StartTask(std::function<void(std::stop_token)> work) {
    std::lock_guard lock(runsMutex_);
    ReapFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([work = std::move(work), finished](std::stop_token stop) {
        try {
            work(std::move(stop));
        } catch (...) {
            // As with a run: a task that fails ends quietly; the front end shows what it has.
        }
        finished->store(true, std::memory_order_release);
    });
    std::stop_source source = thread.get_stop_source();
    runs_.push_back(Run{std::move(finished), std::move(thread)});
    return source;
}

void SearchRuns::ReapFinished() {
    // Only runs that have set their flag are removed; the join in the jthread's destructor
    // then waits for nothing but the thread's return.
    runs_.remove_if([](const Run& run) { return run.finished->load(std::memory_order_acquire); });
}

void SearchRuns::RequestStopAll() {
    std::lock_guard lock(runsMutex_);
    current_.request_stop();
    for (Run& run : runs_) run.thread.request_stop();
}

void SearchRuns::JoinAll() {
    std::list<Run> joining;
    {
        std::lock_guard lock(runsMutex_);
        joining.swap(runs_);
    }
    joining.clear();  // each jthread joins as it goes
}

void SearchRuns::StopAndJoinAll() {
    RequestStopAll();
    JoinAll();
}

bool SearchRuns::AnyRunning() {
    std::lock_guard lock(runsMutex_);
    ReapFinished();
    return !runs_.empty();
}

}  // namespace lq
