/*
 * Answers the window's toolkit-independent questions from the current settings at each call: which
 * fixed address an about-tab action opens, what a control first shows, what the account box
 * copies, which presses drag the window, and how a list row's address cell turns into an address
 * to open. Settings texts are GBK and are converted to UTF-8 on the way out, except the fixed link
 * addresses, which are returned as stored. DecideOpening may make a web request; every other
 * function here only reads settings or the control row.
 */
#include "ui/actionrules.h"

#include "search/openresult.h"
#include "search/settings.h"
#include "text/codepage.h"
#include "web/weboutcome.h"

namespace lq {

// Only the four about-tab link actions have an address; every other action, including the default
// branch, gives nullopt, so callers can treat any nullopt as "not a link button".
std::optional<std::string> FixedLinkAddress(WindowAction action) {
    const Settings& settings = CurrentSettings();
    switch (action) {
        case WindowAction::OpenOfficialSite:
            return settings.officialSiteAddress;
        case WindowAction::OpenNewsSite:
            return settings.newsSiteAddress;
        case WindowAction::OpenGroupJoinLink:
            return settings.groupJoinLink;
        case WindowAction::OpenDonationPage:
            return settings.donationPageAddress;
        default:
            return std::nullopt;
    }
}

// A literal row's text is returned unchanged; every other source is read from the settings now and
// converted from GBK, with the two site captions getting their fixed suffix.
std::string InitialTextUtf8(const ControlRow& row) {
    const Settings& settings = CurrentSettings();
    switch (row.textSource) {
        case TextSource::Literal:
            return std::string(row.text);
        case TextSource::DonationAccount:
            return GbkToUtf8(settings.donationAccount);
        case TextSource::OfficialSiteCaption:
            return GbkToUtf8(settings.officialSiteAddress) + "(官方)";
        case TextSource::NewsSiteCaption:
            return GbkToUtf8(settings.newsSiteAddress) + "(IT资讯站)";
    }
    // Reached only when textSource holds a value outside the listed enumerators; such a control
    // starts with empty text.
    return {};
}

std::string DonationAccountUtf8() { return GbkToUtf8(CurrentSettings().donationAccount); }

bool PressDragsWindow(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::ProgressBar;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
OpenDecision DecideOpening(std::string_view addressCell, std::stop_token stop) {
    OpenDecision decision;
    // An empty cell gives a decision with neither target nor failure, which the header treats as
    // "no row".
    if (addressCell.empty()) return decision;
    // A cell that is not a web address fails here, before any request is made.
    if (!IsWebAddress(addressCell)) {
        decision.failure = OpenFailure::kNotAWebAddress;
        return decision;
    }
    // Only a web address comes back from it, or nothing.
    std::string target = ResolveForOpening(addressCell, stop, &decision.web);
    // Checked after resolving: a stopped decision carries neither target nor failure, even if an
    // address came back, so a superseded double-click opens nothing and reports nothing.
    if (stop.stop_requested()) return decision;
    if (!target.empty()) {
        decision.target = std::move(target);
        return decision;
    }
    // With no target, the recorded exchange tells apart a request that failed from a go page that
    // answered without an address.
    decision.failure = IsFailedExchange(decision.web) ? OpenFailure::kGoPageFailed
                                                      : OpenFailure::kGoPageGaveNothing;
    return decision;
}

// Splits on every '|': "A|B|C" gives A, B, C; text without a bar gives one caption; an empty text
// or a trailing bar gives an empty caption. The views point into row.text, so the row must outlive
// them.
std::vector<std::string_view> TabCaptions(const ControlRow& row) {
    std::vector<std::string_view> captions;
    std::string_view rest = row.text;
    while (true) {
        const size_t bar = rest.find('|');
        captions.push_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return captions;
}

}  // namespace lq
