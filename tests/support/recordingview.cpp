/*
 * Implements the recording view: each SearchView call updates its stored state under mutex_, then
 * is appended to calls_ as text with the calling thread's id, after which the hook, if set, runs
 * with the mutex released. Input counts keyword reads and takes its keyword from keywordSource_
 * when one is set, else from the fixed keyword.
 */
#include "tests/support/recordingview.h"

namespace lq::test {

void RecordingView::SetKeyword(std::string gbk) {
    std::lock_guard lock(mutex_);
    keyword_ = std::move(gbk);
}

void RecordingView::SetKeywordSource(std::function<std::string(int)> keywordSource) {
    std::lock_guard lock(mutex_);
    keywordSource_ = std::move(keywordSource);
}

// The flag is atomic and shared, so it is set without the mutex and every run holding it sees the
// change.
void RecordingView::SetSpeedOption(bool checked) { speedOption_->store(checked); }

RunInput RecordingView::Input() {
    std::lock_guard lock(mutex_);
    ++keywordReads_;
    // keywordReads_ has just been incremented, so the source sees 1 on the first read.
    lastKeyword_ = keywordSource_ ? keywordSource_(keywordReads_) : keyword_;
    return RunInput{lastKeyword_, speedOption_};
}

void RecordingView::SetHook(Hook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<RecordingView::Call> RecordingView::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingView::CallTexts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& call : calls_) texts.push_back(call.text);
    return texts;
}

std::vector<RecordingView::Row> RecordingView::Rows() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

int RecordingView::RangeMinimum() const {
    std::lock_guard lock(mutex_);
    return rangeMinimum_;
}

int RecordingView::RangeMaximum() const {
    std::lock_guard lock(mutex_);
    return rangeMaximum_;
}

int RecordingView::Position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

int RecordingView::KeywordReads() const {
    std::lock_guard lock(mutex_);
    return keywordReads_;
}

std::string RecordingView::LastKeyword() const {
    std::lock_guard lock(mutex_);
    return lastKeyword_;
}

int RecordingView::Clears() const {
    std::lock_guard lock(mutex_);
    return clears_;
}

void RecordingView::Record(const std::string& text) {
    // The hook is copied under the lock and called after it is released, so a hook may call back
    // into the view, even SetHook, without deadlock.
    Hook hook;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({text, std::this_thread::get_id()});
        hook = hook_;
    }
    if (hook) hook(*this, text);
}

void RecordingView::ClearRows() {
    {
        std::lock_guard lock(mutex_);
        rows_.clear();
        // Counted even when there were no rows to clear.
        ++clears_;
    }
    Record("ClearRows");
}

void RecordingView::SetProgressRange(int minimum, int maximum) {
    {
        std::lock_guard lock(mutex_);
        rangeMinimum_ = minimum;
        rangeMaximum_ = maximum;
    }
    Record("SetProgressRange " + std::to_string(minimum) + " " + std::to_string(maximum));
}

void RecordingView::SetProgressPosition(int position) {
    {
        std::lock_guard lock(mutex_);
        position_ = position;
    }
    Record("SetProgressPosition " + std::to_string(position));
}

void RecordingView::AddRow(const ResultRow& row) {
    {
        std::lock_guard lock(mutex_);
        rows_.push_back(row.utf8Cells);
    }
    std::string text = "AddRow";
    for (const std::string& cell : row.utf8Cells) text += " " + cell;
    Record(text);
}

void RecordingView::ShowRunOutcome(const RunOutcome& outcome) {
    // Kept apart from calls_ and runs no hook; a later outcome replaces an earlier one.
    std::lock_guard lock(mutex_);
    outcome_ = outcome;
}

std::optional<RunOutcome> RecordingView::Outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

}  // namespace lq::test
