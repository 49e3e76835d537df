#include "cli/clicommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/printingview.h"
#include "cli/rowformat.h"
#include "search/hotlist.h"
#include "search/openresult.h"
#include "search/searchrun.h"
#include "search/settings.h"
#include "text/codepage.h"
#include "text/gbktext.h"
#include "web/weboutcome.h"

namespace lq {
namespace {

std::optional<std::string> ToGbk(const std::optional<std::string>& utf8) {
    if (!utf8) return std::nullopt;
    return Utf8ToGbk(*utf8);
}

// The stderr line for a request that failed: the address and the reason in plain words.
void SayFailure(std::ostream& err, std::string_view gbkAddress, const WebOutcome& outcome) {
    const std::string line =
        "cannot fetch " + GbkToUtf8(gbkAddress) + ": " + DescribeWebOutcome(outcome);
    err << "lumaquest-cli: " << EscapeField(ValidUtf8(line)) << '\n' << std::flush;
}

// One run, the same SearchWorker the window starts, on a thread of its own; this thread waits
// for it since nothing else needs to happen meanwhile.
int RunSearch(const CliArguments& arguments, std::ostream& out, std::ostream& err,
              bool progressOnErr) {
    PrintingView view(Utf8ToGbk(arguments.utf8Operand), /*speedOption=*/!arguments.resolve,
                      arguments.json ? RowFormat::kJson : RowFormat::kTabSeparated, out,
                      progressOnErr ? &err : nullptr);
    SearchLock lock;
    std::jthread run([&view, &lock](std::stop_token stop) {
        try {
            SearchWorker(std::move(stop), view, lock);
        } catch (...) {
            // A failing run ends like any other (out of memory is all it could be); the rows
            // printed so far stand.
        }
    });
    run.join();
    const std::optional<RunOutcome>& outcome = view.Outcome();
    if (outcome && outcome->goPagesFailed > 0) {
        err << "lumaquest-cli: " << outcome->goPagesFailed
            << (outcome->goPagesFailed == 1 ? " go page" : " go pages")
            << " could not be fetched; their hits are not listed\n"
            << std::flush;
    }
    if (outcome && outcome->end == RunEnd::kFailed) {
        SayFailure(err, outcome->address, outcome->web);
        return kExitRequestFailed;
    }
    return kExitOk;
}

// A failed top list prints nothing: what came back is an error page, not the list.
int RunHot(std::ostream& out, std::ostream& err) {
    WebOutcome outcome;
    const std::vector<std::string> titles = FetchHotTitles({}, &outcome);
    if (IsFailedExchange(outcome)) {
        SayFailure(err, TopListAddress(), outcome);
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
        // The same test ResolveForOpening makes: a go address is one that holds "/go/".
        const bool goAddress = IsWebAddress(address) && FindText(address, "/go/") != -1;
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

}  // namespace

int RunCli(const CliArguments& arguments, std::ostream& out, std::ostream& err,
           bool progressOnErr) {
    switch (arguments.command) {
        case CliCommand::kHelp:
            out << kCliUsage;
            return kExitOk;
        case CliCommand::kVersion:
            out << "lumaquest-cli " << LUMAQUEST_VERSION << '\n';
            return kExitOk;
        default:
            break;
    }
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
        default:
            return kExitUsage;
    }
}

}  // namespace lq
