// The toolkit-free rules of the window's actions: the about tab's fixed addresses, the texts a
// control starts with, where a press drags the window, and what a double-click may open.
#include <gtest/gtest.h>

#include "search/settings.h"
#include "text/codepage.h"
#include "ui/actionrules.h"

namespace lq {
namespace {

TEST(ActionRules, EachAboutButtonOpensItsOwnFixedAddressAndOthersOpenNone) {
    const Settings& settings = CurrentSettings();
    EXPECT_EQ(FixedLinkAddress(WindowAction::OpenOfficialSite), settings.officialSiteAddress);
    EXPECT_EQ(FixedLinkAddress(WindowAction::OpenNewsSite), settings.newsSiteAddress);
    EXPECT_EQ(FixedLinkAddress(WindowAction::OpenGroupJoinLink), settings.groupJoinLink);
    EXPECT_EQ(FixedLinkAddress(WindowAction::OpenDonationPage), settings.donationPageAddress);
    for (WindowAction action :
         {WindowAction::StartUp, WindowAction::StartSearch, WindowAction::OpenSelectedResult,
          WindowAction::HotKeywordClick, WindowAction::CopyDonationAccount}) {
        EXPECT_FALSE(FixedLinkAddress(action).has_value());
    }
}

TEST(ActionRules, InitialTextsComeFromTheTableOrTheSettings) {
    const Settings& settings = CurrentSettings();
    EXPECT_EQ(InitialTextUtf8(*FindControlRow("按钮1")), "搜索");
    EXPECT_EQ(InitialTextUtf8(*FindControlRow("编辑框1")), "");
    EXPECT_EQ(InitialTextUtf8(*FindControlRow("编辑框2")), GbkToUtf8(settings.donationAccount));
    EXPECT_EQ(InitialTextUtf8(*FindControlRow("超级按钮3")),
              GbkToUtf8(settings.officialSiteAddress) + "(官方)");
    EXPECT_EQ(InitialTextUtf8(*FindControlRow("超级按钮2")),
              GbkToUtf8(settings.newsSiteAddress) + "(IT资讯站)");
    EXPECT_EQ(DonationAccountUtf8(), GbkToUtf8(settings.donationAccount));
}

TEST(ActionRules, OnlyLabelsAndTheProgressBarDragTheWindow) {
    // Every kind spelled out: a press on a label or on the progress bar moves the window, every
    // other control keeps the press for itself.
    const struct {
        ControlKind kind;
        bool drags;
    } kinds[] = {
        {ControlKind::Label, true},        {ControlKind::ProgressBar, true},
        {ControlKind::EditBox, false},     {ControlKind::Button, false},
        {ControlKind::CheckBox, false},    {ControlKind::TabControl, false},
        {ControlKind::ListView, false},    {ControlKind::StatusBar, false},
        {ControlKind::SuperButton, false},
    };
    for (const auto& [kind, drags] : kinds) {
        SCOPED_TRACE(std::string(KindName(kind)));
        EXPECT_EQ(PressDragsWindow(kind), drags);
    }
}

TEST(ActionRules, ADoubleClickOpensOnlyWebAddressesAndNeverFetchesForThem) {
    struct Case {
        const char* cell;
        const char* opened;
        bool refused;  // said as no web address; an empty cell (no row) is said as nothing
    };
    // None of these holds "/go/", so no request is made.
    const Case cases[] = {
        {"http://pan.example.com/s/1abc", "http://pan.example.com/s/1abc", false},
        {"HTTPS://pan.example.com/x", "HTTPS://pan.example.com/x", false},
        {"http://h/GO/1", "http://h/GO/1", false},
        {"", "", false},
        {"file:///etc/passwd", "", true},
        {"javascript:alert(1)", "", true},
        {"http://", "", true},
        {"http://h/a b", "", true},
    };
    for (const Case& e : cases) {
        SCOPED_TRACE(e.cell);
        const OpenDecision decision = DecideOpening(e.cell);
        EXPECT_EQ(decision.target, e.opened);
        EXPECT_EQ(decision.failure == OpenFailure::kNotAWebAddress, e.refused);
        if (!e.refused) {
            EXPECT_FALSE(decision.failure);
        }
    }
}

}  // namespace
}  // namespace lq
