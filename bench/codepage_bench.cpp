// The code-page conversions in MB/s of input: on the 1 000-hit result page (mostly ASCII
// markup, the case that matters for a run) and on its Chinese names alone (every character
// goes through the converter).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/benchpages.h"
#include "regex/regexobject.h"
#include "search/sharesite.h"
#include "text/codepage.h"

namespace {

constexpr int kPageHits = 1000;

struct Texts {
    std::string pageUtf8;
    std::string pageGbk;
    std::string namesUtf8;  // the resource names of the page, one after another
    std::string namesGbk;
};

// Built once on first use, since a C++ function-local static is initialised a single time, so
// every benchmark shares these inputs and none pays for the build inside its timing loop.
const Texts& SampleTexts() {
    static const Texts texts = [] {
        Texts made;
        made.pageUtf8 = lq::bench::ResultPageWithHits(kPageHits);
        made.pageGbk = lq::Utf8ToGbk(made.pageUtf8);
        lq::RegexObject regex;
        // The names are taken from the GBK page, so the names inputs are exactly the hits'
        // resource names, joined with nothing between them.
        for (const lq::SearchResult& hit : lq::ExtractResults(regex, made.pageGbk)) {
            made.namesUtf8 += hit.utf8ResourceName;
        }
        made.namesGbk = lq::Utf8ToGbk(made.namesUtf8);
        return made;
    }();
    return texts;
}

// A which of 0 selects the whole page and any other value selects the names; utf8 picks which
// encoding of that text is returned.
const std::string& Input(int which, bool utf8) {
    const Texts& texts = SampleTexts();
    if (which == 0) return utf8 ? texts.pageUtf8 : texts.pageGbk;
    return utf8 ? texts.namesUtf8 : texts.namesGbk;
}

// Bytes processed counts input bytes, so the reported rate is MB/s of input whatever the output
// size; for example, 200 iterations over a 3 MB page report 600 MB.
void Label(benchmark::State& state, const std::string& input) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.SetLabel(state.range(0) == 0 ? "page" : "names");
}

// Each conversion benchmark runs twice, Arg(0) on the page and Arg(1) on the names, and Label
// reads the same range(0) to name the case.
void BM_Utf8ToGbk(benchmark::State& state) {
    const std::string& input = Input(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        std::string out = lq::Utf8ToGbk(input);
        // Passing the output's data to DoNotOptimize keeps the conversion from being dropped as
        // unused work.
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, input);
}
BENCHMARK(BM_Utf8ToGbk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GbkToUtf8(benchmark::State& state) {
    const std::string& input = Input(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        std::string out = lq::GbkToUtf8(input);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, input);
}
BENCHMARK(BM_GbkToUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToUtf16FromGbk(benchmark::State& state) {
    const std::string& input = Input(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        std::u16string out = lq::ToUtf16(input, lq::kCodePageGbk);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, input);
}
BENCHMARK(BM_ToUtf16FromGbk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToUtf16FromUtf8(benchmark::State& state) {
    const std::string& input = Input(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        std::u16string out = lq::ToUtf16(input, lq::kCodePageUtf8);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, input);
}
BENCHMARK(BM_ToUtf16FromUtf8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
