// The window's actions, written once for every toolkit, over a port that records what they ask
// of the window: the hot grid, a hot-keyword click, the account box, the fixed links, opening
// the selected row, and start-up against a local site.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "search/searchrun.h"
#include "search/settings.h"
#include "tests/support/fixturesite.h"
#include "tests/support/recordingview.h"
#include "text/codepage.h"
#include "ui/actionrules.h"
#include "ui/windowactions.h"

namespace lq {
namespace {

using testing::ElementsAre;
using namespace std::chrono_literals;

// Records every primitive asked for as one line of text; CarryOut runs the call on the caller's
// thread, as a gate that is open does.
class RecordingPort : public WindowPort {
public:
    void SetKeywordUtf8(const std::string& text) override {
        Record("keyword " + text);
        keyword_ = text;
    }
    RunInput CurrentRunInput() const override { return RunInput{Utf8ToGbk(keyword_), nullptr}; }
    std::optional<std::string> SuperButtonCaptionUtf8(ControlRef control) const override {
        if (control != kSuperButton) return std::nullopt;
        return "hot&1";
    }
    void SelectPage(int page) override { Record("page " + std::to_string(page)); }
    std::string SelectedAddressUtf8() const override { return selectedAddress; }
    void OpenAddressUtf8(const std::string& address) override { Record("open " + address); }
    void PutOnClipboardUtf8(const std::string& text) override { Record("clipboard " + text); }
    void ShowMessageUtf8(const std::string& text, const std::string& title) override {
        Record("message " + title + " " + text);
    }
    void SetStatusTextUtf8(const std::string& text) override { Record("status " + text); }
    void PlaceHotButton(int row, int column, const std::optional<std::string>& caption) override {
        Record("hot " + std::to_string(row) + "," + std::to_string(column) + " " +
               caption.value_or("-"));
    }
    void WaitProcessingEvents(int milliseconds) override {
        Record("wait " + std::to_string(milliseconds));
    }
    void RunStarting() override { Record("run starting"); }
    bool CarryOut(const std::function<void()>& call) override {
        call();
        return true;
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    static constexpr int kSuperButtonTag = 0;
    static constexpr ControlRef kSuperButton = &kSuperButtonTag;
    std::string selectedAddress;

private:
    void Record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::string keyword_;
};

template <typename Predicate>
bool Eventually(Predicate done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class WindowActionsTest : public testing::Test {
protected:
    void SetUp() override { OverrideSites(site.Base(), site.Base()); }

    test::FixtureSite site{test::FixtureSite::Unserved::DemoPages};
    RecordingPort port;
    test::RecordingView view;
    SearchRuns runs{view};
    WindowActions actions{port, runs};
};

TEST_F(WindowActionsTest, HotTitlesFillTheGridAlongEachRowAndTheRestKeepsTheTemplate) {
    actions.FillHotButtons({Utf8ToGbk("甲"), "a&b", "b?c"});
    const auto calls = port.Calls();
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls[0], "hot 1,1 甲");
    EXPECT_EQ(calls[1], "hot 1,2 a&b");
    EXPECT_EQ(calls[2], "hot 1,3 bc");
    EXPECT_EQ(calls[3], "hot 1,4 -");
    EXPECT_EQ(calls[5], "hot 2,1 -");
    EXPECT_EQ(calls[99], "hot 20,5 -");
    ASSERT_EQ(actions.HotTitles().size(), 3u);
    EXPECT_EQ(actions.HotTitles()[2], "bc");
}

TEST_F(WindowActionsTest, AHotClickSetsTheKeywordWaitsSearchesAndShowsTheFirstPage) {
    actions.Run(WindowAction::HotKeywordClick, nullptr);  // not a super button: nothing
    EXPECT_TRUE(port.Calls().empty());
    actions.Run(WindowAction::HotKeywordClick, RecordingPort::kSuperButton);
    EXPECT_THAT(port.Calls(),
                ElementsAre("keyword hot&1", "wait " + std::to_string(kHotKeywordWaitMs),
                            "run starting", "page 0"));
    ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
    const auto keywords = site.SearchedKeywords();
    ASSERT_FALSE(keywords.empty());
    EXPECT_EQ(keywords.front(), "hot&1");
}

TEST_F(WindowActionsTest, TheAccountBoxCopiesTheSettingAndTheLinksOpenTheirAddresses) {
    actions.Run(WindowAction::CopyDonationAccount, nullptr);
    actions.Run(WindowAction::OpenOfficialSite, nullptr);
    EXPECT_THAT(port.Calls(),
                ElementsAre("clipboard " + DonationAccountUtf8(),
                            "message " + std::string(kAccountCopiedTitle) + " " +
                                std::string(kAccountCopiedText),
                            "open " + GbkToUtf8(CurrentSettings().officialSiteAddress)));
}

TEST_F(WindowActionsTest, OpeningTheSelectedRowOpensOnlyAWebAddress) {
    port.selectedAddress = "javascript:alert(1)";
    actions.Run(WindowAction::OpenSelectedResult, nullptr);
    port.selectedAddress = "http://h.example/share/1";
    actions.Run(WindowAction::OpenSelectedResult, nullptr);
    ASSERT_TRUE(Eventually([this] { return !runs.AnyRunning(); }));
    EXPECT_THAT(port.Calls(), ElementsAre("open http://h.example/share/1"));
}

TEST_F(WindowActionsTest, StartUpFillsTheGridThenShowsTheNoticeAndEnds) {
    site.SetTopTitles({"甲"});
    site.SetNotice("欢迎");
    actions.Run(WindowAction::StartUp, nullptr);
    ASSERT_TRUE(Eventually([this] { return actions.StartUpEnded(); }));
    const auto calls = port.Calls();
    ASSERT_EQ(calls.size(), 101u);
    EXPECT_EQ(calls[0], "hot 1,1 甲");
    EXPECT_EQ(calls[100], "status 欢迎");
}

}  // namespace
}  // namespace lq
