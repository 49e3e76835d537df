// lumaquest.exe: the window program on Windows. Reads its options, builds the window, starts the
// start-up work off the GUI thread, shows the window centred and, once it is closed, stops and
// joins the runs. The scripted-session options drive one search and a screenshot.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/searchrun.h"
#include "tools/demo-site/demosite.h"
#include "ui/commandline.h"
#include "ui/windowsite.h"
#include "win/screenshot.h"
#include "win/widetext.h"
#include "win/win32window.h"

namespace {

constexpr UINT_PTR kQuitTimer = 1;
constexpr UINT_PTR kScreenshotTimer = 2;
constexpr UINT kPollMs = 100;
constexpr int kLongestWaitPolls = 600;  // a screenshot is taken anyway after a minute

std::vector<std::string> Arguments() {
    int count = 0;
    std::vector<std::string> arguments;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!argv) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(lq::WideToUtf8(argv.get()[i]));
    return arguments;
}

// A window program has no console of its own: started from a console, it writes its help and
// its errors there; started from Wine or with redirected output, the handles it inherited stay.
void UseParentConsole() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

struct Session {
    lq::Win32Window* window = nullptr;
    std::optional<std::wstring> screenshot;
    int pollsLeft = kLongestWaitPolls;
    int status = 0;
};

// The timer procedure finds the session through a property of the window it runs for.
constexpr wchar_t kSessionProperty[] = L"lumaquest.session";

void CALLBACK OnTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    auto* found = static_cast<Session*>(GetPropW(window, kSessionProperty));
    if (found == nullptr) return;
    Session& session = *found;
    if (id == kQuitTimer) {
        KillTimer(window, id);
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    const bool waiting = session.window->Runs().AnyRunning() || !session.window->StartUpFinished();
    if (waiting && --session.pollsLeft > 0) return;
    KillTimer(window, id);
    if (!lq::SaveWindowPicture(window, *session.screenshot)) {
        std::fprintf(stderr, "lumaquest: cannot write the screenshot to %s\n",
                     lq::WideToUtf8(*session.screenshot).c_str());
        session.status = 1;
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    UseParentConsole();
    lq::CommandLine line = lq::ParseCommandLine(Arguments());
    if (const std::optional<int> status = lq::AnswerWithoutWindow(line, LUMAQUEST_VERSION)) {
        return *status;
    }
    // --demo: the demo site, in this process, for as long as the window is open.
    std::optional<lq::demosite::DemoSite> demoSite;
    if (line.demo) {
        if (!demoSite.emplace().Start()) {
            std::fputs("lumaquest: the demo site could not be started on 127.0.0.1\n", stderr);
            return 1;
        }
        line.site = line.newsSite = demoSite->BaseAddress();
    }
    // Before anything reads the site or starts a thread.
    const lq::WindowSite site = lq::ChooseWindowSite(line);
    // A scripted session has nobody to close a message box: the problems are on stderr.
    const bool scripted = line.quitAfterMs || line.screenshot;
    const std::wstring problems = lq::Utf8ToWide(lq::ProfileProblemsText(site));
    if (site.exitStatus) {
        if (!scripted) MessageBoxW(nullptr, problems.c_str(), L"Lumaquest", MB_OK | MB_ICONERROR);
        return *site.exitStatus;
    }

    int status = 0;
    {
        lq::Win32Window window(instance);  // the runs, the gate and every control; hidden
        if (window.Handle() == nullptr) {
            std::fputs("lumaquest: the window could not be created\n", stderr);
            return 1;
        }
        window.RaiseCreated();  // start-up work runs off the GUI thread
        window.ShowCentred();
        if (site.fellBack) {
            window.ShowEmptyListLine(lq::GbkToWide(lq::FellBackLine(site)));
            if (!scripted) {
                MessageBoxW(window.Handle(), problems.c_str(), L"Lumaquest",
                            MB_OK | MB_ICONWARNING);
            }
        }

        Session session;
        session.window = &window;
        SetPropW(window.Handle(), kSessionProperty, &session);
        if (line.quitAfterMs) {
            SetTimer(window.Handle(), kQuitTimer, static_cast<UINT>(*line.quitAfterMs), OnTimer);
        }
        if (line.search) {
            window.SetKeywordText(lq::Utf8ToWide(*line.search));
            window.PressSearchButton();
        }
        if (line.page) window.SelectPage(*line.page);
        if (line.screenshot) {
            session.screenshot = lq::Utf8ToWide(*line.screenshot);
            SetTimer(window.Handle(), kScreenshotTimer, kPollMs, OnTimer);
        }

        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        window.Shutdown();  // stop the runs, close the gate, release and join them
        if (IsWindow(window.Handle())) RemovePropW(window.Handle(), kSessionProperty);
        status = session.status;
    }
    return status;
}
