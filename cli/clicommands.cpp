#include "cli/clicommands.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/printingview.h"
#include "cli/rowformat.h"
#include "search/hotlist.h"
#include "search/openresult.h"
#include "search/profilechoice.h"
#include "search/profileloader.h"
#include "search/searchrun.h"
#include "search/settings.h"
#include "search/siteinforce.h"
#include "text/codepage.h"
#include "text/gbktext.h"
#include "web/proxychoice.h"
#include "web/weboutcome.h"

namespace lq {
namespace {

std::optional<std::string> ToGbk(const std::optional<std::string>& utf8) {
    if (!utf8) return std::nullopt;
    return Utf8ToGbk(*utf8);
}

// The stderr line for a request that failed: the address and the reason in plain words, and
// the profile's links tried before it that gave no answer.
void SayFailure(std::ostream& err, std::string_view gbkAddress, const WebOutcome& outcome,
                const std::vector<std::pair<std::string, WebOutcome>>& unanswered = {}) {
    std::string line = "cannot fetch " + GbkToUtf8(gbkAddress) + ": " + DescribeWebOutcome(outcome);
    for (const auto& [address, earlier] : unanswered) {
        line += "; also tried " + GbkToUtf8(address) + ": " + DescribeWebOutcome(earlier);
    }
    err << "lumaquest-cli: " << EscapeField(ValidUtf8(line)) << '\n' << std::flush;
}

// One run, the same SearchWorker the window starts, made on this thread: nothing else needs to
// happen meanwhile, and a thread of its own cost about 0.2 ms of a 7 ms search.
// Nothing stops it, so its stop token is one that never asks.
int RunSearch(const CliArguments& arguments, std::ostream& out, std::ostream& err,
              bool progressOnErr) {
    PrintingView view(arguments.json ? RowFormat::kJson : RowFormat::kTabSeparated, out,
                      progressOnErr ? &err : nullptr);
    // --resolve unticks the speed option: go addresses are resolved.
    const RunInput input{Utf8ToGbk(arguments.utf8Operand),
                         std::make_shared<const std::atomic<bool>>(!arguments.resolve)};
    SearchLock lock;
    const auto started = std::chrono::steady_clock::now();
    try {
        SearchWorker(std::stop_token(), view, lock, input);
    } catch (...) {
        // A failing run ends like any other (out of memory is all it could be); the rows
        // printed so far stand.
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    view.ClearProgress();
    const std::optional<RunOutcome>& outcome = view.Outcome();
    if (outcome && outcome->goPagesFailed > 0) {
        err << "lumaquest-cli: " << outcome->goPagesFailed
            << (outcome->goPagesFailed == 1 ? " go page" : " go pages")
            << " could not be fetched; their hits are not listed\n"
            << std::flush;
    }
    if (outcome && outcome->end == RunEnd::kFailed) {
        SayFailure(err, outcome->address, outcome->web, outcome->unanswered);
        return kExitRequestFailed;
    }
    // On a terminal the progress line gives way to one line that sums the run up.
    if (progressOnErr && outcome) err << view.Summary(seconds) << '\n' << std::flush;
    return kExitOk;
}

// A failed top list prints nothing: what came back is an error page, not the list.
int RunHot(std::ostream& out, std::ostream& err) {
    if (!SiteInForce().hot) {
        err << "lumaquest-cli: the site profile \"" << EscapeField(SiteInForce().utf8Name)
            << "\" has no hot list\n";
        return kExitOk;
    }
    WebOutcome outcome;
    SiteFetch fetched;
    const std::vector<std::string> titles = FetchHotTitles({}, &outcome, &fetched);
    if (IsFailedExchange(outcome)) {
        SayFailure(err, fetched.address, outcome, fetched.unanswered);
        return kExitRequestFailed;
    }
    for (const std::string& title : titles) {
        out << EscapeField(GbkToUtf8(CleanHotTitle(title))) << '\n';
    }
    out << std::flush;
    return kExitOk;
}

int RunNotice(std::ostream& out, std::ostream& err) {
    WebOutcome outcome;
    const std::string noticeText = FetchNoticeText({}, &outcome);
    if (IsFailedExchange(outcome)) {
        SayFailure(err, NoticeAddress(), outcome);
        return kExitRequestFailed;
    }
    const std::optional<std::string> notice = NoticeToShow(noticeText);
    if (notice && !notice->empty()) {
        std::string text = TerminalSafeText(GbkToUtf8(*notice));
        if (text.back() != '\n') text += '\n';
        out << text << std::flush;
    }
    return kExitOk;
}

int RunResolve(const CliArguments& arguments, std::ostream& out, std::ostream& err) {
    const std::string address = Utf8ToGbk(arguments.utf8Operand);
    WebOutcome outcome;
    const std::string target = ResolveForOpening(address, {}, &outcome);
    if (target.empty()) {
        // The same test ResolveForOpening makes: a go address holds the profile's go marker.
        const bool goAddress = IsWebAddress(address) && IsGoAddress(address);
        std::string why = "not an http or https address";
        if (goAddress) {
            why = IsFailedExchange(outcome)
                      ? "cannot fetch " + GbkToUtf8(address) + ": " + DescribeWebOutcome(outcome)
                      : "the go page gave no http or https address";
        }
        err << "lumaquest-cli: nothing to open: " << EscapeField(ValidUtf8(why)) << '\n';
        return kExitNothingToOpen;
    }
    out << ValidUtf8(GbkToUtf8(target)) << '\n' << std::flush;
    return kExitOk;
}

// Every problem of a profile, one line each, as the loader words them.
void SayProblems(std::ostream& err, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) err << TerminalSafeText(ValidUtf8(problem)) << '\n';
    err << std::flush;
}

int RunProfileCheck(const CliArguments& arguments, std::ostream& out, std::ostream& err) {
    const ProfileLoad load = LoadProfileFile(arguments.utf8Operand);
    if (!load.profile) {
        SayProblems(err, load.problems);
        return kExitUsage;
    }
    std::string line = arguments.utf8Operand + ": \"" + load.profile->utf8Name + "\", links:";
    for (const std::string& link : load.profile->links) line.append(" ").append(GbkToUtf8(link));
    out << EscapeField(ValidUtf8(line)) << '\n' << std::flush;
    return kExitOk;
}

}  // namespace

int RunCli(const CliArguments& arguments, std::ostream& out, std::ostream& err,
           bool progressOnErr) {
    switch (arguments.command) {
        case CliCommand::kHelp:
            out << CliHelp(arguments.helpTopic);
            return kExitOk;
        case CliCommand::kVersion:
            out << "lumaquest-cli " << LUMAQUEST_VERSION << '\n';
            return kExitOk;
        case CliCommand::kProfileCheck:
            return RunProfileCheck(arguments, out, err);
        default:
            break;
    }
    // A profile with problems, given or found in the configuration folder, stops here before
    // any request.
    ProfileChoice choice = ChooseSiteProfile(arguments.utf8Profile);
    if (!choice.profile || choice.configFileRefused) {
        SayProblems(err, choice.problems);
        return kExitUsage;
    }
    UseSiteProfile(std::move(*choice.profile));
    UseProxyChoice(ChooseProxy(arguments.utf8Proxy));
    OverrideSites(ToGbk(arguments.utf8Site), ToGbk(arguments.utf8NewsSite));
    switch (arguments.command) {
        case CliCommand::kSearch:
            return RunSearch(arguments, out, err, progressOnErr);
        case CliCommand::kHot:
            return RunHot(out, err);
        case CliCommand::kNotice:
            return RunNotice(out, err);
        case CliCommand::kResolve:
            return RunResolve(arguments, out, err);
        case CliCommand::kProfileShow:
            out << SiteInForce().utf8Text << std::flush;
            return kExitOk;
        default:
            return kExitUsage;
    }
}

}  // namespace lq
