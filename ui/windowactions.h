// WindowActions: what the window does when an event is bound to an action (start-up, a search,
// a hot-keyword click, opening the selected result, copying the account, the about tab's fixed
// links), written once for every toolkit against WindowPort. Work that may wait on the network
// runs on a thread of the window's SearchRuns; what it brings back is applied on the window's
// thread through WindowPort::CarryOut.
#pragma once

#include <atomic>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "ui/eventbindings.h"
#include "ui/windowport.h"

namespace lq {

class SearchRuns;

class WindowActions {
public:
    WindowActions(WindowPort& port, SearchRuns& runs);
    WindowActions(const WindowActions&) = delete;
    WindowActions& operator=(const WindowActions&) = delete;

    // On the window's thread: carries out action for an event of source.
    void Run(WindowAction action, ControlRef source);

    // Start-up pieces, also driven directly by tests. Titles and notice are GBK.
    void FillHotButtons(std::vector<std::string> titles);
    void ShowNotice(std::string_view noticeText);
    // The hot titles as shown, cleaned (GBK).
    const std::vector<std::string>& HotTitles() const { return hotTitles_; }
    // The start-up work has ended: both pieces applied, or it gave up (stopped, failed).
    bool StartUpEnded() const { return startUpEnded_.load(); }

private:
    void StartUp();
    void StartSearch();
    void HotKeywordClick(ControlRef source);
    void OpenSelectedResult();
    void CopyDonationAccount();
    void HotListFailed(const std::string& gbkLine);
    // Hands a web address (GBK) to the browser; says so on the status bar when none started.
    void OpenInBrowser(const std::string& gbkAddress);
    void SayOpenFailure(const std::string& gbkText);

    WindowPort& port_;
    SearchRuns& runs_;
    std::vector<std::string> hotTitles_;
    std::atomic<bool> startUpEnded_{false};
    std::stop_source opening_;  // the double-click being resolved, superseded by the next
    // On the window's thread:
    bool searchStarted_ = false;   // a start-up failure is said only before the first search
    std::string noticeShownUtf8_;  // what the status bar held before an opening failed
    bool statusSaysOpenFailure_ = false;
};

}  // namespace lq
