#include "ui/windowactions.h"

#include <optional>
#include <utility>

#include "search/hotlist.h"
#include "search/searchrun.h"
#include "search/siteinforce.h"
#include "text/codepage.h"
#include "ui/actionrules.h"
#include "ui/emptylisttext.h"
#include "ui/hotbuttongrid.h"
#include "web/weboutcome.h"

namespace lq {

WindowActions::WindowActions(WindowPort& port, SearchRuns& runs) : port_(port), runs_(runs) {}

void WindowActions::Run(WindowAction action, ControlRef source) {
    // The about tab's fixed links are the program's own and are opened as they are.
    if (const std::optional<std::string> link = FixedLinkAddress(action)) {
        OpenInBrowser(*link);
        return;
    }
    switch (action) {
        case WindowAction::StartUp:
            StartUp();
            return;
        case WindowAction::StartSearch:
            StartSearch();
            return;
        case WindowAction::OpenSelectedResult:
            OpenSelectedResult();
            return;
        case WindowAction::HotKeywordClick:
            HotKeywordClick(source);
            return;
        case WindowAction::CopyDonationAccount:
            CopyDonationAccount();
            return;
        case WindowAction::OpenOfficialSite:
        case WindowAction::OpenNewsSite:
        case WindowAction::OpenGroupJoinLink:
        case WindowAction::OpenDonationPage:
            return;  // fixed links, opened above
    }
}

void WindowActions::StartUp() {
    // The window is already shown; the hot list and then the notice are requested one after
    // the other off the window's thread, each applied on it when it arrives, and nothing at all
    // once the window is going.
    startUpEnded_ = false;
    runs_.StartTask([this](const std::stop_token& stop) {
        // Told on every way out, a failure included; ignored once the window is going.
        struct TellEnd {
            WindowActions& actions;
            ~TellEnd() {
                actions.port_.CarryOut([&ended = actions.startUpEnded_] { ended = true; });
            }
        } tellEnd{*this};
        // A site profile without a hot list leaves the hot-keyword tab empty.
        if (SiteInForce().hot) {
            WebOutcome outcome;
            SiteFetch fetched;
            std::vector<std::string> titles = FetchHotTitles(stop, &outcome, &fetched);
            if (stop.stop_requested()) return;
            // The buttons are placed either way: a failed list leaves them all as the template.
            const std::string failure =
                IsFailedExchange(outcome)
                    ? HotListFailureText(fetched.address, outcome, fetched.unanswered)
                    : std::string();
            port_.CarryOut([this, &titles, &failure] {
                FillHotButtons(std::move(titles));
                if (!failure.empty()) HotListFailed(failure);
            });
            if (stop.stop_requested()) return;
        }
        const std::string notice = FetchNoticeText(stop);
        if (stop.stop_requested()) return;
        port_.CarryOut([this, &notice] { ShowNotice(notice); });
    });
}

void WindowActions::FillHotButtons(std::vector<std::string> titles) {
    hotTitles_ = std::move(titles);
    size_t n = 0;
    for (int row = 1; row <= kHotGridRows; ++row) {
        for (int column = 1; column <= kHotGridColumns; ++column) {
            ++n;
            if (hotTitles_.size() < n) {
                port_.PlaceHotButton(row, column, std::nullopt);  // keeps "超级按钮", no tooltip
                continue;
            }
            std::string& title = hotTitles_[n - 1];
            title = CleanHotTitle(title);
            port_.PlaceHotButton(row, column, GbkToUtf8(title));
        }
    }
}

void WindowActions::HotListFailed(const std::string& gbkLine) {
    // A search's own line says more than start-up's; a line already shown (the profile that
    // could not be used) is kept before it.
    if (searchStarted_) return;
    const std::string shown = port_.EmptyListLineUtf8();
    const std::string line = GbkToUtf8(gbkLine);
    port_.ShowEmptyListLineUtf8(shown.empty() ? line : shown + "；" + line);
}

void WindowActions::ShowNotice(std::string_view noticeText) {
    if (const std::optional<std::string> shown = NoticeToShow(noticeText)) {
        noticeShownUtf8_ = GbkToUtf8(*shown);
        statusSaysOpenFailure_ = false;
        port_.SetStatusTextUtf8(noticeShownUtf8_);
    }
}

void WindowActions::StartSearch() {
    searchStarted_ = true;
    port_.RunStarting();
    runs_.StartSearch(port_.CurrentRunInput());
}

void WindowActions::HotKeywordClick(ControlRef source) {
    const std::optional<std::string> caption = port_.SuperButtonCaptionUtf8(source);
    if (!caption) return;
    port_.SetKeywordUtf8(*caption);
    port_.WaitProcessingEvents(kHotKeywordWaitMs);
    StartSearch();
    port_.SelectPage(0);
}

void WindowActions::OpenSelectedResult() {
    const std::string address = Utf8ToGbk(port_.SelectedAddressUtf8());
    // A newer double-click supersedes one whose go page is still being fetched: the older one
    // opens nothing. Stop requests are made and read on the window's thread, so there is no gap
    // between the check below and the opening.
    opening_.request_stop();
    opening_ = runs_.StartTask([this, address](const std::stop_token& stop) {
        // A go address costs a request; only a web address comes back.
        const OpenDecision decision = DecideOpening(address, stop);
        if (stop.stop_requested()) return;
        if (!decision.target.empty()) {
            port_.CarryOut([this, &stop, &decision] {
                if (!stop.stop_requested()) OpenInBrowser(decision.target);
            });
        } else if (decision.failure) {
            const std::string text = OpenFailureText(*decision.failure, address, decision.web);
            port_.CarryOut([this, &stop, &text] {
                if (!stop.stop_requested()) SayOpenFailure(text);
            });
        }
    });
}

void WindowActions::OpenInBrowser(const std::string& gbkAddress) {
    if (gbkAddress.empty()) return;
    if (!port_.OpenAddressUtf8(GbkToUtf8(gbkAddress))) {
        SayOpenFailure(OpenFailureText(OpenFailure::kNoBrowser, gbkAddress));
        return;
    }
    // An opening that worked takes back what an earlier one said.
    if (statusSaysOpenFailure_) {
        statusSaysOpenFailure_ = false;
        port_.SetStatusTextUtf8(noticeShownUtf8_);
    }
}

void WindowActions::SayOpenFailure(const std::string& gbkText) {
    statusSaysOpenFailure_ = true;
    port_.SetStatusTextUtf8(GbkToUtf8(gbkText));
}

void WindowActions::CopyDonationAccount() {
    // The setting itself, not the box's text.
    port_.PutOnClipboardUtf8(DonationAccountUtf8());
    port_.ShowMessageUtf8(std::string(kAccountCopiedText), std::string(kAccountCopiedTitle));
}

}  // namespace lq
