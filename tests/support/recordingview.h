// A SearchView that records every call in order, with the calling thread, and keeps the list,
// the progress bar, the keyword and the speed option as a window would. Safe to call from runs,
// also from several at once. The keyword it hands a new run can be a new one every time, so the
// rows show which run wrote them; the speed option it hands out is one flag the test may tick
// at any time, also mid-run.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "search/searchview.h"

namespace lq::test {

class RecordingView : public SearchView {
public:
    struct Call {
        std::string text;  // "ClearRows", "SetProgressRange 1 3", "AddRow 1 name 1.5G 7 http://..."
        std::thread::id thread;
    };
    using Row = std::array<std::string, kResultColumns>;
    // Runs after a call was recorded, on the caller's thread, while the caller waits for the
    // call to complete: like a window event handled during a window operation.
    using Hook = std::function<void(RecordingView&, const std::string& call)>;

    void SetKeyword(std::string gbk);
    // The n-th Input (from 1) carries keywordSource(n) as its keyword.
    void SetKeywordSource(std::function<std::string(int)> keywordSource);
    void SetSpeedOption(bool checked);  // seen by every run from its next hit on
    void SetHook(Hook hook);
    // What a window hands a run it starts: the keyword now, and the shared speed option.
    RunInput Input();

    std::vector<Call> Calls() const;
    std::vector<std::string> CallTexts() const;
    std::vector<Row> Rows() const;
    int RangeMinimum() const;
    int RangeMaximum() const;
    int Position() const;
    int KeywordReads() const;         // Input calls
    std::string LastKeyword() const;  // what the latest Input carried
    int Clears() const;
    // The outcome the run told, kept apart from the calls (nothing when it told none).
    std::optional<RunOutcome> Outcome() const;

    void ClearRows() override;
    void SetProgressRange(int minimum, int maximum) override;
    void SetProgressPosition(int position) override;
    void AddRow(const ResultRow& row) override;
    void ShowRunOutcome(const RunOutcome& outcome) override;

private:
    void Record(const std::string& text);  // records, then runs the hook without the mutex held

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<Row> rows_;
    std::optional<RunOutcome> outcome_;
    std::string keyword_;
    std::function<std::string(int)> keywordSource_;
    std::string lastKeyword_;
    int keywordReads_ = 0;
    int clears_ = 0;
    // Checked when the window opens.
    std::shared_ptr<std::atomic<bool>> speedOption_ = std::make_shared<std::atomic<bool>>(true);
    int rangeMinimum_ = -1;
    int rangeMaximum_ = -1;
    int position_ = -1;
    Hook hook_;
};

}  // namespace lq::test
